// The user's DPI setting under Wine (HKCU\Control Panel\Desktop LogPixels),
// which every process reads when it starts; the setting found is restored when
// the object goes, so that later tests see the usual 96.
#pragma once

namespace test_support {

class UserDpi {
 public:
  UserDpi();
  explicit UserDpi(unsigned long dpi) : UserDpi() { Set(dpi); }
  ~UserDpi();
  UserDpi(const UserDpi&) = delete;
  UserDpi& operator=(const UserDpi&) = delete;

  // For processes started from now on.
  void Set(unsigned long dpi);

 private:
  void* key_ = nullptr;  // HKEY
  unsigned long old_ = 0;
  bool hadOld_ = false;
};

}  // namespace test_support
