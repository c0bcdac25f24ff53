// Until the file stores write pieces as they come, a source is gathered whole.
#include "platform/files/FileStore.h"

namespace platform {

ReplaceResult ReplaceFileAtomically(const std::string& path, const ContentSource& contents) {
  std::string bytes;
  contents([&bytes](std::string_view piece) { bytes.append(piece); });
  return ReplaceFileAtomically(path, std::string_view(bytes));
}

}  // namespace platform
