/*
 * Converts between a file's bytes, the text edited in memory and the ANSI text callers exchange.
 * DecodeFile chooses the encoding by the mark and strips it, and FileEncoder puts the mark and
 * encoding back, with Begin, Put and End called in that order. The remaining functions carry names
 * and values across: a marked file's text is UTF-8 in memory, an unmarked file's stays in ANSI
 * bytes.
 */
#include "platform/ini/IniEncoding.h"

#include <algorithm>
#include <utility>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/Utf16Text.h"
#include "platform/text/Utf8Text.h"

namespace platform::ini {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

std::string Utf8ToAnsiForReading(std::string_view text) {
  // The text is converted in one go if possible; only when that fails does the loop go character
  // by character, so that one bad character costs a "?" and not the whole text.
  if (auto whole = Utf8ToAnsi(text)) return *std::move(whole);
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Char c = utf8::DecodeAt(text, at);
    if (auto one = Utf8ToAnsi(text.substr(at, c.length))) {
      out += *one;
    } else {
      // One "?" per UTF-16 unit: two for a character beyond U+FFFF.
      out += c.wellFormed && c.point >= 0x10000 ? "??" : "?";
    }
    at += c.length;
  }
  return out;
}

}  // namespace

FileText DecodeFile(std::string bytes) {
  FileText file;
  const std::string_view view(bytes);
  // substr stops at the end of the view, so a file shorter than the mark just fails to match and
  // is taken as ANSI.
  if (view.substr(0, 3) == kUtf8Bom) {
    file.encoding = Encoding::Utf8;
    file.text = bytes.substr(3);
  } else if (view.substr(0, 2) == kUtf16LeBom || view.substr(0, 2) == kUtf16BeBom) {
    const bool little = view[0] == kUtf16LeBom[0];
    file.encoding = little ? Encoding::Utf16Le : Encoding::Utf16Be;
    const std::string_view units = view.substr(2);
    file.text = utf16::Decode(units, little ? utf16::ByteOrder::LittleEndian
                                            : utf16::ByteOrder::BigEndian);
    // Five bytes after the mark are two units and one byte over; that byte is kept for End to
    // write back.
    if (units.size() % 2 != 0) file.oddTail = std::string(1, units.back());
  } else {
    // The view looks into bytes, so the move has to wait until the view is no longer needed.
    file.text = std::move(bytes);
  }
  return file;
}

void FileEncoder::Begin() {
  switch (encoding_) {
    case Encoding::Ansi: break;
    case Encoding::Utf8: sink_(kUtf8Bom); break;
    case Encoding::Utf16Le: sink_(kUtf16LeBom); break;
    case Encoding::Utf16Be: sink_(kUtf16BeBom); break;
  }
}

void FileEncoder::Put(std::string_view text) {
  if (text.empty()) return;
  switch (encoding_) {
    case Encoding::Ansi:
    case Encoding::Utf8:
      sink_(text);
      break;
    case Encoding::Utf16Le:
      sink_(utf16::Encode(text, utf16::ByteOrder::LittleEndian));
      break;
    case Encoding::Utf16Be:
      sink_(utf16::Encode(text, utf16::ByteOrder::BigEndian));
      break;
  }
}

void FileEncoder::End(std::string_view oddTail) {
  if (!oddTail.empty()) sink_(oddTail);
}

std::string CallerNameToFile(Encoding encoding, std::string_view ansi) {
  if (encoding == Encoding::Ansi) return AnsiAsSystemConverts(ansi);
  return AnsiToUtf8(ansi);
}

std::string CallerValueToFile(Encoding encoding, std::string_view ansi) {
  if (encoding != Encoding::Ansi) return AnsiToUtf8(ansi);
  if (AnsiLeadBytes().EndsInLoneLeadByte(ansi)) return std::string();
  return AnsiAsSystemConverts(ansi);
}

// The result may point into buffer, so it holds only until the next call that uses the same
// buffer.
std::string_view NameAsCompared(Encoding encoding, std::string_view fileName, std::string& buffer) {
  const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (encoding != Encoding::Ansi || ascii) return fileName;
  buffer = AnsiAsSystemConverts(fileName);
  return buffer;
}

std::string FileTextToCaller(Encoding encoding, std::string_view fileText) {
  if (encoding == Encoding::Ansi) return AnsiAsSystemConverts(fileText);
  return Utf8ToAnsiForReading(fileText);
}

}  // namespace platform::ini
