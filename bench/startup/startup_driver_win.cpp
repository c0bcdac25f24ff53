// Starts one program and measures it:
//   startup_driver <program.exe> <window caption> [argument...]
// Prints "<milliseconds> <peak kilobytes>": the time from the start of
// CreateProcess until a visible top-level window with that caption exists and
// the program's message loop has answered a message sent to it, and the
// program's peak working set at that moment (under Wine: the peak resident set,
// VmHWM, of its process). Then ends the program.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_driver <program.exe> <window caption> [argument...]\n");
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int i = 3; i < argc; ++i) command += L" " + std::wstring(argv[i]);
  std::wstring folder = argv[1];
  folder.erase(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/"));

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    std::fprintf(stderr, "startup_driver: cannot start the program (%lu)\n", GetLastError());
    return 1;
  }
  HWND window = nullptr;
  for (int waited = 0; waited < 30000; ++waited) {
    window = FindWindowW(nullptr, argv[2]);
    if (window != nullptr && IsWindowVisible(window)) break;
    window = nullptr;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  DWORD_PTR answer = 0;
  const bool idle = window != nullptr &&
                    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
  QueryPerformanceCounter(&now);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  const bool measured = GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory) != 0;
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!idle || !measured) {
    std::fprintf(stderr, "startup_driver: no window \"%ls\" became idle\n", argv[2]);
    return 1;
  }
  const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                    static_cast<double>(frequency.QuadPart);
  std::printf("%.1f %zu\n", ms, static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024));
  return 0;
}
