// The application object's single-instance token and the directory lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/app/Application.h"
#include "tests/support/TempFolder.h"

namespace {

using test_support::PutFile;
using test_support::TempFolder;

// The seed is part of the token, so runs with different seeds do not compete for the same one.
TEST(Application, OneTokenHolderAtATime) {
  const std::string token = "rozazidi-platform-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  auto first = platform::MakeApplicationAt("C:\\client", token);
  auto second = platform::MakeApplicationAt("C:\\client", token);
  // The older object is also asked first, so it becomes the holder whether a token is taken when
  // the object is made or at the first question.
  EXPECT_FALSE(first->PrevInstance());
  EXPECT_TRUE(second->PrevInstance());
  EXPECT_FALSE(first->PrevInstance());  // the first answer stands
  // The holder has to go before a third object asks; the new one must then be able to take the
  // token again within the same process.
  first.reset();
  second.reset();
  auto later = platform::MakeApplicationAt("C:\\client", token);
  EXPECT_FALSE(later->PrevInstance());
  EXPECT_EQ(later->Path(), "C:\\client");
}

#ifndef _WIN32
// The token is a lock file in the user's runtime folder: it goes when its holder
// lets the token go, so that no run leaves one behind.
TEST(Application, TheTokensLockFileGoesWithItsHolder) {
  TempFolder runtime;
  const char* was = std::getenv("XDG_RUNTIME_DIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned; afterwards the
  // pointer only tells set from unset.
  const std::string saved = was ? was : "";
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // Counts every entry, not just lock files, so the expected 1 and 0 depend on nothing else being
  // put in this folder.
  const auto lockFiles = [&] {
    return std::distance(std::filesystem::directory_iterator(runtime.path()),
                         std::filesystem::directory_iterator());
  };
  {
    auto first = platform::MakeApplicationAt("/client", "rozazidi-token");
    EXPECT_FALSE(first->PrevInstance());
    EXPECT_EQ(lockFiles(), 1);
    auto second = platform::MakeApplicationAt("/client", "rozazidi-token");
    EXPECT_TRUE(second->PrevInstance());
    second.reset();  // refused: it holds nothing and removes nothing
    EXPECT_EQ(lockFiles(), 1);
    // The file count alone would not show that the lock outlived the refused object; a third asker
    // that is refused does.
    auto third = platform::MakeApplicationAt("/client", "rozazidi-token");
    EXPECT_TRUE(third->PrevInstance());
  }
  EXPECT_EQ(lockFiles(), 0);
  auto later = platform::MakeApplicationAt("/client", "rozazidi-token");
  EXPECT_FALSE(later->PrevInstance());
  later.reset();
  EXPECT_EQ(lockFiles(), 0);
  // Reached after a failed check too, since EXPECT carries on. A variable that was unset is
  // removed again, not left as an empty string.
  if (was) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}
#endif

TEST(Application, SystemPathIsTheExecutablesFolder) {
  auto app = platform::MakeSystemApplication();
  const std::string path = app->Path();
  // Fatal on failure, because back() on an empty string below is undefined.
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.back(), '/');
  EXPECT_NE(path.back(), '\\');
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(path)));
  EXPECT_EQ(app->version().major, 465);
}

// The answer is the bare file name in the letter case it has on disk, not the name asked for. A
// folder gives an empty answer, just as an absent file does.
TEST(DirectoryLookup, FindsOrdinaryFilesWithoutRegardToCase) {
  TempFolder folder;
  PutFile(folder / "VRELK.INI", "");
  PutFile(folder / "Vrelk.exe", "");
  std::filesystem::create_directory(folder / "vrelk.dir");
  PutFile(folder.path() / std::filesystem::u8path("設定メモ.ini"), "");  // crosses as UTF-16 on Windows
  const auto lookup = platform::MakeSystemDirectoryLookup();
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"vrelk.ini", "VRELK.INI"},
      {"VRELK.INI", "VRELK.INI"},
      {"vrelk.exe", "Vrelk.exe"},
      {"vrelk.dir", ""},
      {"absent.ini", ""},
      {"設定メモ.ini", "設定メモ.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookup->Dir(folder.programPath() + "\\" + c.name), c.expected);
  }
  // A missing folder is an ordinary "not found" as well, not an error.
  EXPECT_EQ(lookup->Dir(folder.programPath() + "\\absent\\vrelk.ini"), "");
}

#ifndef _WIN32
TEST(DirectoryLookup, SkipsHiddenFiles) {
  TempFolder folder;
  PutFile(folder / ".vrelk.ini", "");
  EXPECT_EQ(platform::MakeSystemDirectoryLookup()->Dir(folder.programPath() + "\\.vrelk.ini"), "");
}

// A hidden file is counted where the caller asks for it; a folder never.
TEST(DirectoryLookup, WithHiddenFindsHiddenFilesButNoFolders) {
  TempFolder folder;
  PutFile(folder / ".VRELK.INI", "");
  std::filesystem::create_directory(folder / ".vrelk.dir");
  const auto lookup = platform::MakeSystemDirectoryLookup();
  EXPECT_EQ(lookup->DirWithHidden(folder.programPath() + "\\.vrelk.ini"), ".VRELK.INI");
  EXPECT_EQ(lookup->DirWithHidden(folder.programPath() + "\\.vrelk.dir"), "");
}
#endif

}  // namespace
