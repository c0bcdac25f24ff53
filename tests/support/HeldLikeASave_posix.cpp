/*
 * Opens an existing file and takes an exclusive flock on it for the object's life; a failed step
 * leaves fd at -1.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/HeldLikeASave.h"

namespace test_support {

struct HeldLikeASave::Handle {
  int fd = -1;
};

HeldLikeASave::HeldLikeASave(const std::filesystem::path& file)
    : handle_(std::make_unique<Handle>()) {
  handle_->fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // Without LOCK_NB, flock waits here while another holder has it.
  if (handle_->fd >= 0 && flock(handle_->fd, LOCK_EX) != 0) {
    close(handle_->fd);
    handle_->fd = -1;
  }
}

HeldLikeASave::~HeldLikeASave() {
  if (handle_->fd >= 0) close(handle_->fd);
}

bool HeldLikeASave::held() const { return handle_->fd >= 0; }

}  // namespace test_support
