// Whole-file reads and atomic replacement with POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/HexNumber.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/PosixPath.h"
#include "platform/files/TempFileName.h"
#include "platform/files/TurnWaits.h"

namespace platform {

namespace {

using namespace posix_path;
using files::OpenFile;

constexpr int kMaxLinkDepth = 40;

std::string Reason(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

Status Failed(FailureCause cause, const char* what, int error) {
  return Status::Failed(cause, Reason(what, error));
}

// What a refused write of the file's bytes means to the user.
FailureCause WriteCause(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCause::DiskFull;
    case EACCES:  // the file has write bits, but not for this user (none at all is refused before)
    case EPERM:   // immutable or append-only
    case EROFS:   // read-only mount or write-protected medium
      return FailureCause::AccessDenied;
    case ETXTBSY:
    case EBUSY:
      return FailureCause::InUse;
    default:
      return FailureCause::Other;
  }
}

// What a refused new file beside the old one means.
FailureCause CreateCause(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FailureCause::FolderMissing;
    case EACCES:
    case EPERM:
      return FailureCause::FolderRefusesNewFiles;
    default:
      return WriteCause(error);
  }
}

void SleepMilliseconds(int milliseconds) {
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// An open descriptor, closed with the object.
class FdFile : public OpenFile {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
  ~FdFile() override {
    if (fd_ >= 0) close(fd_);
  }
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;
  FdFile(FdFile&& other) noexcept : fd_(other.Release()) {}

  int fd() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      const ssize_t read = pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (read >= 0) {
        got = static_cast<std::size_t>(read);
        return Status::Ok();
      }
      if (errno != EINTR) return Failed(FailureCause::Unreadable, "cannot read the file", errno);
    }
  }

  Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) override {
    done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote =
          pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return Failed(WriteCause(errno), "cannot write the file", errno);
      }
      done += static_cast<std::size_t>(wrote);
    }
    return Status::Ok();
  }

  Status Resize(std::uint64_t size) override {
    if (ftruncate(fd_, static_cast<off_t>(size)) == 0) return Status::Ok();
    return Failed(WriteCause(errno), "cannot set the length of the file", errno);
  }

  Status Flush() override {
    if (fsync(fd_) == 0) return Status::Ok();
    return Failed(WriteCause(errno), "cannot flush the file", errno);
  }

  Status Close() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) == 0) return Status::Ok();
    return Failed(WriteCause(errno), "cannot close the file", errno);
  }

 private:
  int fd_;
};

// A folder's entries made durable: a rename or a new name survives a crash
// only once the folder itself is flushed.
Status FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(FailureCause::Other, "cannot open the folder to flush it", errno);
  const int flushed = fsync(fd);
  const int error = errno;
  close(fd);
  if (flushed != 0 && error != EINVAL)
    return Failed(WriteCause(error), "cannot flush the folder", error);
  return Status::Ok();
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
Status ResolveLinks(std::string path, std::string& target) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return Status::Ok();
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return Failed(FailureCause::Other, "cannot read the link", errno);
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return Status::Failed(FailureCause::Other, "too many levels of links");
}

Status TargetOf(const std::string& path, std::string& target) {
  return ResolveLinks(WithFileLetterCase(FromProgramPath(path)), target);
}

// Takes the lock that marks a file of ours as in use by a running save.
bool LockNow(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

constexpr auto kExactCase = temp_name::LetterCase::Exact;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

files::FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A file of ours opened as itself: only a regular file, never through a
// link, never waiting on a FIFO or a device. Empty when the name holds
// anything else, or nothing (error tells which).
FdFile OpenPlainFile(const std::string& path, int access, int& error) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) {
    error = errno;
    return FdFile(-1);
  }
  error = 0;
  if (!S_ISREG(named.st_mode)) return FdFile(-1);
  FdFile file(open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat held {};
  if (file.fd() < 0) {
    error = errno;
    return file;
  }
  if (fstat(file.fd(), &held) != 0 || !S_ISREG(held.st_mode) || !SameFile(held, named))
    return FdFile(-1);
  return file;
}

