/*
 * Holds plain pointers to the open windows in the order they were added, plus a stack of modal
 * entries, each recording the handles it disabled. Removing a window also ends its modal state.
 */
#include "toolkit/win32/OpenWindows.h"

#include <algorithm>

#include "toolkit/win32/FormWindow.h"

namespace toolkit::win32 {

void OpenWindows::Add(FormWindow& window) { windows_.push_back(&window); }

void OpenWindows::Remove(FormWindow& window) {
  EndModal(window);
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
}

FormWindow* OpenWindows::Find(HWND hwnd) const {
  if (!hwnd) return nullptr;
  // Up to the top-level window, then along the owners: a drop-down list's popup
  // and the tool tip belong to the form window that owns them.
  for (HWND top = GetAncestor(hwnd, GA_ROOT); top; top = GetWindow(top, GW_OWNER)) {
    for (FormWindow* w : windows_)
      if (w->hwnd() == top) return w;
  }
  return nullptr;
}

FormWindow* OpenWindows::Active() const {
  if (!modal_.empty()) return modal_.back().window;
  return windows_.empty() ? nullptr : windows_.back();
}

void OpenWindows::BeginModal(FormWindow& window) {
  ModalEntry entry{&window, {}};
  for (FormWindow* w : windows_) {
    // Windows already disabled are skipped, which keeps nesting right: if B disabled the main
    // window and C then disables B, ending C enables B alone and the main window stays disabled
    // until B ends.
    if (w != &window && w->hwnd() && IsWindowEnabled(w->hwnd())) {
      EnableWindow(w->hwnd(), FALSE);
      entry.disabled.push_back(w->hwnd());
    }
  }
  modal_.push_back(std::move(entry));
}

void OpenWindows::EndModal(FormWindow& window) {
  auto it = std::find_if(modal_.begin(), modal_.end(),
                         [&](const ModalEntry& e) { return e.window == &window; });
  if (it == modal_.end()) return;
  // A recorded window may be gone by now, so each handle is tested first.
  for (HWND h : it->disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  modal_.erase(it);
}

}  // namespace toolkit::win32
