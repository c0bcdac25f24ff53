// The parts of a turn at a file that are the same on every platform; each file
// store takes the lock itself (FileTurn::Take).
#include <atomic>

#include "platform/files/FileStore.h"
#include "platform/files/TurnWaits.h"

namespace platform {

namespace {

std::atomic<int> takersWaiting{0};

}  // namespace

FileTurn::FileTurn() = default;
FileTurn::~FileTurn() = default;
FileTurn::FileTurn(FileTurn&&) noexcept = default;
FileTurn& FileTurn::operator=(FileTurn&&) noexcept = default;

int TurnTakersWaiting() { return takersWaiting.load(); }

TurnWait::TurnWait() { ++takersWaiting; }
TurnWait::~TurnWait() { --takersWaiting; }

}  // namespace platform
