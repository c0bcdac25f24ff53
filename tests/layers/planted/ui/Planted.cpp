#include "ui/Planted.h"

#include <string>

#include "config/SystemServices.h"
#include "platform/text/Ascii.h"
#include "toolkit/Form.h"
  #  include "platform/app/Application.h"  // indented, spaced
#include "../platform/status/Failure.h"
