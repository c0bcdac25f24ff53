// The file primitives (FileSystem.h) with POSIX calls; the procedure that uses
// them is SaveProcedure.cpp. And this copy's turn at a file.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/PosixPath.h"
#include "platform/files/TempFileName.h"
#include "platform/files/TurnWaits.h"

namespace platform {

namespace {

using namespace posix_path;
using files::Access;
using files::Looked;
using files::OpenFile;
using files::PlainFile;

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

FileVersion VersionOf(const struct stat& info) {
  FileVersion version;
  version.volume = static_cast<std::uint64_t>(info.st_dev);
  version.id = static_cast<std::uint64_t>(info.st_ino);
  version.size = static_cast<std::uint64_t>(info.st_size);
  version.lastWrite =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  version.changeTime =
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return version;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock that marks a file of ours as in use by a running save.
bool LockNow(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// After its lock is taken: still the file under the name, not one unlinked
// meanwhile or put in its place since.
bool StillUnderItsName(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
         SameFile(held, named);
}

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

// An open descriptor and the name it was opened by, closed with the object.
// Whether no other program has the open file open for writing: the system
// grants a read lease only then, and from then until the descriptor closes
// an open for writing breaks the lease (and waits for its end) instead of
// going unseen. The break is told by SIGURG, which does nothing unless a
// program asks for it (SIGIO, the default, would end this one). Unknown
// where no lease is granted to this user (a file of another owner, a file
// system without leases).
enum class Writers { None, Some, Unknown };
Writers LeaseAgainstWriters(int fd) {
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) return Writers::Unknown;
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Writers::None;
  return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

// Whether the lease still stands: no open for writing came since.
bool LeaseStands(int fd) { return fcntl(fd, F_GETLEASE) == F_RDLCK; }

// Gives the lease up, so that an open it holds up goes on.
void GiveUpLease(int fd) { fcntl(fd, F_SETLEASE, F_UNLCK); }

class FdFile : public PlainFile {
 public:
  FdFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FdFile() override {
    if (fd_ >= 0) close(fd_);
  }
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool leased = false;  // a lease against writers (opened Held, or by OthersWriting)
  void Renamed(std::string path) { path_ = std::move(path); }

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

  Status Version(FileVersion& version) override {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return Failed(FailureCause::Other, "cannot look at the file", errno);
    version = VersionOf(info);
    return Status::Ok();
  }

  Status Owner(std::string& owner) override {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return Failed(FailureCause::Other, "cannot look at the file", errno);
    owner = std::to_string(info.st_uid);
    return Status::Ok();
  }

  // Only while the name still holds this very file: never another put there since.
  Status Delete() override {
    if (fd_ >= 0 && !StillUnderItsName(fd_, path_))
      return Status::Failed(FailureCause::Other, "the file is no longer under its name");
    if (unlink(path_.c_str()) != 0)
      return Failed(FailureCause::Other, "cannot remove the file", errno);
    return Status::Ok();
  }

  Status RenameTo(const std::string& to) override {
    if (fd_ >= 0 && !StillUnderItsName(fd_, path_))
      return Status::Failed(FailureCause::Other, "the file is no longer under its name");
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system without the flag: a second name, then the first goes.
      if ((errno != EINVAL && errno != ENOSYS) || link(path_.c_str(), to.c_str()) != 0)
        return Failed(errno == EEXIST ? FailureCause::NameTaken : FailureCause::Other,
                      "cannot rename the file", errno);
      unlink(path_.c_str());
    }
    path_ = to;
    return Status::Ok();
  }

  Status Close() override {
    if (fd_ < 0) return Status::Ok();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) == 0) return Status::Ok();
    return Failed(WriteCause(errno), "cannot close the file", errno);
  }

 private:
  int fd_;
  std::string path_;
};

constexpr auto kExactCase = temp_name::LetterCase::Exact;

// A plain file opened as itself: only a regular file, never through a link,
// never waiting on a FIFO or a device. Empty when the name holds anything
// else, or nothing (error tells which).
std::unique_ptr<FdFile> OpenPlainFile(const std::string& path, int access, int& error) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  if (!S_ISREG(named.st_mode)) return nullptr;
  const int fd = open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  auto file = std::make_unique<FdFile>(fd, path);
  struct stat held {};
  if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || !SameFile(held, named)) return nullptr;
  return file;
}

