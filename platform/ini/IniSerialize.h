// The file as the edits leave it, handed on piece by piece: each untouched
// stretch of the loaded text in one go, the edited and added lines between
// them, in the file's own encoding.
#pragma once

#include "platform/files/ContentSource.h"
#include "platform/ini/IniContent.h"

namespace platform::ini {

void SerializeTo(const IniContent& content, const ByteSink& sink);

}  // namespace platform::ini
