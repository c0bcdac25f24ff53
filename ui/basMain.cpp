/*
 * Defines the shared configuration pointer, which is null until something assigns it.
 */
#include "ui/basMain.h"

std::unique_ptr<clsVrelkConf> gobjConf;
