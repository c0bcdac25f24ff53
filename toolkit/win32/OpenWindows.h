// The toolkit's bookkeeping of open form windows: which window a message belongs
// to, which one is active, and which windows a modal one has disabled.
#pragma once

#include <vector>

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

class FormWindow;

class OpenWindows {
 public:
  void Add(FormWindow& window);
  // Called before a window is destroyed: a modal window gives its owners their
  // input back first, or Windows would not reactivate them.
  void Remove(FormWindow& window);

  // The form window a window handle belongs to: the window itself, one of its
  // controls, or a popup they own (a drop-down list, a tool tip).
  FormWindow* Find(HWND hwnd) const;
  // The innermost modal window, else the most recently opened one; null if none.
  FormWindow* Active() const;
  FormWindow* Modal() const { return modal_.empty() ? nullptr : modal_.back().window; }
  const std::vector<FormWindow*>& all() const { return windows_; }

  // Disables every other window for as long as `window` is modal.
  void BeginModal(FormWindow& window);
  void EndModal(FormWindow& window);

 private:
  struct ModalEntry {
    FormWindow* window;
    std::vector<HWND> disabled;
  };
  std::vector<FormWindow*> windows_;
  std::vector<ModalEntry> modal_;
};

}  // namespace toolkit::win32
