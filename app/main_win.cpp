// rozaZIDI.exe: the program's windows on the Win32 back end.
#include <windows.h>

#include "platform/app/Application.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "ui/Program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  toolkit::Win32Toolkit toolkit;
  auto app = platform::MakeSystemApplication();
  auto dir = platform::MakeSystemDirectoryLookup();
  return ui::RunProgram(toolkit, {*app, *dir});
}
