/*
 * Builds in memory the client files the benchmarks save and the list of writes they repeat on
 * them. Three fixed blocks hold the keys that are read back. One builder joins the blocks and adds
 * a few small sections, the other pads the gaps between them with generated ones. The writes come
 * from walking the program's key table.
 */
#include "bench/ClientFileSample.h"

#include "config/ClientFileWrites.h"

namespace bench {

namespace {

// A hex escape takes in every hex digit after it, so the character following each one in the id
// must not be 0-9 or a-f.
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

// Size is tested only before a section, so the last one is finished whole and may overshoot by
// nearly 1 KB. The caller's counter carries on between calls, which keeps section names unique.
void AppendFiller(std::string& out, std::size_t upTo, std::size_t& section) {
  while (out.size() < upTo) {
    out += "[filler-" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 24; ++key) {
      out += "key-" + std::to_string(key) + "=value of key " + std::to_string(key) +
             " in section " + std::to_string(section) + "\r\n";
    }
    out += "\r\n";
    ++section;
  }
}

}  // namespace

std::string TypicalClientFile() {
  std::string file = std::string("; vrelk client configuration\r\n\r\n") + kHead + kMiddle + kTail;
  // The logging, triggers and project sections a real file carries.
  std::size_t section = 0;
  // Values are ten times the section's index plus the key's: setting-3 of "triggers" gets 13.
  static const char* const kExtra[] = {"logging", "triggers", "des", "csc", "cpu", "mmx"};
  for (const char* name : kExtra) {
    file += std::string("[") + name + "]\r\n";
    for (int key = 0; key < 8; ++key) {
      file += "setting-" + std::to_string(key) + "=" + std::to_string(section * 10 + key) + "\r\n";
    }
    file += "\r\n";
    ++section;
  }
  return file;
}

std::string LargeClientFile(std::size_t bytes) {
  std::string file;
  file.reserve(bytes + 4096);
  std::size_t section = 0;
  file += kHead;
  AppendFiller(file, bytes / 2, section);
  file += kMiddle;
  // Needs at least 512 bytes asked for, as the unsigned subtraction would wrap below that. The
  // margin leaves room for the closing block.
  AppendFiller(file, bytes - 512, section);
  file += kTail;
  return file;
}

std::vector<AlternatingWrite> FullDialUpWrites() {
  using client_file::ValueFrom;
  std::vector<AlternatingWrite> writes;
  for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
    const client_file::WrittenValue& value = row.In(client_file::WriteCase::DialUp);
    AlternatingWrite write{std::string(row.key.section), std::string(row.key.name), {}, {}};
    // A new kind of value needs its own case, or both its texts stay empty and the rounds no
    // longer differ.
    switch (value.from) {
      case ValueFrom::NotWritten:
        // Moves on to the next table row, so nothing is pushed for this one.
        continue;
      case ValueFrom::Text:
        write.odd = std::string(value.text);
        // The prefix makes the two texts differ whatever the table holds, even an empty text.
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
