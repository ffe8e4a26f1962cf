#pragma once
// Owning types for the GDI and USER objects the Win32 backend creates. Each counts its object
// in GuiCounts() from creation to destruction, so that a test can prove the budget under Wine
// (where GetGuiResources answers 0), short-lived objects made per drawing included.
//
//   GdiBrush brush(CreateSolidBrush(rgb));         // deleted, and uncounted, at scope end
//   MemoryDc dc(CreateCompatibleDC(nullptr));
//   ScreenDc screen;                               // GetDC(nullptr) ... ReleaseDC
//   HICON icon = OwnedIcon(CreateIconIndirect(&info)).Release();   // handed on, still counted
//   OwnedIcon::Adopt(icon);                        // taken back and destroyed
//   ChildWindow window(CreateWindowExW(...));      // counted until dropped at WM_NCDESTROY
//
// Objects the system shares and never frees (LoadCursorW of a system cursor, LoadIconW of a
// resource) are not created by us and are not counted.
#include <windows.h>

#include <atomic>
#include <utility>

// The GDI and USER objects the backend has created and not yet destroyed, and how many it has
// made in all (a live count that went up and down again still shows in `made`).
struct HandleCounts {
  std::atomic<long> gdi{0};
  std::atomic<long> user{0};
  std::atomic<long> gdiMade{0};
  std::atomic<long> userMade{0};
};

inline HandleCounts& GuiCounts() {
  static HandleCounts counts;
  return counts;
}

struct GdiKind {
  static void Made() { ++GuiCounts().gdi, ++GuiCounts().gdiMade; }
  static void Gone() { --GuiCounts().gdi; }
};
struct UserKind {
  static void Made() { ++GuiCounts().user, ++GuiCounts().userMade; }
  static void Gone() { --GuiCounts().user; }
};

// H: the handle type; Free: a function object that frees it and says whether it could.
template <class H, class Free, class Kind>
class CountedHandle {
 public:
  CountedHandle() = default;
  // Takes a handle just created (counted when not null).
  explicit CountedHandle(H handle) : handle_(handle) {
    if (handle_) Kind::Made();
  }
  // Takes back a handle that an earlier Release handed on (it is counted already).
  static CountedHandle Adopt(H handle) {
    CountedHandle owner;
    owner.handle_ = handle;
    return owner;
  }
  ~CountedHandle() { Reset(); }
  CountedHandle(CountedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CountedHandle& operator=(CountedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  CountedHandle(const CountedHandle&) = delete;
  CountedHandle& operator=(const CountedHandle&) = delete;

  H Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Hands the handle on; it stays counted until adopted back and freed.
  H Release() { return std::exchange(handle_, nullptr); }
  void Reset() {
    if (handle_ && Free()(handle_)) Kind::Gone();
    handle_ = nullptr;
  }

 private:
  H handle_ = nullptr;
};

struct DeleteGdiObject {
  bool operator()(HGDIOBJ object) const { return DeleteObject(object) != FALSE; }
};
struct DeleteDeviceContext {
  bool operator()(HDC dc) const { return DeleteDC(dc) != FALSE; }
};
struct DestroyIconHandle {
  bool operator()(HICON icon) const { return DestroyIcon(icon) != FALSE; }
};
struct DestroyWindowHandle {
  bool operator()(HWND window) const { return DestroyWindow(window) != FALSE; }
};
struct DestroyMenuHandle {
  bool operator()(HMENU menu) const { return DestroyMenu(menu) != FALSE; }
};

// For an object that another destroys along with itself (a child window with its parent or on
// WM_NCDESTROY, a submenu with its menu): nothing to free, the count goes down.
struct FreedWithItsParent {
  template <class H>
  bool operator()(H) const { return true; }
};

using GdiBrush = CountedHandle<HBRUSH, DeleteGdiObject, GdiKind>;
using GdiFont = CountedHandle<HFONT, DeleteGdiObject, GdiKind>;
using GdiBitmap = CountedHandle<HBITMAP, DeleteGdiObject, GdiKind>;
using MemoryDc = CountedHandle<HDC, DeleteDeviceContext, GdiKind>;
using OwnedIcon = CountedHandle<HICON, DestroyIconHandle, UserKind>;
using OwnedWindow = CountedHandle<HWND, DestroyWindowHandle, UserKind>;
using OwnedMenu = CountedHandle<HMENU, DestroyMenuHandle, UserKind>;
// Counted from creation until the holder drops it at the window's WM_NCDESTROY.
using ChildWindow = CountedHandle<HWND, FreedWithItsParent, UserKind>;
// Counted until the menu it was attached to is destroyed.
using SubMenu = CountedHandle<HMENU, FreedWithItsParent, UserKind>;

// The screen's device context, borrowed for the scope (GetDC / ReleaseDC).
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {
    if (dc_) GdiKind::Made();
  }
  ~ScreenDc() {
    if (dc_ && ReleaseDC(nullptr, dc_)) GdiKind::Gone();
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// Selects an object into a device context for the scope and puts the previous one back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selection() {
    if (previous_) SelectObject(dc_, previous_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