// A new file that must not replace anything: O_EXCL, no link followed.
int CreateNew(const std::string& path, mode_t mode) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
    auto file = std::make_unique<FdFile>(fd, folder_ + "/" + name_);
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
    std::unique_ptr<FdFile> other = OpenPlainFile(path, O_RDONLY, error);
    if (other && !LockNow(other->fd()))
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

class PosixFileSystem : public files::FileSystem {
 public:
  Status Resolve(const std::string& programPath, std::string& path) override {
    return TargetOf(programPath, path);
  }
  std::string FolderOf(const std::string& path) override { return posix_path::FolderOf(path); }
  std::string NameOf(const std::string& path) override { return posix_path::NameOf(path); }
  std::string Join(const std::string& folder, const std::string& name) override {
    return folder + "/" + name;
  }

  Status Look(const std::string& path, Looked& looked) override {
    looked = {};
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) {
        struct stat folder {};
        if (stat(FolderOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
          return Status::Ok();
        return Failed(FailureCause::FolderMissing, "cannot reach the file", ENOENT);
      }
      if (errno == ENOTDIR) return Failed(FailureCause::FolderMissing, "cannot reach the file", errno);
      return Failed(FailureCause::Other, "cannot reach the file", errno);
    }
    looked.kind = S_ISREG(info.st_mode)   ? Looked::Kind::Plain
                  : S_ISDIR(info.st_mode) ? Looked::Kind::Folder
                                          : Looked::Kind::Other;
    looked.version = VersionOf(info);
    looked.links = static_cast<std::uint32_t>(info.st_nlink);
    looked.readOnly = (info.st_mode & 0222) == 0;
    looked.mode = info.st_mode & 07777;
    return Status::Ok();
  }

  Status MayWrite(const std::string& path) override {
    if (access(path.c_str(), W_OK) == 0) return Status::Ok();
    // Gone since it was looked at: not a matter of this user's rights.
    if (errno == ENOENT)
      return Status::Failed(FailureCause::ChangedMeanwhile, "another program removed the file");
    return Failed(WriteCause(errno), "the file cannot be written by this user", errno);
  }

  Status Open(const std::string& path, Access how, std::unique_ptr<PlainFile>& file,
              bool& found) override {
    file.reset();
    found = false;
      const bool reads = how == Access::Read || how == Access::Held;
    int error = 0;
    std::unique_ptr<FdFile> opened =
        OpenPlainFile(path, reads || how == Access::Ours ? O_RDONLY : O_RDWR, error);
    if (!opened) {
      if (error == 0 || error == ENOENT || error == ENOTDIR || error == ELOOP) return Status::Ok();
      return Failed(reads ? FailureCause::Unreadable : WriteCause(error), "cannot open the file",
                    error);
    }
    // The lock, then a check that the locked file is still the one under the
    // name: a save may have taken the name between the open and the lock.
    if (how == Access::Ours && (!LockNow(opened->fd()) || !StillUnderItsName(opened->fd(), path)))
      return Status::Failed(FailureCause::InUse, "another save of the file holds it");
    if (how == Access::Held) {
      const Writers writers = LeaseAgainstWriters(opened->fd());
      if (writers == Writers::Some)
        return Status::Failed(FailureCause::InUse, "another program is writing the file");
      opened->leased = writers == Writers::None;
    }
    found = true;
    file = std::move(opened);
    return Status::Ok();
  }

  Status CreateNew(const std::string& path, std::unique_ptr<PlainFile>& file,
                   bool& exists) override {
    file.reset();
    // Private to this user until it has the old file's mode.
    const int fd = platform::CreateNew(path, 0600);
    exists = fd < 0 && errno == EEXIST;
    if (exists) return Status::Ok();
    if (fd < 0) return Failed(CreateCause(errno), "cannot make a file in the folder", errno);
    static_cast<void>(LockNow(fd));  // made just now: nobody else has it
    file = std::make_unique<FdFile>(fd, path);
    return Status::Ok();
  }

  Status GiveProperties(const std::string& from, const Looked& /*old*/, PlainFile& to,
                        bool& allKept) override {
    struct stat old {};
    if (stat(from.c_str(), &old) != 0)
      return Failed(FailureCause::Other, "cannot look at the file", errno);
    return CopyProperties(from, old, static_cast<FdFile&>(to).fd(), allKept);
  }

