#include "config/Planted.h"
#include "platform/profile/ProfileFile.h"
#include <windows.h>
#include <winuser.h>
#include "config/WindowTitle.h"
