#pragma once
// Key names from the keyboard layout, for the shortcut texts of keys outside the fixed table.
#include <cstdint>
#include <string>

// The layout's name for the virtual key ("" when it has none).
std::string LayoutKeyName(uint8_t vk);
