#include <windows.h>

#include "probe/sources/unavailable_sources.h"
#include "probe/sources/windows_sources.h"

#if defined(_WIN32) && !defined(_WIN64)

// Calls a 16-bit function through QT_Thunk. The thunk takes the 16:16 target in EDX and the
// arguments as 16-bit words on the stack, works in a scratch area of at least 0x3C bytes
// below EBP, and returns the 16-bit result in AX. The frame is built by hand so that nothing
// of ours lies in that area, and ESP is restored from EBP whatever the thunk leaves behind.
extern "C" uint32_t VelmoraCallQtThunk(void* thunk, uint32_t target, uint32_t argument)
    __asm__("velmora_call_qt_thunk");

__asm__(
    ".text\n"
    ".p2align 4\n"
    ".globl velmora_call_qt_thunk\n"
    "velmora_call_qt_thunk:\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"         // arguments at 20, 24 and 28(%ebp)
    "  subl $0x40, %esp\n"        // the thunk's scratch area
    "  movl 20(%ebp), %eax\n"     // QT_Thunk
    "  movl 24(%ebp), %edx\n"     // 16:16 target
    "  movl 28(%ebp), %ecx\n"
    "  pushw %cx\n"               // the one 16-bit argument
    "  call *%eax\n"
    "  movzwl %ax, %eax\n"
    "  movl %ebp, %esp\n"
    "  popl %ebp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  ret\n");

namespace {
using LoadLibrary16Fn = DWORD(WINAPI*)(LPCSTR);
using FreeLibrary16Fn = VOID(WINAPI*)(DWORD);
using GetProcAddress16Fn = DWORD(WINAPI*)(DWORD, LPCSTR);

// An export of a loaded module by ordinal. The 9x kernel's GetProcAddress refuses ordinals of
// its own module, so the export table is read directly when it does.
FARPROC ExportByOrdinal(HMODULE module, WORD ordinal) {
  if (!module) return nullptr;
  if (FARPROC found = GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) return found;
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress) return nullptr;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  if (ordinal < exports->Base || ordinal - exports->Base >= exports->NumberOfFunctions)
    return nullptr;
  const DWORD* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  const DWORD rva = functions[ordinal - exports->Base];
  // 0 is an unused slot; an address inside the export directory names a forwarder.
  if (!rva || (rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size)) return nullptr;
  return reinterpret_cast<FARPROC>(const_cast<BYTE*>(base + rva));
}

template <typename Fn>
Fn KernelOrdinal(WORD ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(ExportByOrdinal(GetModuleHandleA("kernel32.dll"), ordinal)));
}

// Bound at each call, never at load time: the NT kernel lacks these exports.
class Win9xKernel16 : public Kernel16Api {
 public:
  uint16_t LoadLibrary16(const char* name) override {
    auto load = KernelOrdinal<LoadLibrary16Fn>(35);
    return load ? static_cast<uint16_t>(load(name)) : 0;
  }
  void FreeLibrary16(uint16_t instance) override {
    if (auto free = KernelOrdinal<FreeLibrary16Fn>(36)) free(instance);
  }
  uint32_t GetProcAddress16(uint16_t instance, const char* name) override {
    auto find = KernelOrdinal<GetProcAddress16Fn>(37);
    return find ? find(instance, name) : 0;
  }
  uintptr_t LoadLibrary32(const char* name) override {
    return reinterpret_cast<uintptr_t>(LoadLibraryA(name));
  }
  void* GetProcAddress32(uintptr_t module, const char* name) override {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
  }
  void FreeLibrary32(uintptr_t module) override { FreeLibrary(reinterpret_cast<HMODULE>(module)); }
  uint16_t CallThunk(void* thunk, uint32_t target, uint16_t argument) override {
    return static_cast<uint16_t>(VelmoraCallQtThunk(thunk, target, argument));
  }
};
}  // namespace

std::shared_ptr<Kernel16Api> NewKernel16Api() { return std::make_shared<Win9xKernel16>(); }

#else

std::shared_ptr<Kernel16Api> NewKernel16Api() { return std::make_shared<NoKernel16Api>(); }

#endif
