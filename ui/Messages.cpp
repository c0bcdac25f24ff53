#include "ui/Messages.h"

#include <initializer_list>
#include <string>

namespace ui::messages {
namespace {

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += kNewLine;
    text += line;
    first = false;
  }
  return text;
}

// At least the given number of digits, padded with zeros; never cut.
std::string Padded(int number, std::size_t digits) {
  std::string text = std::to_string(number);
  if (number >= 0 && text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace

std::string ExpertQuestion() {
  return Lines({"この設定は vrelk -config がコマンドラインから行える上級者向けにゅ。", "ホントに上級者にゅ?"});
}

std::string WizardNotRunQuestion() {
  return Lines({"餌やりウィザードが実行されていないにゅ。", "必ず一度は実行するのがおすすめにゅ。",
                "初めての人、環境を変えた人は必ず実行するにゅ。", "",
                "ウィザードを実行するために、設定書込を中断するにゅ?"});
}

std::string WriteSucceeded() {
  return Lines({"設定の書き込みは無事終わったにゅ。", "", "vrelK を再起動するにゅ。",
                "方法がわからない人はWindowsを再起動すれば問題ないにゅ。"});
}

std::string_view WriteFailureReason(config::FailureCause cause) {
  using config::FailureCause;
  switch (cause) {
    case FailureCause::UnreadableAtStart:
      return "起動したときに読めなかったから、上書きしないでおいたにゅ。";
    case FailureCause::Unreadable:
      return "ファイルが読めなくなってるにゅ。";
    case FailureCause::ReadOnly:
      return "ファイルが読み取り専用になってるにゅ。";
    case FailureCause::InUse:
      return "ほかのプログラムがファイルを使ってるにゅ。";
    case FailureCause::FolderRefusesNewFiles:
      return "フォルダが新しいファイルを作らせてくれないにゅ。";
    case FailureCause::FolderMissing:
      return "フォルダが見つからないにゅ。";
    case FailureCause::DiskFull:
      return "ディスクがいっぱいだにゅ。";
    case FailureCause::NotRepresentable:
      return "ファイルに書けない文字が入ってるにゅ。";
    case FailureCause::LineBreakInText:
      return "設定に改行が入ってるにゅ。";
    case FailureCause::None:  // a success never comes here
    case FailureCause::Other:
      break;
  }
  return "Windowsに書き込みを断られたにゅ。";
}

std::string WriteFailed(const std::string& iniFilePath, config::FailureCause cause) {
  return Lines({"vrelk.iniに書き込めなかったにゅ。", iniFilePath, WriteFailureReason(cause),
                "読み取り専用になっていないか、フォルダに書き込めるか確かめるにゅ。"});
}

std::string AboutText(int major, int minor, int revision) {
  const std::string version =
      "vrelk -config GUI  V." + std::to_string(major) + "." + Padded(minor, 2) + "." + Padded(revision, 4);
  return Lines({version, "", "Copyright (C) 2026 The rozaZIDI developers",
                "https://rozazidi.example.jp/", "mailto:rozazidi@example.jp", "", "",
                "連絡も不要にゅ。でも、くれると、ちょっと嬉しいにゅ。"}) +
         std::string(kNewLine);
}

std::string RouterText() {
  return Lines({"ダイアルアップルータを使っている人向けにゅ。",
                "ネットワークを分けるためのルータは関係ないにゅ。ばいばいにゅ。",
                "ダイアルアップルータを使っている場合「ダイアルアップ接続」を選ぶとうまくいかないにゅ。",
                "とりあえず「常時接続」を選べばOKだにゅ、けど、勝手に接続しちゃうかも。",
                "深夜だけしか接続したくないあなたは、ルータ側でそーゆー設定をするにゅ。"});
}

}  // namespace ui::messages
