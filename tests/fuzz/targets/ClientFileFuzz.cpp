// The configuration object on an arbitrary vrelk.ini: loaded, written in expert
// or full mode, loaded again. Checked: a write either succeeds, and a new load
// sees what was written, with every line of other keys still there in order; or
// it fails and leaves the file byte for byte as it was. A UTF-8 or UTF-16 file
// is compared by its text.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/clsVrelkConf.h"
#include "platform/app/Application.h"
#include "platform/ini/IniText.h"
#include "platform/text/Ascii.h"
#include "platform/text/Utf16Text.h"
#include "tests/fuzz/targets/FuzzCheck.h"

namespace {

namespace text = platform::ini::text;

// The names of every key a write may touch, in any section.
const std::set<std::string> kWrittenKeys = {
    "project-priority", "frequent-threshold-checks", "disabled", "autofindkeyserver",
    "keyserver",        "preferred-blocksize",       "detached", "id",
    "dialup-watcher",   "fetch-workunit-threshold"};

std::string Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/rozazidi-fuzz-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    return std::string(name);
  }();
  return folder;
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

std::string Take(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    lines.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = bytes.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    bytes.remove_prefix(next);
  }
  return lines;
}

// A line the write may change: a key line whose name is one of the written keys.
bool MayChange(std::string_view line) {
  const std::string_view content = text::Trim(text::BeforeNul(line));
  if (content.empty() || content.front() == '[') return false;
  return kWrittenKeys.count(platform::ascii::Lower(text::SplitKeyLine(content).name)) != 0;
}

// Every line that may not change is found in the new bytes, in the same order.
bool ForeignLinesKept(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> old = Lines(before);
  const std::vector<std::string_view> now = Lines(after);
  std::size_t at = 0;
  for (const std::string_view line : old) {
    if (MayChange(line)) continue;
    while (at < now.size() && now[at] != line) ++at;
    if (at == now.size()) return false;
    ++at;
  }
  return true;
}

// The file's text without its byte-order mark, UTF-16 as UTF-8.
std::string TextOf(std::string_view bytes) {
  using platform::utf16::ByteOrder;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    return platform::utf16::Decode(bytes.substr(2), ByteOrder::LittleEndian);
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    return platform::utf16::Decode(bytes.substr(2), ByteOrder::BigEndian);
  }
  return std::string(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool expert = input.ConsumeBool();
  const bool wizardRan = input.ConsumeBool();
  const std::int32_t cpu = input.ConsumeIntegral<std::int32_t>();
  const std::int32_t clock = input.ConsumeIntegralInRange<std::int32_t>(0, 100000);
  const std::int32_t hours = input.ConsumeIntegralInRange<std::int32_t>(0, 24);
  const std::string before = input.ConsumeRemainingBytesAsString();

  const std::string folder = Folder();
  const std::string path = folder + "/vrelk.ini";
  Put(path, before);
  const auto app = platform::MakeApplicationAt(folder, "rozazidi-fuzz");
  const auto dir = platform::MakeSystemDirectoryLookup();

  clsVrelkConf conf(*app, *dir);
  if (wizardRan) {
    conf.AutoSetWorkunitThreshold(cpu, clock, hours);
    conf.ChangedBufSet = true;
  }
  const platform::Status report = conf.WriteIniSettings(expert ? kExpertWrite : kFullWrite);
  const std::string after = Take(path);
  if (!report.ok()) {
    FUZZ_CHECK(after == before);
    return 0;
  }
  FUZZ_CHECK(ForeignLinesKept(TextOf(before), TextOf(after)));

  const clsVrelkConf reloaded(*app, *dir);
  // A value is written trimmed and read back unquoted, as the system's
  // functions do: a project order read from quotes with blanks inside comes
  // back without them.
  FUZZ_CHECK(reloaded.ProjectPriority() ==
             std::string(text::Unquote(text::Trim(conf.ProjectPriority()))));
  // The address as it was read, or as it was given; and never a "?" that the
  // file did not hold, in place of a character its encoding holds.
  FUZZ_CHECK(reloaded.Id() == (expert ? conf.Id() : std::string(text::Unquote(text::Trim(conf.Id())))));
  if (TextOf(before).find('?') == std::string::npos) {
    FUZZ_CHECK(reloaded.Id().find('?') == std::string::npos);
  }
  if (expert) {
    FUZZ_CHECK(reloaded.FrequentThresholdChecks() == conf.FrequentThresholdChecks());
  } else {
    FUZZ_CHECK(reloaded.Network() == conf.Network());
    FUZZ_CHECK(reloaded.FrequentThresholdChecks() ==
               (conf.Network() == 0 ? conf.FrequentThresholdChecks() : 3));
    if (conf.Network() == 0) {
      FUZZ_CHECK(reloaded.Rc5FetchWorkunitThreshold() == 0);
      FUZZ_CHECK(reloaded.OgrFetchWorkunitThreshold() == 0);
    }
  }
  // Writing the same settings again changes nothing more.
  FUZZ_CHECK(conf.WriteIniSettings(expert ? kExpertWrite : kFullWrite).ok());
  FUZZ_CHECK(Take(path) == after);
  return 0;
}
