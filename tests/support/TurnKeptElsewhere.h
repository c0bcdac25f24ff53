// Another copy of the program keeping its turn at a file (FileTurn) until let
// go, as one stuck in another session would: taken in a thread of its own,
// since on Windows the thread that holds a turn may take it again.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/FileStore.h"

namespace test_support {

class TurnKeptElsewhere {
 public:
  // Returns once the turn is taken, or could not be (taken() false).
  explicit TurnKeptElsewhere(const std::string& path) {
    holder_ = std::thread([this, path] {
      platform::FileTurn turn;
      const bool took = platform::FileTurn::Take(path, turn).ok();
      std::unique_lock<std::mutex> lock(mutex_);
      taken_ = took;
      answered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return letGo_; });
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return answered_; });
  }
  ~TurnKeptElsewhere() { LetGo(); }
  TurnKeptElsewhere(const TurnKeptElsewhere&) = delete;
  TurnKeptElsewhere& operator=(const TurnKeptElsewhere&) = delete;

  bool taken() const { return taken_; }

  void LetGo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      letGo_ = true;
    }
    changed_.notify_all();
    if (holder_.joinable()) holder_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool answered_ = false, taken_ = false, letGo_ = false;
  std::thread holder_;
};

}  // namespace test_support