// After its lock is taken: still the file under the name, not one unlinked
// meanwhile or put in its place since.
bool StillUnderItsName(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
         SameFile(held, named);
}

// Temporary files of ours beside the file (a save's, or a rollback copy's
// while it is made) that no running save holds (each save locks its own):
// those a crash left behind. Only regular files under our exact names.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const temp_name::Kind kind = temp_name::KindOf(name, entry->d_name, kExactCase);
    if (kind != temp_name::Kind::Temporary && kind != temp_name::Kind::RollbackStaging) continue;
    const std::string path = folder + "/" + entry->d_name;
    int error = 0;
    FdFile file = OpenPlainFile(path, O_RDONLY, error);
    if (file.fd() < 0 || !LockNow(file.fd())) continue;
    if (StillUnderItsName(file.fd(), path)) unlink(path.c_str());
  }
  closedir(dir);
}

// A new file of ours that must not replace anything: O_EXCL, no link followed.
int CreateNew(const std::string& path, mode_t mode) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// "<name>.rozazidi-saved-<date>-<time>" beside, or with "-2", "-3"... when a
// copy was kept in the same second; path gets its full path.
int CreateKeptCopy(const std::string& folder, const std::string& name, mode_t mode,
                   std::string& path) {
  const std::string saved = temp_name::Saved(name, std::time(nullptr));
  int fd = -1;
  for (int attempt = 1; attempt < 100 && fd < 0; ++attempt) {
    path = folder + "/" + saved + (attempt > 1 ? "-" + std::to_string(attempt) : "");
    fd = CreateNew(path, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// The folder of the program's own in this user's state folder, where the
// rollback copy of a file whose folder refuses new files is kept; made when
// `make` is set. Empty when there is none.
std::string UserStateFolder(bool make) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  const std::string folder = base + "/rozaZIDI";
  if (make) {
    for (const std::string& step : {base.substr(0, base.rfind('/')), base, folder}) {
      if (!step.empty()) mkdir(step.c_str(), 0700);
    }
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
    return {};
  return folder;
}

// The name a file's rollback copy takes in that folder: the file's name and
// the checksum of its full path.
std::string UserStateName(const std::string& target) {
  return NameOf(target) + "." + hex::Digits(files::Checksum(target), 16);
}

class PosixRollbackSlot : public files::RollbackSlot {
 public:
  // The copy is "<name>.rozazidi-rollback" in folder.
  PosixRollbackSlot(std::string folder, const std::string& name, mode_t fileMode)
      : folder_(std::move(folder)), base_(name), name_(temp_name::Rollback(name)),
        mode_(fileMode & 0666) {}

  Status Create(std::unique_ptr<OpenFile>& copy) override {
    // Made and locked under a name of its own first, and given the rollback
    // name only then (never over another), so that no recovery can take it
    // for a leftover before it is locked.
    std::random_device seed;
    const std::string made = folder_ + "/" + temp_name::MakeRollbackStaging(base_, seed());
    const int fd = CreateNew(made, 0600);
    if (fd < 0)
      return Failed(CreateCause(errno), "cannot make a rollback copy beside the file", errno);
    auto file = std::make_unique<FdFile>(fd);
    static_cast<void>(LockNow(fd));  // made just now under a random name: nobody else has it
    // Readable by whoever may read the file, so that whoever starts the
    // program next can put it back.
    fchmod(fd, mode_);
    const std::string path = folder_ + "/" + name_;
    int named = link(made.c_str(), path.c_str());
    if (named != 0 && errno != EEXIST) {
      named = renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    }
    const int error = errno;
    unlink(made.c_str());
    if (named != 0) {
      if (error == EEXIST) return Taken(path);
      return Failed(CreateCause(error), "cannot name the rollback copy beside the file", error);
    }
    Status durable = FlushFolder(folder_);
    if (!durable.ok()) {
      unlink(path.c_str());
      return durable;
    }
    copy = std::move(file);
    return Status::Ok();
  }

  Status Remove(std::unique_ptr<OpenFile>& copy) override {
    const std::string path = folder_ + "/" + name_;
    Status removed = unlink(path.c_str()) == 0
                         ? FlushFolder(folder_)
                         : Failed(FailureCause::Other, "cannot remove the rollback copy", errno);
    copy.reset();
    return removed;
  }

  std::string_view name() const override { return name_; }

 private:
  // The rollback name is taken: by another save under way (it holds its
  // copy's lock), or by something that is not a copy of ours.
  static Status Taken(const std::string& path) {
    int error = 0;
    FdFile other = OpenPlainFile(path, O_RDONLY, error);
    if (other.fd() >= 0 && !LockNow(other.fd()))
      return Status::Failed(FailureCause::InUse, "another save of the file is under way");
    return Status::Failed(FailureCause::NameTaken,
                          "something that is not a file of ours has the name the save needs",
                          path);
  }

  std::string folder_;
  std::string base_;
  std::string name_;
  mode_t mode_;
};

Status RewriteWhereItIs(const std::string& target, const struct stat& old,
                        const ContentSource& contents) {
  FdFile file(open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return Failed(WriteCause(errno), "cannot open the file for writing", errno);
  struct stat opened {};
  if (fstat(file.fd(), &opened) != 0 || !S_ISREG(opened.st_mode))
    return Status::Failed(FailureCause::Other, "the path is not an ordinary file");
  PosixRollbackSlot beside(FolderOf(target), NameOf(target), old.st_mode);
  Status rewritten = files::RewriteInPlace(file, IdentityOf(opened), beside, contents);
  if (rewritten.cause != FailureCause::FolderRefusesNewFiles) return rewritten;
  // A folder that lets the file be written but takes no new file: the copy
  // goes to this user's own folder, where the next start looks for it too.
  const std::string own = UserStateFolder(true);
  if (own.empty()) return rewritten;
  PosixRollbackSlot inOwnFolder(own, UserStateName(target), old.st_mode);
  return files::RewriteInPlace(file, IdentityOf(opened), inOwnFolder, contents);
}

// The owner, group, mode and extended attributes (POSIX ACLs among them) of
// the old file given to the new one; allKept is false where this user may not.
Status CopyProperties(const std::string& from, const struct stat& old, int to, bool& allKept) {
  allKept = true;
  if (fchown(to, old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM) return Failed(FailureCause::Other, "cannot keep the owner", errno);
    fchown(to, static_cast<uid_t>(-1), old.st_gid);  // a group of this user's may still be given
    struct stat now {};
    if (fstat(to, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid)
      allKept = false;
  }
  if (fchmod(to, old.st_mode & 07777) != 0)
    return Failed(FailureCause::Other, "cannot keep the permissions", errno);

  ssize_t size = listxattr(from.c_str(), nullptr, 0);
  if (size < 0) {
    if (errno != ENOTSUP) allKept = false;
    return Status::Ok();
  }
  std::vector<char> names(static_cast<std::size_t>(size));
  size = listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) {
    allKept = false;
    return Status::Ok();
  }
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* attribute = names.data() + at;
    at += std::strlen(attribute) + 1;
    const ssize_t length = getxattr(from.c_str(), attribute, nullptr, 0);
    std::vector<char> value(length > 0 ? static_cast<std::size_t>(length) : 0);
    if (length < 0 || getxattr(from.c_str(), attribute, value.data(), value.size()) != length ||
        fsetxattr(to, attribute, value.data(), value.size(), 0) != 0) {
      allKept = false;
    }
  }
  return Status::Ok();
}

mode_t ModeOfNewFiles() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

FileVersion VersionOf(const struct stat& info) {
  FileVersion version;
  version.volume = static_cast<std::uint64_t>(info.st_dev);
  version.id = static_cast<std::uint64_t>(info.st_ino);
  version.size = static_cast<std::uint64_t>(info.st_size);
  version.lastWrite =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return version;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path) {
  FileRead result;
  const std::string name = WithFileLetterCase(FromProgramPath(path));
  // Never blocking: a FIFO under the name is refused below, not waited on.
  FdFile file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      struct stat folder {};
      result.folderFound = stat(FolderOf(name).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
      return result;
    }
    result.status = Failed(FailureCause::Unreadable, "cannot open the file", errno);
    return result;
  }
  result.found = true;
  struct stat info {};
  if (fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status =
        Status::Failed(FailureCause::Unreadable,
                       S_ISDIR(info.st_mode) ? "the path is a folder" : "the path is not a file");
    return result;
  }
  // Taken before the bytes: a write while they are read makes the version stale.
  result.version = VersionOf(info);
  // Read straight into the result, then on in case the file grew meanwhile.
  std::size_t filled = 0;
  result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    if (filled == result.bytes.size()) result.bytes.resize(filled * 2 + 65536);
    std::size_t got = 0;
    Status read =
        file.ReadAt(filled, result.bytes.data() + filled, result.bytes.size() - filled, got);
    if (!read.ok()) {
      result.status = read;
      result.bytes.clear();
      return result;
    }
    if (got == 0) break;
    filled += got;
  }
  result.bytes.resize(filled);
  return result;
}

namespace {

// Recovery's view of the file and of one rollback copy of it.
class PosixRecoverySite : public files::RecoverySite {
 public:
  PosixRecoverySite(std::string target, std::string folder, std::string name, mode_t copyMode)
      : target_(std::move(target)), folder_(std::move(folder)), name_(std::move(name)),
        mode_(copyMode & 0666) {}

  Status OpenTarget(std::unique_ptr<OpenFile>& target, files::FileIdentity& identity,
                    bool& found) override {
    int error = 0;
    FdFile file = OpenPlainFile(target_, O_RDWR, error);
    found = file.fd() >= 0;
    if (!found) {
      if (error == 0 || error == ENOENT || error == ENOTDIR) return Status::Ok();
      return Failed(WriteCause(error), "cannot open the file", error);
    }
    struct stat info {};
    fstat(file.fd(), &info);
    identity = IdentityOf(info);
    target = std::make_unique<FdFile>(file.Release());
    return Status::Ok();
  }

  Status RemoveCopy() override {
    if (unlink(CopyPath().c_str()) != 0) {
      return Failed(FailureCause::Other, "cannot remove the rollback copy of an interrupted save",
                    errno);
    }
    return FlushFolder(folder_);
  }

  Status KeepVisibly(std::string_view bytes, std::string& path) override {
    FdFile kept(CreateKeptCopy(folder_, name_, mode_, path));
    if (kept.fd() < 0)
      return Failed(CreateCause(errno), "cannot keep the old contents beside the file", errno);
    std::size_t done = 0;
    Status wrote = kept.WriteAt(0, bytes, done);
    if (wrote.ok()) wrote = kept.Flush();
    if (wrote.ok()) wrote = FlushFolder(folder_);
    if (!wrote.ok()) unlink(path.c_str());
    return wrote;
  }

  std::string CopyPath() const override { return folder_ + "/" + temp_name::Rollback(name_); }

 private:
  std::string target_;
  std::string folder_;
  std::string name_;
  mode_t mode_;
};

// Undoes a save of the file at target that a crash cut short, from the
// rollback copy "<name>.rozazidi-rollback" in folder, if there is one of ours.
Status RecoverFrom(const std::string& target, const std::string& folder, const std::string& name,
                   std::vector<std::string>& kept) {
  const std::string rollback = folder + "/" + temp_name::Rollback(name);
  int error = 0;
  FdFile copy = OpenPlainFile(rollback, O_RDONLY, error);
  if (copy.fd() < 0) {
    // Nothing there, or something not ours (a folder, a link, a FIFO): left alone.
    if (error == 0 || error == ENOENT || error == ENOTDIR || error == ELOOP) return Status::Ok();
    return Status::Failed(FailureCause::RollbackUnreadable,
                          Reason("cannot open the rollback copy of an interrupted save", error),
                          rollback);
  }
  // The lock, then a check that the locked file is still the one under the
  // name: a save may have taken the name between the open and the lock.
  if (!LockNow(copy.fd()) || !StillUnderItsName(copy.fd(), rollback)) {
    return Status::Failed(FailureCause::InUse, "another save of the file is under way", rollback);
  }
  struct stat info {};
  fstat(copy.fd(), &info);
  PosixRecoverySite site(target, folder, name, info.st_mode);
  Status recovered = files::RecoverFromRollback(copy, site, kept);
  if (!recovered.ok() && recovered.cause != FailureCause::RollbackUnreadable)
    recovered.detail = "an interrupted save could not be undone: " + recovered.detail;
  return recovered;
}

// Backups of ours (the old file of a swap): back under the name while it is
// empty; deleted when the file under the name holds the same bytes; else kept
// under a visible name, for they may be the only copy of the old file.
Status SettleBackups(const std::string& target, std::vector<std::string>& kept) {
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return Status::Ok();
  std::vector<std::string> backups;
  while (const dirent* entry = readdir(dir)) {
    if (temp_name::KindOf(name, entry->d_name, kExactCase) == temp_name::Kind::Backup)
      backups.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  Status result;
  for (const std::string& path : backups) {
    int error = 0;
    FdFile backup = OpenPlainFile(path, O_RDONLY, error);
    if (backup.fd() < 0 || !LockNow(backup.fd()) || !StillUnderItsName(backup.fd(), path))
      continue;
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      result = FlushFolder(folder);
      continue;
    }
    std::string old;
    std::string now;
    FdFile file = OpenPlainFile(target, O_RDONLY, error);
    if (file.fd() >= 0 && files::ReadAll(backup, old).ok() && files::ReadAll(file, now).ok() &&
        old == now) {
      unlink(path.c_str());
      continue;
    }
    std::string keptPath;
    FdFile placeholder(CreateKeptCopy(folder, name, 0600, keptPath));
    if (placeholder.fd() < 0 || rename(path.c_str(), keptPath.c_str()) != 0) {
      if (placeholder.fd() >= 0) unlink(keptPath.c_str());
      result = Failed(FailureCause::Other, "cannot keep the old file of an interrupted save",
                      errno);
      continue;
    }
    kept.push_back(keptPath);
    result = FlushFolder(folder);
  }
  return result;
}

// Undoes what a crash left of a save: backups first, then the rollback copy
// beside the file and the one in this user's own folder.
Status Recover(const std::string& target, std::vector<std::string>& kept) {
  Status recovered = SettleBackups(target, kept);
  if (recovered.ok()) recovered = RecoverFrom(target, FolderOf(target), NameOf(target), kept);
  const std::string own = UserStateFolder(false);
  if (recovered.ok() && !own.empty())
    recovered = RecoverFrom(target, own, UserStateName(target), kept);
  return recovered;
}

// What a save must find under the name before it replaces it: the version it
// read, or no file. A save without one replaces whatever is there.
struct Expected {
  bool found = false;
  FileVersion version;
};

// Whether the file under the name is still the one that was read.
Status StillAsRead(const std::string& target, const Expected* expected) {
  if (expected == nullptr) return Status::Ok();
  struct stat now {};
  const bool there = stat(target.c_str(), &now) == 0;
  if (!there && errno != ENOENT && errno != ENOTDIR)
    return Failed(FailureCause::Other, "cannot reach the file", errno);
  if (there == expected->found && (!there || VersionOf(now) == expected->version))
    return Status::Ok();
  return Status::Failed(FailureCause::ChangedMeanwhile,
                        !there            ? "another program removed the file"
                        : expected->found ? "another program replaced or changed the file"
                                          : "another program made the file");
}

// Gives the new file the name, never over a file that has appeared there
// since the check: a second name first (or a rename that refuses to replace),
// then the temporary name goes. -1 with errno set when it fails.
int NameNewFile(const std::string& temp, const std::string& target) {
  if (link(temp.c_str(), target.c_str()) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  if (errno == EEXIST) return -1;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system that has neither: the check just made is all there is.
  struct stat there {};
  if (lstat(target.c_str(), &there) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(temp.c_str(), target.c_str());
}

// The version now under the name, after an in-place rewrite.
void VersionAfterRewrite(const std::string& target, FileVersion* written) {
  struct stat now {};
  if (written != nullptr && stat(target.c_str(), &now) == 0) *written = VersionOf(now);
}

Status RewriteReadFile(const std::string& target, const struct stat& old,
                       const ContentSource& contents, const Expected* expected,
                       FileVersion* written) {
  Status rewritten = StillAsRead(target, expected);
  if (rewritten.ok()) rewritten = RewriteWhereItIs(target, old, contents);
  if (rewritten.ok()) VersionAfterRewrite(target, written);
  return rewritten;
}

// One save, once a save cut short is undone; the caller then clears what
// earlier crashes left. With `expected`, only over the file that was read.
Status Save(const std::string& target, const ContentSource& contents, const Expected* expected,
            Patience& patience, FileVersion* written) {
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed) {
    if (S_ISDIR(old.st_mode)) return Status::Failed(FailureCause::Other, "the path is a folder");
    if (!S_ISREG(old.st_mode))
      return Status::Failed(FailureCause::Other, "the path is not an ordinary file");
    // Renaming over a file needs only the folder's permission; a file that is
    // read-only (or immutable) must stay as it is all the same.
    if ((old.st_mode & 0222) == 0)
      return Status::Failed(FailureCause::ReadOnly, "the file is read-only");
    if (access(target.c_str(), W_OK) != 0)
      return Failed(WriteCause(errno), "the file cannot be written by this user", errno);
  } else if (errno == ENOTDIR) {
    return Failed(FailureCause::FolderMissing, "cannot reach the file", errno);
  } else if (errno != ENOENT) {
    return Failed(FailureCause::Other, "cannot reach the file", errno);
  }
  // Nothing is written for a file that is no longer the one read.
  Status same = StillAsRead(target, expected);
  if (!same.ok()) return same;

  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  // Other names of the file must see the new contents too.
  if (existed && old.st_nlink > 1) return RewriteReadFile(target, old, contents, expected, written);

  std::random_device seed;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "/" + temp_name::Make(name, seed());
    // Private to this user until it has the old file's mode.
    fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const FailureCause cause = CreateCause(errno);
    // The file itself may still be writable (write access to it, not to its folder).
    if (existed && cause == FailureCause::FolderRefusesNewFiles)
      return RewriteReadFile(target, old, contents, expected, written);
    return Failed(cause, "cannot create a file in the folder", errno);
  }
  FdFile file(fd);
  LockNow(fd);
  auto fail = [&](Status failure) {
    unlink(temp.c_str());
    return failure;
  };

  std::uint64_t length = 0;
  Status wrote = files::WritePieces(file, contents, length);
  if (!wrote.ok()) return fail(wrote);
  if (existed) {
    bool allKept = true;
    Status copied = CopyProperties(target, old, fd, allKept);
    if (!copied.ok()) return fail(copied);
    // What a new file cannot be given stays with the old one, rewritten.
    if (!allKept) {
      unlink(temp.c_str());
      return RewriteReadFile(target, old, contents, expected, written);
    }
  } else if (fchmod(fd, ModeOfNewFiles()) != 0) {
    return fail(Failed(FailureCause::Other, "cannot set the permissions", errno));
  }
  Status flushed = file.Flush();
  if (!flushed.ok()) return fail(flushed);

  // Checked again right before each try: the window left is the time between
  // this stat and the rename.
  int renamed = -1;
  int error = 0;
  do {
    same = StillAsRead(target, expected);
    if (!same.ok()) return fail(same);
    renamed = existed ? rename(temp.c_str(), target.c_str()) : NameNewFile(temp, target);
    error = renamed == 0 ? 0 : errno;
  } while (renamed != 0 && error == EBUSY && patience.Wait());
  if (renamed != 0) {
    unlink(temp.c_str());
    if (!existed && error == EEXIST)
      return Status::Failed(FailureCause::ChangedMeanwhile, "another program made the file");
    // A folder that lets this user make files but not replace another's
    // (the sticky bit): the file itself may still be written.
    if (existed && (error == EACCES || error == EPERM))
      return RewriteReadFile(target, old, contents, expected, written);
    return Failed(error == EBUSY ? FailureCause::InUse : WriteCause(error),
                  "cannot replace the file", error);
  }
  struct stat now {};
  if (written != nullptr && fstat(fd, &now) == 0) *written = VersionOf(now);
  Status durable = FlushFolder(folder);
  const Status closed = file.Close();
  if (durable.ok()) durable = closed;
  if (!durable.ok()) durable.detail = "the file is replaced, but " + durable.detail;
  return durable;
}

}  // namespace

Status RecoverInterruptedSave(const std::string& path, std::vector<std::string>& keptCopies) {
  std::string target;
  if (!TargetOf(path, target).ok()) return Status::Ok();  // the save will say what is wrong
  return Recover(target, keptCopies);
}

Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents) {
  FileTurn turn;
  std::string target;
  Status saved = FileTurn::Take(path, turn);
  if (saved.ok()) saved = TargetOf(path, target);
  // Kept visibly beside the file, and not named to anyone: a save whose user
  // must be told goes through ProfileFile::Update, which hands them back.
  std::vector<std::string> kept;
  if (saved.ok()) saved = Recover(target, kept);
  Patience patience;
  if (saved.ok()) saved = Save(target, contents, nullptr, patience, nullptr);
  if (saved.ok()) RemoveLeftovers(FolderOf(target), NameOf(target));
  return saved;
}

