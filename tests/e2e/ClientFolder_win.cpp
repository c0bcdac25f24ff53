/*
 * Builds a throwaway folder on disk, fills it with the program, an optional client placeholder and
 * an optional fixture, and deletes it when the object goes. The constructor and destructor share
 * one recursive delete, and every path is made by appending to a folder name that ends in a
 * backslash. Expectations record failed copies, opens and missing fixtures without stopping the
 * test.
 */
#include "tests/e2e/ClientFolder.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"

namespace e2e {

using platform::win::Widen;

namespace {

// A file that cannot be opened reads as an empty string; only the found flag tells it from an
// empty file.
std::string ReadAll(const std::wstring& file, bool* found = nullptr) {
  std::ifstream in(file.c_str(), std::ios::binary);
  if (found) *found = static_cast<bool>(in);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const std::wstring& file, const std::string& bytes) {
  std::ofstream out(file.c_str(), std::ios::binary);
  out << bytes;
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((dir + L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + name;
      // DeleteFileW refuses a read-only file, such as one left by SetIniReadOnly(true), so the
      // attribute is cleared first.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full + L"\\");
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(find, &entry));
    // An open search handle can keep the folder in use, so it is closed before the folder is
    // removed.
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

// For example, "/tmp/a" becomes "Z:\tmp\a".
std::wstring HostPath(std::string_view unixPath) {
  std::wstring path = Widen(unixPath);
  if (path.empty() || path[0] != L'/') return path;  // already a Windows path
  for (wchar_t& ch : path)
    if (ch == L'/') ch = L'\\';
  return L"Z:" + path;  // Wine maps Z: to the host's root
}

std::string Fixture(std::string_view name) {
  const std::wstring file =
      HostPath(test_support::ProgramPath(test_support::TestDataFolder() / "e2e" / std::string(name)));
  bool found = false;
  std::string bytes = ReadAll(file, &found);
  EXPECT_TRUE(found) << "missing fixture " << name;
  return bytes;
}

ClientFolder::ClientFolder(std::string_view iniFixture, Client client, const std::wstring& parent) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int serial = 0;
  // The process ID separates test processes running at once, and the counter separates folders
  // within one process.
  path_ = (parent.empty() ? std::wstring(temp) : parent) + L"rozazidi-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++serial) + L"\\";
  // Process IDs are reused, so an earlier run may have left a folder of this name.
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);

  const std::wstring built = HostPath(kProgramUnderTest);
  EXPECT_TRUE(CopyFileW(built.c_str(), program().c_str(), FALSE)) << "cannot copy the program";
  if (client == Client::Present) WriteAll(path_ + L"vrelk.exe", "MZ placeholder of the client\n");
  if (!iniFixture.empty()) WriteAll(ini(), Fixture(iniFixture));
}

ClientFolder::~ClientFolder() {
  // Our own handle does not share deletion, so it must be closed before the tree can go.
  UnlockIni();
  RemoveTree(path_);
}

bool ClientFolder::HasIni() const {
  return GetFileAttributesW(ini().c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ClientFolder::IniBytes() const { return ReadAll(ini()); }

void ClientFolder::LockIni(Hold hold) {
  UnlockIni();
  const DWORD share = hold == Hold::Exclusive ? 0 : FILE_SHARE_READ;
  HANDLE h = CreateFileW(ini().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "cannot open vrelk.ini";
  // INVALID_HANDLE_VALUE is not null, so storing it would make UnlockIni close a handle that was
  // never opened.
  if (h != INVALID_HANDLE_VALUE) lock_ = h;
}

void ClientFolder::SetIniReadOnly(bool readOnly) {
  EXPECT_TRUE(SetFileAttributesW(ini().c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

void ClientFolder::UnlockIni() {
  if (lock_) CloseHandle(static_cast<HANDLE>(lock_));
  lock_ = nullptr;
}

}  // namespace e2e
