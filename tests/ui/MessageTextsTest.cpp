// Every message box of both windows, and the CPU list, against texts written out
// here by hand from the windows' design, not taken from the program: a slip in a
// title, a line or a style shows.
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/HeadlessProgram.h"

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
    p.Expect(row.title, row.text, row.style, row.answer);
    p.Start();
    p.Play(row.inputs);
    ASSERT_EQ(p.toolkit().boxes().size(), 1u);
  }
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
