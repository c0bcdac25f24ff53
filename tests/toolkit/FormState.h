// What a form shows, in words the toolkit's tests compare: a control's name, and
// the state of every control.
#pragma once

#include <string>
#include <vector>

#include "toolkit/Form.h"

namespace toolkit::testing {

// "name" or "name(index)"; "none" for no control.
std::string Describe(const Control* c);

// Everything a control shows, for comparing whole forms.
struct ControlState {
  std::string id, text;
  bool value, enabled, visible;
  std::vector<std::string> items;
  int listIndex;
  bool operator==(const ControlState& o) const {
    return id == o.id && text == o.text && value == o.value && enabled == o.enabled &&
           visible == o.visible && items == o.items && listIndex == o.listIndex;
  }
};
std::vector<ControlState> Snapshot(const Form& form);

}  // namespace toolkit::testing
