/*
 * Keeps a read handle open for the object's life, so that others can open the file for reading but
 * not for writing or deleting.
 */
#include <windows.h>

#include "tests/support/HeldLikeASave.h"

namespace test_support {

struct HeldLikeASave::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

HeldLikeASave::HeldLikeASave(const std::filesystem::path& file)
    : handle_(std::make_unique<Handle>()) {
  // OPEN_EXISTING makes a missing file fail, leaving held() false.
  handle_->file = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HeldLikeASave::~HeldLikeASave() {
  if (handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

bool HeldLikeASave::held() const { return handle_->file != INVALID_HANDLE_VALUE; }

}  // namespace test_support
