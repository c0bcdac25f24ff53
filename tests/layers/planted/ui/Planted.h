#pragma once
#include <Windows.h>
#include "ui/Messages.h"
