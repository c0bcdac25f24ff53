// Holds a file open the way another program might, until its standard input
// closes:  file_holder <file> <share: none | r | rw | rwd> [milliseconds]
// "none" shares nothing (the file cannot even be read meanwhile); "r" shares
// reading only; "rw" reading and writing but not deleting (a client that keeps
// its settings file open); "rwd" everything. Says "held" once the file is open.
// With milliseconds, lets go by itself that long after saying so.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 4) return 2;
  DWORD share = 0;
  if (std::wcscmp(argv[2], L"r") == 0) share = FILE_SHARE_READ;
  if (std::wcscmp(argv[2], L"rw") == 0) share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (std::wcscmp(argv[2], L"rwd") == 0)
    share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  if (argc == 4) {
    Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    CloseHandle(file);
    return 0;
  }
  char rest[16];
  while (std::fread(rest, 1, sizeof rest, stdin) > 0) {
  }
  CloseHandle(file);
  return 0;
}
