// The Win32 back end of the form model: real top-level windows with standard
// controls (see toolkit/win32/ControlIds.h for how controls are numbered), the
// message loops, modal windows and message boxes.
//
// The window icon is the executable's icon resource 1, when it has one.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/Toolkit.h"

namespace toolkit {

class Win32Toolkit final : public Toolkit {
 public:
  Win32Toolkit();
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  std::unique_ptr<FormView> CreateView(Form& form) override;
  void RunModal(Form& form) override;
  void Run() override;
  BoxAnswer ShowMessage(std::string_view text, std::string_view title, BoxStyle style) override;
  void End() override;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
