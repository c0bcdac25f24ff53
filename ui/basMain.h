// The program's one configuration object, created by the main window's load and
// kept until the program ends.
#pragma once

#include <memory>

#include "config/clsVrelkConf.h"

extern std::unique_ptr<clsVrelkConf> gobjConf;
