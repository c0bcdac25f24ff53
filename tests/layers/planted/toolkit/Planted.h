#pragma once
#include "toolkit/Form.h"
#include "platform/win/WideText.h"
