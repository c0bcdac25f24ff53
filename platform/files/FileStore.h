// Reading a whole file and replacing it atomically. Paths are UTF-8; on platforms
// whose separator is "/", a "\" in a path is taken as a separator, so the same
// Windows-style paths work in the portable build.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus { Ok, NotFound, Failed };

struct FileReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  std::string error;  // the system's reason when status is Failed
};

FileReadResult ReadWholeFile(const std::string& path);

struct ReplaceResult {
  bool ok = false;
  std::string error;  // why not, in plain words, when ok is false
};

// Replaces the file's contents with bytes, all or nothing: written to a temporary
// file in the same folder, flushed, then renamed over the old file; the old file's
// permissions are kept and a symbolic link is written through to its target. The
// file is created when missing, its folder never. Where Windows refuses to replace
// a file that another program holds open, the file is rewritten in place instead.
// A failure leaves the old file whole.
ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The new contents of a file, handed to a sink piece by piece, so that a large
// file is written without first being built whole in memory. A source may be
// asked for its pieces more than once.
using ByteSink = std::function<void(std::string_view piece)>;
using ContentSource = std::function<void(const ByteSink& sink)>;

ReplaceResult ReplaceFileAtomically(const std::string& path, const ContentSource& contents);

}  // namespace platform
