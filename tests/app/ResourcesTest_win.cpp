// The resources of rozaZIDI.exe as Windows finds them: every one in Japanese,
// and an icon at each size Windows asks for, which it picks and can draw.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ShippedProgram.h"

namespace app_test {
namespace {

constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 0x411

// One leaf of the type, name and language tree: a resource stored in two languages gives two of
// these.
struct Resource {
  std::wstring type;  // "#<number>" for the numbered types, as the resource functions take them
  std::wstring name;
  WORD language;
};

// An id is either a small number carried in the pointer itself or a real string. Reading the first
// kind as a string would crash, so IS_INTRESOURCE decides: RT_ICON, the number 3, becomes "#3".
std::wstring IdText(LPCWSTR id) {
  return IS_INTRESOURCE(id) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id)) : std::wstring(id);
}

// Walks types, then names, then languages. The callbacks are plain function pointers and cannot
// capture, so they share one Walk through param: the outer two note the current type and name
// there, and the innermost adds an entry. The module must not be null, which Windows takes to mean
// the running test program itself.
std::vector<Resource> EveryResource(HMODULE module) {
  struct Walk {
    std::vector<Resource> found;
    std::wstring type, name;
  } walk;
  EnumResourceTypesW(
      module,
      [](HMODULE m, LPWSTR type, LONG_PTR param) -> BOOL {
        auto& w = *reinterpret_cast<Walk*>(param);
        w.type = IdText(type);
        EnumResourceNamesW(
            m, type,
            [](HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR param) -> BOOL {
              auto& w = *reinterpret_cast<Walk*>(param);
              w.name = IdText(name);
              EnumResourceLanguagesW(
                  m, type, name,
                  [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
                    auto& w = *reinterpret_cast<Walk*>(param);
                    w.found.push_back({w.type, w.name, language});
                    // TRUE asks for the next item; FALSE would end the enumeration and hide the
                    // remaining resources from the test.
                    return TRUE;
                  },
                  param);
              return TRUE;
            },
            param);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&walk));
  return walk.found;
}

// Serves the failure messages; the cast leaves ASCII text such as "#3/#1" as it is.
std::string Describe(const Resource& r) {
  std::string text;
  for (wchar_t ch : r.type + L"/" + r.name) text += static_cast<char>(ch);
  return text;
}

TEST(Resources, EveryOneIsJapanese) {
  ProgramResources program;
  ASSERT_NE(program.module(), nullptr) << "cannot load the program as data";
  const std::vector<Resource> resources = EveryResource(program.module());
  // Being a set, it counts the icon's several images once, as "#3". If the enumeration finds
  // nothing, the loop checks nothing, and the comparison of types below is what fails.
  std::set<std::wstring> types;
  for (const Resource& r : resources) {
    types.insert(r.type);
    EXPECT_EQ(r.language, kJapanese) << Describe(r) << " has the language 0x" << std::hex << r.language;
  }
  // The windows' icon, its images, the version block and the manifest.
  EXPECT_EQ(types, (std::set<std::wstring>{L"#3", L"#14", L"#16", L"#24"}));
}

