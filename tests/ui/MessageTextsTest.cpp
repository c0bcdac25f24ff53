// Every message box of both windows, and the CPU list, against texts written out
// here by hand from the windows' design, not taken from the program: a slip in a
// title, a line or a style shows.
#include <functional>
#include <string>
#include <vector>

#include "platform/status/Failure.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

using toolkit::headless::Input;

constexpr BoxStyle kOk = BoxStyle::Ok, kQuestion = BoxStyle::YesNoQuestion,
                   kExclamation = BoxStyle::Exclamation, kInformation = BoxStyle::Information,
                   kQuestionNoDefault = BoxStyle::YesNoQuestionDefaultNo;

constexpr const char* kDialUp = "[parameters]\r\nid=mimi@example.jp\r\n[networking]\r\ndialup-watcher=passive\r\n";
constexpr const char* kPermanent = "[parameters]\r\nid=mimi@example.jp\r\n";

struct BoxRow {
  const char* what;
  std::function<void(Program&)> setup;  // before start-up
  std::vector<Input> inputs;
  const char* title;
  std::string text;
  BoxStyle style;
  BoxAnswer answer;
};

// The row's text with the client file's path in place of "{ini}".
std::string WithPath(std::string text, const std::string& iniPath) {
  const std::string mark = "{ini}";
  const auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), iniPath);
  return text;
}

std::vector<BoxRow> Rows() {
  auto ini = [](const char* bytes) { return [bytes](Program& p) { p.PutIni(bytes); }; };
  auto inWizard = [](std::vector<Input> inputs) {
    inputs.insert(inputs.begin(), input::Click("cmdBufWiz"));
    inputs.push_back(input::Escape());  // leaves the wizard without a check
    return inputs;
  };
  return {
      {"client missing", [](Program& p) { std::filesystem::remove(p.folder() / "vrelk.exe"); }, {},
       "ちゃんとインストールするにゅ", "vrelk.exeが同じディレクトリにないにゅ。", kOk, BoxAnswer::Ok},
      {"address empty", ini(kPermanent), {input::Fill("txtId", ""), input::Tab()},
       "違うにゅ", "必ず書くにゅ。", kExclamation, BoxAnswer::Ok},
      {"address without an at sign", ini(kPermanent), {input::Fill("txtId", "mimi"), input::Tab()},
       "違うにゅ", "嘘はダメにゅ。", kExclamation, BoxAnswer::Ok},
      {"address the file cannot hold", ini(kPermanent), {input::Fill("txtId", "a@b\r\nc"), input::Tab()},
       "違うにゅ", "使えない文字が入ってるにゅ。", kExclamation, BoxAnswer::Ok},
      {"expert question", ini(kPermanent), {input::Click("chkExpert")},
       "嘘はダメにゅ",
       "この設定は vrelk -config がコマンドラインから行える上級者向けにゅ。\r\nホントに上級者にゅ?",
       kQuestionNoDefault, BoxAnswer::No},
      {"dial-up without the wizard", ini(kDialUp), {input::Click("cmdMain", 0)},
       "中断するにゅ?",
       "餌やりウィザードが実行されていないにゅ。\r\n必ず一度は実行するのがおすすめにゅ。\r\n"
       "初めての人、環境を変えた人は必ず実行するにゅ。\r\n\r\n"
       "ウィザードを実行するために、設定書込を中断するにゅ?",
       kQuestion, BoxAnswer::Yes},
      {"written", ini(kPermanent), {input::Click("cmdMain", 0)},
       "～についてにゅ",
       "設定の書き込みは無事終わったにゅ。\r\n\r\nvrelK を再起動するにゅ。\r\n"
       "方法がわからない人はWindowsを再起動すれば問題ないにゅ。",
       kInformation, BoxAnswer::Ok},
      {"about", ini(kPermanent), {input::Click("cmdMain", 2)},
       "～についてにゅ",
       "vrelk -config GUI  V.465.01.2000\r\n\r\nCopyright (C) 2026 The rozaZIDI developers\r\n"
       "https://rozazidi.example.jp/\r\nmailto:rozazidi@example.jp\r\n\r\n\r\n"
       "連絡も不要にゅ。でも、くれると、ちょっと嬉しいにゅ。\r\n",
       kInformation, BoxAnswer::Ok},
      {"router", ini(kDialUp), {input::Click("cmdNetwork")},
       "ダイアルアップルータは要注意にゅ",
       "ダイアルアップルータを使っている人向けにゅ。\r\n"
       "ネットワークを分けるためのルータは関係ないにゅ。ばいばいにゅ。\r\n"
       "ダイアルアップルータを使っている場合「ダイアルアップ接続」を選ぶとうまくいかないにゅ。\r\n"
       "とりあえず「常時接続」を選べばOKだにゅ、けど、勝手に接続しちゃうかも。\r\n"
       "深夜だけしか接続したくないあなたは、ルータ側でそーゆー設定をするにゅ。",
       kInformation, BoxAnswer::Ok},
      {"clock not a number", ini(kDialUp), inWizard({input::Fill("txtCpu", "速い"), input::Tab()}),
       "違うにゅ", "数字を入力するにゅ。", kExclamation, BoxAnswer::Ok},
      {"hours not a number", ini(kDialUp), inWizard({input::Fill("txtWorking", "x"), input::Tab()}),
       "違うにゅ", "数字を入力するにゅ。", kExclamation, BoxAnswer::Ok},
      {"more than a day", ini(kDialUp), inWizard({input::Fill("txtWorking", "25"), input::Tab()}),
       "違うにゅ", "1日は24時間しかないにゅ。", kExclamation, BoxAnswer::Ok},
      {"hours too large to hold", ini(kDialUp),
       inWizard({input::Fill("txtWorking", "99999999999"), input::Tab()}),
       "違うにゅ", "大きすぎるにゅ。", kExclamation, BoxAnswer::Ok},
      {"vrelk.ini unreadable at start", [](Program& p) { p.PutUnreadableIni(); }, {},
       "vrelk.iniが読めなかったにゅ",
       "vrelk.iniが読めなかったにゅ。\r\n{ini}\r\n画面には、初めての人向けの値が出てるにゅ。\r\n"
       "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。\r\n"
       "vrelk.iniを使っているプログラムを\r\n終わらせてから、起動し直すにゅ。",
       kExclamation, BoxAnswer::Ok},
      {"read-only file",
       [](Program& p) {
         p.PutIni(kPermanent);
         std::filesystem::permissions(p.folder() / "vrelk.ini", std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read);
       },
       {input::Click("cmdMain", 0)},
       "書き込めなかったにゅ",
       "vrelk.iniに書き込めなかったにゅ。\r\n{ini}\r\nファイルが読み取り専用になってるにゅ。\r\n"
       "vrelk.iniを右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外すにゅ。",
       kExclamation, BoxAnswer::Ok},
      {"clock too large to hold", ini(kDialUp),
       inWizard({input::Fill("txtCpu", "99999999999"), input::Click("cmdBufSet", 0)}),
       "違うにゅ", "大きすぎるにゅ。", kExclamation, BoxAnswer::Ok},
  };
}

