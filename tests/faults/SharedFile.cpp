/*
 * Generates the shared file's text and checks a loaded file against it, building names and values
 * for both from the same helpers.
 */
#include "tests/faults/SharedFile.h"

namespace faults {

namespace {

// These 480 keys keep the text above the 20000 bytes that TakingTurns asserts.
constexpr int kSections = 40;
constexpr int kKeysPerSection = 12;

std::string Section(int section) { return "shared-" + std::to_string(section); }
std::string Key(int key) { return "setting-" + std::to_string(key); }
// Differs for every key, as key stays below 100: section 3, key 7 gives 307.
std::string Value(int section, int key) {
  return "value " + std::to_string(section * 100 + key) + " of a file several programs write";
}

}  // namespace

std::string SharedFileContents() {
  std::string out = "; a client file that several copies save at once\r\n\r\n";
  for (int section = 0; section < kSections; ++section) {
    out += "[" + Section(section) + "]\r\n";
    for (int key = 0; key < kKeysPerSection; ++key)
      out += Key(key) + "=" + Value(section, key) + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string FirstKeyNotIntact(const platform::ProfileFile& file) {
  for (int section = 0; section < kSections; ++section) {
    for (int key = 0; key < kKeysPerSection; ++key) {
      // A missing key reads as "", which no Value equals.
      if (file.ReadText(Section(section), Key(key), "") != Value(section, key))
        return Section(section) + "/" + Key(key);
    }
  }
  return {};
}

}  // namespace faults
