// Every text the user reads: every message box of both windows, the windows'
// captions, the controls' captions and tool tips, and the CPU list, against
// texts written out here by hand from the windows' design, not taken from the
// program: a slip in a title, a line or a style shows. Every other test takes
// the texts from ui::messages and the layouts.
#include <functional>
#include <string>
#include <vector>

#include "platform/status/Failure.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"
#include "ui/frmBufSetLayout.h"
#include "ui/frmMainLayout.h"

namespace ui_test {
namespace {

using toolkit::headless::Input;

// Short names for the styles, so that each row below fits on a few lines. The question whose
// default is No is a style of its own, and a row has to say which of the two it expects.
constexpr BoxStyle kOk = BoxStyle::Ok, kQuestion = BoxStyle::YesNoQuestion,
                   kExclamation = BoxStyle::Exclamation, kInformation = BoxStyle::Information,
                   kQuestionNoDefault = BoxStyle::YesNoQuestionDefaultNo;

// The dialup-watcher line selects the dial-up option, and only with that option are the buttons
// cmdBufWiz and cmdNetwork enabled. A row that clicks either of them therefore needs this file.
// The other file has no networking section, so the program starts on the permanent connection.
constexpr const char* kDialUp = "[parameters]\r\nid=mimi@example.jp\r\n[networking]\r\ndialup-watcher=passive\r\n";
constexpr const char* kPermanent = "[parameters]\r\nid=mimi@example.jp\r\n";

// One run of the program that shows exactly one box. The box may come from start-up itself, in
// which case inputs is empty, or from the inputs played afterwards. The answer is what the test
// gives back to the box, so it also decides how the program goes on.
struct BoxRow {
  const char* what;
  std::function<void(Program&)> setup;  // before start-up
  std::vector<Input> inputs;
  const char* title;
  std::string text;
  BoxStyle style;
  BoxAnswer answer;
};

// The row's text with the client file's path in place of "{ini}", on lines as
// a box shows a path (how those lines are cut: ALongPathIsCutAfterABackslash).
std::string WithPath(std::string text, const std::string& iniPath) {
  const std::string mark = "{ini}";
  const auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), ui::messages::PathLines(iniPath));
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
      {"address with a line break", ini(kPermanent), {input::Fill("txtId", "a@b\r\nc"), input::Tab()},
       "違うにゅ",
       "使えない文字が入ってるにゅ。\r\n「改行」\r\nvrelk.iniに書けない文字だから、\r\n"
       "消すか、半角の英数字で書き直すにゅ。",
       kExclamation, BoxAnswer::Ok},
      {"address with a letter code page 932 lacks", ini(kPermanent),
       {input::Fill("txtId", "mimi@exämple.jp"), input::Tab()},
       "違うにゅ",
       "使えない文字が入ってるにゅ。\r\n「ä」\r\nvrelk.iniに書けない文字だから、\r\n"
       "消すか、半角の英数字で書き直すにゅ。",
       kExclamation, BoxAnswer::Ok},
      {"address with many such letters", ini(kPermanent),
       {input::Fill("txtId", "äöüßéèñ@example.jp"), input::Tab()},
       "違うにゅ",
       "使えない文字が入ってるにゅ。\r\n「ä」、「ö」、「ü」など\r\nvrelk.iniに書けない文字だから、\r\n"
       "消すか、半角の英数字で書き直すにゅ。",
       kExclamation, BoxAnswer::Ok},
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
       "vrelk.iniを右クリックして、\r\n「プロパティ」を開き、\r\n「読み取り専用」のチェックを外してから、\r\n"
       "もう一度「設定書込」を押すにゅ。",
       kExclamation, BoxAnswer::Ok},
      {"clock too large to hold", ini(kDialUp),
       inWizard({input::Fill("txtCpu", "99999999999"), input::Click("cmdBufSet", 0)}),
       "違うにゅ", "大きすぎるにゅ。", kExclamation, BoxAnswer::Ok},
  };
}

// Runs each row from an empty slate: prepare the folder, announce the box, start, play the inputs,
// count the boxes.
TEST(MessageTexts, EveryBoxShowsItsTitleTextAndStyle) {
  for (const BoxRow& row : Rows()) {
    SCOPED_TRACE(row.what);
    Program p;
    row.setup(p);
    // The box has to be announced before Start, because some rows bring it up during start-up. The
    // path is filled in here and not in Rows(), since it is known only once this row's program
    // exists.
    p.Expect(row.title, WithPath(row.text, p.IniPath()), row.style, row.answer);
    p.Start();
    p.Play(row.inputs);
    // Counts the boxes of start-up and inputs together, so a box that never came and an extra one
    // both fail. Being an assertion, it ends the whole test at the first such row, and the rows
    // after it are not tried.
    ASSERT_EQ(p.toolkit().boxes().size(), 1u);
  }
}