  Status GiveNewFileProperties(PlainFile& to) override {
    if (fchmod(static_cast<FdFile&>(to).fd(), ModeOfNewFiles()) == 0) return Status::Ok();
    return Failed(FailureCause::Other, "cannot set the permissions", errno);
  }

  bool ExchangesNames() override { return true; }

  bool OthersWriting(PlainFile& file) override {
    auto& held = static_cast<FdFile&>(file);
    const Writers writers = LeaseAgainstWriters(held.fd());
    held.leased = writers == Writers::None;
    return writers == Writers::Some;
  }

  Since OpenedForWritingSince(PlainFile& file) override {
    auto& held = static_cast<FdFile&>(file);
    if (!held.leased) return Since::Unknown;
    if (LeaseStands(held.fd())) return Since::None;
    GiveUpLease(held.fd());
    held.leased = false;
    return Since::Some;
  }

  bool StillUnder(PlainFile& file, const std::string& path) override {
    return StillUnderItsName(static_cast<FdFile&>(file).fd(), path);
  }

  // renameat2's exchange; a rename where the file system has none.
  Status Exchange(PlainFile& made, const std::string& from, const std::string& to,
                  bool& exchanged, bool& again) override {
    exchanged = false;
    again = false;
    auto& file = static_cast<FdFile&>(made);
    int swapped = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
    exchanged = swapped == 0;
    if (swapped != 0 && (errno == EINVAL || errno == ENOSYS))
      swapped = rename(from.c_str(), to.c_str());
    if (swapped == 0) {
      file.Renamed(to);
      return Status::Ok();
    }
    const int error = errno;
    again = error == EBUSY;
    // The sticky bit: a folder that lets this user make files but not replace
    // another's; the file itself may still be written.
    if (error == EACCES || error == EPERM)
      return Failed(FailureCause::FolderRefusesNewFiles, "cannot replace the file", error);
    return Failed(error == EBUSY ? FailureCause::InUse : WriteCause(error),
                  "cannot replace the file", error);
  }

  // A second name first (or a rename that refuses to replace), then the made
  // name goes: never over a file that has appeared since the check.
  Status NameNew(PlainFile& made, const std::string& madePath, const std::string& path,
                 bool& again) override {
    again = false;
    int named = link(madePath.c_str(), path.c_str());
    if (named == 0) {
      unlink(madePath.c_str());
    } else if (errno != EEXIST) {
      named = renameat2(AT_FDCWD, madePath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
      if (named != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that has neither: the check just made is all there is.
        struct stat there {};
        if (lstat(path.c_str(), &there) == 0) {
          errno = EEXIST;
        } else {
          named = rename(madePath.c_str(), path.c_str());
        }
      }
    }
    if (named == 0) {
      static_cast<FdFile&>(made).Renamed(path);
      return Status::Ok();
    }
    const int error = errno;
    if (error == EEXIST)
      return Status::Failed(FailureCause::ChangedMeanwhile, "another program made the file");
    again = error == EBUSY;
    return Failed(CreateCause(error), "cannot put the new file in place", error);
  }

  Status VersionUnderName(PlainFile& made, const std::string& /*path*/,
                          FileVersion& version) override {
    return made.Version(version);
  }

  Status FlushFolder(const std::string& folder) override { return platform::FlushFolder(folder); }

  std::vector<std::pair<temp_name::Kind, std::string>> OursIn(const std::string& folder,
                                                              const std::string& name) override {
    std::vector<std::pair<temp_name::Kind, std::string>> ours;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return ours;
    while (const dirent* entry = readdir(dir)) {
      const temp_name::Kind kind = temp_name::KindOf(name, entry->d_name, kExactCase);
      if (kind != temp_name::Kind::None) ours.emplace_back(kind, folder + "/" + entry->d_name);
    }
    closedir(dir);
    return ours;
  }

  std::string CurrentUser() override { return std::to_string(geteuid()); }

  std::string UserStateFolder(bool make) override { return platform::UserStateFolder(make); }

  void RemoveIfEmpty(const std::string& folder) override { rmdir(folder.c_str()); }

  std::unique_ptr<files::RollbackSlot> Slot(const std::string& folder, const std::string& name,
                                            const Looked& file) override {
    return std::make_unique<PosixRollbackSlot>(folder, name, static_cast<mode_t>(file.mode));
  }
};

}  // namespace

files::FileSystem& files::FileSystem::System() {
  static PosixFileSystem system;
  return system;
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
