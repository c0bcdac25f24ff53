// A client folder for configuration tests, and the object built in it.
#pragma once

#include <memory>
#include <string>

#include "config/clsVrelkConf.h"
#include "platform/app/Application.h"
#include "tests/support/TempFolder.h"

namespace config_test {

class ClientFolder {
 public:
  ClientFolder()
      : app_(platform::MakeApplicationAt(folder_.programPath(), "rozazidi-config-test")),
        dir_(platform::MakeSystemDirectoryLookup()) {}

  // The other names let a test store the file in different letter case or as a waiting backup.
  void PutIni(const std::string& bytes, const std::string& name = "vrelk.ini") {
    test_support::PutFile(folder_ / name, bytes);
  }
  std::string Ini() const { return test_support::TakeFile(folder_ / "vrelk.ini"); }
  bool HasIni() const { return std::filesystem::exists(folder_ / "vrelk.ini"); }
  const test_support::TempFolder& folder() const { return folder_; }

  // A new object reads the folder as it is at that moment, so a second Make shows what an earlier
  // object wrote.
  std::unique_ptr<clsVrelkConf> Make() const { return std::make_unique<clsVrelkConf>(*app_, *dir_); }
  // The same, the start asking this directory lookup.
  std::unique_ptr<clsVrelkConf> Make(const platform::DirectoryLookup& lookup) const {
    return std::make_unique<clsVrelkConf>(*app_, lookup);
  }

 private:
  // Must stay the first member: members are initialised in this order, and app_ is built from
  // folder_.programPath(). It is also destroyed last, after the objects that were made for it.
  test_support::TempFolder folder_;
  std::unique_ptr<platform::ApplicationObject> app_;
  std::unique_ptr<platform::DirectoryLookup> dir_;
};

}  // namespace config_test
