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
inline constexpr std::string_view kUnusableCharacters = "使えない文字が入ってるにゅ。";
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
// The file, why it could not be written, the file concerned when the failure
// names one (a copy of ours, or what lies in the way), and the one thing to do.
std::string WriteFailed(const std::string& iniFilePath, const config::Status& failure);
// The line of that message that says why (two, where one would not fit).
std::string_view WriteFailureReason(config::FailureCause cause);
// Its last line: what to do about it (also broken in two at a phrase's end).
std::string_view WriteFailureAdvice(config::FailureCause cause);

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