// The failure message for each cause, as a write of C:\\vrelk\\vrelk.ini shows it;
// the file the failure names, where it names one, comes before the advice.
struct FailureRow {
  platform::FailureCause cause;
  const char* file;
  // Holds only what follows the two lines common to each message; the test puts those in front.
  std::string text;
};

TEST(MessageTexts, EachWriteFailureGivesItsReasonAndTheOneThingToDo) {
  using platform::FailureCause;
  const std::string head = "vrelk.iniに書き込めなかったにゅ。\r\nC:\\vrelk\\vrelk.ini\r\n";
  const std::string asAdministrator =
      "このプログラムを終わらせてから、\r\n"
      "rozaZIDI.exeを右クリックして、\r\n"
      "「管理者として実行」で起動し直すにゅ。\r\n"
      "できないときは、\r\nパソコンの管理者に頼むにゅ。";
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
       "今はあるから、上書きしないでおいたにゅ。\r\n"
       "その中身を画面に出すために、\r\n"
       "このプログラムを起動し直すにゅ。"},
      {FailureCause::Unreadable, "",
       "ファイルが読めなくなってるにゅ。\r\n"
       "vrelk.iniを使っているプログラムを\r\n終わらせてから、\r\nこのプログラムを起動し直すにゅ。"},
      {FailureCause::RollbackUnreadable, "C:\\vrelk\\vrelk.ini.rozazidi-rollback",
       "書き込みの途中で取っておいた\r\n控えのファイルが読めないにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
       "上のファイルは消さずに、\r\nほかのプログラムを終わらせてから、\r\nこのプログラムを起動し直すにゅ。"},
      {FailureCause::ReadOnly, "",
       "ファイルが読み取り専用になってるにゅ。\r\n"
       "vrelk.iniを右クリックして、\r\n「プロパティ」を開き、\r\n「読み取り専用」のチェックを外してから、\r\n"
       "もう一度「設定書込」を押すにゅ。"},
      {FailureCause::AccessDenied, "", "このファイルを書き換える\r\n許可がもらえないにゅ。\r\n" + asAdministrator},
      {FailureCause::InUse, "",
       "ほかのプログラムがファイルを使ってるにゅ。\r\n"
       "vrelkやほかのプログラムを\r\n終わらせてから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::FileVanished, "",
       "起動したときにあったvrelk.iniが\r\nなくなってるにゅ。\r\n"
       "vrelk.iniを元の場所に戻してから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::ChangedMeanwhile, "",
       "書き込んでいる間に、ほかのプログラムが\r\nファイルを書き換えてたにゅ。\r\n"
       "vrelkやほかのプログラムを\r\n終わらせてから、\r\nこのプログラムを起動し直すにゅ。"},
      {FailureCause::NameTaken, "C:\\vrelk\\vrelk.ini.rozazidi-rollback",
       "書き込みに使う名前のところに、\r\n別のものが置いてあるにゅ。\r\n"
       "C:\\vrelk\\vrelk.ini.rozazidi-rollback\r\n"
       "上の名前のファイルかフォルダを、\r\nほかの場所に移してから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::OldFileSetAside, "C:\\vrelk\\vrelk.ini.rozazidi-0badc0de.bak",
       "元のvrelk.iniは、\r\n別の名前で取ってあるにゅ。\r\n"
       "C:\\vrelk\\\r\nvrelk.ini.rozazidi-0badc0de.bak\r\n"
       "上のファイルは消さずに、\r\nこのプログラムを起動し直すにゅ。\r\n起動したときに元に戻すにゅ。"},
      {FailureCause::FolderRefusesNewFiles, "",
       "フォルダが新しいファイルを\r\n作らせてくれないにゅ。\r\n" + asAdministrator},
      {FailureCause::FolderMissing, "",
       "フォルダが見つからないにゅ。\r\n"
       "vrelkのフォルダを元の場所に戻してから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::DiskFull, "",
       "ディスクがいっぱいだにゅ。\r\n"
       "いらないファイルを消して、\r\nディスクを空けてから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::NotRepresentable, "",
       "ファイルに書けない文字が入ってるにゅ。\r\n"
       "メールアドレスを書き直してから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::LineBreakInText, "",
       "設定に改行が入ってるにゅ。\r\n"
       "メールアドレスを書き直してから、\r\nもう一度「設定書込」を押すにゅ。"},
      {FailureCause::Other, "",
       "Windowsに書き込みを断られたにゅ。\r\n"
       "Windowsを再起動してから、\r\nもう一度このプログラムで書き込むにゅ。"},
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

