/*
 * Runs the main window by joining its controls to the shared gobjConf. The constructor attaches
 * the handlers, and Load then creates gobjConf, reports start-up trouble and sets the controls
 * from it. From there the option and address handlers store choices in gobjConf, and Write saves
 * them. Load has to get past creating gobjConf before those handlers run, because they use it
 * without a null check. Unloading the form ends the program, both after Quit and after a
 * successful write.
 */
#include "ui/frmMain.h"

#include "config/ClientChoices.h"
#include "config/ClientFileKeys.h"
#include "ui/Messages.h"
#include "ui/basMain.h"
#include "ui/frmBufSet.h"
#include "ui/frmMainLayout.h"

namespace ui {

using toolkit::BoxAnswer;
using toolkit::BoxStyle;

namespace {

// Elements of cmdMain.
constexpr int kWrite = 0;
// These numbers must match the index column of the cmdMain rows in the layout, where the rows
// stand in the order 2, 0, 1.
constexpr int kQuit = 1;
constexpr int kAbout = 2;

// Elements of optProject: the preferred project, alone or with the other one.
constexpr int kOnlyOgr = 0;
// Must match the optProject rows in the layout, as the handler receives the row's index.
constexpr int kOnlyRc5 = 1;
constexpr int kMainlyOgr = 2;
constexpr int kMainlyRc5 = 3;

// Elements of optNetwork: an element's index is the value of Network it stands for.
constexpr int kPermanent = config::NetworkValue(config::ConnectionKind::Permanent);

// This and OneProjectOnly split an option index into two separate settings: 3 gives RC5 first with
// both projects, 1 gives RC5 first and alone.
bool PrefersRc5(int projectOption) { return projectOption == kOnlyRc5 || projectOption == kMainlyRc5; }
bool OneProjectOnly(int projectOption) { return projectOption == kOnlyOgr || projectOption == kOnlyRc5; }

}  // namespace

// The handlers capture this, so the object must stay at its address while the form can raise
// events.
frmMain::frmMain(toolkit::Toolkit& toolkit, ProgramServices services)
    : form_(toolkit, frmMainLayout()), services_(services) {
  form_.onLoad = [this] { Load(); };
  form_.onUnload = [this] { form_.toolkit().End(); };
  form_.OnClick("chkExpert", [this](int) { chkExpertClick(); });
  form_.OnClick("cmdMain", [this](int index) { cmdMainClick(index); });
  form_.OnClick("cmdBufWiz", [this](int) { cmdBufWizClick(); });
  form_.OnClick("cmdNetwork", [this](int) { cmdNetworkClick(); });
  form_.OnClick("optNetwork", [this](int index) { optNetworkClick(index); });
  form_.OnClick("optProject", [this](int index) { optProjectClick(index); });
  form_.OnValidate("txtId", [this](toolkit::ValidateEvent& event) { txtIdValidate(event); });
}

BoxAnswer frmMain::Box(const std::string& text, std::string_view title, BoxStyle style) {
  return form_.toolkit().ShowMessage(text, title, style);
}

// The order matters: a second copy leaves before gobjConf is created, and a missing client ends
// the program before any notice or field is handled.
void frmMain::Load() {
  if (services_.app.PrevInstance()) {
    services_.app.ActivatePrevInstance();  // the user finds the running copy in front
    form_.toolkit().End();
    return;
  }
  gobjConf = std::make_unique<clsVrelkConf>(services_.app, services_.dir);

  // The path and the name are joined directly, so InstallPath must bring its own closing
  // separator.
  const std::string client =
      services_.dir.Dir(gobjConf->InstallPath() + std::string(client_file::kClientProgram));
  if (!client_file::LookupFound(client, client_file::kClientProgram)) {
    Box(std::string(messages::kClientMissing), messages::kClientMissingTitle, BoxStyle::Ok);
    form_.toolkit().End();
    return;
  }
  ShowStartupNotices();

  form_.SetText(form_("txtId"), gobjConf->Id());
  SelectStartupOptions();
  // The stored value serves directly as the option's index. The layout starts with index 1
  // selected and both dial-up buttons enabled, which already suits a stored 1.
  form_.SetValue(form_("optNetwork", gobjConf->Network()), true);
}

// What the user must know before using the window: each once, at start-up,
// why the file was not read first, then what recovery kept.
void frmMain::ShowStartupNotices() {
  const config::Status& load = gobjConf->LoadStatus();
  switch (load.cause) {
    case config::FailureCause::None:
      break;
    // Names the file given in the status, where the other two messages name the ini file.
    case config::FailureCause::RollbackUnreadableAtStart:
      Box(messages::RollbackUnreadableAtStart(load.file), messages::kRollbackUnreadableAtStartTitle,
          BoxStyle::Exclamation);
      break;
    case config::FailureCause::BusyAtStart:
      Box(messages::BusyAtStart(gobjConf->IniFilePath()), messages::kBusyAtStartTitle, BoxStyle::Exclamation);
      break;
    // Causes without a case of their own, including ones added later, are told as an unreadable
    // file.
    default:
      Box(messages::UnreadableAtStart(gobjConf->IniFilePath()), messages::kUnreadableAtStartTitle,
          BoxStyle::Exclamation);
      break;
  }
  TellOfKeptCopies(gobjConf->KeptCopies());
}

// Used at start-up and after a save; an empty list shows no box, so callers need not check.
void frmMain::TellOfKeptCopies(const std::vector<std::string>& copyPaths) {
  if (copyPaths.empty()) return;
  Box(messages::KeptCopies(copyPaths), messages::kKeptCopiesTitle, BoxStyle::Information);
}

// The lower priority number goes first and a tie counts as OGR. With OGR 1, RC5 0 and a single
// project, the choice is kOnlyRc5.
void frmMain::SelectStartupOptions() {
  const bool ogrFirst = gobjConf->OgrPriority() <= gobjConf->Rc5Priority();
  const bool singleProject = config::MeansOneProjectOnly(gobjConf->FrequentThresholdChecks());
  const int choice = ogrFirst ? (singleProject ? kOnlyOgr : kMainlyOgr)
                              : (singleProject ? kOnlyRc5 : kMainlyRc5);
  toolkit::Control& option = form_("optProject", choice);
  // An order the file held but that was refused leaves the order empty; the
  // option shown must then also be the order written.
  const bool orderRefused = gobjConf->ProjectPriority().empty();
  // The layout starts with option 0 selected, so setting it again would change nothing. Calling
  // the handler directly fills the empty order in that case.
  if (orderRefused && option.value()) {
    optProjectClick(choice);
  } else {
    form_.SetValue(option, true);
  }
}

void frmMain::chkExpertClick() {
  toolkit::Control& expert = form_("chkExpert");
  // Also ends a click raised by clearing the box below, so the question is not asked twice.
  if (!expert.value()) return;
  if (Box(messages::ExpertQuestion(), messages::kExpertTitle, BoxStyle::YesNoQuestionDefaultNo) == BoxAnswer::No) {
    form_.SetValue(expert, false);
  }
}

void frmMain::cmdMainClick(int index) {
  switch (index) {
    case kWrite:
      Write();
      break;
    case kQuit:
      form_.Unload();
      break;
    case kAbout: {
      const config::Version v = services_.app.version();
      Box(messages::AboutText(v.major, v.minor, v.revision), messages::kAboutTitle, BoxStyle::Information);
      break;
    }
    default:
      break;
  }
}

// An expert write skips the wizard question. A full write asks it for a dial-up connection whose
// wizard has not been run, and there Yes means going back without writing.
void frmMain::Write() {
  config::Status report;
  if (form_("chkExpert").value()) {
    report = gobjConf->WriteIniSettings(kExpertWrite);
  } else {
    const bool wizardRun = gobjConf->ChangedBufSet;
    const bool dialUp = config::ConnectionOf(gobjConf->Network()) == config::ConnectionKind::DialUp;
    if (dialUp && !wizardRun &&
        Box(messages::WizardNotRunQuestion(), messages::kAbortTitle, BoxStyle::YesNoQuestion) == BoxAnswer::Yes) {
      return;
    }
    report = gobjConf->WriteIniSettings(kFullWrite);
  }
  if (!report.ok()) {
    // The window stays, so that the user can mend the cause and write again.
    Box(messages::WriteFailed(gobjConf->IniFilePath(), report), messages::kWriteFailedTitle,
        BoxStyle::Exclamation);
    // Copies are reported after a failed save too, as the user may need to find them.
    TellOfKeptCopies(gobjConf->KeptBySave());
    return;
  }
  Box(messages::WriteSucceeded(), messages::kAboutTitle, BoxStyle::Information);
  TellOfKeptCopies(gobjConf->KeptBySave());
  form_.Unload();
}

void frmMain::cmdBufWizClick() {
  // The wizard is a local object, so it lasts just as long as this modal call.
  frmBufSet wizard(form_.toolkit());
  wizard.form().ShowModal();
}

void frmMain::cmdNetworkClick() {
  Box(messages::RouterText(), messages::kRouterTitle, BoxStyle::Information);
}

// Index 0, permanent, disables the wizard and router buttons; index 1 enables them. The connection
// kind is stored in the same step, so buttons and setting agree.
void frmMain::optNetworkClick(int index) {
  const bool dialUp = index != kPermanent;
  form_.SetEnabled(form_("cmdBufWiz"), dialUp);
  form_.SetEnabled(form_("cmdNetwork"), dialUp);
  gobjConf->SetNetwork(config::NetworkValue(dialUp ? config::ConnectionKind::DialUp
                                                 : config::ConnectionKind::Permanent));
}

// Stores order and threshold checks together. Index 2 gives OGR first with both projects;
// SelectStartupOptions makes the reverse translation.
void frmMain::optProjectClick(int index) {
  gobjConf->SetProjectPriority(
      std::string(PrefersRc5(index) ? client_file::kRc5FirstPriority : client_file::kOgrFirstPriority));
  gobjConf->SetFrequentThresholdChecks(config::ChecksForProjectChoice(OneProjectOnly(index)));
}

// The first failed check decides the message. A refused address sets cancel and leaves the stored
// one as it was.
void frmMain::txtIdValidate(toolkit::ValidateEvent& event) {
  const std::string& address = form_("txtId").text();
  std::string refusal;
  if (address.empty()) {
    refusal = messages::kAddressEmpty;
  } else if (address.find('@') == std::string::npos) {
    refusal = messages::kAddressWithoutAt;
  } else if (!client_file::CanHold(address, gobjConf->FileEncoding())) {
    refusal = messages::UnusableCharacters(
        client_file::CharactersItCannotHold(address, gobjConf->FileEncoding()));
  }
  if (!refusal.empty()) {
    event.cancel = true;
    Box(refusal, messages::kWrongTitle, BoxStyle::Exclamation);
    return;
  }
  gobjConf->SetId(address);
}

}  // namespace ui
