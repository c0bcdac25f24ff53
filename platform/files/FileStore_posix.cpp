// Whole-file reads and atomic replacement with POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/files/PosixPath.h"
#include "platform/files/TempFileName.h"

namespace platform {

namespace {

using namespace posix_path;

constexpr int kMaxLinkDepth = 40;

std::string Reason(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// Windows file names ignore letter case, and the program names its files as
// Windows does: when no file has exactly the name, one whose name differs
// only in case is the file meant.
std::string WithFileLetterCase(std::string path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 || errno != ENOENT) return path;
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return path;
  while (const dirent* entry = readdir(dir)) {
    if (SameIgnoringAsciiCase(entry->d_name, name)) {
      path = folder + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return path;
}

// The file a chain of symbolic links ends at (which may not exist yet).
bool ResolveLinks(std::string path, std::string& target, std::string& error) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) {
      error = Reason("cannot read the link", errno);
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  error = "too many levels of links";
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// Temporary files of ours that a crash left behind beside the file. Only one
// copy of the program runs at a time, so none of them is a save in progress.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!temp_name::IsOurs(name, entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path) {
  FileReadResult result;
  const std::string file = WithFileLetterCase(FromProgramPath(path));
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.status = errno == ENOENT ? ReadStatus::NotFound : ReadStatus::Failed;
    result.error = Reason("cannot open the file", errno);
    return result;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.error = S_ISDIR(info.st_mode) ? "the path is a folder" : "the path is not a file";
    close(fd);
    return result;
  }
  // Read straight into the result, then on in case the file grew meanwhile.
  std::size_t filled = 0;
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    if (filled == result.bytes.size()) result.bytes.resize(filled * 2 + 65536);
    const ssize_t got = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = Reason("cannot read the file", errno);
      result.bytes.clear();
      close(fd);
      return result;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  result.bytes.resize(filled);
  close(fd);
  result.status = ReadStatus::Ok;
  return result;
}

ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  ReplaceResult result;
  std::string target;
  if (!ResolveLinks(WithFileLetterCase(FromProgramPath(path)), target, result.error)) return result;

  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed) {
    if (S_ISDIR(old.st_mode)) {
      result.error = "the path is a folder";
      return result;
    }
    if (!S_ISREG(old.st_mode)) {
      result.error = "the path is not an ordinary file";
      return result;
    }
    // Renaming over a file needs only the folder's permission; a file that is
    // read-only (or immutable) must stay as it is all the same.
    if (access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0) {
      result.error = "the file is read-only";
      return result;
    }
  } else if (errno != ENOENT) {
    result.error = Reason("cannot reach the file", errno);
    return result;
  }

  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  std::random_device seed;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "/" + temp_name::Make(name, seed());
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    result.error = Reason("cannot create a file in the folder", errno);
    return result;
  }
  auto fail = [&](const char* what, int error) {
    close(fd);
    unlink(temp.c_str());
    result.error = Reason(what, error);
    return result;
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write the file", errno);
  if (existed) {
    if (fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot keep the permissions", errno);
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      return fail("cannot keep the owner", errno);
    }
  }
  if (fsync(fd) != 0) return fail("cannot flush the file", errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    result.error = Reason("cannot close the file", error);
    return result;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    result.error = Reason("cannot replace the file", error);
    return result;
  }
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  RemoveStaleTemporaries(folder, name);
  result.ok = true;
  return result;
}

}  // namespace platform
