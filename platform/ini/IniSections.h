// Finding the section headers of a text: one pass that jumps from one "[" to
// the next, since only a line whose first non-blank byte is "[" can be a
// header (which also rules out a "[" that is a trail byte).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ini/IniContent.h"

namespace platform::ini {

// The sections of the text, the part before the first header first; each
// name's hash is of the name as the system compares it.
std::vector<Section> IndexSections(std::string_view text, Encoding encoding,
                                   const LeadByteRule& leadBytes);

// A hash of the name with ASCII case folded, so that finding a section is
// mostly a scan of small records.
std::uint32_t FoldedNameHash(std::string_view name, const LeadByteRule& leadBytes);

}  // namespace platform::ini
