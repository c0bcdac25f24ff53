// The little the in-place rewrite needs of an open file and of the rollback
// copy beside it; each platform's file store provides them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/status/Failure.h"

namespace platform::files {

// Which file an open file is, whatever its name: the volume's serial number
// and the file's id on Windows, device and inode on POSIX.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.file == b.file;
}
inline bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }

class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Up to size bytes from offset; got is 0 at the end of the file.
  virtual Status ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) = 0;
  // done counts the bytes written, also when the write fails part way.
  virtual Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) = 0;
  virtual Status Resize(std::uint64_t size) = 0;
  virtual Status Flush() = 0;  // the bytes on the disk
};

// Writes the pieces of a source into the file from its start; written counts
// the bytes that went in, also when a write fails part way.
Status WritePieces(OpenFile& file, const ContentSource& contents, std::uint64_t& written);

// Every byte of the file, from its start to its end.
Status ReadAll(OpenFile& file, std::string& bytes);

// The one rollback copy of a file, beside it under a name of ours. While it is
// open it is locked, so that no other copy of the program takes it for one a
// crash left behind.
class RollbackSlot {
 public:
  virtual ~RollbackSlot() = default;
  virtual Status Create(std::unique_ptr<OpenFile>& copy) = 0;
  // Closes and deletes the copy, for good (on disk).
  virtual Status Remove(std::unique_ptr<OpenFile>& copy) = 0;
  virtual std::string_view name() const = 0;
};

}  // namespace platform::files
