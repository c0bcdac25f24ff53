// An environment variable set for the life of the object (and for the
// processes started meanwhile), then put back as it was.
#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    Set(name, value.c_str());
  }
  ~EnvironmentGuard() { Set(name_, had_ ? old_.c_str() : nullptr); }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value == nullptr ? "" : value);  // an empty value removes it
#else
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
#endif
  }

  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace test_support
