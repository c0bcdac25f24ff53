// A client folder of its own for each test, in the Windows temporary folder:
// a copy of rozaZIDI.exe, a placeholder vrelk.exe and, when the test gives one,
// a vrelk.ini fixture from tests/data/e2e.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

enum class Client { Present, Missing };

// The program each client folder gets a copy of, UTF-8: the build's own, or the
// one unpacked from the download (ProgramUnderTest_win.cpp: ROZAZIDI_E2E_PROGRAM).
extern const char* const kProgramUnderTest;

// How a holder keeps vrelk.ini open: letting others read it, as a program holding
// it locked does, or letting no one else open it at all.
enum class Hold { OthersMayRead, Exclusive };

class ClientFolder {
 public:
  // iniFixture: a file name under tests/data/e2e, or empty for no vrelk.ini.
  // parent: the folder to make it in (ending in a backslash); the Windows
  // temporary folder when empty.
  explicit ClientFolder(std::string_view iniFixture, Client client = Client::Present,
                        const std::wstring& parent = {});
  ~ClientFolder();
  ClientFolder(const ClientFolder&) = delete;
  ClientFolder& operator=(const ClientFolder&) = delete;

  const std::wstring& path() const { return path_; }  // ends in a backslash
  std::wstring program() const { return path_ + L"rozaZIDI.exe"; }
  std::wstring ini() const { return path_ + L"vrelk.ini"; }

  bool HasIni() const;
  std::string IniBytes() const;  // empty when there is no file
  // Keeps vrelk.ini open: no write can replace or change it meanwhile.
  void LockIni(Hold hold = Hold::OthersMayRead);
  void UnlockIni();
  void SetIniReadOnly(bool readOnly);  // the file's read-only attribute

 private:
  std::wstring path_;
  void* lock_ = nullptr;
};

// The bytes of tests/data/e2e/<name>; a test fails when the file is missing.
std::string Fixture(std::string_view name);

// A path of the build machine (as CMake and the test environment give them)
// as Wine sees it.
std::wstring HostPath(std::string_view unixPath);

}  // namespace e2e
