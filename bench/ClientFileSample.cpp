/*
 * Builds INI text of an exact byte count, and the pairs of values that successive saves write into
 * it. Whole sections are appended while they fit below a limit, and a final comment line takes up
 * the bytes left over. One section counter runs through all the filling of a file, so the
 * generated section names do not repeat. The text depends on nothing but the size asked for.
 */
#include "bench/ClientFileSample.h"

#include "config/ClientFileWrites.h"

namespace bench {

namespace {

const char kHead[] =
    "[parameters]\r\n"
    "id=\x83\\\x83t\x83g\x95\\\x8E\xA6@example.jp\r\n"
    "quiet=0\r\n"
    "nettimeout=60\r\n"
    "\r\n"
    "[misc]\r\n"
    "project-priority=DES,CSC,RC5,OGR\r\n"
    "run-time-limit=0\r\n"
    "run-work-limit=0\r\n"
    "\r\n";

const char kMiddle[] =
    "[networking]\r\n"
    "; how the client reaches the key servers\r\n"
    "dialup-watcher=disabled\r\n"
    "keyserverport=2064\r\n"
    "uuehttpmode=0\r\n"
    "httpproxy=\r\n"
    "httpport=0\r\n"
    "socks5-server=\r\n"
    "\r\n"
    "[rc5]\r\n"
    "fetch-workunit-threshold=24\r\n"
    "core=-1\r\n"
    "\r\n"
    "[ogr]\r\n"
    "fetch-workunit-threshold=8\r\n"
    "core=-1\r\n"
    "\r\n";

const char kTail[] =
    "[buffers]\r\n"
    "frequent-threshold-checks=4\r\n"
    "buffer-file-basename=buff-in\r\n"
    "output-file-basename=buff-out\r\n"
    "checkpoint-filename=ckpoint\r\n"
    "buffer-only-in-memory=no\r\n"
    "\r\n"
    "[display]\r\n"
    "progress-indicator=auto-sense\r\n"
    "\r\n";

constexpr std::size_t kRealisticUpTo = 64 * 1024;

// A section of generated keys, as long as the file it goes into.
std::string FillerSection(std::size_t section) {
  std::string out = "[filler-" + std::to_string(section) + "]\r\n";
  for (int key = 0; key < 24; ++key) {
    out += "key-" + std::to_string(key) + "=value of key " + std::to_string(key) + " in section " +
           std::to_string(section) + "\r\n";
  }
  return out + "\r\n";
}

// One of the logging, trigger and project sections a real file carries.
std::string SettingsSection(std::size_t section) {
  static const char* const kNames[] = {"logging", "triggers", "des",      "csc",
                                       "cpu",     "mmx",      "rc5-72",   "ogr-ng",
                                       "smtp",    "timeouts", "schedule", "paths"};
  constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];
  // Section 2 is "[des]" and section 14 is "[des-1]" (14 % 12 = 2, 14 / 12 = 1), so names stay
  // distinct once the list is used up.
  std::string out = std::string("[") + kNames[section % kCount] +
                    (section < kCount ? "" : "-" + std::to_string(section / kCount)) + "]\r\n";
  for (int key = 0; key < 8; ++key) {
    // Section 14 holds the values 140 to 147; with fewer than ten keys, no two sections share a
    // value.
    out += "setting-" + std::to_string(key) + "=" + std::to_string(section * 10 + key) + "\r\n";
  }
  return out + "\r\n";
}

// Sections from make appended while the file stays short of upTo.
template <typename MakeSection>
void AppendWhileShort(std::string& out, std::size_t upTo, std::size_t& section, MakeSection make) {
  // The section is built before the test because its length grows with the digits of its number.
  // One that does not fit is dropped without advancing section, so a later call starts at that
  // same number.
  for (std::string next = make(section); out.size() + next.size() <= upTo; next = make(section)) {
    out += next;
    ++section;
  }
}

// The comment line that brings the file to its size; the room left for it
// must be at least 4 bytes ("; " and a line end).
void PadTo(std::string& out, std::size_t bytes) {
  // From 3000 bytes to 3072 this adds 72 - 4 = 68 dashes, and with exactly 4 bytes left none. With
  // less room the unsigned subtraction would wrap to a huge count.
  out += "; " + std::string(bytes - out.size() - 4, '-') + "\r\n";
}

// Room at the end for the tail and the comment line.
constexpr std::size_t kEndRoom = sizeof kTail + 64;

}  // namespace

std::string ClientFileOfSize(std::size_t bytes) {
  std::string file;
  std::size_t section = 0;
  if (bytes <= kRealisticUpTo) {
    file = std::string("; vrelk client configuration\r\n\r\n") + kHead + kMiddle + kTail;
    // Holds back the 4 bytes PadTo needs: a file of 3072 bytes takes sections up to 3068.
    AppendWhileShort(file, bytes - 4, section, SettingsSection);
  } else {
    file.reserve(bytes);
    file += kHead;
    AppendWhileShort(file, bytes / 2, section, FillerSection);
    file += kMiddle;
    // The numbering goes on from the first half. Stopping kEndRoom short leaves the comment line
    // its bytes after the tail, however close to the limit the sections come.
    AppendWhileShort(file, bytes - kEndRoom, section, FillerSection);
    file += kTail;
  }
  PadTo(file, bytes);
  return file;
}

std::vector<AlternatingWrite> FullDialUpWrites() {
  using client_file::ValueFrom;
  std::vector<AlternatingWrite> writes;
  for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
    const client_file::WrittenValue& value = row.In(client_file::WriteCase::DialUp);
    AlternatingWrite write{std::string(row.key.section), std::string(row.key.name), {}, {}};
    switch (value.from) {
      case ValueFrom::NotWritten:
        // This continues the loop over the rows, not the switch, so the push_back below is skipped
        // and the key gets no entry.
        continue;
      case ValueFrom::Text:
        write.odd = std::string(value.text);
        // The prefix makes the two values differ whatever the text is.
        write.even = "was-" + write.odd;
        break;
      case ValueFrom::ProjectPriority:
        write.odd = "DES,CSC,OGR,RC5";
        write.even = "DES,CSC,RC5,OGR";
        break;
      case ValueFrom::ThresholdChecks:
      case ValueFrom::DialUpChecks:
        write.odd = "3";
        write.even = "4";
        break;
      case ValueFrom::Id:
        write.odd = "\x83\\\x83t\x83g@example.jp";
        write.even = "someone@example.jp";
        break;
      case ValueFrom::Rc5Buffer:
        write.odd = "0";
        write.even = "24";
        break;
      case ValueFrom::OgrBuffer:
        write.odd = "48";
        write.even = "8";
        break;
      case ValueFrom::Rc5BlockSize:
        write.odd = "33";
        write.even = "0";
        break;
    }
    writes.push_back(std::move(write));
  }
  return writes;
}

}  // namespace bench
