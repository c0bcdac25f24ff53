// The system's ANSI code page. Nothing is ever replaced on the way to it: no
// best fit, no default character; a text that does not convert exactly is
// refused.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/AnsiCodePage.h"

namespace platform {

namespace {

std::wstring Widen(UINT codePage, DWORD flags, std::string_view text, bool& ok) {
  ok = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) {
    ok = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(UINT codePage, DWORD flags, const std::wstring& wide, BOOL* usedDefault,
                   bool& ok) {
  ok = true;
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
  if (length <= 0) {
    ok = false;
    return {};
  }
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, narrow.data(), length, nullptr,
                      usedDefault);
  return narrow;
}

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
  bool ok = false;
  const std::wstring wide = Widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, ok);
  if (!ok) return std::nullopt;
  BOOL usedDefault = FALSE;
  std::string ansi = Narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, &usedDefault, ok);
  if (!ok || usedDefault) return std::nullopt;
  // Some code pages still map a character one way only; only an exact round
  // trip counts.
  if (Widen(CP_ACP, 0, ansi, ok) != wide || !ok) return std::nullopt;
  return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) {
  bool ok = false;
  // Without MB_ERR_INVALID_CHARS a bad sequence reads as the code page's
  // default character (U+30FB for code page 932), as the profile functions read it.
  const std::wstring wide = Widen(CP_ACP, 0, ansi, ok);
  if (!ok) return {};
  return Narrow(CP_UTF8, 0, wide, nullptr, ok);
}

std::string AnsiAsSystemConverts(std::string_view ansi) {
  // Both ways with the flags the profile functions use: unassigned bytes read
  // as the default character, and it is written back with best fit.
  bool ok = false;
  const std::wstring wide = Widen(CP_ACP, 0, ansi, ok);
  if (!ok) return {};
  return Narrow(CP_ACP, 0, wide, nullptr, ok);
}

}  // namespace platform
