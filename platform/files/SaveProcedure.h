// The save and its recovery over any set of file primitives: what the public
// functions of FileStore.h do with the system's own (FileSystem::System()),
// and what tests run over a set that fails where they say.
#pragma once

#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/FileSystem.h"

namespace platform::files {

FileRead ReadWholeFileWith(FileSystem& fs, const std::string& path);

Status ReplaceFileAtomicallyWith(FileSystem& fs, const std::string& path,
                                 const ContentSource& contents);

// keptCopies gains the full path of every copy the save kept visibly.
Status ReplaceReadFileWith(FileSystem& fs, const std::string& path, const FileRead& read,
                           const ContentSource& contents, Patience& patience,
                           FileVersion& written, std::uint64_t& writtenChecksum,
                           std::vector<std::string>& keptCopies);

Status RecoverInterruptedSaveWith(FileSystem& fs, const std::string& path,
                                  std::vector<std::string>& keptCopies);

// The name of a file's rollback copy in this user's own folder: the file's
// name, its identity and the checksum of its full path (letter case folded),
// so that no two files share one.
std::string UserStateName(const std::string& name, const FileIdentity& identity,
                          const std::string& fullPath);

}  // namespace platform::files
