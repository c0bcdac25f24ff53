// Whole bytes are a source of one piece.
#include "platform/files/FileStore.h"

namespace platform {

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  return ReplaceFileAtomically(path, [bytes](const ByteSink& sink) { sink(bytes); });
}

}  // namespace platform