TEST(MessageTexts, EveryBoxShowsItsTitleTextAndStyle) {
  for (const BoxRow& row : Rows()) {
    SCOPED_TRACE(row.what);
    Program p;
    row.setup(p);
    p.Expect(row.title, WithPath(row.text, p.IniPath()), row.style, row.answer);
    p.Start();
    p.Play(row.inputs);
    ASSERT_EQ(p.toolkit().boxes().size(), 1u);
  }
}

// The failure message for each cause, as a write of C:\\vrelk\\vrelk.ini shows it;
// the file the failure names, where it names one, comes before the advice.
struct FailureRow {
  platform::FailureCause cause;
  const char* file;
  std::string text;
};

TEST(MessageTexts, EachWriteFailureGivesItsReasonAndTheOneThingToDo) {
  using platform::FailureCause;
  const std::string head = "vrelk.iniに書き込めなかったにゅ。\r\nC:\\vrelk\\vrelk.ini\r\n";
  const FailureRow rows[] = {
      {FailureCause::UnreadableAtStart, "",
       "起動したときに読めなかったから、\r\n上書きしないでおいたにゅ。\r\n"
       "vrelk.iniを使っているプログラムを\r\n"
       "終わらせてから、このプログラムを\r\n"
       "起動し直すにゅ。"},
      {FailureCause::RollbackUnreadableAtStart, "C:\\vrelk\\vrelk.ini.rozazidi-rollback",
       "起動したときに、控えのファイルが\r\n"
       "読めなかったにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
       "この控えは消さずに、ほかのプログラムを\r\n"
       "終わらせてから、このプログラムを\r\n"
       "起動し直すにゅ。"},
      {FailureCause::BusyAtStart, "",
       "起動したとき、このプログラムが\r\n"
       "もうひとつ使ってたにゅ。\r\n"
       "もうひとつのほうを終わらせてから、\r\n"
       "このプログラムを起動し直すにゅ。"},
      {FailureCause::AppearedSinceStart, "",
       "起動したときになかったvrelk.iniが、\r\n"
       "今はあるにゅ。画面に出ていない中身だから、\r\n"
       "上書きしないでおいたにゅ。\r\n"
       "このプログラムを起動し直すと、\r\n"
       "その中身が出るにゅ。"},
      {FailureCause::Unreadable, "",
       "ファイルが読めなくなってるにゅ。\r\n"
       "vrelk.iniを使っているプログラムを終わらせてから、このプログラムを起動し直すにゅ。"},
      {FailureCause::RollbackUnreadable, "C:\\vrelk\\vrelk.ini.rozazidi-rollback",
       "書き込みの途中で取っておいた控えのファイルが読めないにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
       "このファイルは消さずに、ほかのプログラムを終わらせてから、このプログラムを起動し直すにゅ。"},
      {FailureCause::ReadOnly, "",
       "ファイルが読み取り専用になってるにゅ。\r\n"
       "vrelk.iniを右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外すにゅ。"},
      {FailureCause::AccessDenied, "",
       "このファイルを書き換える許可がもらえないにゅ。\r\n"
       "パソコンの管理者に書き込みの許可をもらうか、vrelkのフォルダごと自分のフォルダに移すにゅ。"},
      {FailureCause::InUse, "",
       "ほかのプログラムがファイルを使ってるにゅ。\r\n"
       "vrelkやほかのプログラムを終わらせてから、もう一度「設定書込」を押すにゅ。"},
      {FailureCause::FileVanished, "",
       "起動したときにあったvrelk.iniがなくなってるにゅ。\r\n"
       "vrelk.iniを元の場所に戻してから、このプログラムを起動し直すにゅ。"},
      {FailureCause::ChangedMeanwhile, "",
       "書き込んでいる間に、ほかのプログラムがファイルを書き換えてたにゅ。\r\n"
       "vrelkやほかのプログラムを終わらせてから、このプログラムを起動し直すにゅ。"},
      {FailureCause::NameTaken, "C:\\vrelk\\vrelk.ini.rozazidi-rollback",
       "書き込みに使う名前のところに、別のものが置いてあるにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
       "このファイルをほかの場所に移してから、もう一度「設定書込」を押すにゅ。"},
      {FailureCause::OldFileSetAside, "C:\\vrelk\\vrelk.ini.rozazidi-0badc0de.bak",
       "元のvrelk.iniは、別の名前で取ってあるにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-0badc0de.bak\r\n"
       "このファイルは消さずに、このプログラムを起動し直すにゅ。起動したときに元に戻すにゅ。"},
      {FailureCause::FolderRefusesNewFiles, "",
       "フォルダが新しいファイルを作らせてくれないにゅ。\r\n"
       "vrelkのフォルダごと、自分のフォルダ（ドキュメントなど）に移すにゅ。"},
      {FailureCause::FolderMissing, "",
       "フォルダが見つからないにゅ。\r\n"
       "vrelkのフォルダを元の場所に戻してから、このプログラムを起動し直すにゅ。"},
      {FailureCause::DiskFull, "",
       "ディスクがいっぱいだにゅ。\r\n"
       "いらないファイルを消してディスクを空けてから、もう一度「設定書込」を押すにゅ。"},
      {FailureCause::NotRepresentable, "",
       "ファイルに書けない文字が入ってるにゅ。\r\n"
       "メールアドレスを書き直してから、もう一度「設定書込」を押すにゅ。"},
      {FailureCause::LineBreakInText, "",
       "設定に改行が入ってるにゅ。\r\n"
       "メールアドレスを書き直してから、もう一度「設定書込」を押すにゅ。"},
      {FailureCause::Other, "",
       "Windowsに書き込みを断られたにゅ。\r\n"
       "Windowsを再起動してから、もう一度このプログラムで書き込むにゅ。"},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ui::messages::WriteFailed("C:\\vrelk\\vrelk.ini",
                                        platform::Status::Failed(row.cause, "the system's words", row.file)),
              head + row.text);
  }
}

