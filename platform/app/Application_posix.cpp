// Application services outside Windows: the executable's folder from
// /proc/self/exe and the single-instance token as an flock'ed lock file, which
// the holder removes when it lets the token go.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"

#include "platform/files/PosixPath.h"

namespace platform {

namespace {

std::string ExecutableFolder() {
  std::string buffer(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0) return ".";
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : buffer.substr(0, slash);
}

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  return "/tmp";
}

class PosixApplication final : public ApplicationObject {
 public:
  PosixApplication(std::string folder, std::string instanceName)
      : folder_(std::move(folder)), instanceName_(std::move(instanceName)) {}
  ~PosixApplication() override {
    if (lock_ < 0) return;
    // The lock file goes with the token; a copy that opened it meanwhile finds
    // it gone once it holds the lock, and claims a new one (Claim).
    unlink(lockPath_.c_str());
    close(lock_);
  }

  std::string Path() const override { return folder_; }

  bool PrevInstance() override {
    if (!answer_) answer_ = !Claim();
    return *answer_;
  }

 private:
  // True when this process now holds the token.
  bool Claim() {
    const std::string path = LockFolder() + "/" + instanceName_ + ".lock";
    // A holder that ends removes its file: a lock taken on a file no longer at
    // the path is taken again on the one there now.
    for (int attempt = 0; attempt < 10; ++attempt) {
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0) return true;  // no place for a lock: do not stop the program
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
      }
      if (StillAt(fd, path)) {
        lock_ = fd;
        lockPath_ = path;
        return true;
      }
      close(fd);
    }
    return true;  // the file keeps changing hands: do not stop the program
  }

  static bool StillAt(int fd, const std::string& path) {
    struct stat held {}, there {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &there) == 0 &&
           held.st_dev == there.st_dev && held.st_ino == there.st_ino;
  }

  std::string folder_;
  std::string instanceName_;
  std::optional<bool> answer_;
  int lock_ = -1;
  std::string lockPath_;
};

class PosixDirectoryLookup final : public DirectoryLookup {
 public:
  std::string Dir(const std::string& path) const override { return Find(path, false); }
  std::string DirWithHidden(const std::string& path) const override { return Find(path, true); }

 private:
  // Names starting with "." are the hidden files here.
  static std::string Find(const std::string& path, bool withHidden) {
    const std::string posix = posix_path::FromProgramPath(path);
    const std::string folder = posix_path::FolderOf(posix);
    const std::string wanted = posix_path::NameOf(posix);
    if (wanted.empty()) return {};
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.empty() || (name[0] == '.' && !withHidden) || !posix_path::SameIgnoringAsciiCase(name, wanted)) continue;
      struct stat info {};
      if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        found = name;
        break;
      }
    }
    closedir(dir);
    return found;
  }
};

}  // namespace

std::unique_ptr<ApplicationObject> MakeSystemApplication() {
  return std::make_unique<PosixApplication>(ExecutableFolder(), "rozaZIDI.single-instance");
}

std::unique_ptr<ApplicationObject> MakeApplicationAt(std::string folder, std::string instanceName) {
  return std::make_unique<PosixApplication>(std::move(folder), std::move(instanceName));
}

std::unique_ptr<DirectoryLookup> MakeSystemDirectoryLookup() {
  return std::make_unique<PosixDirectoryLookup>();
}

}  // namespace platform