Status ReplaceReadFile(const FileTurn& /*held by the caller*/, const std::string& path,
                       const FileRead& read, const ContentSource& contents, Patience& patience,
                       FileVersion& written) {
  if (!read.status.ok()) return read.status;
  std::string target;
  Status saved = TargetOf(path, target);
  const Expected expected{read.found, read.version};
  if (saved.ok()) saved = Save(target, contents, &expected, patience, &written);
  if (saved.ok()) RemoveLeftovers(FolderOf(target), NameOf(target));
  return saved;
}

namespace {

// The lock of a turn: flock on the file's folder, which a swap leaves as it is.
class FolderLock : public FileTurn::Lock {
 public:
  explicit FolderLock(int fd) : fd_(fd) {}
  ~FolderLock() override { close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

Status FileTurn::Take(const std::string& path, FileTurn& turn, int waitMilliseconds) {
  turn.lock_.reset();
  std::string target;
  if (!TargetOf(path, target).ok()) return Status::Ok();  // the read or save will say why
  // No folder to lock is no file to read or save; one this user may not list
  // (execute permission only) cannot be locked, and goes without.
  const int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::Ok();
  auto lock = std::make_unique<FolderLock>(fd);
  std::optional<TurnWait> waiting;  // from the first refusal on
  constexpr int kStepMilliseconds = 5;
  for (int waited = 0;; waited += kStepMilliseconds) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      turn.lock_ = std::move(lock);
      return Status::Ok();
    }
    if (errno == EINTR) continue;
    // A file system without locks (ENOLCK): nothing to take turns with.
    if (errno != EWOULDBLOCK) return Status::Ok();
    if (waited >= waitMilliseconds) break;
    if (!waiting) waiting.emplace();
    SleepMilliseconds(kStepMilliseconds);
  }
  return Status::Failed(FailureCause::InUse, "another copy of the program keeps saving the file");
}

}  // namespace platform