// The notices of a start that could not read the file, each naming its cause
// and the file concerned, with the path on a line of its own.
TEST(MessageTexts, EachStartupNoticeNamesItsCauseAndItsFile) {
  EXPECT_EQ(ui::messages::kRollbackUnreadableAtStartTitle, "控えのファイルが読めなかったにゅ");
  EXPECT_EQ(ui::messages::RollbackUnreadableAtStart("C:\\vrelk\\vrelk.ini.rozazidi-rollback"),
            "このプログラムの控えのファイルが、\r\n"
            "読めなかったにゅ。\r\n"
            "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
            "前に書き込みが途中で止まったときに\r\n"
            "残ったものにゅ。\r\n"
            "画面には、初めての人向けの値が出てるにゅ。\r\n"
            "このプログラムを起動し直すまで、\r\n"
            "書き込みはできないにゅ。\r\n"
            "この控えは消さずに、ほかのプログラムを\r\n"
            "終わらせてから、起動し直すにゅ。");
  EXPECT_EQ(ui::messages::kBusyAtStartTitle, "このプログラムがもうひとつ動いてるにゅ");
  EXPECT_EQ(ui::messages::BusyAtStart("C:\\vrelk\\vrelk.ini"),
            "このプログラムがもうひとつ動いていて、\r\n"
            "vrelk.iniを使ったままにゅ。\r\n"
            "C:\\vrelk\\vrelk.ini\r\n"
            "画面には、初めての人向けの値が出てるにゅ。\r\n"
            "このプログラムを起動し直すまで、\r\n"
            "書き込みはできないにゅ。\r\n"
            "ほかのユーザーの画面で\r\n"
            "動いているかもしれないにゅ。\r\n"
            "そちらを終わらせてから、起動し直すにゅ。");
  EXPECT_EQ(ui::messages::kUnreadableAtStartTitle, "vrelk.iniが読めなかったにゅ");
  EXPECT_EQ(ui::messages::UnreadableAtStart("C:\\vrelk\\vrelk.ini"),
            "vrelk.iniが読めなかったにゅ。\r\n"
            "C:\\vrelk\\vrelk.ini\r\n"
            "画面には、初めての人向けの値が出てるにゅ。\r\n"
            "このプログラムを起動し直すまで、\r\n"
            "書き込みはできないにゅ。\r\n"
            "vrelk.iniを使っているプログラムを\r\n"
            "終わらせてから、起動し直すにゅ。");
}

