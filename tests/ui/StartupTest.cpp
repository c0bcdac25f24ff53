// What the main window shows after start-up, and the two ways start-up ends early.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/FileStore.h"
#include "platform/files/TempFileName.h"
#include "tests/support/CutShortSave.h"
#include "tests/support/FileBackAfterALook.h"
#include "tests/support/HeldLikeASave.h"
#include "tests/support/TurnKeptElsewhere.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

// One start-up: the file put in the folder, then what the window selects and what gobjConf holds.
// The project and network are option indexes counted from 0. The order and checks are the values
// after start-up, which can differ from those in the file.
struct StartupCase {
  const char* name;
  const char* ini;  // nullptr: no client file
  int project;
  int network;
  const char* order;
  int checks;
};

TEST(Startup, SelectsTheOptionsTheFileDescribes) {
  // With checks at 4 a single project is selected, option 0 or 1; otherwise two, option 2 or 3.
  // The lower of each pair has OGR ahead of RC5. So DES,OGR,CSC,RC5 with checks at 2 gives option
  // 2, and the configuration then holds DES,CSC,OGR,RC5 and 0. An order that lacks some of the
  // four names is refused.
  const StartupCase cases[] = {
      {"no file: the defaults", nullptr, 0, 0, "DES,CSC,OGR,RC5", 4},
      {"OGR first, single project: the order stays as read",
       "[misc]\r\nproject-priority=OGR,RC5,DES,CSC\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n", 0, 0,
       "OGR,RC5,DES,CSC", 4},
      {"OGR first, two projects: normalised",
       "[misc]\r\nproject-priority=DES,OGR,CSC,RC5\r\n[buffers]\r\nfrequent-threshold-checks=2\r\n", 2, 0,
       "DES,CSC,OGR,RC5", 0},
      {"RC5 first, single project",
       "[misc]\r\nproject-priority=RC5,DES,CSC,OGR\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n", 1, 0,
       "DES,CSC,RC5,OGR", 4},
      {"RC5 first, two projects", "[misc]\r\nproject-priority=DES,CSC,RC5,OGR\r\n", 3, 0,
       "DES,CSC,RC5,OGR", 0},
      {"dial-up", "[networking]\r\ndialup-watcher=passive\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n", 0, 1,
       "DES,CSC,OGR,RC5", 4},
      {"a refused order is replaced by the one shown",
       "[misc]\r\nproject-priority=OGR,RC5\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n", 0, 0,
       "DES,CSC,OGR,RC5", 4},
      {"a refused order, two projects", "[misc]\r\nproject-priority=OGR\r\n", 2, 0, "DES,CSC,OGR,RC5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    if (c.ini) p.PutIni(c.ini);
    p.Start();
    EXPECT_TRUE(p.form().shown());
    EXPECT_EQ(p.SelectedOption("optProject", 4), c.project);
    EXPECT_EQ(p.SelectedOption("optNetwork", 2), c.network);
    // Both buttons serve dial-up only, so they must be disabled for a permanent connection.
    EXPECT_EQ(p.control("cmdBufWiz").enabled(), c.network == 1);
    EXPECT_EQ(p.control("cmdNetwork").enabled(), c.network == 1);
    EXPECT_EQ(gobjConf->ProjectPriority(), c.order);
    EXPECT_EQ(gobjConf->FrequentThresholdChecks(), c.checks);
    EXPECT_EQ(gobjConf->Network(), c.network);
    EXPECT_FALSE(p.control("chkExpert").value());
    // Stops before the next line would use a null pointer.
    ASSERT_NE(p.form().focus(), nullptr);
    EXPECT_EQ(p.form().focus()->name(), "txtId");
  }
}

TEST(Startup, AFileThatCannotBeReadIsToldOfAndTheBeginnerValuesShown) {
  Program p;
  p.PutUnreadableIni();
  // Only title and style are checked here; the wording is checked in the table of message texts.
  // It must be announced before Start, which brings the box up.
  p.toolkit().ExpectBoxOfAnyText(std::string(ui::messages::kUnreadableAtStartTitle), BoxStyle::Exclamation);
  p.Start();
  ASSERT_EQ(p.toolkit().boxes().size(), 1u);
  EXPECT_TRUE(p.form().shown());
  EXPECT_EQ(p.control("txtId").text(), "");
  EXPECT_EQ(p.SelectedOption("optProject", 4), 0) << "one project, OGR, as in a folder without a file";
  EXPECT_EQ(p.SelectedOption("optNetwork", 2), 0);
  EXPECT_EQ(gobjConf->ProjectPriority(), "DES,CSC,OGR,RC5");
  EXPECT_EQ(gobjConf->FrequentThresholdChecks(), 4);
}

// A save cut short in place, then vrelk.ini rewritten by another program: the
// old contents are kept under a name of their own, and the user is told where
// before the window shows the file as it is now.
TEST(Startup, OldContentsKeptByRecoveryAreToldOfWithTheirName) {
  Program p;
  const std::string old = "[parameters]\r\nid=old@example.jp\r\n";
  p.PutIni(old);
  std::filesystem::create_hard_link(p.folder() / "vrelk.ini", p.folder() / "other-name.ini");
  struct Crash {};
  int asked = 0;
  try {
    static_cast<void>(platform::ReplaceFileAtomically(p.IniPath(), [&](const platform::ByteSink& sink) {
      sink("[parameters]\r\nid=half@written\r\n");
      if (++asked == 2) throw Crash{};  // the second time is the file itself
    }));
    ADD_FAILURE() << "the save was not cut short";
  } catch (const Crash&) {
  }
  p.PutIni("[parameters]\r\nid=since@example.jp\r\n");
  p.toolkit().ExpectBoxOfAnyText(std::string(ui::messages::kKeptCopiesTitle), BoxStyle::Information);
  p.Start();
  ASSERT_EQ(p.toolkit().boxes().size(), 1u);
  const std::string& text = p.toolkit().boxes()[0].text;
  ASSERT_EQ(gobjConf->KeptCopies().size(), 1u);
  const std::string kept = gobjConf->KeptCopies()[0];
  EXPECT_NE(text.find("\r\n" + ui::messages::PathLines(kept) + "\r\n"), std::string::npos) << text;
  EXPECT_EQ(test_support::TakeFile(std::filesystem::u8path(kept)), old);
  EXPECT_TRUE(p.form().shown());
  EXPECT_EQ(p.control("txtId").text(), "since@example.jp") << "the file as the other program left it";
}

// vrelk.ini deleted and made anew by another program just as the program
// starts: the window shows the file's values, not the beginner values.
TEST(Startup, AFileMissingForAMomentIsShownWithItsValues) {
  Program p;
  const std::string bytes = "[parameters]\r\nid=back@example.jp\r\n[networking]\r\ndialup-watcher=passive\r\n";
  p.PutIni(bytes);
  auto lookup = std::make_unique<test_support::FileBackAfterALook>(p.folder() / "vrelk.ini", bytes);
  const test_support::FileBackAfterALook& looked = *lookup;
  p.UseLookup(std::move(lookup));
  p.Start();  // any box would be reported
  EXPECT_TRUE(looked.missed());
  EXPECT_EQ(p.control("txtId").text(), "back@example.jp");
  EXPECT_EQ(p.SelectedOption("optNetwork", 2), 1);
  EXPECT_FALSE(gobjConf->ChangedBufSet);
}

// Each start that could not read the file says why, naming the file at
// fault, and shows the beginner values; what holds the file is let go only
// after the start.
TEST(Startup, EachNoticeNamesWhyTheFileWasNotRead) {
  namespace messages = ui::messages;
  const std::string rollback = platform::temp_name::Rollback("vrelk.ini");
  const auto holdRollback = [rollback](Program& p) -> std::shared_ptr<void> {
    test_support::PutFile(p.folder() / rollback, "not whole");
    auto holder = std::make_shared<test_support::HeldLikeASave>(p.folder() / rollback);
    EXPECT_TRUE(holder->held());
    return holder;
  };
  struct Row {
    const char* name;
    bool ini;
    std::function<std::shared_ptr<void>(Program&)> hold;
    std::string_view title;
    std::function<std::string(const Program&)> text;
  };
  const Row rows[] = {
      {"vrelk.ini unreadable", false,
       [](Program& p) -> std::shared_ptr<void> {
         p.PutUnreadableIni();
         return nullptr;
       },
       messages::kUnreadableAtStartTitle, [](const Program& p) { return messages::UnreadableAtStart(p.IniPath()); }},
      {"our rollback copy held, vrelk.ini there", true, holdRollback, messages::kRollbackUnreadableAtStartTitle,
       [&](const Program& p) { return messages::RollbackUnreadableAtStart((p.folder() / rollback).string()); }},
      {"our rollback copy held, no vrelk.ini", false, holdRollback, messages::kRollbackUnreadableAtStartTitle,
       [&](const Program& p) { return messages::RollbackUnreadableAtStart((p.folder() / rollback).string()); }},
      {"another copy keeping its turn", true,
       [](Program& p) -> std::shared_ptr<void> {
         auto stuck = std::make_shared<test_support::TurnKeptElsewhere>(p.IniPath());
         EXPECT_TRUE(stuck->taken());
         return stuck;
       },
       messages::kBusyAtStartTitle, [](const Program& p) { return messages::BusyAtStart(p.IniPath()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    if (row.ini) p.PutIni("[parameters]\r\nid=mimi@example.jp\r\n[networking]\r\ndialup-watcher=passive\r\n");
    {
      const std::shared_ptr<void> holder = row.hold(p);
      p.toolkit().ExpectBoxOfAnyText(std::string(row.title), BoxStyle::Exclamation);
      p.Start();
    }
    ASSERT_EQ(p.toolkit().boxes().size(), 1u);
    EXPECT_EQ(p.toolkit().boxes()[0].text, row.text(p));
    EXPECT_TRUE(p.form().shown());
    EXPECT_EQ(p.control("txtId").text(), "");
    EXPECT_EQ(p.SelectedOption("optNetwork", 2), 0) << "the beginner values";
    // The write is refused; it speaks of not writing over a file only where
    // there was one.
    p.toolkit().ExpectBoxOfAnyText(std::string(ui::messages::kWriteFailedTitle), BoxStyle::Exclamation);
    p.Play({input::Fill("txtId", "new@example.jp"), input::Click("cmdMain", 0)});
    if (!std::filesystem::exists(p.folder() / "vrelk.ini")) {
      EXPECT_EQ(p.LastBoxText().find("上書き"), std::string::npos) << p.LastBoxText();
    }
    EXPECT_TRUE(p.form().shown());
  }
}

// vrelk.ini, a backup of ours with other bytes, and a damaged rollback copy:
// the start tells first why the file was not read, then where recovery kept
// the backup's bytes.
TEST(Startup, CopiesKeptAreToldAlsoWhenTheFileCouldNotBeRead) {
  Program p;
  p.PutIni("[parameters]\r\nid=old@example.jp\r\n");
  ASSERT_TRUE(test_support::SaveCutShortInPlace(p.folder() / "vrelk.ini"));
  const std::filesystem::path copy = p.folder() / platform::temp_name::Rollback("vrelk.ini");
  ASSERT_TRUE(std::filesystem::exists(copy));
  std::filesystem::resize_file(copy, std::filesystem::file_size(copy) - 1);  // shorter than its header says
  const std::string backup = "[parameters]\r\nid=backed@example.jp\r\n";
  test_support::PutFile(p.folder() / platform::temp_name::MakeBackup("vrelk.ini", 0x0badc0de), backup);
  p.toolkit().ExpectBoxOfAnyText(std::string(ui::messages::kRollbackUnreadableAtStartTitle), BoxStyle::Exclamation);
  p.toolkit().ExpectBoxOfAnyText(std::string(ui::messages::kKeptCopiesTitle), BoxStyle::Information);
  p.Start();
  ASSERT_EQ(p.toolkit().boxes().size(), 2u);
  EXPECT_EQ(p.toolkit().boxes()[0].text, ui::messages::RollbackUnreadableAtStart(copy.string()));
  ASSERT_EQ(gobjConf->KeptCopies().size(), 1u);
  const std::string kept = gobjConf->KeptCopies()[0];
  EXPECT_EQ(p.toolkit().boxes()[1].text, ui::messages::KeptCopies({kept}));
  EXPECT_EQ(test_support::TakeFile(std::filesystem::u8path(kept)), backup);
  EXPECT_TRUE(p.form().shown());
}

TEST(Startup, ShowsTheAddressOfTheFile) {
  Program p;
  // The two spaces after the equals sign are not part of the address shown.
  p.PutIni("[parameters]\r\nid=  spaced@example.jp\r\n");
  p.Start();
  EXPECT_EQ(p.control("txtId").text(), "spaced@example.jp");
}

TEST(Startup, EndsWithAMessageWhenTheClientIsMissing) {
  Program p;
  std::filesystem::remove(p.folder() / "vrelk.exe");
  std::filesystem::create_directory(p.folder() / "vrelk.exe");  // a folder of that name does not count
  p.Expect(ui::messages::kClientMissingTitle, std::string(ui::messages::kClientMissing), BoxStyle::Ok);
  p.Start();
  EXPECT_TRUE(p.ended());
  EXPECT_FALSE(p.form().shown());
}

TEST(Startup, FindsTheClientWhateverItsLetterCase) {
  Program p;
  // Matters where file names are case-sensitive: there a plain lookup of the lower-case name would
  // find nothing.
  std::filesystem::rename(p.folder() / "vrelk.exe", p.folder() / "VRELK.EXE");
  p.Start();
  EXPECT_TRUE(p.form().shown());
  EXPECT_FALSE(p.ended());
}

TEST(Startup, ASecondCopyEndsSilently) {
  Program p;
  // Stands for the copy already running, with the same program path and instance name. It must
  // live until after Start, or the program would count as the first.
  auto first = platform::MakeApplicationAt(p.folder().programPath(), p.instanceName());
  ASSERT_FALSE(first->PrevInstance());
  p.Start();  // no box is expected: any box would be reported
  EXPECT_TRUE(p.ended());
  EXPECT_FALSE(p.form().shown());
  EXPECT_EQ(gobjConf, nullptr) << "no configuration object for a second copy";
}

}  // namespace
}  // namespace ui_test
