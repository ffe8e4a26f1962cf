#include <windows.h>

#include <iterator>

#include "win32/key_names.h"
#include "win32/utf.h"

std::string LayoutKeyName(uint8_t vk) {
  // The keypad's operators are named "Num *" and so on, longer than one character: they have
  // none. Some layouts (Wine's) name the keypad's "/" like the main row's, which would read the
  // main-row key back as the keypad's.
  if (vk >= 0x6A && vk <= 0x6F) return {};
  // The scan code with its extended prefix, so that the keypad's "/" is not named as the
  // main row's.
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
  if (scan == 0) return {};
  LONG lParam = static_cast<LONG>((scan & 0xFF) << 16);
  if ((scan & 0xFF00) == 0xE000 || (scan & 0xFF00) == 0xE100) lParam |= 1L << 24;
  wchar_t name[64];
  const int length = GetKeyNameTextW(lParam, name, static_cast<int>(std::size(name)));
  return length > 0 ? Narrow(std::wstring(name, static_cast<size_t>(length))) : std::string();
}
