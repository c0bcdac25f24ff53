// One save of the client configuration (its six reads, its eleven writes and
// one atomic replacement fed piece by piece by SerializeTo, as ProfileFile::Save
// does) beside the floor: reading the file and replacing it with the very bytes
// that save writes, so that both leave files of one size (the cost of a file
// moves by a third where its size crosses 1 MiB on ext4). Beside them, the
// same save gathering the whole file first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ClientFileSample.h"
#include "bench/ClientSaveSteps.h"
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

void ClientSave(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  const std::vector<bench::AlternatingWrite> writes = bench::FullDialUpWrites();
  std::int64_t round = 0;
  for (auto _ : state) {
    const bool odd = (round++ & 1) != 0;
    auto read = platform::ReadWholeFile(file.path());
    platform::ini::IniDocument document(std::move(read.bytes));
    benchmark::DoNotOptimize(bench::ReadAndEdit(document, writes, odd));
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
    benchmark::DoNotOptimize(bench::ReadAndEdit(document, writes, (round++ & 1) != 0));
    const auto replaced = platform::ReplaceFileAtomically(file.path(), document.Serialize());
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The floor: what any save that writes these bytes must do, reading the file
// and replacing it with the bytes the save above writes in the same round.
void ReadAndReplaceFloor(benchmark::State& state) {
  const std::string bytes = SampleOfSize(state.range(0));
  const SampleFile file(bytes);
  // Even rounds over the sample as it is made, odd rounds over what an even
  // round left, as the save takes its turns.
  const std::vector<bench::AlternatingWrite> writes = bench::FullDialUpWrites();
  const std::string even = bench::WhatTheSaveWrites(bytes, writes, false);
  const std::string odd = bench::WhatTheSaveWrites(even, writes, true);
  std::int64_t round = 0;
  for (auto _ : state) {
    const bool oddRound = (round++ & 1) != 0;
    auto read = platform::ReadWholeFile(file.path());
    benchmark::DoNotOptimize(read.bytes.data());
    const auto replaced = platform::ReplaceFileAtomically(file.path(), oddRound ? odd : even);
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
BENCHMARK(ClientSave)->Apply(Sizes);
BENCHMARK(ClientSaveWholeBytes)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
