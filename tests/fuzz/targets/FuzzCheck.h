// A broken promise ends the run at once, with a line saying which one and the
// texts involved, so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// What the current input is about, printed when a check fails.
struct Context {
  const char* name;
  std::string_view bytes;
};
inline Context gContext[8];
inline int gContextSize = 0;

inline void ClearContext() { gContextSize = 0; }
inline void AddContext(const char* name, std::string_view bytes) {
  if (gContextSize < 8) gContext[gContextSize++] = {name, bytes};
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "broken promise at %s:%d: %s\n", file, line, condition);
  for (int i = 0; i < gContextSize; ++i) {
    std::fprintf(stderr, "  %s (%zu bytes): \"", gContext[i].name, gContext[i].bytes.size());
    for (const char c : gContext[i].bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
        std::fputc(byte, stderr);
      } else {
        std::fprintf(stderr, "\\x%02X", byte);
      }
    }
    std::fputs("\"\n", stderr);
  }
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, #condition); \
  } while (false)
