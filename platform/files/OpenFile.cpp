#include "platform/files/OpenFile.h"

namespace platform::files {

Status WritePieces(OpenFile& file, const ContentSource& contents, std::uint64_t& written) {
  written = 0;
  Status failure;
  contents([&](std::string_view piece) {
    if (!failure.ok()) return;
    std::size_t done = 0;
    failure = file.WriteAt(written, piece, done);
    written += done;
  });
  return failure;
}

}  // namespace platform::files
