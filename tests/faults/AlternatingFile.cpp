/*
 * Builds either side of the file from section and key numbers alone, and flips a file on disk to
 * the side it does not hold. The marker section tells which side that is. FlipFile changes the
 * loaded profile key by key, then saves it or streams freshly built contents in pieces.
 */
#include "tests/faults/AlternatingFile.h"

#include "platform/files/FileStore.h"
#include "platform/profile/ProfileFile.h"

namespace faults {

namespace {

constexpr int kSections = 160;
constexpr int kKeysPerSection = 12;
// Every third key of a section alternates; the others stay as they are.
bool Alternates(int key) { return key % 3 == 0; }

std::string SectionName(int section) { return "project-" + std::to_string(section); }
std::string KeyName(int key) { return "setting-" + std::to_string(key); }

// Section 2, key 3 gives "alpha-203" on side A and "beta-value-203-longer" on side B, so a flip
// also shifts the bytes that follow; key 4 is "steady-204" on both.
std::string Value(Side side, int section, int key) {
  const std::string base = std::to_string(section * 100 + key);
  if (!Alternates(key)) return "steady-" + base;
  return side == Side::A ? "alpha-" + base : "beta-value-" + base + "-longer";
}

}  // namespace

std::string AlternatingContents(Side side) {
  std::string out = "; client settings, rewritten often\r\n[marker]\r\nside=";
  out += side == Side::A ? "A" : "B";
  out += "\r\n\r\n";
  for (int section = 0; section < kSections; ++section) {
    out += "[" + SectionName(section) + "]\r\n";
    for (int key = 0; key < kKeysPerSection; ++key) {
      out += KeyName(key) + "=" + Value(side, section, key) + "\r\n";
    }
    out += "; end of " + SectionName(section) + "\r\n\r\n";
  }
  return out;
}

bool FlipFile(const std::string& path, const std::function<void()>& beforeSave,
              std::size_t pieceSize) {
  platform::ProfileFile file = platform::ProfileFile::Load(path);
  if (!file.loadStatus().ok()) return false;
  // A marker that is missing or holds anything but "A" leads to side A.
  const Side next = file.ReadText("marker", "side", "") == "A" ? Side::B : Side::A;
  if (!file.Write("marker", "side", next == Side::A ? "A" : "B").ok()) return false;
  for (int section = 0; section < kSections; ++section) {
    // The step of 3 visits exactly the keys Alternates() accepts; change both together, or the
    // saved file matches neither side.
    for (int key = 0; key < kKeysPerSection; key += 3) {
      if (!file.Write(SectionName(section), KeyName(key), Value(next, section, key)).ok())
        return false;
    }
  }
  if (beforeSave) beforeSave();
  if (pieceSize == 0) return file.Save().ok();
  // The pieces come from the generator, not from the profile edited above. substr shortens the
  // last one where the size does not divide evenly.
  const std::string bytes = AlternatingContents(next);
  return platform::ReplaceFileAtomically(path,
                                         [&](const platform::ByteSink& sink) {
                                           for (std::size_t at = 0; at < bytes.size();
                                                at += pieceSize)
                                             sink(std::string_view(bytes).substr(at, pieceSize));
                                         })
      .ok();
}

}  // namespace faults
