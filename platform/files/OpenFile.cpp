/*
 * Moves whole contents into and out of an open file by running offset, ending at the first
 * failure.
 */
#include "platform/files/OpenFile.h"

namespace platform::files {

Status WritePieces(OpenFile& file, const ContentSource& contents, std::uint64_t& written) {
  written = 0;
  Status failure;
  contents([&](std::string_view piece) {
    // The sink cannot stop the source, so pieces after a failure are dropped and written stays at
    // the bytes that went in.
    if (!failure.ok()) return;
    std::size_t done = 0;
    failure = file.WriteAt(written, piece, done);
    written += done;
  });
  return failure;
}

Status ReadAll(OpenFile& file, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    Status read = file.ReadAt(bytes.size(), buffer, sizeof buffer, got);
    if (!read.ok()) return read;
    if (got == 0) return Status::Ok();
    bytes.append(buffer, got);
  }
}

}  // namespace platform::files
