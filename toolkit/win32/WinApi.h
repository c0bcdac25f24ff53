// The Windows headers as this back end uses them: Windows 7 declarations (what is
// newer is looked up at run time, see Dpi.h) and the common controls.
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef WINVER
#define WINVER _WIN32_WINNT
#endif
#include <windows.h>
#include <commctrl.h>
