#include "toolkit/headless/HeadlessToolkit.h"
#include "platform/status/Failure.h"
