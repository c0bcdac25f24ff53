// One save of the client configuration (its six reads, its eleven writes and
// one atomic replacement fed piece by piece by SerializeTo, as ProfileFile::Save
// does) beside two floors that write the very bytes that save writes, so that
// all leave files of one size (the cost of a file moves by a third where its
// size crosses 1 MiB on ext4):
// - BareFloor, the floor no save can beat: the file read and replaced safely
//   by the system's calls alone (bench/BareSave.h);
// - StoreFloor: the same bytes read and replaced through the program's file
//   store (its turn, recovery check, folder scans, properties kept), the floor
//   of the benchmarks before.
// Beside them, the same save gathering the whole file first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BareSave.h"
#include "bench/ClientFileSample.h"
#include "bench/ClientSaveSteps.h"
#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"

namespace {

namespace fs = std::filesystem;

// The sample in a folder of its own, so that the folder's other entries do
// not weigh on the replacement.
class SampleFile {
 public:
  explicit SampleFile(const std::string& bytes) {
    folder_ = fs::temp_directory_path() / ("rozazidi-bench-" + std::to_string(bytes.size()));
    fs::create_directories(folder_);
    path_ = (folder_ / "vrelk.ini").string();
    // Without its sample a benchmark would time failures.
    if (!bench::BareReplace(path_, bytes)) {
      std::fprintf(stderr, "cannot write the sample %s\n", path_.c_str());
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

std::string Sample(const benchmark::State& state) {
  return bench::ClientFileOfSize(static_cast<std::size_t>(state.range(0)));
}

// What the save writes in an even round (over the sample as it is made) and in
// an odd one (over what an even round left), as the save takes its turns.
struct SavedBytes {
  std::string even, odd;
  explicit SavedBytes(const std::string& sample)
      : even(bench::WhatTheSaveWrites(sample, bench::FullDialUpWrites(), false)),
        odd(bench::WhatTheSaveWrites(even, bench::FullDialUpWrites(), true)) {}
  const std::string& In(std::int64_t round) const { return (round & 1) != 0 ? odd : even; }
};

void ClientSave(benchmark::State& state) {
  const std::string bytes = Sample(state);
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
  const std::string bytes = Sample(state);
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

// The floor no save can beat: the file read and replaced with the bytes the
// save above writes in the same round, by the system's calls alone.
void BareFloor(benchmark::State& state) {
  const std::string bytes = Sample(state);
  const SampleFile file(bytes);
  const SavedBytes saved(bytes);
  std::int64_t round = 0;
  for (auto _ : state) {
    const std::string read = bench::BareRead(file.path());
    benchmark::DoNotOptimize(read.data());
    if (!bench::BareReplace(file.path(), saved.In(round++))) state.SkipWithError("the bare replace failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The floor before: the same reads and bytes through the program's file store.
void StoreFloor(benchmark::State& state) {
  const std::string bytes = Sample(state);
  const SampleFile file(bytes);
  const SavedBytes saved(bytes);
  std::int64_t round = 0;
  for (auto _ : state) {
    auto read = platform::ReadWholeFile(file.path());
    benchmark::DoNotOptimize(read.bytes.data());
    const auto replaced = platform::ReplaceFileAtomically(file.path(), saved.In(round++));
    if (!replaced.ok()) state.SkipWithError(replaced.detail.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const bench::SampleSize& size : bench::kSampleSizes) {
    benchmark->Arg(static_cast<std::int64_t>(size.bytes));
  }
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BareFloor)->Apply(Sizes);
BENCHMARK(StoreFloor)->Apply(Sizes);
BENCHMARK(ClientSave)->Apply(Sizes);
BENCHMARK(ClientSaveWholeBytes)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
