// The application object and the directory lookup: the few things the program
// asks of the system about itself and its folder.
#pragma once

#include <memory>
#include <string>

namespace platform {

struct Version {
  int major;
  int minor;
  int revision;
};

// The version defined once in the build (CMake's project version).
Version ProgramVersion();

class ApplicationObject {
 public:
  virtual ~ApplicationObject() = default;
  // The folder holding the program, without a trailing separator.
  virtual std::string Path() const = 0;
  // True when another copy of the program is already running. The first call
  // claims the program's single-instance token for the life of this process.
  virtual bool PrevInstance() = 0;
  // For a copy that found another one running: brings that copy's window to
  // the front, restored if it was minimised (its message box or dialog, when
  // one is open). Nothing happens where the system offers no such thing or
  // that copy shows no window yet.
  virtual void ActivatePrevInstance() {}
  Version version() const { return ProgramVersion(); }
};

// The real program's: its executable's folder and a named mutex (Windows) or a
// lock file (elsewhere). On Windows the holder of the mutex also publishes its
// process ID beside it, so that a later copy can find its window.
std::unique_ptr<ApplicationObject> MakeSystemApplication();

// The same with a given folder and instance token, for tests.
std::unique_ptr<ApplicationObject> MakeApplicationAt(std::string folder,
                                                     std::string instanceName);

class DirectoryLookup {
 public:
  virtual ~DirectoryLookup() = default;
  // The name of the ordinary file (not a folder, not hidden, not a system file)
  // at path, matched without regard to letter case; empty when there is none.
  virtual std::string Dir(const std::string& path) const = 0;
  // The same with hidden and system files counted too (a user's file that
  // the user hid is still theirs); never a folder.
  virtual std::string DirWithHidden(const std::string& path) const { return Dir(path); }
};

std::unique_ptr<DirectoryLookup> MakeSystemDirectoryLookup();

}  // namespace platform
