/*
 * Records a new value for a key as an edit beside the loaded text. WriteKey finds or creates the
 * section, looks for the key in it, and then either appends a line or overwrites the one FindKey
 * located. Since content.text is not modified, the offsets held by sections and replaced lines
 * stay valid.
 */
#include "platform/ini/IniEdit.h"

#include <string>

#include "platform/ini/IniLookup.h"
#include "platform/ini/IniSections.h"

namespace platform::ini {

namespace {

std::size_t NewSection(IniContent& content, std::string_view name) {
  Section created;
  created.isNew = true;
  created.newName = std::string(name);
  created.nameHash = FoldedNameHash(name, content.leadBytes);
  content.sections.push_back(std::move(created));
  return content.sections.size() - 1;
}

}  // namespace

WriteStatus WriteKey(IniContent& content, std::string_view sectionName, std::string_view keyName,
                     std::string_view value) {
  const std::optional<std::size_t> found = FindSection(content, sectionName);
  const std::size_t section = found ? *found : NewSection(content, sectionName);
  // FindKey sees earlier edits too, so writing a key twice updates the first edit instead of
  // adding a duplicate.
  const KeyLocation location = FindKey(content, section, keyName);
  if (!location.found()) {
    content.sections[section].added.push_back(std::string(keyName) + "=" + std::string(value));
    return WriteStatus::Written;
  }
  // The name in key is a view into the line the switch overwrites, so the new line is built first.
  const text::KeyLine key = KeyLineAt(content, location);
  if (key.hasEquals && key.value == value) return WriteStatus::Unchanged;
  // The file's spelling of the name stays.
  std::string line = std::string(key.name) + "=" + std::string(value);
  switch (location.kind) {
    case KeyLocation::Kind::Added:
      content.sections[section].added[location.line] = std::move(line);
      break;
    case KeyLocation::Kind::Replaced:
      content.replaced.at(location.line).line = std::move(line);
      break;
    case KeyLocation::Kind::Original:
      content.replaced[location.line] = {location.lineEndBegin, location.end, std::move(line)};
      break;
    case KeyLocation::Kind::Absent:
      break;
  }
  return WriteStatus::Written;
}

}  // namespace platform::ini
