#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"
