#include "platform/files/InPlaceRewrite.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::files {

namespace {

// The copy begins with a header naming the length of the old bytes after it.
// It is written last, so a copy without a whole header was cut short.
constexpr std::string_view kMagic = "rozaZIDI rollback ";
constexpr std::size_t kDigits = 13;
constexpr std::size_t kHeaderSize = 32;  // magic, 13 hex digits, LF
constexpr std::size_t kBlock = 65536;

std::string Header(std::uint64_t length) {
  char digits[kDigits + 1];
  std::snprintf(digits, sizeof digits, "%013llx", static_cast<unsigned long long>(length));
  return std::string(kMagic) + digits + "\n";
}

std::optional<std::uint64_t> LengthIn(std::string_view header) {
  if (header.size() != kHeaderSize || header.substr(0, kMagic.size()) != kMagic ||
      header.back() != '\n') {
    return std::nullopt;
  }
  std::uint64_t length = 0;
  for (char c : header.substr(kMagic.size(), kDigits)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    length = length * 16 + static_cast<std::uint64_t>(digit);
  }
  return length;
}

Status WriteWhole(OpenFile& file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  return file.WriteAt(offset, bytes, done);
}

// Copies length bytes (all there are, when length is empty) from one file to
// the other; counted is how many there were.
Status Copy(OpenFile& from, std::uint64_t fromOffset, OpenFile& to, std::uint64_t toOffset,
            std::optional<std::uint64_t> length, std::uint64_t& counted) {
  std::vector<char> buffer(kBlock);
  counted = 0;
  while (!length || counted < *length) {
    const std::size_t want =
        length ? static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, *length - counted))
               : kBlock;
    std::size_t got = 0;
    Status read = from.ReadAt(fromOffset + counted, buffer.data(), want, got);
    if (!read.ok()) return read;
    if (got == 0) {
      if (length) return Status::Failed(FailureCause::Unreadable, "the rollback copy is cut short");
      break;
    }
    Status wrote = WriteWhole(to, toOffset + counted, std::string_view(buffer.data(), got));
    if (!wrote.ok()) return wrote;
    counted += got;
  }
  return Status::Ok();
}

// Puts back the first `touched` old bytes (those a failed write may have
// changed) and the old length.
Status PutBack(OpenFile& copy, OpenFile& target, std::uint64_t oldSize, std::uint64_t touched) {
  std::uint64_t counted = 0;
  Status back = Copy(copy, kHeaderSize, target, 0, std::min(oldSize, touched), counted);
  if (back.ok()) back = target.Resize(oldSize);
  if (back.ok()) back = target.Flush();
  return back;
}

}  // namespace

Status RewriteInPlace(OpenFile& target, RollbackSlot& slot, const ContentSource& contents) {
  std::unique_ptr<OpenFile> copy;
  Status made = slot.Create(copy);
  if (!made.ok()) return made;
  std::uint64_t oldSize = 0;
  Status saved = WriteWhole(*copy, 0, std::string(kHeaderSize, '\0'));
  if (saved.ok()) saved = Copy(target, 0, *copy, kHeaderSize, std::nullopt, oldSize);
  if (saved.ok()) saved = copy->Flush();
  if (saved.ok()) saved = WriteWhole(*copy, 0, Header(oldSize));
  if (saved.ok()) saved = copy->Flush();
  if (!saved.ok()) {
    slot.Remove(copy);
    return saved;
  }

  std::uint64_t written = 0;
  Status failure = WritePieces(target, contents, written);
  if (failure.ok()) failure = target.Resize(written);
  if (failure.ok()) failure = target.Flush();
  if (!failure.ok()) {
    const Status back = PutBack(*copy, target, oldSize, written);
    if (!back.ok()) {
      // The copy stays, locked until it is closed, for the next start to put back.
      failure.detail += "; the old contents could not be put back yet (" + back.detail +
                        ") and wait in " + std::string(slot.name());
      return failure;
    }
  }
  // Marked not whole before it goes, so that a copy that could not be deleted
  // is never put back over the new contents.
  Status dropped = WriteWhole(*copy, 0, std::string(kHeaderSize, '\0'));
  if (dropped.ok()) dropped = copy->Flush();
  const Status removed = slot.Remove(copy);
  if (failure.ok() && !dropped.ok() && !removed.ok()) return dropped;
  return failure;
}

Status RestoreFromRollback(OpenFile& copy, const TargetOpener& openTarget) {
  std::string header(kHeaderSize, '\0');
  std::size_t got = 0;
  Status read = copy.ReadAt(0, header.data(), header.size(), got);
  if (!read.ok()) return read;
  const std::optional<std::uint64_t> length = LengthIn(std::string_view(header.data(), got));
  if (!length) return Status::Ok();
  std::unique_ptr<OpenFile> target;
  Status opened = openTarget(target);
  if (!opened.ok()) return opened;
  return PutBack(copy, *target, *length, *length);
}

}  // namespace platform::files
