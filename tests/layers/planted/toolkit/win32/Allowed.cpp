#include <windows.h>
#include "platform/win/WideText.h"
#include "toolkit/win32/WinApi.h"
