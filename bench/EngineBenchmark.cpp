// One save of the client configuration (its six reads, its eleven writes and
// one atomic replacement fed piece by piece by SerializeTo, as ProfileFile::Save
// does) beside the floor: reading the file and replacing it with the same bytes.
// Beside them, the same save gathering the whole file first, and the floor
// with one byte changed in each round.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ClientFileSample.h"
#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"

namespace {

namespace fs = std::filesystem;

std::string SampleOfSize(std::int64_t bytes) {
  return bytes <= 4096 ? bench::TypicalClientFile()
                       : bench::LargeClientFile(static_cast<std::size_t>(bytes));
}

// The sample in a folder of its own, so that the folder's other entries do
// not weigh on the replacement.
class SampleFile {
 public:
  explicit SampleFile(const std::string& bytes) {
    folder_ = fs::temp_directory_path() / ("rozazidi-bench-" + std::to_string(bytes.size()));
    fs::create_directories(folder_);
    path_ = (folder_ / "vrelk.ini").string();
    // Without its sample a benchmark would time failures.
    const platform::Status written = platform::ReplaceFileAtomically(path_, bytes);
    if (!written.ok()) {
      std::fprintf(stderr, "cannot write the sample %s: %s\n", path_.c_str(), written.detail.c_str());
      std::exit(1);
    }
  }
  ~SampleFile() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  const std::string& path() const { return path_; }

 private:
  fs::path folder_;
  std::string path_;
};

// The six reads and eleven writes of a full dial-up save; every write changes
// its key, the values alternating between rounds.
void ReadAndEdit(platform::ini::IniDocument& document,
                 const std::vector<bench::AlternatingWrite>& writes, bool odd) {
  benchmark::DoNotOptimize(document.GetString("parameters", "id", ""));
  benchmark::DoNotOptimize(document.GetString("misc", "project-priority", "DES,CSC,OGR,RC5"));
  benchmark::DoNotOptimize(document.GetString("networking", "dialup-watcher", "disabled"));
  benchmark::DoNotOptimize(document.GetInt("rc5", "fetch-workunit-threshold", 0));
  benchmark::DoNotOptimize(document.GetInt("ogr", "fetch-workunit-threshold", 0));
  benchmark::DoNotOptimize(document.GetInt("buffers", "frequent-threshold-checks", 0));
  for (const auto& write : writes) {
    document.WriteString(write.section, write.key, odd ? write.odd : write.even);
  }
}

void ClientSave(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  const std::vector<bench::AlternatingWrite> writes = bench::FullDialUpWrites();
  std::int64_t round = 0;
  for (auto _ : state) {
    const bool odd = (round++ & 1) != 0;
    auto read = platform::ReadWholeFile(file.path());
    platform::ini::IniDocument document(std::move(read.bytes));
    ReadAndEdit(document, writes, odd);
    const platform::ContentSource contents = [&document](const platform::ByteSink& sink) {
      document.SerializeTo(sink);
    };
    const auto replaced = platform::ReplaceFileAtomically(file.path(), contents);
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The same save with the whole new file gathered first (Serialize) and
// replaced in one piece: what writing the pieces as they come is weighed against.
void ClientSaveWholeBytes(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  const std::vector<bench::AlternatingWrite> writes = bench::FullDialUpWrites();
  std::int64_t round = 0;
  for (auto _ : state) {
    auto read = platform::ReadWholeFile(file.path());
    platform::ini::IniDocument document(std::move(read.bytes));
    ReadAndEdit(document, writes, (round++ & 1) != 0);
    const auto replaced = platform::ReplaceFileAtomically(file.path(), document.Serialize());
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void ReadAndReplaceFloor(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  for (auto _ : state) {
    auto read = platform::ReadWholeFile(file.path());
    const auto replaced = platform::ReplaceFileAtomically(file.path(), read.bytes);
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The floor again, with one byte of the file changed in each round (the last
// byte of the first line, alternating): the same reads and writes with new
// bytes, as a save writes, in case the disk below makes rewriting the very
// same bytes cheaper.
void ReadChangeAndReplaceFloor(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  const std::size_t at = bytes.find('\r') - 1;
  std::int64_t round = 0;
  for (auto _ : state) {
    auto read = platform::ReadWholeFile(file.path());
    read.bytes[at] = (round++ & 1) != 0 ? ']' : ' ';
    const auto replaced = platform::ReplaceFileAtomically(file.path(), read.bytes);
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

constexpr std::int64_t kSizes[] = {3 * 1024, 1024 * 1024, 10 * 1024 * 1024};

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const auto size : kSizes) benchmark->Arg(size);
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(ReadAndReplaceFloor)->Apply(Sizes);
BENCHMARK(ReadChangeAndReplaceFloor)->Apply(Sizes);
BENCHMARK(ClientSave)->Apply(Sizes);
BENCHMARK(ClientSaveWholeBytes)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
