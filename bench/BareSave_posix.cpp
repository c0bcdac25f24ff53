/*
 * Reads a file through a loop that accepts short reads, and replaces one in the order write,
 * flush, close, rename, flush the folder, where the first failing step stops those after it except
 * the closing of the file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/BareSave.h"

namespace bench {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.ini" gives ".", "/a.ini" gives "/" and "/tmp/a.ini" gives "/tmp".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string BareRead(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + at, bytes.size() - at);
      if (got <= 0) break;
      at += static_cast<std::size_t>(got);
    }
    bytes.resize(at);
  }
  close(fd);
  return bytes;
}

bool BareReplace(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".bare-tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool done = WriteAll(fd, bytes) && fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even after a failed
  // write.
  done = close(fd) == 0 && done;
  done = done && rename(temp.c_str(), path.c_str()) == 0;
  if (!done) {
    unlink(temp.c_str());
    return false;
  }
  // The new bytes are already in place here, so false now means only that the rename may not
  // outlast a crash.
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  done = fsync(folder) == 0;
  close(folder);
  return done;
}

}  // namespace bench
