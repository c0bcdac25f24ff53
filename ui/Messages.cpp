#include "ui/Messages.h"

#include <initializer_list>
#include <string>
#include <vector>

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

// What every start-up notice says of the window and of writing.
constexpr std::string_view kBeginnerValuesShown = "画面には、初めての人向けの値が出てるにゅ。";
constexpr std::string_view kNoWriteUntilRestart = "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。";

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
      return "起動したときに読めなかったから、\r\n上書きしないでおいたにゅ。";
    case FailureCause::RollbackUnreadableAtStart:
      return "起動したときに、控えのファイルが\r\n"
             "読めなかったにゅ。";
    case FailureCause::BusyAtStart:
      return "起動したとき、このプログラムが\r\n"
             "もうひとつ使ってたにゅ。";
    case FailureCause::AppearedSinceStart:
      return "起動したときになかったvrelk.iniが、\r\n"
             "今はあるにゅ。画面に出ていない中身だから、\r\n"
             "上書きしないでおいたにゅ。";
    case FailureCause::Unreadable:
      return "ファイルが読めなくなってるにゅ。";
    case FailureCause::RollbackUnreadable:
      return "書き込みの途中で取っておいた控えのファイルが読めないにゅ。";
    case FailureCause::ReadOnly:
      return "ファイルが読み取り専用になってるにゅ。";
    case FailureCause::AccessDenied:
      return "このファイルを書き換える許可がもらえないにゅ。";
    case FailureCause::InUse:
      return "ほかのプログラムがファイルを使ってるにゅ。";
    case FailureCause::FileVanished:
      return "起動したときにあったvrelk.iniがなくなってるにゅ。";
    case FailureCause::ChangedMeanwhile:
      return "書き込んでいる間に、ほかのプログラムがファイルを書き換えてたにゅ。";
    case FailureCause::NameTaken:
      return "書き込みに使う名前のところに、別のものが置いてあるにゅ。";
    case FailureCause::OldFileSetAside:
      return "元のvrelk.iniは、別の名前で取ってあるにゅ。";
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

std::string_view WriteFailureAdvice(config::FailureCause cause) {
  using config::FailureCause;
  switch (cause) {
    case FailureCause::UnreadableAtStart:
      return "vrelk.iniを使っているプログラムを\r\n"
             "終わらせてから、このプログラムを\r\n"
             "起動し直すにゅ。";
    case FailureCause::RollbackUnreadableAtStart:
      return "この控えは消さずに、ほかのプログラムを\r\n"
             "終わらせてから、このプログラムを\r\n"
             "起動し直すにゅ。";
    case FailureCause::BusyAtStart:
      return "もうひとつのほうを終わらせてから、\r\n"
             "このプログラムを起動し直すにゅ。";
    case FailureCause::AppearedSinceStart:
      return "このプログラムを起動し直すと、\r\n"
             "その中身が出るにゅ。";
    case FailureCause::Unreadable:
      return "vrelk.iniを使っているプログラムを終わらせてから、このプログラムを起動し直すにゅ。";
    case FailureCause::RollbackUnreadable:
      return "このファイルは消さずに、ほかのプログラムを終わらせてから、このプログラムを起動し直すにゅ。";
    case FailureCause::ReadOnly:
      return "vrelk.iniを右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外すにゅ。";
    case FailureCause::AccessDenied:
      return "パソコンの管理者に書き込みの許可をもらうか、vrelkのフォルダごと自分のフォルダに移すにゅ。";
    case FailureCause::InUse:
      return "vrelkやほかのプログラムを終わらせてから、もう一度「設定書込」を押すにゅ。";
    case FailureCause::FileVanished:
      return "vrelk.iniを元の場所に戻してから、このプログラムを起動し直すにゅ。";
    case FailureCause::ChangedMeanwhile:
      return "vrelkやほかのプログラムを終わらせてから、このプログラムを起動し直すにゅ。";
    case FailureCause::NameTaken:
      return "このファイルをほかの場所に移してから、もう一度「設定書込」を押すにゅ。";
    case FailureCause::OldFileSetAside:
      return "このファイルは消さずに、このプログラムを起動し直すにゅ。起動したときに元に戻すにゅ。";
    case FailureCause::FolderRefusesNewFiles:
      return "vrelkのフォルダごと、自分のフォルダ（ドキュメントなど）に移すにゅ。";
    case FailureCause::FolderMissing:
      return "vrelkのフォルダを元の場所に戻してから、このプログラムを起動し直すにゅ。";
    case FailureCause::DiskFull:
      return "いらないファイルを消してディスクを空けてから、もう一度「設定書込」を押すにゅ。";
    case FailureCause::NotRepresentable:
    case FailureCause::LineBreakInText:
      return "メールアドレスを書き直してから、もう一度「設定書込」を押すにゅ。";
    case FailureCause::None:
    case FailureCause::Other:
      break;
  }
  return "Windowsを再起動してから、もう一度このプログラムで書き込むにゅ。";
}

std::string WriteFailed(const std::string& iniFilePath, const config::Status& failure) {
  std::string text = Lines({"vrelk.iniに書き込めなかったにゅ。", iniFilePath, WriteFailureReason(failure.cause)});
  if (!failure.file.empty()) text += std::string(kNewLine) + failure.file;
  return text + std::string(kNewLine) + std::string(WriteFailureAdvice(failure.cause));
}

std::string UnreadableAtStart(const std::string& iniFilePath) {
  return Lines({"vrelk.iniが読めなかったにゅ。", iniFilePath, kBeginnerValuesShown, kNoWriteUntilRestart,
                "vrelk.iniを使っているプログラムを", "終わらせてから、起動し直すにゅ。"});
}

std::string RollbackUnreadableAtStart(const std::string& copyPath) {
  return Lines({"このプログラムの控えのファイルが、", "読めなかったにゅ。", copyPath,
                "前に書き込みが途中で止まったときに", "残ったものにゅ。", kBeginnerValuesShown,
                kNoWriteUntilRestart, "この控えは消さずに、ほかのプログラムを",
                "終わらせてから、起動し直すにゅ。"});
}

std::string BusyAtStart(const std::string& iniFilePath) {
  return Lines({"このプログラムがもうひとつ動いていて、", "vrelk.iniを使ったままにゅ。", iniFilePath,
                kBeginnerValuesShown, kNoWriteUntilRestart, "ほかのユーザーの画面で",
                "動いているかもしれないにゅ。", "そちらを終わらせてから、起動し直すにゅ。"});
}

std::string KeptCopies(const std::vector<std::string>& copyPaths) {
  std::string text =
      Lines({"前に書き込みが途中で止まったときの", "古いvrelk.iniを、", "次の名前で取っておいたにゅ。"});
  for (const std::string& path : copyPaths) text += std::string(kNewLine) + path;
  return text + std::string(kNewLine) +
         Lines({"今のvrelk.iniは、そのままにしてあるにゅ。", "いらなければ、取っておいたファイルは",
                "消してもいいにゅ。"});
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
