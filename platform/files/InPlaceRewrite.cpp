#include "platform/files/InPlaceRewrite.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/files/HexNumber.h"

namespace platform::files {

namespace {

// The header: which file the copy is of, and the length and checksum of the
// old and of the new bytes, in lines of hex numbers; a checksum of those lines
// ends it, so that a header written only in part is never taken for whole.
//   rozaZIDI rollback 2
//   file <volume> <file id>
//   old <length> <checksum>
//   new <length> <checksum>
//   (blanks)
//   check <checksum of everything before>
constexpr std::string_view kMagic = "rozaZIDI rollback ";
constexpr std::string_view kVersion = "2\n";
// The earlier versions' header: the magic, the old bytes' length in 13 hex
// digits and a line end, then the old bytes; all zeros until it was whole.
constexpr std::size_t kEarlierDigits = 13;
constexpr std::size_t kEarlierHeaderSize = kMagic.size() + kEarlierDigits + 1;
constexpr std::string_view kCheck = "check ";
constexpr std::size_t kNumber = 16;
constexpr std::size_t kCheckLine = kCheck.size() + kNumber + 1;
constexpr std::size_t kBody = kRollbackHeaderSize - kCheckLine;

std::string Line(std::string_view label, std::uint64_t first, std::uint64_t second) {
  return std::string(label) + " " + hex::Digits(first, kNumber) + " " +
         hex::Digits(second, kNumber) + "\n";
}

std::string Header(const FileIdentity& identity, std::string_view oldBytes,
                   std::string_view newBytes) {
  std::string header = std::string(kMagic) + std::string(kVersion) +
                       Line("file", identity.volume, identity.file) +
                       Line("old", oldBytes.size(), Checksum(oldBytes)) +
                       Line("new", newBytes.size(), Checksum(newBytes));
  header.resize(kBody, ' ');
  return header + std::string(kCheck) + hex::Digits(Checksum(header), kNumber) + "\n";
}

struct ParsedHeader {
  FileIdentity identity;
  std::uint64_t oldLength = 0, oldChecksum = 0, newLength = 0, newChecksum = 0;
};

// Reads "<label> <number> <number>\n" off the front of rest.
bool TakeLine(std::string_view& rest, std::string_view label, std::uint64_t& first,
              std::uint64_t& second) {
  const std::size_t length = label.size() + 2 * (kNumber + 1) + 1;
  if (rest.size() < length || rest.substr(0, label.size()) != label ||
      rest[label.size()] != ' ' || rest[length - 1] != '\n') {
    return false;
  }
  const auto a = hex::Parse(rest.substr(label.size() + 1, kNumber));
  const auto b = hex::Parse(rest.substr(label.size() + kNumber + 2, kNumber));
  if (!a || !b || rest[label.size() + kNumber + 1] != ' ') return false;
  first = *a;
  second = *b;
  rest.remove_prefix(length);
  return true;
}

std::optional<ParsedHeader> Parse(std::string_view header) {
  if (header.size() != kRollbackHeaderSize) return std::nullopt;
  const std::string_view body = header.substr(0, kBody);
  const std::string_view check = header.substr(kBody);
  const auto sum = hex::Parse(check.substr(kCheck.size(), kNumber));
  if (check.substr(0, kCheck.size()) != kCheck || check.back() != '\n' || !sum ||
      *sum != Checksum(body)) {
    return std::nullopt;
  }
  std::string_view rest = body.substr(kMagic.size());
  if (rest.substr(0, kVersion.size()) != kVersion) return std::nullopt;
  rest.remove_prefix(kVersion.size());
  ParsedHeader parsed;
  if (!TakeLine(rest, "file", parsed.identity.volume, parsed.identity.file) ||
      !TakeLine(rest, "old", parsed.oldLength, parsed.oldChecksum) ||
      !TakeLine(rest, "new", parsed.newLength, parsed.newChecksum)) {
    return std::nullopt;
  }
  return parsed;
}

Status WriteWhole(OpenFile& file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  return file.WriteAt(offset, bytes, done);
}

// Every old byte back, and the old length: the file may have been cut to the
// new length already.
Status PutBackOld(OpenFile& target, std::string_view oldBytes) {
  Status back = WriteWhole(target, 0, oldBytes);
  if (back.ok()) back = target.Resize(oldBytes.size());
  if (back.ok()) back = target.Flush();
  return back;
}

std::string Gathered(const ContentSource& contents) {
  std::string bytes;
  contents([&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

}  // namespace

// Enough to tell a copy's bytes from zeros or from other bytes.
std::uint64_t Checksum(std::string_view bytes, std::uint64_t sumSoFar) {
  std::uint64_t hash = sumSoFar;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

Status RewriteInPlace(OpenFile& target, const FileIdentity& identity, RollbackSlot& slot,
                      const ContentSource& contents, const StillAsRead& stillAsRead,
                      std::uint64_t* newChecksum) {
  // The copy is made first: until its header is written it is not whole (an
  // empty file, or zeros where the header goes), and recovery removes it.
  std::unique_ptr<OpenFile> copy;
  Status made = slot.Create(copy);
  if (!made.ok()) return made;
  std::string oldBytes;
  Status saved = ReadAll(target, oldBytes);
  // The new bytes go into the copy too, so that recovery can tell a file the
  // crash left from one another program wrote since.
  const std::string newBytes = saved.ok() ? Gathered(contents) : std::string();
  if (saved.ok()) saved = WriteWhole(*copy, 0, std::string(kRollbackHeaderSize, '\0'));
  if (saved.ok()) saved = WriteWhole(*copy, kRollbackHeaderSize, oldBytes);
  if (saved.ok()) saved = WriteWhole(*copy, kRollbackHeaderSize + oldBytes.size(), newBytes);
  if (saved.ok()) saved = copy->Flush();
  if (saved.ok()) saved = WriteWhole(*copy, 0, Header(identity, oldBytes, newBytes));
  if (saved.ok()) saved = copy->Flush();
  // The last look before the first byte: another program's write since the
  // read is left as it is, for the caller to read again.
  if (saved.ok() && stillAsRead) saved = stillAsRead(oldBytes);
  if (!saved.ok()) {
    const Status removed = slot.Remove(copy);
    if (!removed.ok()) saved.detail += "; " + removed.detail;
    return saved;
  }

  if (newChecksum != nullptr) *newChecksum = Checksum(newBytes);
  // The pieces go to the file as the source hands them.
  std::uint64_t written = 0;
  Status failure = WritePieces(target, contents, written);
  if (failure.ok()) failure = target.Resize(written);
  if (failure.ok()) failure = target.Flush();
  if (!failure.ok()) {
    const Status back = PutBackOld(target, oldBytes);
    if (!back.ok()) {
      // The copy stays, locked until it is closed, for the next start to put back.
      failure.detail += "; the old contents could not be put back yet (" + back.detail +
                        ") and wait in " + std::string(slot.name());
      return failure;
    }
  }
  // Marked not whole before it goes, so that a copy that could not be deleted
  // is never put back over the new contents.
  Status dropped = WriteWhole(*copy, 0, std::string(kRollbackHeaderSize, '\0'));
  if (dropped.ok()) dropped = copy->Flush();
  const Status removed = slot.Remove(copy);
  if (failure.ok() && !dropped.ok() && !removed.ok()) return dropped;
  return failure;
}

Status ReadRollback(OpenFile& copy, RollbackRecord& record) {
  record = RollbackRecord{};
  std::string bytes;
  Status read = ReadAll(copy, bytes);
  if (!read.ok()) return read;
  const std::string_view header = std::string_view(bytes).substr(0, kRollbackHeaderSize);
  // A header of either version, not written yet.
  if (std::string_view(bytes).substr(0, kEarlierHeaderSize).find_first_not_of('\0') ==
      std::string_view::npos) {
    record.state = RollbackRecord::State::NotWhole;
    return Status::Ok();
  }
  if (header.substr(0, kMagic.size()) != kMagic) return Status::Ok();  // not ours
  if (bytes.size() >= kEarlierHeaderSize && bytes[kEarlierHeaderSize - 1] == '\n') {
    const auto length = hex::Parse(std::string_view(bytes).substr(kMagic.size(), kEarlierDigits));
    if (length) {
      if (*length != bytes.size() - kEarlierHeaderSize) {
        record.state = RollbackRecord::State::Damaged;
        record.problem = "it holds " + std::to_string(bytes.size() - kEarlierHeaderSize) +
                         " bytes, its header names " + std::to_string(*length);
        return Status::Ok();
      }
      record.state = RollbackRecord::State::EarlierVersion;
      record.oldBytes = bytes.substr(kEarlierHeaderSize);
      return Status::Ok();
    }
  }
  const std::optional<ParsedHeader> parsed = Parse(header);
  record.state = RollbackRecord::State::Damaged;
  if (!parsed) {
    record.problem = "its header is not whole";
    return Status::Ok();
  }
  const std::uint64_t length = bytes.size() - header.size();
  if (parsed->oldLength > length || parsed->newLength != length - parsed->oldLength) {
    record.problem = "it holds " + std::to_string(length) + " bytes, its header names " +
                     std::to_string(parsed->oldLength) + " + " +
                     std::to_string(parsed->newLength);
    return Status::Ok();
  }
  record.oldBytes = bytes.substr(kRollbackHeaderSize, parsed->oldLength);
  record.newBytes = bytes.substr(kRollbackHeaderSize + parsed->oldLength);
  if (Checksum(record.oldBytes) != parsed->oldChecksum ||
      Checksum(record.newBytes) != parsed->newChecksum) {
    record.problem = "its bytes do not match the checksums of its header";
    record.oldBytes.clear();
    record.newBytes.clear();
    return Status::Ok();
  }
  record.identity = parsed->identity;
  record.state = RollbackRecord::State::Whole;
  return Status::Ok();
}

bool CouldBeLeftBy(std::string_view file, const RollbackRecord& record) {
  const std::string_view before = record.oldBytes;
  const std::string_view after = record.newBytes;
  const std::size_t length = file.size();
  // From the shorter length to the longer: new bytes run past the old end, or
  // old bytes put back past the new end.
  if (length < std::min(before.size(), after.size()) ||
      length > std::max(before.size(), after.size())) {
    return false;
  }
  // Old bytes put back, new bytes written, old bytes not yet overwritten.
  std::size_t at = 0;
  const auto run = [&](std::string_view bytes) {
    while (at < length && at < bytes.size() && file[at] == bytes[at]) ++at;
  };
  run(before);
  run(after);
  run(before);
  return at == length;
}

namespace {

// The old bytes under a visible name (added to kept), the copy gone.
Status KeepOldBytes(RecoverySite& site, const RollbackRecord& record,
                    std::vector<std::string>& kept) {
  std::string path;
  Status keptVisibly = site.KeepVisibly(record.oldBytes, path);
  if (!keptVisibly.ok()) return keptVisibly;
  kept.push_back(path);
  return site.RemoveCopy();
}

}  // namespace

Status RecoverFromRollback(OpenFile& copy, RecoverySite& site, std::vector<std::string>& kept,
                           bool besideTheFile) {
  RollbackRecord record;
  Status read = ReadRollback(copy, record);
  if (!read.ok()) {
    return Status::Failed(FailureCause::RollbackUnreadable,
                          "cannot read the rollback copy of an interrupted save: " + read.detail,
                          site.CopyPath());
  }
  switch (record.state) {
    case RollbackRecord::State::NotOurs:
      return Status::Ok();
    case RollbackRecord::State::NotWhole:
      return site.RemoveCopy();
    case RollbackRecord::State::Damaged:
      return Status::Failed(
          FailureCause::RollbackUnreadable,
          "the rollback copy of an interrupted save is damaged (" + record.problem +
              "), so the file cannot be checked against it; both are left as they are",
          site.CopyPath());
    case RollbackRecord::State::EarlierVersion:
      // Nothing tells whether the file is still as that crash left it: it
      // stays as it is, and the old bytes where the user can find them.
      return KeepOldBytes(site, record, kept);
    case RollbackRecord::State::Whole:
      break;
  }

  std::unique_ptr<OpenFile> target;
  FileIdentity identity;
  bool found = false;
  Status opened = site.OpenTarget(target, identity, found);
  if (!opened.ok()) return opened;
  // Another file's copy, in a folder several share: not this file's to touch.
  if (found && identity != record.identity && !besideTheFile) return Status::Ok();
  bool putBack = false;
  if (found && identity == record.identity) {
    std::string now;
    Status readNow = ReadAll(*target, now);
    if (!readNow.ok()) return readNow;
    putBack = CouldBeLeftBy(now, record);
  }
  if (putBack) {
    Status back = PutBackOld(*target, record.oldBytes);
    if (!back.ok()) return back;
    return site.RemoveCopy();
  }
  // The file is not the one the crash left (replaced, rewritten or gone since):
  // it stays as it is, and the old bytes stay where the user can find them.
  return KeepOldBytes(site, record, kept);
}

}  // namespace platform::files
