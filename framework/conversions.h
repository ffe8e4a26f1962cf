#pragma once
// Text forms of the values kept in the settings file: integers, colours and shortcuts.
// Malformed integer and colour text raises EConvertError; shortcut text that names no key
// reads as 0.
#include <cstdint>
#include <string>

// Optional leading spaces, then a signed decimal number or a hexadecimal one introduced by
// "$", "x", "X", "0x" or "0X" (no sign; any 32-bit pattern), and nothing after it.
int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int32_t& value);
std::string IntToStr(int32_t value);

// 0x00BBGGRR, 0x80000000 + a system colour number, or clNone.
using TColor = int32_t;

namespace color_detail {
constexpr TColor Bits(uint32_t value) { return static_cast<TColor>(value); }
}  // namespace color_detail

constexpr TColor clBlack = color_detail::Bits(0x00000000);
constexpr TColor clMaroon = color_detail::Bits(0x00000080);
constexpr TColor clGreen = color_detail::Bits(0x00008000);
constexpr TColor clOlive = color_detail::Bits(0x00008080);
constexpr TColor clNavy = color_detail::Bits(0x00800000);
constexpr TColor clPurple = color_detail::Bits(0x00800080);
constexpr TColor clTeal = color_detail::Bits(0x00808000);
constexpr TColor clGray = color_detail::Bits(0x00808080);
constexpr TColor clSilver = color_detail::Bits(0x00C0C0C0);
constexpr TColor clRed = color_detail::Bits(0x000000FF);
constexpr TColor clLime = color_detail::Bits(0x0000FF00);
constexpr TColor clYellow = color_detail::Bits(0x0000FFFF);
constexpr TColor clBlue = color_detail::Bits(0x00FF0000);
constexpr TColor clFuchsia = color_detail::Bits(0x00FF00FF);
constexpr TColor clAqua = color_detail::Bits(0x00FFFF00);
constexpr TColor clWhite = color_detail::Bits(0x00FFFFFF);
constexpr TColor clScrollBar = color_detail::Bits(0x80000000);
constexpr TColor clBackground = color_detail::Bits(0x80000001);
constexpr TColor clActiveCaption = color_detail::Bits(0x80000002);
constexpr TColor clInactiveCaption = color_detail::Bits(0x80000003);
constexpr TColor clMenu = color_detail::Bits(0x80000004);
constexpr TColor clWindow = color_detail::Bits(0x80000005);
constexpr TColor clWindowFrame = color_detail::Bits(0x80000006);
constexpr TColor clMenuText = color_detail::Bits(0x80000007);
constexpr TColor clWindowText = color_detail::Bits(0x80000008);
constexpr TColor clCaptionText = color_detail::Bits(0x80000009);
constexpr TColor clActiveBorder = color_detail::Bits(0x8000000A);
constexpr TColor clInactiveBorder = color_detail::Bits(0x8000000B);
constexpr TColor clAppWorkSpace = color_detail::Bits(0x8000000C);
constexpr TColor clHighlight = color_detail::Bits(0x8000000D);
constexpr TColor clHighlightText = color_detail::Bits(0x8000000E);
constexpr TColor clBtnFace = color_detail::Bits(0x8000000F);
constexpr TColor clBtnShadow = color_detail::Bits(0x80000010);
constexpr TColor clGrayText = color_detail::Bits(0x80000011);
constexpr TColor clBtnText = color_detail::Bits(0x80000012);
constexpr TColor clInactiveCaptionText = color_detail::Bits(0x80000013);
constexpr TColor clBtnHighlight = color_detail::Bits(0x80000014);
constexpr TColor cl3DDkShadow = color_detail::Bits(0x80000015);
constexpr TColor cl3DLight = color_detail::Bits(0x80000016);
constexpr TColor clInfoText = color_detail::Bits(0x80000017);
constexpr TColor clInfoBk = color_detail::Bits(0x80000018);
constexpr TColor clNone = color_detail::Bits(0x1FFFFFFF);

// The colour's name when it has one, else "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// A colour name (ASCII case ignored), else integer text; raises EConvertError otherwise.
TColor StringToColor(const std::string& text);

// Low byte: virtual-key code; plus the modifier bits. 0 is no shortcut.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The keyboard layout's name for a key outside the fixed key-name table. Only names of
// exactly one character count. The Win32 backend may install one that asks the real layout.
using TKeyNameHook = std::string (*)(uint8_t vk);
extern TKeyNameHook KeyNameHook;
// The built-in answer: the punctuation keys of the US layout.
std::string DefaultKeyName(uint8_t vk);

// "Shift+", "Ctrl+", "Alt+" of the modifiers present, then the key's name, or "VK" and the
// decimal code for a key without a name of its own (so that every key reads back as itself);
// "" for 0 or a modifier key alone.
std::string ShortCutToText(TShortCut shortCut);
// Modifier prefixes ("Shift+", "Ctrl+", "^" unless it is the last character, "Alt+") in any
// order and case, then a key name (the lowest code with that name wins) or "VK" and a code.
// Anything else reads as 0.
TShortCut TextToShortCut(const std::string& text);
