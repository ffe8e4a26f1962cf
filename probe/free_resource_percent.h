#pragma once
// The free share of a 16-bit resource heap on the 9x family, from the 16-bit user module.
#include <cstdint>

#include "probe/sources/sources.h"

// kind 0: system resources, 1: GDI, 2: User. Loads "User.exe" and "Kernel32.dll", calls
// "GetFreeSystemResources" through "QT_Thunk" and frees both again (Kernel32 first) on every
// path. Raises "Faild to call User.exe", "Faild to call function", "Faild to call Kernel32.dll"
// or "Faild to call QT_Thunk".
uint16_t FreeResourcePercent(Kernel16Api& api, uint16_t kind);
