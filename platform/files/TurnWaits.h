// The takers of a turn at a file (FileTurn::Take) in this process that found
// the turn held and wait for it to be let go. Each store counts its takers'
// waits; a test reads the count to see that a second taker waits before it
// lets the first go, instead of sleeping and hoping.
#pragma once

namespace platform {

// How many takers wait now.
int TurnTakersWaiting();

// One taker counted as waiting while the object lives.
class TurnWait {
 public:
  TurnWait();
  ~TurnWait();
  TurnWait(const TurnWait&) = delete;
  TurnWait& operator=(const TurnWait&) = delete;
};

}  // namespace platform
