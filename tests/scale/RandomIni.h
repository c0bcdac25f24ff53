// Random but realistic client files and the profile operations a program makes
// on them, from a seed: sections and keys of the client's kind, comments, blank
// lines, odd spacing and letter case, duplicates, keys without "=", quoted and
// numeric values, Shift_JIS text (trail bytes that look like "\" included),
// CR LF or LF line ends. Some files are made in the system's own layout (CR LF,
// nothing to trim, no blank lines), which its functions rewrite unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scale {

struct Operation {
  enum class Kind { ReadText, ReadInt, Write } kind;
  std::string section;
  std::string key;
  std::string value;  // the default of a text read, or the value written
};

struct Case {
  std::string file;  // ANSI bytes
  bool systemLayout = false;
  std::vector<Operation> operations;
};

Case MakeCase(std::uint64_t seed);

}  // namespace scale
