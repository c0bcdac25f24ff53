// The main window: the address, the project preference and the connection kind,
// with the buttons that write vrelk.ini, quit, explain and open the buffer wizard.
// It keeps no setting of its own: every handler works on gobjConf.
#pragma once

#include <string>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"
#include "ui/Program.h"

namespace ui {

class frmMain {
 public:
  frmMain(toolkit::Toolkit& toolkit, ProgramServices services);
  toolkit::Form& form() { return form_; }

 private:
  void Load();
  void ShowStartupNotices();
  void TellOfKeptCopies(const std::vector<std::string>& copyPaths);
  void SelectStartupOptions();
  void chkExpertClick();
  void cmdMainClick(int index);
  void Write();
  void cmdBufWizClick();
  void cmdNetworkClick();
  void optNetworkClick(int index);
  void optProjectClick(int index);
  void txtIdValidate(toolkit::ValidateEvent& event);

  toolkit::BoxAnswer Box(const std::string& text, std::string_view title, toolkit::BoxStyle style);

  toolkit::Form form_;
  ProgramServices services_;
};

}  // namespace ui
