#include "framework/conversions.h"
#include "texts/texts.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "framework/exceptions.h"
#include "framework/text.h"

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, int32_t& value) {
  if (digits.empty()) return false;
  uint64_t result = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return false;
    result = result * 16 + static_cast<uint64_t>(d);
    if (result > 0xFFFFFFFFu) return false;
  }
  value = static_cast<int32_t>(static_cast<uint32_t>(result));
  return true;
}

bool ParseDecimal(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
    if (result > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -result : result);
  return true;
}

struct ColorName {
  const char* name;
  TColor value;
};

constexpr ColorName kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
};
static_assert(std::size(kColorNames) == 42);

// True when the UTF-8 text is exactly one character.
bool IsOneCharacter(const std::string& text) {
  if (text.empty()) return false;
  auto lead = static_cast<unsigned char>(text[0]);
  size_t len = 0;
  if (lead < 0x80) len = 1;
  else if ((lead >> 5) == 6) len = 2;
  else if ((lead >> 4) == 14) len = 3;
  else if ((lead >> 3) == 30) len = 4;
  return len == text.size();
}

std::string KeyName(uint8_t vk) {
  static constexpr const char* kNavigation[] = {"Space", "PgUp", "PgDn", "End", "Home",
                                                "Left",  "Up",   "Right", "Down"};
  switch (vk) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 45: return "Ins";
    case 46: return "Del";
    // Keys the layouts name with more than one character, or in words of their own: names of
    // this program's, so that they are stored and read back alike on every layout and in every
    // language of the program (the settings file holds these very names).
    case 19: return "Pause";
    case 28: return "変換";
    case 29: return "無変換";
    case 106: return "Num *";
    case 107: return "Num +";
    case 109: return "Num -";
    case 110: return "Num .";
    case 111: return "Num /";
    case 144: return "NumLock";
    case 145: return "ScrollLock";
    default: break;
  }
  if (vk >= 32 && vk <= 40) return kNavigation[vk - 32];
  if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk));
  // Apart from the main row's digits, which come first when read.
  if (vk >= 96 && vk <= 105) return std::string("Num ").append(1, static_cast<char>('0' + vk - 96));
  if (vk >= 112 && vk <= 135) return std::string("F").append(std::to_string(vk - 111));
  if (KeyNameHook == nullptr) return {};
  std::string name = KeyNameHook(vk);
  return IsOneCharacter(name) ? name : std::string();
}

// Shift, Ctrl and Alt themselves (either side): never a hotkey's key.
bool IsModifierKey(int vk) { return (vk >= 16 && vk <= 18) || (vk >= 0xA0 && vk <= 0xA5); }

// The lowest code whose name is the text, ASCII case ignored; 0 when none.
int CodeNamed(std::string_view text) {
  for (int vk = 8; vk <= 255; ++vk) {
    const std::string name = KeyName(static_cast<uint8_t>(vk));
    if (!name.empty() && SameTextAscii(name, text)) return vk;
  }
  return 0;
}

// The form of a key that has no name, or shares one with a lower code: "VK" and the code.
constexpr std::string_view kCodePrefix = "VK";

int CodeOfCodeText(std::string_view text) {
  if (text.size() < kCodePrefix.size() + 1 || text.size() > kCodePrefix.size() + 3 ||
      !SameTextAscii(text.substr(0, kCodePrefix.size()), kCodePrefix))
    return 0;
  int vk = 0;
  for (char c : text.substr(kCodePrefix.size())) {
    if (c < '0' || c > '9') return 0;
    vk = vk * 10 + (c - '0');
  }
  return vk >= 1 && vk <= 255 && !IsModifierKey(vk) ? vk : 0;
}

// Takes prefix off the front of text when it is there, ASCII case ignored.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !SameTextAscii(text.substr(0, prefix.size()), prefix))
    return false;
  text.remove_prefix(prefix.size());
  return true;
}
}  // namespace

bool TryStrToInt(const std::string& text, int32_t& value) {
  std::string_view rest(text);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return false;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return ParseHex(rest.substr(1), value);
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    return ParseHex(rest.substr(2), value);
  return ParseDecimal(rest, value);
}

int32_t StrToInt(const std::string& text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError(Text(TextId::NotAnInteger, {text}));
  return value;
}

std::string IntToStr(int32_t value) { return std::to_string(value); }

std::string ColorToString(TColor color) {
  for (const auto& entry : kColorNames)
    if (entry.value == color) return entry.name;
  // By hand: printf would bring the C runtime's whole formatter into the exe.
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "$";
  for (int shift = 28; shift >= 0; shift -= 4)
    text += kHex[(static_cast<uint32_t>(color) >> shift) & 0xF];
  return text;
}

TColor StringToColor(const std::string& text) {
  for (const auto& entry : kColorNames)
    if (SameTextAscii(text, entry.name)) return entry.value;
  return StrToInt(text);
}

std::string DefaultKeyName(uint8_t vk) {
  switch (vk) {
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return {};
  }
}

TKeyNameHook KeyNameHook = DefaultKeyName;

std::string ShortCutToText(TShortCut shortCut) {
  const int vk = shortCut & 0xFF;
  if (vk == 0 || IsModifierKey(vk)) return {};
  std::string name = KeyName(static_cast<uint8_t>(vk));
  // Every key is written so that it reads back as itself: one without a name, or whose name
  // the layout also gives a lower code (two keys of a Japanese keyboard are named "\"), by its
  // code.
  if (name.empty() || CodeNamed(name) != vk) name = std::string(kCodePrefix) + std::to_string(vk);
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string_view rest(text);
  TShortCut modifiers = 0;
  for (;;) {
    if (TakePrefix(rest, "Shift+")) modifiers |= scShift;
    else if (TakePrefix(rest, "Ctrl+")) modifiers |= scCtrl;
    // A "^" at the end is the key of that name (Japanese keyboards have one), not Ctrl.
    else if (rest.size() > 1 && TakePrefix(rest, "^")) modifiers |= scCtrl;
    else if (TakePrefix(rest, "Alt+")) modifiers |= scAlt;
    else break;
  }
  if (rest.empty()) return 0;
  int vk = CodeNamed(rest);
  if (vk == 0) vk = CodeOfCodeText(rest);
  return vk == 0 ? 0 : static_cast<TShortCut>(modifiers | vk);
}
