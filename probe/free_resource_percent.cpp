/*
 * Asks the 16-bit user module for a free-resource figure through a thunk. Both modules are loaded
 * anew on each call, and a Loaded guard takes over each one once its load has succeeded, so a
 * later throw frees just what was loaded.
 */
#include "probe/free_resource_percent.h"

#include "framework/exceptions.h"

namespace {
// Frees what has been loaded so far when the call leaves, by return or by error.
class Loaded {
 public:
  Loaded(Kernel16Api& api, uint16_t user) : api_(api), user_(user) {}
  ~Loaded() {
    if (kernel32_) api_.FreeLibrary32(kernel32_);
    api_.FreeLibrary16(user_);
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  void SetKernel32(uintptr_t module) { kernel32_ = module; }

 private:
  Kernel16Api& api_;
  uint16_t user_;
  uintptr_t kernel32_ = 0;
};
}  // namespace

uint16_t FreeResourcePercent(Kernel16Api& api, uint16_t kind) {
  const uint16_t user = api.LoadLibrary16("User.exe");
  // 16-bit module handles below 32 are error codes; throwing before the guard exists keeps such a
  // code from reaching FreeLibrary16.
  if (user < 32) throw Exception("Faild to call User.exe");
  Loaded loaded(api, user);
  const uint32_t function = api.GetProcAddress16(user, "GetFreeSystemResources");
  if (function == 0) throw Exception("Faild to call function");
  const uintptr_t kernel32 = api.LoadLibrary32("Kernel32.dll");
  if (kernel32 == 0) throw Exception("Faild to call Kernel32.dll");
  loaded.SetKernel32(kernel32);
  void* thunk = api.GetProcAddress32(kernel32, "QT_Thunk");
  if (!thunk) throw Exception("Faild to call QT_Thunk");
  return api.CallThunk(thunk, function, kind);
}
