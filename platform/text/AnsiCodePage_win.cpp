// The system's ANSI code page. Nothing is ever replaced on the way to it: no
// best fit, no default character; a text that does not convert exactly is
// refused.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/AnsiCodePage.h"
#include "platform/win/WideText.h"

namespace platform {

namespace {

using win::FromUtf16;
using win::ToUtf16;

LeadByteRule LeadBytesOf(UINT codePage) {
  LeadByteRule rule;
  CPINFO info{};
  if (!GetCPInfo(codePage, &info)) return rule;
  for (int at = 0; at + 1 < MAX_LEADBYTES && info.LeadByte[at] != 0; at += 2) {
    rule.AddRange(info.LeadByte[at], info.LeadByte[at + 1]);
  }
  return rule;
}

}  // namespace

unsigned AnsiCodePageNumber() { return GetACP(); }

const LeadByteRule& AnsiLeadBytes() {
  static const LeadByteRule rule = LeadBytesOf(CP_ACP);
  return rule;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  const std::optional<std::wstring> wide = ToUtf16(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
  if (!wide) return std::nullopt;
  BOOL usedDefault = FALSE;
  std::optional<std::string> ansi = FromUtf16(CP_ACP, WC_NO_BEST_FIT_CHARS, *wide, &usedDefault);
  if (!ansi || usedDefault) return std::nullopt;
  // Some code pages still map a character one way only; only an exact round
  // trip counts.
  if (ToUtf16(CP_ACP, 0, *ansi) != wide) return std::nullopt;
  return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) {
  // Without MB_ERR_INVALID_CHARS a bad sequence reads as the code page's
  // default character (U+30FB for code page 932), as the profile functions read it.
  const std::optional<std::wstring> wide = ToUtf16(CP_ACP, 0, ansi);
  if (!wide) return {};
  return FromUtf16(CP_UTF8, 0, *wide).value_or("");
}

std::string AnsiAsSystemConverts(std::string_view ansi) {
  // Both ways with the flags the profile functions use: unassigned bytes read
  // as the default character, and it is written back with best fit.
  const std::optional<std::wstring> wide = ToUtf16(CP_ACP, 0, ansi);
  if (!wide) return {};
  return FromUtf16(CP_ACP, 0, *wide).value_or("");
}

}  // namespace platform
