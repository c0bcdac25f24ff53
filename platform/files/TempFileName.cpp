/*
 * Builds the names of a save's side files and, in the other direction, tells which kind a folder
 * entry is. Both directions use the same constants, so changing one changes what is made and what
 * is found together, and files left under the old spelling are no longer recognised. Narrow and
 * wide names share the same templates.
 */
#include "platform/files/TempFileName.h"

#include "platform/files/HexNumber.h"

namespace platform::temp_name {

namespace {

constexpr std::string_view kMarker = ".rozazidi-";
constexpr std::string_view kTemporary = ".tmp";
constexpr std::string_view kBackup = ".bak";
constexpr std::string_view kRollback = "rollback";
constexpr std::string_view kSaved = "saved-";
constexpr std::size_t kRandomDigits = 8;

std::string Named(std::string_view fileName, std::uint32_t random, std::string_view suffix) {
  std::string name(fileName);
  name += kMarker;
  name += hex::Digits(random, kRandomDigits);
  name += suffix;
  return name;
}

template <typename Char>
Char Folded(Char c, LetterCase letterCase) {
  // Only A to Z change; any other character, accented letters included, has to match exactly even
  // when case is ignored.
  if (letterCase == LetterCase::Ignored && c >= Char('A') && c <= Char('Z'))
    return static_cast<Char>(c - Char('A') + Char('a'));
  return c;
}

// Compares a name's part with an ASCII text of ours (or with the file's name).
template <typename Char, typename Other>
bool Same(std::basic_string_view<Char> part, std::basic_string_view<Other> expected,
          LetterCase letterCase) {
  if (part.size() != expected.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (Folded(part[i], letterCase) != Folded(static_cast<Char>(expected[i]), letterCase))
      return false;
  }
  return true;
}

// Takes `expected` off the front of rest when it is there.
template <typename Char, typename Other>
bool Take(std::basic_string_view<Char>& rest, std::basic_string_view<Other> expected,
          LetterCase letterCase) {
  // On a mismatch rest is left untouched, so a caller can go on to try another text at the same
  // place.
  if (rest.size() < expected.size() || !Same(rest.substr(0, expected.size()), expected, letterCase))
    return false;
  rest.remove_prefix(expected.size());
  return true;
}

// ".rozazidi-<random>" followed by suffix, and nothing after.
template <typename Char>
bool IsRandomNamed(std::basic_string_view<Char> rest, std::string_view suffix,
                   LetterCase letterCase) {
  // rest is a copy here, so a failed try for one suffix leaves KindOfAny's own view whole for the
  // next.
  if (!Take(rest, kMarker, letterCase) || rest.size() < kRandomDigits) return false;
  for (std::size_t i = 0; i < kRandomDigits; ++i) {
    if (hex::DigitValue(Folded(rest[i], letterCase)) < 0) return false;
  }
  rest.remove_prefix(kRandomDigits);
  return Same(rest, suffix, letterCase);
}

template <typename Char>
Kind KindOfAny(std::basic_string_view<Char> fileName, std::basic_string_view<Char> entry,
               LetterCase letterCase) {
  std::basic_string_view<Char> rest = entry;
  if (!Take(rest, fileName, letterCase)) return Kind::None;
  if (IsRandomNamed(rest, kTemporary, letterCase)) return Kind::Temporary;
  if (IsRandomNamed(rest, kBackup, letterCase)) return Kind::Backup;
  // "rollback" is as long as the random part, but its "r" is no hex digit, so the two tests above
  // cannot claim it. A saved copy ends here as None, which keeps it out of any cleanup by kind.
  if (!Take(rest, kMarker, letterCase) || !Take(rest, kRollback, letterCase)) return Kind::None;
  if (rest.empty()) return Kind::Rollback;
  return IsRandomNamed(rest, kTemporary, letterCase) ? Kind::RollbackStaging : Kind::None;
}

}  // namespace

std::string Make(std::string_view fileName, std::uint32_t random) {
  return Named(fileName, random, kTemporary);
}

std::string MakeBackup(std::string_view fileName, std::uint32_t random) {
  return Named(fileName, random, kBackup);
}

std::string Rollback(std::string_view fileName) {
  std::string name(fileName);
  name += kMarker;
  name += kRollback;
  return name;
}

std::string MakeRollbackStaging(std::string_view fileName, std::uint32_t random) {
  // For "a.ini" this is a temporary name of "a.ini.rozazidi-rollback", so KindOf says
  // RollbackStaging when asked about "a.ini" but Temporary when asked about the rollback name.
  return Make(Rollback(fileName), random);
}

std::string Saved(std::string_view fileName, std::time_t when) {
  // The zeros stay when the time cannot be converted, so the name keeps its shape.
  char stamp[32] = "00000000-000000";
  if (const std::tm* local = std::localtime(&when))
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  std::string name(fileName);
  name += kMarker;
  name += kSaved;
  name += stamp;
  return name;
}

Kind KindOf(std::string_view fileName, std::string_view entry, LetterCase letterCase) {
  return KindOfAny(fileName, entry, letterCase);
}

Kind KindOf(std::wstring_view fileName, std::wstring_view entry, LetterCase letterCase) {
  return KindOfAny(fileName, entry, letterCase);
}

bool IsOurs(std::string_view fileName, std::string_view entry) {
  // False for a rollback copy and for its staging file, which have kinds of their own.
  return KindOf(fileName, entry, LetterCase::Ignored) == Kind::Temporary;
}

bool IsBackup(std::string_view fileName, std::string_view entry) {
  return KindOf(fileName, entry, LetterCase::Ignored) == Kind::Backup;
}

}  // namespace platform::temp_name
