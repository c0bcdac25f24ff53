// Another program that deletes a file and makes it anew, caught in the gap:
// the system's directory lookup, which, the first time it finds the file
// missing, has the file put back a moment later (50 ms), as that program
// would. A start that looks only once takes the folder for one without a file.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/app/Application.h"
#include "tests/support/TempFolder.h"

namespace test_support {

class FileBackAfterALook : public platform::DirectoryLookup {
 public:
  // Takes the file away now; its bytes come back after the first look that misses it.
  FileBackAfterALook(std::filesystem::path file, std::string bytes)
      : system_(platform::MakeSystemDirectoryLookup()), file_(std::move(file)), bytes_(std::move(bytes)) {
    std::filesystem::remove(file_);
  }
  ~FileBackAfterALook() override {
    if (putBack_.joinable()) putBack_.join();
  }
  FileBackAfterALook(const FileBackAfterALook&) = delete;
  FileBackAfterALook& operator=(const FileBackAfterALook&) = delete;

  std::string Dir(const std::string& path) const override { return Seen(system_->Dir(path)); }
  std::string DirWithHidden(const std::string& path) const override {
    return Seen(system_->DirWithHidden(path));
  }

  // Whether a look found the file missing (and so the file was put back).
  bool missed() const { return putBack_.joinable(); }

 private:
  std::string Seen(std::string found) const {
    if (found.empty() && !putBack_.joinable()) {
      putBack_ = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::filesystem::path made = file_.string() + ".new";
        PutFile(made, bytes_);
        std::filesystem::rename(made, file_);
      });
    }
    return found;
  }

  std::unique_ptr<platform::DirectoryLookup> system_;
  std::filesystem::path file_;
  std::string bytes_;
  mutable std::thread putBack_;
};

}  // namespace test_support
