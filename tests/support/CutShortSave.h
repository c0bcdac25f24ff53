// A save of ours cut short while it rewrote the file in place, as a crash
// would leave it: a second name of the file (a hard link) makes the save
// rewrite it where it is, and the save stops after its first piece of the
// file itself, the rollback copy of the old bytes left beside it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/FileStore.h"
#include "tests/support/TempFolder.h"

namespace test_support {

// False when the save was not cut short.
inline bool SaveCutShortInPlace(const std::filesystem::path& file) {
  std::filesystem::create_hard_link(file, file.parent_path() / "other-name.ini");
  struct Crash {};
  int asked = 0;
  try {
    static_cast<void>(platform::ReplaceFileAtomically(ProgramPath(file), [&](const platform::ByteSink& sink) {
      sink("[parameters]\r\nid=half@written\r\n");
      if (++asked == 2) throw Crash{};  // the first time fills the rollback copy, the second the file
    }));
  } catch (const Crash&) {
    return true;
  }
  return false;
}

}  // namespace test_support
