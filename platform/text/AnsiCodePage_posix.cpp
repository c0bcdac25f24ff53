// Code page 932 through iconv. glibc's table maps a few characters one way only
// (U+00A5 to "\", U+301C to the full-width tilde), which the system's converter
// with best fit turned off does not: a conversion counts only when it converts
// back to the same text. The single bytes 0x80, 0xA0 and 0xFD..0xFF, which
// glibc rejects, map as the system's table maps them.
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/ShiftJis.h"

namespace platform {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns how many input bytes it used and
  // appends the output. Stops at the first sequence it cannot convert.
  std::size_t Convert(std::string_view in, std::string& out) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t done = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (done == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - inLeft;
  }

 private:
  iconv_t handle_;
};

Converter& FromAnsi() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& ToAnsi() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

// The UTF-8 of the single bytes that glibc's CP932 leaves out.
const char* SingleByteExtra(unsigned char byte) {
  switch (byte) {
    case 0x80: return "\xC2\x80";
    case 0xA0: return "\xEF\xA3\xB0";  // U+F8F0
    case 0xFD: return "\xEF\xA3\xB1";
    case 0xFE: return "\xEF\xA3\xB2";
    case 0xFF: return "\xEF\xA3\xB3";
    default: return nullptr;
  }
}

std::optional<char> SingleByteFor(std::string_view utf8, std::size_t& length) {
  for (int byte : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
    const std::string_view extra = SingleByteExtra(static_cast<unsigned char>(byte));
    if (utf8.substr(0, extra.size()) == extra) {
      length = extra.size();
      return static_cast<char>(byte);
    }
  }
  return std::nullopt;
}

std::string DecodeAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 3 / 2);
  std::size_t at = 0;
  while (at < ansi.size()) {
    at += FromAnsi().Convert(ansi.substr(at), out);
    if (at >= ansi.size()) break;
    const auto byte = static_cast<unsigned char>(ansi[at]);
    if (const char* extra = SingleByteExtra(byte)) {
      out += extra;
      at += 1;
    } else {
      out += "\xE3\x83\xBB";  // U+30FB, as the system reads a bad sequence
      at += sjis::IsLeadByte(byte) ? 2 : 1;
    }
  }
  return out;
}

}  // namespace

unsigned AnsiCodePageNumber() { return 932; }

const LeadByteRule& AnsiLeadBytes() { return sjis::LeadBytes(); }

std::string AnsiToUtf8(std::string_view ansi) {
  return DecodeAnsi(ansi);
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    at += ToAnsi().Convert(utf8.substr(at), out);
    if (at >= utf8.size()) break;
    std::size_t length = 0;
    const std::optional<char> single = SingleByteFor(utf8.substr(at), length);
    if (!single) return std::nullopt;
    out += *single;
    at += length;
  }
  if (DecodeAnsi(out) != utf8) return std::nullopt;
  return out;
}

std::string AnsiAsSystemConverts(std::string_view ansi) {
  if (auto back = Utf8ToAnsi(AnsiToUtf8(ansi))) return *std::move(back);
  return sjis::WithInvalidPairsReplaced(ansi);
}

}  // namespace platform