// The icon group (GRPICONDIR) as it lies in the resource.
#pragma pack(push, 2)
struct GroupEntry {
  // Packed to 2, an entry takes 14 bytes as in the resource; natural alignment would pad it to 16
  // and misread the entries after the first.
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

// The entries in their stored order; none when the group is missing or shorter than its own count
// calls for.
std::vector<GroupEntry> IconGroup(const ProgramResources& program) {
  const std::string_view group = program.Find(RT_GROUP_ICON, MAKEINTRESOURCEW(1), kJapanese);
  if (group.size() < sizeof(GroupHeader)) return {};
  GroupHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  std::vector<GroupEntry> entries(header.count);
  // Five entries, for example, need 6 + 5 * 14 = 76 bytes.
  if (group.size() < sizeof header + header.count * sizeof(GroupEntry)) return {};
  std::memcpy(entries.data(), group.data() + sizeof header, header.count * sizeof(GroupEntry));
  return entries;
}

// The field is one byte and cannot hold more than 255.
int Side(BYTE stored) { return stored == 0 ? 256 : stored; }  // 0 stands for 256

TEST(Resources, TheIconHoldsEachSizeIn32Bits) {
  ProgramResources program;
  ASSERT_NE(program.module(), nullptr) << "cannot load the program as data";
  const std::vector<GroupEntry> entries = IconGroup(program);
  std::vector<int> sides;
  for (const GroupEntry& entry : entries) {
    const int side = Side(entry.width);
    sides.push_back(side);
    EXPECT_EQ(Side(entry.height), side);
    EXPECT_EQ(entry.bitCount, 32) << side << " px";
    const std::string_view image = program.Find(RT_ICON, MAKEINTRESOURCEW(entry.id), kJapanese);
    // Catches a missing image too, whose view has size 0. The checks below read into the image,
    // hence an ASSERT.
    ASSERT_EQ(image.size(), entry.bytes) << side << " px: the image the group names";
    if (side == 256) {
      // Stored as PNG, as Windows Vista and later take the large size.
      ASSERT_GE(image.size(), 24u);
      EXPECT_EQ(image.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
      EXPECT_EQ(image.substr(12, 4), "IHDR");
      // After the 8-byte signature come the chunk's length (4 bytes) and its type, so width and
      // height lie at 16 and 20, high byte first: 0 0 1 0 is 256. The explicit length keeps the
      // zero bytes from ending the literal.
      EXPECT_EQ(image.substr(16, 8), std::string_view("\0\0\1\0\0\0\1\0", 8)) << "256 by 256";
    } else {
      BITMAPINFOHEADER bitmap;
      ASSERT_GE(image.size(), sizeof bitmap);
      std::memcpy(&bitmap, image.data(), sizeof bitmap);
      EXPECT_EQ(bitmap.biWidth, side);
      // An icon's bitmap header counts both halves: the 48 px image says 96.
      EXPECT_EQ(bitmap.biHeight, 2 * side) << "the colours and the mask";
      EXPECT_EQ(bitmap.biBitCount, 32);
    }
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));
}

// What Windows does for a window's or Explorer's icon of a given size: picks the
// group's entry that fits best, then makes an icon of it.
TEST(Resources, WindowsPicksAndDrawsEachSize) {
  ProgramResources program;
  ASSERT_NE(program.module(), nullptr) << "cannot load the program as data";
  const std::string_view group = program.Find(RT_GROUP_ICON, MAKEINTRESOURCEW(1), kJapanese);
  ASSERT_FALSE(group.empty());
  // LookupIconIdFromDirectoryEx takes a pointer to writable bytes, which the mapped resource does
  // not offer, hence the copy.
  std::vector<BYTE> groupBytes(group.begin(), group.end());
  for (int side : {16, 24, 32, 48, 256}) {
    const int id = LookupIconIdFromDirectoryEx(groupBytes.data(), TRUE, side, side, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0) << side << " px";
    const std::string_view image = program.Find(RT_ICON, MAKEINTRESOURCEW(id), kJapanese);
    ASSERT_FALSE(image.empty()) << side << " px";
    std::vector<BYTE> imageBytes(image.begin(), image.end());
    // Width and height 0 without LR_DEFAULTSIZE keep the image's own size. Asking for side here
    // would scale a wrongly picked entry and hide the mistake from the checks below.
    HICON icon = CreateIconFromResourceEx(imageBytes.data(), static_cast<DWORD>(imageBytes.size()), TRUE,
                                          0x00030000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << side << " px: Windows cannot make an icon of the image";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // Zeroed, so that a failing GetObjectW shows as a width of 0.
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, side) << "the entry picked for " << side << " px";
    EXPECT_EQ(colour.bmHeight, side) << "the entry picked for " << side << " px";
    // GetIconInfo makes new bitmaps that belong to the caller; DestroyIcon does not free them.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace app_test
