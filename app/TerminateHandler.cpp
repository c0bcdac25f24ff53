// What an exception that nothing catches ends in. libstdc++'s default handler
// writes the exception's type, demangled, to the standard error before it
// aborts; a Windows program has no standard error to show it on, and that
// handler alone brings the whole demangler (some 45 KB) into the exe. This one
// aborts at once: the same end, without the text nobody sees. The static
// runtime's own handler is linked only when nothing defines it, as here.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
