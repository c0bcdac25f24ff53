// One save of the client configuration under Wine, three ways, side by side: the
// floor (read the file, replace it with the bytes the engine's save writes), our engine (read, six reads,
// eleven writes, one atomic replacement) and the system's private-profile
// functions doing the same calls. Prints medians in milliseconds and the ratios.
//
//   scripts/wine-run.sh build/windows/bench/profile_bench.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A save that fails would time nothing worth a figure.
void MustSave(const platform::Status& saved) {
  if (saved.ok()) return;
  std::fprintf(stderr, "profile_bench: a save failed: %s\n", saved.detail.c_str());
  std::exit(1);
}

// The floor writes what the engine's save writes in the same round, so that
// both leave files of one size.
void Floor(const std::string& path, const std::string& saved) {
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
  MustSave(platform::ReplaceFileAtomically(path, document.Serialize()));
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
  const fs::path folder = fs::temp_directory_path() / "rozazidi-profile-bench";
  fs::create_directories(folder);
  const std::string path = (folder / "vrelk.ini").string();

  std::printf("| File | Floor (read + replace) | Engine save | System functions | Engine / floor | System / floor |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const std::size_t size : {std::size_t{3 * 1024}, std::size_t{1024 * 1024}, std::size_t{10 * 1024 * 1024}}) {
    const std::string sample = size <= 4096 ? bench::TypicalClientFile() : bench::LargeClientFile(size);
    // What the engine's save makes of the sample in an even and an odd round.
    const std::string saved[2] = {bench::WhatTheSaveWrites(sample, kWrites, false),
                                  bench::WhatTheSaveWrites(sample, kWrites, true)};
    std::vector<double> floor, engine, system;
    for (int round = 0; round < rounds; ++round) {
      // The three take turns, each on the same starting bytes.
      for (auto* times : {&floor, &engine, &system}) {
        MustSave(platform::ReplaceFileAtomically(path, sample));
        times->push_back(Milliseconds([&] {
          if (times == &floor) {
            Floor(path, saved[round & 1]);
          } else {
            (times == &engine ? Engine : System)(path, round);
          }
        }));
      }
    }
    const double f = Median(floor), e = Median(engine), s = Median(system);
    const std::string label = size <= 4096 ? "3 KB" : std::to_string(size / (1024 * 1024)) + " MB";
    std::printf("| %s | %.2f ms | %.2f ms | %.1f ms | %.2f | %.0f |\n", label.c_str(), f, e, s, e / f, s / f);
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