TEST(MessageTexts, CopiesKeptByRecoveryAreNamedOneALine) {
  EXPECT_EQ(ui::messages::KeptCopies({"C:\\vrelk\\vrelk.ini.rozazidi-saved-20261224-093015",
                                      "C:\\vrelk\\vrelk.ini.rozazidi-saved-20261225-101500"}),
            "前に書き込みが途中で止まったときの\r\n"
            "古いvrelk.iniを、\r\n"
            "次の名前で取っておいたにゅ。\r\n"
            "C:\\vrelk\\vrelk.ini.rozazidi-saved-20261224-093015\r\n"
            "C:\\vrelk\\vrelk.ini.rozazidi-saved-20261225-101500\r\n"
            "今のvrelk.iniは、そのままにしてあるにゅ。\r\n"
            "いらなければ、取っておいたファイルは\r\n"
            "消してもいいにゅ。");
  EXPECT_EQ(ui::messages::kKeptCopiesTitle, "古いvrelk.iniを取っておいたにゅ");
}

TEST(MessageTexts, TheCpuListHoldsTheFamiliesInOrderWithTheFifthChosen) {
  const std::vector<std::string> families{
      "intel 486",
      "intel Pentium, MMX Pentium",
      "AMD K5",
      "Cyrix 6x86, 6x86MX, MII",
      "AMD K6, K6-2, K6-2+, K6-III",
      "intel Pentium Pro, II, III, Xeon, Celeron",
      "AMD Athlon, Duron",
      "Intel Pentium 4",
      "Intel Itanium!?",
  };
  Program p;
  p.PutIni(kDialUp);
  p.Start();
  p.Play({input::Click("cmdBufWiz"), input::Inspect([&](toolkit::Form& wizard) {
            EXPECT_EQ(wizard("cboCpu").items(), families);
            EXPECT_EQ(wizard("cboCpu").listIndex(), 5);
            EXPECT_EQ(wizard("cboCpu").text(), "intel Pentium Pro, II, III, Xeon, Celeron");
          }),
          input::Escape()});
}

}  // namespace
}  // namespace ui_test
