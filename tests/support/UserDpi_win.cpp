/*
 * Reads LogPixels on construction and keeps the registry key open for Set and the destructor,
 * which writes the old value back or, if there was none, deletes the value.
 */
#include "tests/support/UserDpi.h"

#include <windows.h>

namespace test_support {
namespace {
HKEY Key(void* key) { return static_cast<HKEY>(key); }
}  // namespace

UserDpi::UserDpi() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                  KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
  key_ = key;
  DWORD old = 0, size = sizeof old;
  hadOld_ = RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old),
                             &size) == ERROR_SUCCESS;
  old_ = old;
}

void UserDpi::Set(unsigned long dpi) {
  const DWORD value = dpi;
  RegSetValueExW(Key(key_), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof value);
}

UserDpi::~UserDpi() {
  // Restoring comes before RegCloseKey, since both branches go through the open key.
  if (hadOld_)
    Set(old_);
  else
    RegDeleteValueW(Key(key_), L"LogPixels");
  RegCloseKey(Key(key_));
}

}  // namespace test_support
