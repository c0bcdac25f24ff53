// The parts of a turn at a file that are the same on every platform; each file
// store takes the lock itself (FileTurn::Take).
#include "platform/files/FileStore.h"

namespace platform {

FileTurn::FileTurn() = default;
FileTurn::~FileTurn() = default;
FileTurn::FileTurn(FileTurn&&) noexcept = default;
FileTurn& FileTurn::operator=(FileTurn&&) noexcept = default;

}  // namespace platform
