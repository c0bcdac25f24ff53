// The two windows' captions, and their controls by ID, as the scenarios use
// them, both from the windows' layouts. Each ID is 1000 + the tab index the
// window's layout table gives the control, looked up there by the control's
// name, so that a reordered table moves the IDs with it instead of sending
// clicks to another control.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "toolkit/FormSpec.h"
#include "toolkit/win32/ControlIds.h"
#include "ui/frmBufSetLayout.h"
#include "ui/frmMainLayout.h"

namespace e2e {

// The ID of the control `name` (element `index` of an indexed group). A name the
// table does not hold stops the test program at once: every scenario would
// drive the wrong control.
inline int ControlIdOf(const toolkit::FormSpec& layout, std::string_view name,
                       int index = toolkit::kNoIndex) {
  for (const toolkit::ControlSpec& c : layout.controls) {
    if (c.name == name && c.index == index) return toolkit::win32::ControlId(c.tab);
  }
  std::fprintf(stderr, "%.*s has no control %.*s(%d)\n", static_cast<int>(layout.name.size()),
               layout.name.data(), static_cast<int>(name.size()), name.data(), index);
  std::abort();
}

// The windows' captions, by which the scenarios find them.
inline const std::string_view kMainCaption = ui::frmMainLayout().caption;
inline const std::string_view kWizardCaption = ui::frmBufSetLayout().caption;

}  // namespace e2e

namespace e2e::main_window {
inline int Id(std::string_view name, int index = toolkit::kNoIndex) {
  return ControlIdOf(ui::frmMainLayout(), name, index);
}
inline const int kTxtId = Id("txtId");
inline const std::array<int, 4> kOptProject{Id("optProject", 0), Id("optProject", 1),
                                            Id("optProject", 2), Id("optProject", 3)};
inline const std::array<int, 2> kOptNetwork{Id("optNetwork", 0), Id("optNetwork", 1)};
inline const int kCmdNetwork = Id("cmdNetwork");
inline const int kCmdBufWiz = Id("cmdBufWiz");
inline const int kCmdWrite = Id("cmdMain", 0);
inline const int kCmdQuit = Id("cmdMain", 1);
inline const int kCmdAbout = Id("cmdMain", 2);
inline const int kChkExpert = Id("chkExpert");
}  // namespace e2e::main_window

namespace e2e::wizard {
inline int Id(std::string_view name, int index = toolkit::kNoIndex) {
  return ControlIdOf(ui::frmBufSetLayout(), name, index);
}
inline const int kCboCpu = Id("cboCpu");
inline const int kTxtCpu = Id("txtCpu");
inline const int kTxtWorking = Id("txtWorking");
inline const int kOk = Id("cmdBufSet", 0);
inline const int kCancel = Id("cmdBufSet", 1);
}  // namespace e2e::wizard
