// One save of the client configuration under Wine, side by side with what it is
// weighed against: the bare floor (read the file and replace it with the bytes
// the engine's save writes, by the system's calls alone: bench/BareSave.h),
// the same through the program's file store (the floor before), our engine
// (read, six reads, eleven writes, one atomic replacement fed piece by piece,
// as ProfileFile::Save does) and the system's private-profile functions doing
// the same calls. Prints medians in milliseconds and the ratios.
//
//   scripts/wine-run.sh build/windows/bench/profile_bench.exe [rounds [bare|store|engine|system]]
//
// With a kind named, only that one runs (for a profiler); the others print 0.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BareSave.h"
#include "bench/ClientFileSample.h"
#include "bench/ClientSaveSteps.h"
#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"

namespace {

namespace fs = std::filesystem;

// Every write changes its key: the values alternate between rounds.
const std::vector<bench::AlternatingWrite> kWrites = bench::FullDialUpWrites();

double Milliseconds(const std::function<void()>& work) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  work();
  QueryPerformanceCounter(&end);
  return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A save that fails would time nothing worth a figure.
void MustSave(const platform::Status& saved) {
  if (saved.ok()) return;
  std::fprintf(stderr, "profile_bench: a save failed: %s\n", saved.detail.c_str());
  std::exit(1);
}

// A step that fails would time nothing worth a figure.
void Must(bool done, const char* what) {
  if (done) return;
  std::fprintf(stderr, "profile_bench: %s failed\n", what);
  std::exit(1);
}

// The floors write what the engine's save writes in the same round, so that
// all leave files of one size.
void BareFloor(const std::string& path, const std::string& saved) {
  volatile std::size_t sink = bench::BareRead(path).size();
  (void)sink;
  Must(bench::BareReplace(path, saved), "the bare replace");
}

void StoreFloor(const std::string& path, const std::string& saved) {
  auto read = platform::ReadWholeFile(path);
  volatile std::size_t sink = read.bytes.size();
  (void)sink;
  MustSave(platform::ReplaceFileAtomically(path, saved));
}

void Engine(const std::string& path, int round) {
  auto read = platform::ReadWholeFile(path);
  platform::ini::IniDocument document(std::move(read.bytes));
  volatile std::size_t sink = bench::ReadAndEdit(document, kWrites, (round & 1) != 0);
  (void)sink;
  const platform::ContentSource contents = [&document](const platform::ByteSink& piece) {
    document.SerializeTo(piece);
  };
  MustSave(platform::ReplaceFileAtomically(path, contents));
}

void System(const std::string& path, int round) {
  const char* file = path.c_str();
  std::vector<char> buffer(65536);
  const auto text = [&](const char* section, const char* key, const char* fallback) {
    GetPrivateProfileStringA(section, key, fallback, buffer.data(), static_cast<DWORD>(buffer.size()), file);
  };
  text("parameters", "id", "");
  text("misc", "project-priority", "DES,CSC,OGR,RC5");
  text("networking", "dialup-watcher", "disabled");
  GetPrivateProfileIntA("rc5", "fetch-workunit-threshold", 0, file);
  GetPrivateProfileIntA("ogr", "fetch-workunit-threshold", 0, file);
  GetPrivateProfileIntA("buffers", "frequent-threshold-checks", 0, file);
  for (const auto& w : kWrites) {
    const std::string& value = round & 1 ? w.odd : w.even;
    WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), value.c_str(), file);
  }
  // The system keeps the parsed file cached in the process: let go of it, so
  // that every round starts from the file as the program's single save would.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string only = argc > 2 ? argv[2] : "";
  const char* const kNames[] = {"bare", "store", "engine", "system"};
  const fs::path folder = fs::temp_directory_path() / "rozazidi-profile-bench";
  fs::create_directories(folder);
  const std::string path = (folder / "vrelk.ini").string();

  std::printf("| File | Bare floor | Store floor | Engine save | System functions "
              "| Engine / bare | Engine / store | Store / bare | System / bare |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const bench::SampleSize& size : bench::kSampleSizes) {
    const std::string sample = bench::ClientFileOfSize(size.bytes);
    // What the engine's save makes of the sample in an even and an odd round.
    const std::string saved[2] = {bench::WhatTheSaveWrites(sample, kWrites, false),
                                  bench::WhatTheSaveWrites(sample, kWrites, true)};
    std::vector<double> bare, store, engine, system;
    std::vector<double>* const kinds[] = {&bare, &store, &engine, &system};
    for (int round = 0; round < rounds; ++round) {
      // The four take turns, each on the same starting bytes, each round
      // starting with the next one.
      for (int turn = 0; turn < 4; ++turn) {
        const int kind = (round + turn) % 4;
        if (!only.empty() && only != kNames[kind]) continue;
        std::vector<double>* times = kinds[kind];
        Must(bench::BareReplace(path, sample), "putting the sample back");
        times->push_back(Milliseconds([&] {
          if (times == &bare) {
            BareFloor(path, saved[round & 1]);
          } else if (times == &store) {
            StoreFloor(path, saved[round & 1]);
          } else {
            (times == &engine ? Engine : System)(path, round);
          }
        }));
      }
    }
    const double b = Median(bare), f = Median(store), e = Median(engine), s = Median(system);
    std::printf("| %s | %.2f ms | %.2f ms | %.2f ms | %.1f ms | %.2f | %.2f | %.2f | %.0f |\n",
                size.label, b, f, e, s, e / b, e / f, f / b, s / b);
    std::fflush(stdout);
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
