// Forced into every portable file of the subsystems above the framework: no Windows API (see
// no_windows_api.h), and no way to the backend behind the framework. The framework's own
// declarations of the backend's accessors are read first, then the name is poisoned, so that a
// subsystem that names it (Application->Platform(), a control's Platform()) fails to compile.
#pragma once
#include "no_windows_api.h"
#include "framework/application.h"
#include "framework/win_control.h"
#pragma GCC poison Platform