// A path too long for a box is cut after a backslash, never inside a name.
TEST(MessageTexts, ALongPathIsCutAfterABackslash) {
  EXPECT_EQ(ui::messages::WriteFailed(
                "C:\\Program Files (x86)\\vrelk\\vrelk.ini",
                platform::Status::Failed(platform::FailureCause::NameTaken, "",
                                         "C:\\Program Files (x86)\\vrelk\\vrelk.ini.rozazidi-rollback")),
            "vrelk.iniに書き込めなかったにゅ。\r\n"
            "C:\\Program Files (x86)\\vrelk\\vrelk.ini\r\n"
            "書き込みに使う名前のところに、\r\n別のものが置いてあるにゅ。\r\n"
            "C:\\Program Files (x86)\\vrelk\\\r\n"
            "vrelk.ini.rozazidi-rollback\r\n"
            "上の名前のファイルかフォルダを、\r\nほかの場所に移してから、\r\nもう一度「設定書込」を押すにゅ。");
  EXPECT_EQ(ui::messages::KeptCopies({"C:\\Users\\山田太郎\\Documents\\vrelk\\vrelk.ini.rozazidi-saved-20261224-093015"}),
            "前に書き込みが途中で止まったときの\r\n古いvrelk.iniを、\r\n次の名前で取っておいたにゅ。\r\n"
            "C:\\Users\\山田太郎\\Documents\\vrelk\\\r\n"
            "vrelk.ini.rozazidi-saved-20261224-093015\r\n"
            "今のvrelk.iniは、そのままにしてあるにゅ。\r\n"
            "いらなければ、\r\n取っておいたファイルは消してもいいにゅ。");
  EXPECT_EQ(ui::messages::PathLines("C:\\Users\\山田\\vrelk\\vrelk.ini"), "C:\\Users\\山田\\vrelk\\vrelk.ini");
}

// Each on lines of its own; a name this long gets its folder on the line before.
TEST(MessageTexts, CopiesKeptByRecoveryAreNamedEachOnItsOwnLines) {
  EXPECT_EQ(ui::messages::KeptCopies({"C:\\vrelk\\vrelk.ini.rozazidi-saved-20261224-093015",
                                      "C:\\vrelk\\vrelk.ini.rozazidi-saved-20261225-101500"}),
            "前に書き込みが途中で止まったときの\r\n古いvrelk.iniを、\r\n次の名前で取っておいたにゅ。\r\n"
            "C:\\vrelk\\\r\nvrelk.ini.rozazidi-saved-20261224-093015\r\n"
            "C:\\vrelk\\\r\nvrelk.ini.rozazidi-saved-20261225-101500\r\n"
            "今のvrelk.iniは、そのままにしてあるにゅ。\r\n"
            "いらなければ、\r\n取っておいたファイルは消してもいいにゅ。");
  EXPECT_EQ(ui::messages::kKeptCopiesTitle, "古いvrelk.iniを取っておいたにゅ");
}

