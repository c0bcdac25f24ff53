/*
 * Turns a form into plain values that tests can compare: Snapshot lists the controls in the form's
 * own order, naming them through Describe, and leaves out the focus.
 */
#include "FormState.h"

namespace toolkit::testing {

std::string Describe(const Control* c) {
  if (!c) return "none";
  std::string s(c->name());
  if (c->index() != kNoIndex) s += "(" + std::to_string(c->index()) + ")";
  return s;
}

std::vector<ControlState> Snapshot(const Form& form) {
  std::vector<ControlState> states;
  for (auto& c : form.controls()) {
    states.push_back({Describe(c.get()), c->text(), c->value(), c->enabled(), c->visible(), c->items(),
                      c->listIndex()});
  }
  return states;
}

}  // namespace toolkit::testing
