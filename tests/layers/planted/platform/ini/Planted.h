#pragma once
#include "platform/text/ByteSink.h"
#include "platform/files/FileStore.h"
#include "../files/OpenFile.h"
