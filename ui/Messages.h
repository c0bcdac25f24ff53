// Every text the windows show in a message box, with its title. Lines of a
// message are joined with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/SystemServices.h"

namespace ui::messages {

inline constexpr std::string_view kNewLine = "\r\n";

// Start-up.
inline constexpr std::string_view kClientMissing = "vrelk.exeが同じディレクトリにないにゅ。";
inline constexpr std::string_view kClientMissingTitle = "ちゃんとインストールするにゅ";

// Wrong entries.
inline constexpr std::string_view kWrongTitle = "違うにゅ";
inline constexpr std::string_view kAddressEmpty = "必ず書くにゅ。";
inline constexpr std::string_view kAddressWithoutAt = "嘘はダメにゅ。";
// The address holds characters vrelk.ini cannot take (each one named, a line
// break as such), and what to do about them.
std::string UnusableCharacters(const std::vector<std::string>& characters);
inline constexpr std::string_view kNotANumber = "数字を入力するにゅ。";
inline constexpr std::string_view kOnly24Hours = "1日は24時間しかないにゅ。";
inline constexpr std::string_view kTooLarge = "大きすぎるにゅ。";

// The expert box.
inline constexpr std::string_view kExpertTitle = "嘘はダメにゅ";
std::string ExpertQuestion();

// Writing.
inline constexpr std::string_view kAbortTitle = "中断するにゅ?";
std::string WizardNotRunQuestion();
inline constexpr std::string_view kAboutTitle = "～についてにゅ";  // also the title of the success message
std::string WriteSucceeded();
inline constexpr std::string_view kWriteFailedTitle = "書き込めなかったにゅ";
inline constexpr std::string_view kWriteFailedHead = "vrelk.iniに書き込めなかったにゅ。";  // its first line
// The file, why it could not be written, the file concerned when the failure
// names one (a copy of ours, or what lies in the way), and the one thing to do.
std::string WriteFailed(const std::string& iniFilePath, const config::Status& failure);
// The lines of that message that say why (one or two).
std::string_view WriteFailureReason(config::FailureCause cause);
// Its last lines: what to do about it, and the step that then works (pressing
// the write button again, or starting this program again).
std::string_view WriteFailureAdvice(config::FailureCause cause);

// A path as the boxes show it: on lines of its own, cut after a backslash
// where a line would grow wider than a message box holds.
std::string PathLines(std::string_view path);

// Start-up, before the window shows. In each case the window shows beginner
// values and every write is refused until the program starts again.
inline constexpr std::string_view kUnreadableAtStartTitle = "vrelk.iniが読めなかったにゅ";
// vrelk.ini exists but could not be read.
std::string UnreadableAtStart(const std::string& iniFilePath);
inline constexpr std::string_view kRollbackUnreadableAtStartTitle = "控えのファイルが読めなかったにゅ";
// Our own rollback copy, left by a save cut short, could not be read or
// another save held it; the old vrelk.ini may be in it.
std::string RollbackUnreadableAtStart(const std::string& copyPath);
inline constexpr std::string_view kBusyAtStartTitle = "このプログラムがもうひとつ動いてるにゅ";
// Another copy of the program kept its turn at vrelk.ini all the while.
std::string BusyAtStart(const std::string& iniFilePath);
inline constexpr std::string_view kKeptCopiesTitle = "古いvrelk.iniを取っておいたにゅ";
// Copies of an old vrelk.ini that a save cut short left, kept under these names
// because the file had changed since; vrelk.ini itself was left as it is. Told
// by the start that kept them, or after the write whose recovery did.
std::string KeptCopies(const std::vector<std::string>& copyPaths);

// Information.
std::string AboutText(int major, int minor, int revision);
inline constexpr std::string_view kRouterTitle = "ダイアルアップルータは要注意にゅ";
std::string RouterText();

}  // namespace ui::messages
