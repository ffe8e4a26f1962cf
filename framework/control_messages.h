#pragma once
// Window messages that child controls handle. The numbers are those of Windows, so that the
// Win32 backend passes them through unchanged and the headless backend sends the same ones.
#include <cstdint>

constexpr uint32_t WM_SIZE_MSG = 0x0005;
constexpr uint32_t WM_KEYDOWN_MSG = 0x0100;
constexpr uint32_t WM_CHAR_MSG = 0x0102;
constexpr uint32_t WM_COMMAND_MSG = 0x0111;
constexpr uint32_t WM_VSCROLL_MSG = 0x0115;
constexpr uint32_t WM_LBUTTONDOWN_MSG = 0x0201;
constexpr uint32_t WM_LBUTTONUP_MSG = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK_MSG = 0x0203;

// Command identifiers a dialog receives for Enter and Esc.
constexpr uintptr_t IDOK_CMD = 1;
constexpr uintptr_t IDCANCEL_CMD = 2;

// Virtual keys.
constexpr uint8_t VK_TAB_KEY = 0x09;
constexpr uint8_t VK_RETURN_KEY = 0x0D;
constexpr uint8_t VK_ESCAPE_KEY = 0x1B;
constexpr uint8_t VK_SPACE_KEY = 0x20;
constexpr uint8_t VK_LEFT_KEY = 0x25;
constexpr uint8_t VK_UP_KEY = 0x26;
constexpr uint8_t VK_RIGHT_KEY = 0x27;
constexpr uint8_t VK_DOWN_KEY = 0x28;
