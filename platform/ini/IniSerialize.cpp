#include "platform/ini/IniSerialize.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ini/IniLines.h"
#include "platform/ini/IniText.h"

namespace platform::ini {

namespace {

// Where the keys added to an existing section go: after its last line that
// is not blank, or right after its header when it has none.
std::size_t InsertionPoint(const IniContent& content, const Section& section) {
  std::size_t point = section.bodyBegin;
  const std::string_view all(content.text);
  LineScanner lines(all, section.bodyBegin, section.bodyEnd);
  LineSpan line{};
  while (lines.Next(line)) {
    const std::string_view visible =
        text::Trim(text::BeforeNul(all.substr(line.begin, line.contentEnd - line.begin)));
    if (!visible.empty()) point = line.end;
  }
  return point;
}

// The line end for lines added at a place of the text: that of the line they
// follow, so that a lone CR is never followed by an LF that would join it;
// after a last line without one, or in an empty text, the file's own.
std::string_view LineEndBefore(const IniContent& content, std::size_t at) {
  const std::string_view all(content.text);
  if (at == 0) return content.lineEnd;
  if (all[at - 1] == '\r') return "\r";
  if (all[at - 1] != '\n') return content.lineEnd;
  return at >= 2 && all[at - 2] == '\r' ? "\r\n" : "\n";
}

// A change to the loaded text at one place: a replaced line, or the keys
// added to a section.
struct Patch {
  std::size_t at;
  std::size_t resumeAt;
  const ReplacedLine* line;
  const Section* section;
};

std::vector<Patch> PatchesInOrder(const IniContent& content) {
  std::vector<Patch> patches;
  for (const auto& [begin, replaced] : content.replaced) {
    patches.push_back({begin, replaced.end, &replaced, nullptr});
  }
  for (const auto& section : content.sections) {
    if (section.isNew || section.added.empty()) continue;
    const std::size_t point = InsertionPoint(content, section);
    patches.push_back({point, point, nullptr, &section});
  }
  // Keys added after a line come before a replacement of the line that follows.
  std::stable_sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) {
    if (a.at != b.at) return a.at < b.at;
    return a.section != nullptr && b.section == nullptr;
  });
  return patches;
}

// Puts text through the encoder and remembers whether the last line is open.
// Small pieces (edited lines, short stretches between them) are gathered into
// one, so that a sink writing each piece as it comes makes few writes; a long
// stretch goes on as it is, straight from the loaded bytes.
class Output {
 public:
  explicit Output(FileEncoder& encoder) : encoder_(encoder) {}

  void Put(std::string_view text) {
    if (text.empty()) return;
    lineOpen_ = text.back() != '\n' && text.back() != '\r';
    if (text.size() >= kLongPiece) {
      Flush();
      encoder_.Put(text);
      return;
    }
    gathered_.append(text);
    if (gathered_.size() >= kLongPiece) Flush();
  }
  // Hands on what has been gathered; at the end, and before a long stretch.
  void Flush() {
    encoder_.Put(gathered_);
    gathered_.clear();
  }
  // A line end first when the output so far ends inside a line.
  void StartLine(std::string_view lineEnd) {
    if (lineOpen_) Put(lineEnd);
  }

 private:
  static constexpr std::size_t kLongPiece = 64 * 1024;

  FileEncoder& encoder_;
  std::string gathered_;
  bool lineOpen_ = false;
};

void PutLines(Output& out, const std::vector<std::string>& lines, std::string_view lineEnd) {
  for (const auto& added : lines) {
    out.Put(added);
    out.Put(lineEnd);
  }
}

}  // namespace

void SerializeTo(const IniContent& content, const ByteSink& sink) {
  FileEncoder encoder(content.encoding, sink);
  encoder.Begin();
  Output out(encoder);
  const std::string_view all(content.text);
  std::size_t cursor = 0;
  for (const auto& patch : PatchesInOrder(content)) {
    out.Put(all.substr(cursor, patch.at - cursor));
    if (patch.line != nullptr) {
      // A replaced line keeps its own line end (none for an unended last line).
      out.Put(patch.line->line);
      out.Put(all.substr(patch.line->lineEndBegin, patch.line->end - patch.line->lineEndBegin));
    } else {
      const std::string_view lineEnd = LineEndBefore(content, patch.at);
      out.StartLine(lineEnd);
      PutLines(out, patch.section->added, lineEnd);
    }
    cursor = patch.resumeAt;
  }
  out.Put(all.substr(cursor));
  const std::string_view lineEnd = LineEndBefore(content, all.size());
  for (const auto& section : content.sections) {
    if (!section.isNew) continue;
    out.StartLine(lineEnd);
    out.Put("[");
    out.Put(section.newName);
    out.Put("]");
    out.Put(lineEnd);
    PutLines(out, section.added, lineEnd);
  }
  out.Flush();
  encoder.End(content.oddTail);
}

}  // namespace platform::ini
