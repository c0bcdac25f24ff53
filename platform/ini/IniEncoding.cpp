#include "platform/ini/IniEncoding.h"

#include <algorithm>
#include <utility>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/Utf16Text.h"

namespace platform::ini {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

}  // namespace

FileText DecodeFile(std::string bytes) {
  FileText file;
  const std::string_view view(bytes);
  if (view.substr(0, 3) == kUtf8Bom) {
    file.encoding = Encoding::Utf8;
    file.text = bytes.substr(3);
  } else if (view.substr(0, 2) == kUtf16LeBom || view.substr(0, 2) == kUtf16BeBom) {
    const bool little = view[0] == kUtf16LeBom[0];
    file.encoding = little ? Encoding::Utf16Le : Encoding::Utf16Be;
    const std::string_view units = view.substr(2);
    file.text = utf16::Decode(units, little ? utf16::ByteOrder::LittleEndian
                                            : utf16::ByteOrder::BigEndian);
    if (units.size() % 2 != 0) file.oddTail = std::string(1, units.back());
  } else {
    file.text = std::move(bytes);
  }
  return file;
}

std::string EncodeFile(Encoding encoding, std::string text, const std::string& oddTail) {
  switch (encoding) {
    case Encoding::Ansi:
      return text;
    case Encoding::Utf8:
      return std::string(kUtf8Bom) + text;
    case Encoding::Utf16Le:
      return std::string(kUtf16LeBom) + utf16::Encode(text, utf16::ByteOrder::LittleEndian) +
             oddTail;
    case Encoding::Utf16Be:
      return std::string(kUtf16BeBom) + utf16::Encode(text, utf16::ByteOrder::BigEndian) +
             oddTail;
  }
  return text;
}

std::string AsSystemConverts(std::string_view ansi) {
  const bool ascii = std::all_of(ansi.begin(), ansi.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(ansi);
  if (auto back = Utf8ToAnsi(AnsiToUtf8(ansi))) return *std::move(back);
  return sjis::WithInvalidPairsReplaced(ansi);
}

std::string Utf8ToAnsiForReading(std::string_view utf8) {
  if (auto whole = Utf8ToAnsi(utf8)) return *std::move(whole);
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, utf8.size() - at);
    if (auto one = Utf8ToAnsi(utf8.substr(at, length))) {
      out += *one;
    } else {
      out += length == 4 ? "??" : "?";
    }
    at += length;
  }
  return out;
}

}  // namespace platform::ini
