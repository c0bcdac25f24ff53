// The version resource of rozaZIDI.exe as Windows reads it (the file's
// properties, Task Manager, SmartScreen): through the version functions, in
// Japanese, under the language and code page its translation table names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/win/WideText.h"
#include "tests/app/ShippedProgram.h"
#include "ui/Messages.h"

namespace app_test {
namespace {

constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 0x411
constexpr WORD kUnicode = 1200;                                         // UTF-16 strings

// Asks for the size first, then fills a block of that size. A program without a version resource
// and a failed read both give an empty block, so the tests check for that before they query it.
std::vector<char> VersionBlock() {
  const std::wstring path = ShippedProgram();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

// One pair as the translation table stores it, language first: 4 bytes, read in place by
// Translations, so the order and width of the fields must stay.
struct Translation {
  WORD language;
  WORD codePage;
};

std::vector<Translation> Translations(const std::vector<char>& block) {
  void* value = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &bytes)) return {};
  const auto* first = static_cast<const Translation*>(value);
  // The table's length comes in bytes: 8 would mean two pairs. The pairs are copied out of the
  // block.
  return {first, first + bytes / sizeof(Translation)};
}

// The string NAME in the table of TRANSLATION, as Explorer looks it up; "(none)"
// when the table or the string is missing.
std::wstring StringValue(const std::vector<char>& block, Translation translation, const wchar_t* name) {
  wchar_t query[96];
  // Language 0x411 and code page 1200 (0x4b0) give \StringFileInfo\041104b0\FileDescription: both
  // numbers in hexadecimal, padded to four digits. Besides the fixed part and the ending null, 96
  // characters leave room for a name of 70.
  swprintf(query, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translation.language, translation.codePage, name);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), query, &value, &length)) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

// The about text's copyright line (its third line).
std::wstring AboutCopyrightLine() {
  const platform::Version v = platform::ProgramVersion();
  std::string about = ui::messages::AboutText(v.major, v.minor, v.revision);
  // Each pass drops one line with its line break; the + 2 relies on kNewLine being two bytes long.
  for (int line = 0; line < 2; ++line) about.erase(0, about.find(ui::messages::kNewLine) + 2);
  // The about text is UTF-8 and the version strings are UTF-16, so it is widened for the
  // comparison.
  return platform::win::Widen(about.substr(0, about.find(ui::messages::kNewLine)));
}

// Three parts, such as "1.2.3"; the fixed part's fourth number does not appear in the strings.
std::wstring VersionText() {
  const platform::Version v = platform::ProgramVersion();
  return std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." + std::to_wstring(v.revision);
}

TEST(VersionResource, OneTranslationJapaneseInUnicode) {
  const std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no version resource";
  const std::vector<Translation> translations = Translations(block);
  // An ASSERT, since the next lines read the first element.
  ASSERT_EQ(translations.size(), 1u);
  EXPECT_EQ(translations[0].language, kJapanese);
  EXPECT_EQ(translations[0].codePage, kUnicode);
}

TEST(VersionResource, TheStringsUnderThatTranslation) {
  const std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no version resource";
  const std::vector<Translation> translations = Translations(block);
  ASSERT_FALSE(translations.empty()) << "no translation table";
  ASSERT_EQ(AboutCopyrightLine().rfind(L"Copyright (C) ", 0), 0u) << "the about text's third line";
  const struct {
    const wchar_t* name;
    std::wstring value;
  } strings[] = {
      {L"FileDescription", L"vrelk の設定ツール"},
      {L"CompanyName", L"The rozaZIDI developers"},
      {L"LegalCopyright", AboutCopyrightLine()},
      {L"ProductName", L"rozaZIDI"},
      {L"InternalName", L"rozaZIDI"},
      {L"OriginalFilename", L"rozaZIDI.exe"},
      {L"FileVersion", VersionText()},
      {L"ProductVersion", VersionText()},
  };
  // A missing string arrives as "(none)" and fails like a wrong one, and the remaining strings are
  // still checked.
  for (const auto& expected : strings)
    EXPECT_EQ(StringValue(block, translations[0], expected.name), expected.value)
        << platform::win::Narrow(expected.name);
}

TEST(VersionResource, TheFixedPartCarriesTheVersion) {
  const std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no version resource";
  void* value = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &bytes));
  ASSERT_GE(bytes, sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  const platform::Version v = platform::ProgramVersion();
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The major number goes in the high word: version 1.2.3 gives 0x00010002 here and 0x00030000 in
  // the lower half, whose last word is 0.
  EXPECT_EQ(fixed.dwFileVersionMS, static_cast<DWORD>(MAKELONG(v.minor, v.major)));
  EXPECT_EQ(fixed.dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, v.revision)));
  EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
  EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
}  // namespace app_test
