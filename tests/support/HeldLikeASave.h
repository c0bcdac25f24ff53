// A file held open the way a running save of the program holds a file of its
// own beside vrelk.ini (natively its flock; on Windows a handle that shares
// reading only), so that recovery takes it for one in use.
#pragma once

#include <filesystem>
#include <memory>

namespace test_support {

class HeldLikeASave {
 public:
  explicit HeldLikeASave(const std::filesystem::path& file);
  ~HeldLikeASave();
  HeldLikeASave(const HeldLikeASave&) = delete;
  HeldLikeASave& operator=(const HeldLikeASave&) = delete;

  bool held() const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace test_support
