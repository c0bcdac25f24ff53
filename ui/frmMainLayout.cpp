/*
 * Describes the main window as one static table, built on the first call and returned by reference
 * afterwards. frmMain creates its form from it and then finds the controls by name and index, so a
 * change to either here must be made in its handlers too. The selected options are just starting
 * values, which the window's load replaces with the stored settings where they differ.
 */
#include "ui/frmMainLayout.h"

namespace ui {

using toolkit::ControlKind;
using toolkit::kNoIndex;
namespace flags = toolkit::flags;

namespace {
// Says the address is required, in line with the validation that refuses an empty one.
constexpr const char* kIdTip = "必須項目。絶対に書くにゅ。";
// Recommends OGR alone, which is also the option the layout starts with.
constexpr const char* kProjectTip = "おすすめは「一途にOGR」だにゅ。";
// Covers a service that connects by dialling but should still be set as a permanent connection.
constexpr const char* kNetworkTip = "フレッツはダイアルアップ接続だけど、「常時接続」を選ぶにゅ。";
}  // namespace

// The indexes carry meaning: optProject rows follow the constants in frmMain, and an optNetwork
// index is itself the stored network value. Tab numbers are independent of them, so cmdMain 2
// comes at 13, ahead of 0 at 14 and 1 at 15. Positions inside a frame count from the frame:
// optNetwork 1 at 300, 780 in fraNetwork at 120, 2160 lands at 420, 2940. Frames, address box and
// the last button share the right edge 5352, for example 3900 + 1452, so widening one means
// adjusting the others.
const toolkit::FormSpec& frmMainLayout() {
  // clang-format off
  static const toolkit::FormSpec layout{
      "frmMain", "vrelK -config GUI", 5508, 5856, kWindowFont,
      {
          // name          index     kind                        caption                      left  top  width height tab container     tool tip   flags  named by
          {"lblId",        kNoIndex, ControlKind::Label,         "メールアドレス(&I):",        {180, 240, 1632, 372}, 0, "", kIdTip, flags::Transparent},
          {"txtId",        kNoIndex, ControlKind::TextBox,       "",                          {1860, 180, 3492, 372}, 1, "", kIdTip, flags::None, {"lblId"}},
          {"fraProject",   kNoIndex, ControlKind::Frame,         "処理するProject",            {120, 720, 5232, 1272}, 2, "", kProjectTip, flags::None},
          {"optProject",   0,        ControlKind::OptionButton,  "一途にOGR(&O)",              {300, 300, 1692, 372}, 3, "fraProject", kProjectTip, flags::Selected},
          {"optProject",   1,        ControlKind::OptionButton,  "一途にRC5(&O)",              {300, 720, 1692, 372}, 4, "fraProject", kProjectTip, flags::None},
          {"optProject",   2,        ControlKind::OptionButton,  "本命OGR、義理RC5(&G)",       {2280, 300, 2412, 372}, 5, "fraProject", kProjectTip, flags::None},
          {"optProject",   3,        ControlKind::OptionButton,  "本命RC5、義理OGR(&C)",       {2280, 720, 2352, 372}, 6, "fraProject", kProjectTip, flags::None},
          {"fraNetwork",   kNoIndex, ControlKind::Frame,         "ネットワーク環境",            {120, 2160, 5232, 1332}, 7, "", kNetworkTip, flags::None},
          {"optNetwork",   0,        ControlKind::OptionButton,  "常時接続(&L)",               {300, 300, 2412, 372}, 8, "fraNetwork", kNetworkTip, flags::None},
          {"optNetwork",   1,        ControlKind::OptionButton,  "ダイアルアップ接続(&D)",      {300, 780, 2472, 372}, 9, "fraNetwork", kNetworkTip, flags::Selected},
          {"cmdNetwork",   kNoIndex, ControlKind::CommandButton, "ルータ使ってるにゅ(&R)",      {2820, 780, 2232, 372}, 10, "fraNetwork", kNetworkTip, flags::None},
          {"cmdBufWiz",    kNoIndex, ControlKind::CommandButton, "餌やりWizard(&B)",           {120, 3660, 1932, 372}, 11, "", "見習いリトルウィッチは、とりあえずボタンを押すにゅ。", flags::None},
          {"lblBufWiz",    kNoIndex, ControlKind::Label,         "処理待ちBuffer量を自動設定するにゅ。vrelKを直接設定できる人以外は必ず実行するにゅ。",
                                                                                              {2160, 3660, 3192, 792}, 12, "", "", flags::Transparent | flags::Wrap},
          {"cmdMain",      2,        ControlKind::CommandButton, "にゅ?(&A)",                  {120, 5340, 1272, 372}, 13, "", "読むにゅ。", flags::Cancel},
          {"cmdMain",      0,        ControlKind::CommandButton, "設定書込(&S)",               {2280, 5340, 1452, 372}, 14, "", "これでいくにゅ。", flags::Default},
          {"cmdMain",      1,        ControlKind::CommandButton, "おわるにゅ(&X)",             {3900, 5340, 1452, 372}, 15, "", "やっぱやめたにゅ。", flags::None},
          {"chkExpert",    kNoIndex, ControlKind::CheckBox,      "初心者じゃないので、処理するProjectについてのみ設定変更してくれれば十分にゅ(&E)",
                                                                                              {180, 4500, 5112, 552}, 16, "", "己を知らぬものはチェックしちゃダメにゅ。", flags::Wrap},
      }};
  // clang-format on
  return layout;
}

}  // namespace ui
