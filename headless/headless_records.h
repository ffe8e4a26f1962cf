#pragma once
// What the headless backend records of what a user would see: windows, message boxes, pictures,
// the notification area, menus, hotkeys and controls. Tests read these; the backend keeps them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/backend.h"

namespace headless {

struct MessageBoxRecord {
  WindowHandle owner;
  std::string text;
  std::string caption;
  unsigned flags;
  uint32_t timeoutMs = 0;  // closes by itself after this long; 0: waits for the user
};

struct WindowRecord {
  WindowSink* sink = nullptr;
  std::string caption;
  bool visible = false;
  int left = 0, top = 0, width = 0, height = 0;
  int32_t color = 0;
  uint32_t exStyle = 0;
  bool topmost = false;
  // Painting: what the latest WM_PAINT drew and how the background was erased.
  enum class Erase { None, Colour, Wallpaper };
  bool needsPaint = false;
  int paints = 0, invalidations = 0, drags = 0;
  Erase lastErase = Erase::None;
  std::vector<WindowText> painted;
  std::vector<WindowFill> fills;

  bool dialog = false;  // dialog frame; width and height are the client area
  bool topLevel = false;  // a form's window (not a control, not the application window)
  bool messageBox = false;  // a message box, up while its loop runs (caption: the box's)
  // Top-level windows: the resolution of the monitor the window lies on, as the system last
  // told the window.
  int dpi = 0;
};

struct TextRecord {
  int x = 0, y = 0;
  std::string text;
  FontSpec font;
  bool opaque = false;
  int32_t backColor = 0;
};

struct BitmapRecord {
  int width = 0, height = 0;
  std::vector<int32_t> pixels;  // colour values as the canvas gave them
  std::vector<TextRecord> texts;  // since the last fill of the whole picture
};

struct IconRecord {
  bool applicationIcon = false;
  // Copied from the colour bitmap when the icon was made; for the application icon, only the
  // size it was loaded at.
  BitmapRecord picture;
  BitmapHandle maskSource = 0;
  // Copied from the mask bitmap: black where the picture is opaque, white where what lies under
  // the icon shows through (the picture is black there).
  BitmapRecord mask;
};

struct BalloonRecord {
  std::string title, text;
  uint32_t timeoutMs;
  bool respectsQuietTime = false;
};

struct TrayRecord {
  TraySink* sink = nullptr;
  IconRecord icon;  // what the entry shows (the shell keeps its own copy)
  bool hasIcon = false;
  std::string tip;
  int adds = 0, modifies = 0;
  bool shown = true;  // the shell took the latest add or change (else it shows none, or an old one)
  // What the program last gave the entry, for adding it again.
  struct Given {
    IconRecord icon;
    bool hasIcon = false;
    std::string tip;
  } pending;
  std::vector<BalloonRecord> balloons;  // those the shell showed
  int focusReturns = 0;  // times the keyboard focus was handed back to the notification area
};

struct MenuRecord {
  WindowHandle owner = 0;
  WindowHandle foreground = 0;  // the foreground window when the menu opened
  int x = 0, y = 0;
  std::vector<MenuEntry> items;
};

struct HotKeyRecord {
  WindowHandle window;
  int32_t id;
  uint32_t modifiers, key;  // the modifiers of the combination (without the no-repeat flag)
  bool noRepeat = false;    // a held combination is reported once
};

struct ShellOpenRecord {
  std::string target, workingFolder;
};

struct TextControlRecord {
  WindowHandle parent = 0;
  Backend::TextLook look;
};

struct TreeNode {
  TreeItem parent = 0;
  std::string text;
  bool expanded = false;
};

struct ControlRecord {
  ControlKind kind = ControlKind::Panel;
  WindowHandle parent = 0;
  bool tabStop = false;
  bool enabled = true;
  bool rightAligned = false;
  int thumbLength = 0, pageSize = 0;
  bool checked = false;
  int min = 0, max = 0, position = 0;
  std::vector<std::string> items;
  int itemIndex = -1;
  uint16_t shortCut = 0;
  std::map<TreeItem, TreeNode> nodes;  // in order of creation
  TreeItem selected = 0;
  int textLimit = 0;
  int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
  bool sunken = false;
  int32_t swatchColor = 0;
  int paints = 0;
  int cursorX = -1000, cursorY = -1000;
  int dpi = 0;  // the resolution its font and sizes are made for (0: the screen's)
};

struct ColorDialogRecord {
  WindowHandle owner;
  uint32_t flags;
};

}  // namespace headless
