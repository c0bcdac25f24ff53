/*
 * Puts together the UTF-8 texts of the message boxes from fixed Japanese lines and the few values
 * that vary: paths, characters, a failure's cause, version numbers. Lines joins pieces with CR LF,
 * and PathLines wraps a path by the width HalfWidths estimates. For a failed write, WriteFailed
 * sets a reason above an advice; two separate switches pick them from the same cause, so a change
 * to one usually needs a look at the other. The functions share no state and only return text;
 * showing it is up to the caller.
 */
#include "ui/Messages.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace ui::messages {
namespace {

// The break goes between pieces, with none after the last, so a caller that appends more has to
// add its own first. An empty piece gives a blank line, and a piece may hold CR LF itself and fill
// several lines.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    // Tests a flag rather than text.empty(): after an empty first piece the text is still empty,
    // yet the break is due.
    if (!first) text += kNewLine;
    text += line;
    first = false;
  }
  return text;
}

// What every start-up notice says of the window and of writing.
constexpr std::string_view kBeginnerValuesShown = "画面には、初めての人向けの値が出てるにゅ。";
// Holds its own break, so it is one piece for Lines but two lines on screen.
constexpr std::string_view kNoWriteUntilRestart = "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。";

// At least the given number of digits, padded with zeros; never cut.
std::string Padded(int number, std::size_t digits) {
  std::string text = std::to_string(number);
  // 2 with two digits becomes "02", while 12345 with four stays whole. Negative numbers are left
  // alone, since zeros would land in front of the minus sign.
  if (number >= 0 && text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

// Width in half-width characters: an ASCII byte counts one, any other
// character two (the widest a character of the message font gets).
std::size_t HalfWidths(std::string_view text) {
  std::size_t width = 0;
  // Read as unsigned char, because the comparisons below would fail for non-ASCII bytes where char
  // is signed. "C:\設定" gives 3 + 2 + 2 = 7: of the three bytes of each kanji only the first
  // counts.
  for (unsigned char byte : text) {
    if (byte < 0x80) width += 1;
    else if (byte >= 0xC0) width += 2;  // the lead byte of a character; the rest count nothing
  }
  return width;
}

}  // namespace

// Fills lines greedily with whole path pieces. "C:\Program Files (x86)\vrelk client\vrelk.ini" has
// pieces of 3, 20, 13 and 9: the first three make 36, the last would make 45, over 38, so
// "vrelk.ini" starts a second line.
std::string PathLines(std::string_view path) {
  // About what the narrowest box text holds, in half-width characters, at any
  // DPI and in each fallback face (docs/fonts.md).
  constexpr std::size_t kRoom = 38;
  std::string text;
  std::size_t width = 0;
  while (!path.empty()) {
    const auto slash = path.find('\\');
    // The backslash stays at the end of its piece, so a break falls after it; the last piece has
    // none and takes the rest. Searching for the single byte works in UTF-8, where bytes of longer
    // characters are all 0x80 or above. A piece is at least one byte long, so the loop ends.
    const std::string_view piece = path.substr(0, slash == std::string_view::npos ? path.size() : slash + 1);
    path.remove_prefix(piece.size());
    // Without the test for width > 0, a first piece wider than the room would leave an empty line
    // above it. Such a piece is put down whole, as there is no backslash inside it to cut at.
    if (width > 0 && width + HalfWidths(piece) > kRoom) {
      text += kNewLine;
      width = 0;
    }
    text += piece;
    width += HalfWidths(piece);
  }
  return text;
}

std::string UnusableCharacters(const std::vector<std::string>& characters) {
  // A few are enough to find them; a line break shows as nothing, so it is named.
  constexpr std::size_t kNamedAtMost = 3;
  std::vector<std::string> names;
  for (const std::string& character : characters) {
    // CR and LF get the same name, so a CR LF pair shows up as one entry after the duplicate check
    // below.
    const std::string name = character == "\r" || character == "\n" ? "改行" : character;
    // Duplicates are dropped before the limit is applied, so a repeated character can't crowd out
    // a different one. The names stay in the order they first appear.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string named;
  for (std::size_t i = 0; i < names.size() && i < kNamedAtMost; ++i) {
    if (i > 0) named += "、";
    named += "「" + names[i] + "」";
  }
  // Counts distinct names: a, b, c and d give 「a」、「b」、「c」など, while exactly three get no など.
  if (names.size() > kNamedAtMost) named += "など";
  // The characters are the user's: on a line of their own, whatever their width.
  return Lines({"使えない文字が入ってるにゅ。", named, "vrelk.iniに書けない文字だから、",
                "消すか、半角の英数字で書き直すにゅ。"});
}

std::string ExpertQuestion() {
  return Lines({"この設定は vrelk -config がコマンドラインから行える上級者向けにゅ。", "ホントに上級者にゅ?"});
}

std::string WizardNotRunQuestion() {
  // The empty piece makes the blank line that sets the question apart from the explanation.
  return Lines({"餌やりウィザードが実行されていないにゅ。", "必ず一度は実行するのがおすすめにゅ。",
                "初めての人、環境を変えた人は必ず実行するにゅ。", "",
                "ウィザードを実行するために、設定書込を中断するにゅ?"});
}

std::string WriteSucceeded() {
  return Lines({"設定の書き込みは無事終わったにゅ。", "", "vrelK を再起動するにゅ。",
                "方法がわからない人はWindowsを再起動すれば問題ないにゅ。"});
}

// Lines are broken where a reader pauses, short enough that no message box
// breaks them again (tests/toolkit/win32/MessageLinesFit_win.cpp measures them).
std::string_view WriteFailureReason(config::FailureCause cause) {
  using config::FailureCause;
  // There is no default label: None, Other and a value without a case all reach the general
  // sentence after the switch. The results are string literals, so the returned view stays valid
  // for good.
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
             "今はあるから、上書きしないでおいたにゅ。";
    case FailureCause::Unreadable:
      return "ファイルが読めなくなってるにゅ。";
    case FailureCause::RollbackUnreadable:
      return "書き込みの途中で取っておいた\r\n控えのファイルが読めないにゅ。";
    case FailureCause::ReadOnly:
      return "ファイルが読み取り専用になってるにゅ。";
    case FailureCause::AccessDenied:
      return "このファイルを書き換える\r\n許可がもらえないにゅ。";
    case FailureCause::InUse:
      return "ほかのプログラムがファイルを使ってるにゅ。";
    case FailureCause::FileVanished:
      return "起動したときにあったvrelk.iniが\r\nなくなってるにゅ。";
    case FailureCause::ChangedMeanwhile:
      return "書き込んでいる間に、ほかのプログラムが\r\nファイルを書き換えてたにゅ。";
    case FailureCause::NameTaken:
      return "書き込みに使う名前のところに、\r\n別のものが置いてあるにゅ。";
    // The other name is not part of this sentence; WriteFailed shows it on the next line when
    // failure.file is set.
    case FailureCause::OldFileSetAside:
      return "元のvrelk.iniは、\r\n別の名前で取ってあるにゅ。";
    case FailureCause::FolderRefusesNewFiles:
      return "フォルダが新しいファイルを\r\n作らせてくれないにゅ。";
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
  // Mostly a client under Program Files, written by a program started without
  // administrator rights; the client's own folder is best left where it is.
  constexpr std::string_view kStartAsAdministrator =
      "このプログラムを終わらせてから、\r\n"
      "rozaZIDI.exeを右クリックして、\r\n"
      "「管理者として実行」で起動し直すにゅ。\r\n"
      "できないときは、\r\nパソコンの管理者に頼むにゅ。";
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
      return "その中身を画面に出すために、\r\n"
             "このプログラムを起動し直すにゅ。";
    case FailureCause::Unreadable:
      return "vrelk.iniを使っているプログラムを\r\n終わらせてから、\r\nこのプログラムを起動し直すにゅ。";
    case FailureCause::RollbackUnreadable:
      // "上のファイル" (the file above) means failure.file, which WriteFailed prints directly over the
      // advice. The advice for NameTaken and OldFileSetAside points there too, so the order in
      // WriteFailed matters to the wording.
      return "上のファイルは消さずに、\r\nほかのプログラムを終わらせてから、\r\nこのプログラムを起動し直すにゅ。";
    case FailureCause::ReadOnly:
      return "vrelk.iniを右クリックして、\r\n「プロパティ」を開き、\r\n"
             "「読み取り専用」のチェックを外してから、\r\n"
             "もう一度「設定書込」を押すにゅ。";
    case FailureCause::AccessDenied:
    case FailureCause::FolderRefusesNewFiles:
      return kStartAsAdministrator;
    case FailureCause::InUse:
      return "vrelkやほかのプログラムを\r\n終わらせてから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::FileVanished:
      return "vrelk.iniを元の場所に戻してから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::ChangedMeanwhile:
      return "vrelkやほかのプログラムを\r\n終わらせてから、\r\nこのプログラムを起動し直すにゅ。";
    case FailureCause::NameTaken:
      // What lies in the way may be a file or a folder.
      return "上の名前のファイルかフォルダを、\r\nほかの場所に移してから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::OldFileSetAside:
      return "上のファイルは消さずに、\r\nこのプログラムを起動し直すにゅ。\r\n起動したときに元に戻すにゅ。";
    case FailureCause::FolderMissing:
      return "vrelkのフォルダを元の場所に戻してから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::DiskFull:
      return "いらないファイルを消して、\r\nディスクを空けてから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::NotRepresentable:
    case FailureCause::LineBreakInText:
      return "メールアドレスを書き直してから、\r\nもう一度「設定書込」を押すにゅ。";
    case FailureCause::None:
    case FailureCause::Other:
      break;
  }
  return "Windowsを再起動してから、\r\nもう一度このプログラムで書き込むにゅ。";
}

std::string WriteFailed(const std::string& iniFilePath, const config::Status& failure) {
  // PathLines returns a temporary string that the list only views; it lives until the end of this
  // statement, by which time Lines has copied it.
  std::string text = Lines({kWriteFailedHead, PathLines(iniFilePath), WriteFailureReason(failure.cause)});
  // Without a file nothing is added, not even a blank line. The constants are string_views, which
  // operator+ doesn't join to a std::string, hence the conversions.
  if (!failure.file.empty()) text += std::string(kNewLine) + PathLines(failure.file);
  return text + std::string(kNewLine) + std::string(WriteFailureAdvice(failure.cause));
}

std::string UnreadableAtStart(const std::string& iniFilePath) {
  return Lines({"vrelk.iniが読めなかったにゅ。", PathLines(iniFilePath), kBeginnerValuesShown, kNoWriteUntilRestart,
                "vrelk.iniを使っているプログラムを", "終わらせてから、起動し直すにゅ。"});
}

std::string RollbackUnreadableAtStart(const std::string& copyPath) {
  return Lines({"このプログラムの控えのファイルが、", "読めなかったにゅ。", PathLines(copyPath),
                "前に書き込みが途中で止まったときに", "残ったものにゅ。", kBeginnerValuesShown,
                kNoWriteUntilRestart, "この控えは消さずに、ほかのプログラムを",
                "終わらせてから、起動し直すにゅ。"});
}

std::string BusyAtStart(const std::string& iniFilePath) {
  return Lines({"このプログラムがもうひとつ動いていて、", "vrelk.iniを使ったままにゅ。", PathLines(iniFilePath),
                kBeginnerValuesShown, kNoWriteUntilRestart, "ほかのユーザーの画面で",
                "動いているかもしれないにゅ。", "そちらを終わらせてから、起動し直すにゅ。"});
}

std::string KeptCopies(const std::vector<std::string>& copyPaths) {
  std::string text = Lines({"前に書き込みが途中で止まったときの", "古いvrelk.iniを、", "次の名前で取っておいたにゅ。"});
  // The break comes before each path because Lines left none at the end of the heading. A long
  // path may take several lines of its own.
  for (const std::string& path : copyPaths) text += std::string(kNewLine) + PathLines(path);
  return text + std::string(kNewLine) +
         Lines({"今のvrelk.iniは、そのままにしてあるにゅ。", "いらなければ、", "取っておいたファイルは消してもいいにゅ。"});
}

std::string AboutText(int major, int minor, int revision) {
  const std::string version =
      "vrelk -config GUI  V." + std::to_string(major) + "." + Padded(minor, 2) + "." + Padded(revision, 4);
  // Lines ends without a break, so the one closing this text is added by hand.
  return Lines({version, "", "Copyright (C) 2026 The rozaZIDI developers",
                "https://rozazidi.example.jp/", "mailto:rozazidi@example.jp", "", "",
                "連絡も不要にゅ。でも、くれると、ちょっと嬉しいにゅ。"}) +
         std::string(kNewLine);
}

std::string RouterText() {
  // Breaks come only between these pieces; their width is not measured here, as PathLines does for
  // paths.
  return Lines({"ダイアルアップルータを使っている人向けにゅ。",
                "ネットワークを分けるためのルータは関係ないにゅ。ばいばいにゅ。",
                "ダイアルアップルータを使っている場合「ダイアルアップ接続」を選ぶとうまくいかないにゅ。",
                "とりあえず「常時接続」を選べばOKだにゅ、けど、勝手に接続しちゃうかも。",
                "深夜だけしか接続したくないあなたは、ルータ側でそーゆー設定をするにゅ。"});
}

}  // namespace ui::messages
