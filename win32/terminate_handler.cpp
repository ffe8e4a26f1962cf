// Linked into Velmora.exe only. The C++ runtime's default handler for an uncaught exception
// prints the exception's demangled type to stderr, which a GUI program does not have, and
// brings in the whole demangler (about 45 KB) for it. This one ends the program the same way
// without the message. Every event handler already catches and shows its errors, so nothing
// is expected to get here.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
