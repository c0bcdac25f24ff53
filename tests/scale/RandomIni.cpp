/*
 * Turns a seed into the bytes of an INI file and a list of reads and writes to run on it. A single
 * random engine feeds every choice, so the order of draws is part of what a seed means: adding or
 * moving one changes what follows it. The layout and line-end flags are drawn first, because the
 * helpers that build the file consult them. File and operations take names from the same small
 * pools, so operations often hit existing keys and names repeat.
 */
#include "tests/scale/RandomIni.h"

#include <random>
#include <string_view>

namespace scale {

namespace {

// Shift_JIS texts: "設定" (trail 0xE8), "ソフト表示" (0x83 0x5C, 0x95 0x5C), "十分".
const char* const kSjisWords[] = {"\x90\xDD\x92\xE8", "\x83\x5C\x83\x74\x83\x67\x95\x5C\x8E\xA6",
                                  "\x8F\x5C\x95\xAA", "\x83\x65\x83\x58\x83\x67"};
const char* const kSections[] = {"parameters", "misc", "networking", "rc5", "ogr",
                                 "buffers", "display", "triggers", "logging", "des"};
const char* const kKeys[] = {"id", "project-priority", "dialup-watcher", "fetch-workunit-threshold",
                             "preferred-blocksize", "frequent-threshold-checks", "detached",
                             "keyserver", "quiet", "log-file", "count", "timeslice"};
// These probe integer parsing: blanks, signs, leading zeros, hex, trailing letters and quotes.
// 2147483648 is one past the largest signed 32-bit number.
const char* const kNumbers[] = {"0", "42", "  17", "+8", "0042", "-5", "0x1A", "12abc", "3.7",
                                "99999999999", "\"24\"", "2147483648"};

class Maker {
 public:
  explicit Maker(std::uint64_t seed) : random_(seed) {}

  Case Make() {
    Case made;
    made.systemLayout = Chance(30);
    layout_ = made.systemLayout;
    // LF is never drawn for the system's layout; otherwise it has 40 in 100, so about 28% of all
    // cases use it.
    lf_ = !layout_ && Chance(40);
    made.file = File();
    made.operations = Operations();
    return made;
  }

 private:
  // Pick(100) gives 0 to 99, so Chance(30) holds for 0 to 29.
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }
  // The count must be at least 1, as 0 - 1 would wrap to the largest size_t. The standard leaves
  // the distribution's algorithm open, so another standard library may make a different case from
  // the same seed.
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  template <typename T, std::size_t N>
  std::string From(T (&pool)[N]) {
    return pool[Pick(N)];
  }

  std::string Blanks() {
    if (layout_ || !Chance(25)) return "";
    return Chance(50) ? " " : (Chance(50) ? "\t" : "  ");
  }
  std::string End() {
    // An LF file still gets CR LF on about one line in ten, which makes mixed line ends.
    if (layout_ || !lf_) return "\r\n";
    return Chance(90) ? "\n" : "\r\n";
  }
  // A name as a file may spell it: another case, sometimes.
  std::string Spelled(std::string name) {
    if (!Chance(20)) return name;
    for (char& c : name) {
      if (c >= 'a' && c <= 'z' && Chance(50)) c = static_cast<char>(c - 32);
    }
    return name;
  }

  std::string SectionName() {
    // The 4 is the size of kSjisWords, repeated in KeyName and AnyValue; a new word is picked only
    // once all three are raised.
    if (Chance(8)) return kSjisWords[Pick(4)];
    if (Chance(15)) return "project-" + std::to_string(Pick(6));
    return From(kSections);
  }
  std::string KeyName() {
    if (Chance(5)) return kSjisWords[Pick(4)];
    if (Chance(20)) return "key" + std::to_string(Pick(8));
    return From(kKeys);
  }
  // In the system's layout a value has nothing to trim.
  std::string Value() {
    std::string value = AnyValue();
    if (layout_) {
      // The number "  17" becomes "17". For an empty value the search returns npos, and erasing
      // that many characters leaves it empty.
      value.erase(0, value.find_first_not_of(' '));
    }
    return value;
  }
  std::string AnyValue() {
    switch (Pick(7)) {
      case 0: return From(kNumbers);
      case 1: return kSjisWords[Pick(4)] + std::string("@example.jp");
      case 2: return "\"quoted " + std::to_string(Pick(100)) + "\"";
      case 3: return "";
      case 4: return "DES,CSC,OGR,RC5";
      case 5: return "value with inner  blanks ;not a comment";
      default: return "word" + std::to_string(Pick(1000));
    }
  }

  std::string File() {
    std::string out;
    if (Chance(20)) out += "; vrelk client configuration" + End();
    if (Chance(10)) out += Spelled(KeyName()) + "=" + Value() + End();  // before any header
    const std::size_t sections = 1 + Pick(12);
    for (std::size_t s = 0; s < sections; ++s) {
      out += Blanks() + "[" + Blanks() + Spelled(SectionName()) + Blanks() + "]" + End();
      const std::size_t lines = Pick(10);
      for (std::size_t l = 0; l < lines; ++l) {
        // One line in twenty is a comment and one has no "="; kind 1 is a blank line, or in the
        // system's layout falls through to an ordinary key line.
        const std::size_t kind = Pick(20);
        if (kind == 0) {
          out += Blanks() + (Chance(50) ? "; " : "# ") + "note " + std::to_string(l) + End();
        } else if (kind == 1 && !layout_) {
          out += End();  // blank line
        } else if (kind == 2) {
          out += Spelled(KeyName()) + End();  // no "="
        } else {
          out += Blanks() + Spelled(KeyName()) + Blanks() + "=" + Blanks() + Value() + Blanks() + End();
        }
      }
      if (!layout_ && Chance(30)) out += End();
    }
    // Now and then the last line has no line end.
    if (!layout_ && Chance(15) && !out.empty()) {
      while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    }
    return out;
  }

  std::vector<Operation> Operations() {
    std::vector<Operation> operations;
    const std::size_t count = 4 + Pick(24);
    for (std::size_t i = 0; i < count; ++i) {
      Operation op;
      const std::size_t kind = Pick(10);
      // Of ten kinds, 0 to 3 read text, 4 and 5 read a number, and 6 to 9 write.
      op.kind = kind < 4 ? Operation::Kind::ReadText
                         : kind < 6 ? Operation::Kind::ReadInt : Operation::Kind::Write;
      // File never makes an "absent-" section, so a read finds it only after an earlier write has
      // created it.
      op.section = Chance(10) ? "absent-" + std::to_string(Pick(3)) : Spelled(SectionName());
      if (Chance(10)) op.section = " " + op.section + " ";
      op.key = Spelled(KeyName());
      op.value = op.kind == Operation::Kind::ReadText ? (Chance(50) ? "" : "default") : Value();
      // This padding is added after Value has trimmed, so even a case in the system's layout can
      // write a value with outer blanks.
      if (op.kind == Operation::Kind::Write && Chance(10)) op.value = "  " + op.value + "  ";
      operations.push_back(std::move(op));
    }
    return operations;
  }

  std::mt19937_64 random_;
  bool layout_ = false;
  bool lf_ = false;
};

}  // namespace

Case MakeCase(std::uint64_t seed) { return Maker(seed).Make(); }

}  // namespace scale
