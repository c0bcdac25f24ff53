/*
 * Builds the buffer wizard's window as one static table, with a row for a control's place,
 * caption, tip and flags. The table is made on the first call and later calls get a reference to
 * the same object. Rows refer to one another by name: a container field puts a control inside a
 * frame, and a trailing name, with an index where needed, picks the control whose caption names
 * it. The CPU list's row carries no entries, since the families stand in kCpuFamilies.
 */
#include "ui/frmBufSetLayout.h"

#include "ui/frmMainLayout.h"

namespace ui {

using toolkit::ControlKind;
using toolkit::kNoIndex;
namespace flags = toolkit::flags;

namespace {
// Shared by the CPU frame and the controls in it, so the tip stays the same across the group.
constexpr const char* kCpuTip = "見栄張っちゃダメにゅ。";
// Tells the user that a rough figure will do and that slightly too high may be better.
constexpr const char* kWorkingTip = "適当で良いにゅ。ちょっと多めが良いかも。";
constexpr const char* kOmakeTip = "どっちも嫌いにゅ。";
}  // namespace

// Positions inside a frame count from that frame: txtCpu at 3960, 420 in fraCpu at 120, 240 lands
// at 4080, 660 on the form. lblWorking is a two-element array, so txtWorking must give index 0 as
// well as the name.
const toolkit::FormSpec& frmBufSetLayout() {
  // clang-format off
  static const toolkit::FormSpec layout{
      "frmBufSet", "餌やり魔女っ娘にゅ", 5640, 3744, kWindowFont,
      {
          // name          index     kind                        caption                                     left  top  width height tab container  tool tip  flags  named by
          {"fraCpu",       kNoIndex, ControlKind::Frame,         "CPUは何にゅ?(&C)",                          {120, 240, 5352, 1092}, 0, "", kCpuTip, flags::None},
          {"cboCpu",       kNoIndex, ControlKind::DropDownList,  "",                                          {240, 420, 3672, 300}, 1, "fraCpu", kCpuTip, flags::None, {"fraCpu"}},
          {"txtCpu",       kNoIndex, ControlKind::TextBox,       "400",                                       {3960, 420, 732, 372}, 2, "fraCpu", kCpuTip, flags::RightAlign, {"lblCpu"}},
          {"lblCpu",       kNoIndex, ControlKind::Label,         "MHz",                                       {4740, 480, 552, 372}, 3, "fraCpu", kCpuTip, flags::None},
          {"lblWorking",   0,        ControlKind::Label,         "このパソコンを1日あたりどれくらい使うにゅ?(&U):", {180, 1500, 2952, 612}, 4, "", kWorkingTip, flags::Transparent | flags::Wrap},
          {"txtWorking",   kNoIndex, ControlKind::TextBox,       "5",                                         {3360, 1500, 612, 432}, 5, "", kWorkingTip, flags::RightAlign, {"lblWorking", 0}},
          {"lblWorking",   1,        ControlKind::Label,         "時間/日くらい",                              {4020, 1560, 1392, 432}, 6, "", kWorkingTip, flags::Transparent},
          {"fraOmake",     kNoIndex, ControlKind::Frame,         "どっちが好きにゅ?",                          {120, 2160, 5352, 912}, 7, "", kOmakeTip, flags::None},
          {"optOmake",     0,        ControlKind::OptionButton,  "いちご(&M)",                                {300, 300, 1992, 432}, 8, "fraOmake", kOmakeTip, flags::Selected},
          {"optOmake",     1,        ControlKind::OptionButton,  "さくら(&S)",                                {2760, 300, 1992, 432}, 9, "fraOmake", kOmakeTip, flags::None},
          {"cmdBufSet",    0,        ControlKind::CommandButton, "OK",                                        {3360, 3240, 972, 372}, 10, "", "これでいくにゅ。", flags::Default},
          {"cmdBufSet",    1,        ControlKind::CommandButton, "Cancel",                                    {4500, 3240, 972, 372}, 11, "", "やっぱやめるにゅ。", flags::Cancel},
      }};
  // clang-format on
  return layout;
}

}  // namespace ui
