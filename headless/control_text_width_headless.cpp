// How wide a control must be to show its whole text, on a model of the dialog fonts.
#include <algorithm>
#include <string>

#include "framework/dpi.h"
#include "headless/headless_backend.h"

namespace {
// At a font height of `height` pixels: a Latin character five twelfths as wide as the font is
// high, a wide character (three or four bytes in UTF-8: kana, kanji, "…") eleven twelfths of it,
// as the proportional faces draw them; widths grow in proportion with the resolution.
int ModelWidth(const std::string& text, int height) {
  int latin = 0, wide = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    (length >= 3 ? wide : latin) += 1;
    i += length;
  }
  return (latin * height * 5 + wide * height * 11 + 11) / 12;
}
}  // namespace

int HeadlessBackend::TextWidthNeeded(WindowHandle control) {
  const ControlRecord* c = Control(control);
  const WindowRecord* w = Window(control);
  if (!c || !w) return 0;
  const int dpi = c->dpi > 0 ? c->dpi : dpi_;
  const int height = ScaleForDpi(12, dpi);
  auto scaled = [dpi](int pixels) { return ScaleForDpi(pixels, dpi); };
  switch (c->kind) {
    case ControlKind::CheckBox:
      return scaled(13 + 4) + ModelWidth(w->caption, height);
    case ControlKind::Button:
      return ModelWidth(w->caption, height) + scaled(12);
    case ControlKind::GroupBox:
      return ModelWidth(w->caption, height) + scaled(16);
    case ControlKind::ComboList: {
      int widest = 0;
      for (const std::string& item : c->items) widest = std::max(widest, ModelWidth(item, height));
      return widest + scaled(8 + 17 + 4);
    }
    case ControlKind::TreeView: {
      // Each level indented by 19 (the first holds the expand buttons), the edges 2 each side.
      int widest = 0;
      for (const auto& [item, node] : c->nodes) {
        int depth = 1;
        for (TreeItem up = node.parent; up; ++depth) {
          auto parent = c->nodes.find(up);
          up = parent == c->nodes.end() ? 0 : parent->second.parent;
        }
        widest = std::max(widest, scaled(19 * depth) + ModelWidth(node.text, height));
      }
      return widest + scaled(4);
    }
    case ControlKind::HotKey: {
      // Shift 0x2000, Ctrl 0x4000, Alt 0x8000 over the virtual key, named as the system names them.
      std::string text;
      auto add = [&](uint8_t vk) { text += (text.empty() ? "" : " + ") + KeyNameText(vk); };
      if (c->shortCut & 0x4000) add(0x11);
      if (c->shortCut & 0x2000) add(0x10);
      if (c->shortCut & 0x8000) add(0x12);
      if (c->shortCut & 0xFF) add(static_cast<uint8_t>(c->shortCut & 0xFF));
      return ModelWidth(text, height) + scaled(4 + 4);
    }
    default:
      return ModelWidth(w->caption, height);
  }
}

int HeadlessBackend::DialogTextWidth(const std::string& text, int dpi) {
  return ModelWidth(text, ScaleForDpi(12, dpi > 0 ? dpi : dpi_));
}

std::string HeadlessBackend::KeyNameText(uint8_t virtualKey) {
  switch (virtualKey) {
    case 0x10: return "Shift";
    case 0x11: return "Ctrl";
    case 0x12: return "Alt";
    default: return std::string(1, static_cast<char>(virtualKey));
  }
}
