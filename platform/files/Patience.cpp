// The second of waits a save spends on refusals that pass; the same steps on
// every platform.
#include <chrono>
#include <iterator>
#include <thread>

#include "platform/files/FileStore.h"
#include "platform/files/InPlaceRewrite.h"

namespace platform {

bool Patience::Wait() {
  if (next_ >= std::size(files::kRetryMilliseconds)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(files::kRetryMilliseconds[next_++]));
  return true;
}

}  // namespace platform
