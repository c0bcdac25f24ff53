// A client folder with the main window loaded in it on the headless back end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "tests/support/TempFolder.h"
#include "toolkit/headless/HeadlessToolkit.h"
#include "ui/basMain.h"
#include "ui/frmMain.h"

namespace ui_test {

namespace input = toolkit::headless::input;
using toolkit::BoxAnswer;
using toolkit::BoxStyle;

// A lookup that finds the client file whatever lies at its path, as the system's
// does for a file that another program holds exclusively.
class LookupFindingEverything : public platform::DirectoryLookup {
 public:
  std::string Dir(const std::string& path) const override {
    return path.substr(path.find_last_of("\\/") + 1);
  }
};

// One run of the program; every test makes its own.
class Program {
 public:
  Program()
      : instanceName_(InstanceNameFor(folder_)),
        toolkit_([](const std::string& fault) { ADD_FAILURE() << fault; }),
        app_(platform::MakeApplicationAt(folder_.programPath(), instanceName_)),
        dir_(platform::MakeSystemDirectoryLookup()) {
    gobjConf.reset();
    test_support::PutFile(folder_ / "vrelk.exe", "MZ placeholder");
  }
  ~Program() { gobjConf.reset(); }

  // The directory lookup start-up asks, in place of the system's.
  void UseLookup(std::unique_ptr<platform::DirectoryLookup> lookup) { dir_ = std::move(lookup); }
  // vrelk.ini found at start-up but unreadable: a folder in its place.
  void PutUnreadableIni() {
    std::filesystem::create_directory(folder_ / "vrelk.ini");
    UseLookup(std::make_unique<LookupFindingEverything>());
  }

  void PutIni(const std::string& bytes) { test_support::PutFile(folder_ / "vrelk.ini", bytes); }
  std::string Ini() const { return test_support::TakeFile(folder_ / "vrelk.ini"); }
  bool HasIni() const { return std::filesystem::exists(folder_ / "vrelk.ini"); }
  std::string IniPath() const { return folder_.programPath() + "\\vrelk.ini"; }

  // Loads and shows the main window as the program's start does.
  ui::frmMain& Start() {
    main_ = std::make_unique<ui::frmMain>(toolkit_, ui::ProgramServices{*app_, *dir_});
    main_->form().Show();
    return *main_;
  }
  // Plays the script queued so far.
  void Play(std::vector<toolkit::headless::Input> inputs) {
    toolkit_.Script(std::move(inputs));
    if (!toolkit_.ended()) toolkit_.Run();
  }
  void Expect(std::string_view title, const std::string& text, BoxStyle style,
              BoxAnswer answer = BoxAnswer::Ok) {
    toolkit_.ExpectBox(std::string(title), text, style, answer);
  }
  // The text of the last message box shown; empty when none was.
  std::string LastBoxText() const {
    return toolkit_.boxes().empty() ? std::string() : toolkit_.boxes().back().text;
  }
  toolkit::Form& form() { return main_->form(); }
  toolkit::Control& control(std::string_view name, int index = toolkit::kNoIndex) {
    return main_->form()(name, index);
  }
  int SelectedOption(std::string_view group, int count) {
    for (int i = 0; i < count; ++i) {
      if (control(group, i).value()) return i;
    }
    return -1;
  }
  bool ended() const { return toolkit_.ended(); }

  const std::string& instanceName() const { return instanceName_; }
  const test_support::TempFolder& folder() const { return folder_; }
  toolkit::headless::HeadlessToolkit& toolkit() { return toolkit_; }

 private:
  // One of its own for each program, also across test runs at the same time:
  // the program's folder is.
  static std::string InstanceNameFor(const test_support::TempFolder& folder) {
    return "rozazidi-ui-test-" + folder.path().filename().string();
  }

  test_support::TempFolder folder_;
  std::string instanceName_;
  toolkit::headless::HeadlessToolkit toolkit_;
  std::unique_ptr<platform::ApplicationObject> app_;
  std::unique_ptr<platform::DirectoryLookup> dir_;
  std::unique_ptr<ui::frmMain> main_;
};

}  // namespace ui_test