// Each window's caption, and every control's caption (or initial text) and tool
// tip, in tab order.
TEST(MessageTexts, EveryControlShowsItsCaptionAndToolTip) {
  struct TextRow {
    const char* name;
    int index;
    const char* caption;
    const char* tip;
  };
  constexpr int kNone = toolkit::kNoIndex;
  const char* id = "必須項目。絶対に書くにゅ。";
  const char* project = "おすすめは「一途にOGR」だにゅ。";
  const char* network = "フレッツはダイアルアップ接続だけど、「常時接続」を選ぶにゅ。";
  const char* cpu = "見栄張っちゃダメにゅ。";
  const char* working = "適当で良いにゅ。ちょっと多めが良いかも。";
  const char* omake = "どっちも嫌いにゅ。";
  const std::vector<TextRow> mainRows = {
      {"lblId", kNone, "メールアドレス(&I):", id},
      {"txtId", kNone, "", id},
      {"fraProject", kNone, "処理するProject", project},
      {"optProject", 0, "一途にOGR(&O)", project},
      {"optProject", 1, "一途にRC5(&O)", project},
      {"optProject", 2, "本命OGR、義理RC5(&G)", project},
      {"optProject", 3, "本命RC5、義理OGR(&C)", project},
      {"fraNetwork", kNone, "ネットワーク環境", network},
      {"optNetwork", 0, "常時接続(&L)", network},
      {"optNetwork", 1, "ダイアルアップ接続(&D)", network},
      {"cmdNetwork", kNone, "ルータ使ってるにゅ(&R)", network},
      {"cmdBufWiz", kNone, "餌やりWizard(&B)", "見習いリトルウィッチは、とりあえずボタンを押すにゅ。"},
      {"lblBufWiz", kNone, "処理待ちBuffer量を自動設定するにゅ。vrelKを直接設定できる人以外は必ず実行するにゅ。", ""},
      {"cmdMain", 2, "にゅ?(&A)", "読むにゅ。"},
      {"cmdMain", 0, "設定書込(&S)", "これでいくにゅ。"},
      {"cmdMain", 1, "おわるにゅ(&X)", "やっぱやめたにゅ。"},
      {"chkExpert", kNone, "初心者じゃないので、処理するProjectについてのみ設定変更してくれれば十分にゅ(&E)",
       "己を知らぬものはチェックしちゃダメにゅ。"},
  };
  const std::vector<TextRow> wizardRows = {
      {"fraCpu", kNone, "CPUは何にゅ?(&C)", cpu},
      {"cboCpu", kNone, "", cpu},
      {"txtCpu", kNone, "400", cpu},
      {"lblCpu", kNone, "MHz", cpu},
      {"lblWorking", 0, "このパソコンを1日あたりどれくらい使うにゅ?(&U):", working},
      {"txtWorking", kNone, "5", working},
      {"lblWorking", 1, "時間/日くらい", working},
      {"fraOmake", kNone, "どっちが好きにゅ?", omake},
      {"optOmake", 0, "いちご(&M)", omake},
      {"optOmake", 1, "さくら(&S)", omake},
      {"cmdBufSet", 0, "OK", "これでいくにゅ。"},
      {"cmdBufSet", 1, "Cancel", "やっぱやめるにゅ。"},
  };
  const auto expect = [](const toolkit::FormSpec& layout, const char* caption, const std::vector<TextRow>& rows) {
    SCOPED_TRACE(std::string(layout.name));
    EXPECT_EQ(layout.caption, caption);
    ASSERT_EQ(layout.controls.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const toolkit::ControlSpec& c = layout.controls[i];
      SCOPED_TRACE(std::string(rows[i].name) + " " + std::to_string(rows[i].index));
      EXPECT_EQ(c.name, rows[i].name);
      EXPECT_EQ(c.index, rows[i].index);
      EXPECT_EQ(c.tab, static_cast<int>(i));
      EXPECT_EQ(c.caption, rows[i].caption);
      EXPECT_EQ(c.toolTip, rows[i].tip);
    }
  };
  expect(ui::frmMainLayout(), "vrelK -config GUI", mainRows);
  expect(ui::frmBufSetLayout(), "餌やり魔女っ娘にゅ", wizardRows);
}

// The chosen entry is counted from 0: index 5 is the sixth line of the list, the one that begins
// with "intel Pentium Pro".
TEST(MessageTexts, TheCpuListHoldsTheFamiliesInOrderWithTheFifthChosen) {
  // Compared letter for letter and in this order, so the mix of "intel" and "Intel" has to stay as
  // it is.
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
  // The check runs between the click that opens the wizard and the Escape that closes it, the only
  // time the wizard's list can be looked at.
  p.Play({input::Click("cmdBufWiz"), input::Inspect([&](toolkit::Form& wizard) {
            EXPECT_EQ(wizard("cboCpu").items(), families);
            EXPECT_EQ(wizard("cboCpu").listIndex(), 5);
            EXPECT_EQ(wizard("cboCpu").text(), "intel Pentium Pro, II, III, Xeon, Celeron");
          }),
          input::Escape()});
}

TEST(Information, TheAboutTextCarriesTheVersion) {
  const std::string about = ui::messages::AboutText(465, 1, 2000);
  EXPECT_EQ(about.substr(0, about.find("\r\n")), "vrelk -config GUI  V.465.01.2000");
  EXPECT_EQ(about.substr(about.size() - 2), "\r\n");
  // Eight lines and a final line end; the seventh stays empty.
  EXPECT_NE(about.find("\r\n\r\n\r\n連絡も不要にゅ。でも、くれると、ちょっと嬉しいにゅ。\r\n"), std::string::npos);
  const std::string wide = ui::messages::AboutText(1, 123, 12345);
  EXPECT_EQ(wide.substr(0, wide.find("\r\n")), "vrelk -config GUI  V.1.123.12345");
}

}  // namespace
}  // namespace ui_test
