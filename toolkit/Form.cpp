/*
 * Keeps the state of a window's controls (text, value, enabled, visible, list entries, focus)
 * apart from any window system and passes changes to a view while one exists. Calls from program
 * code set state directly, whereas user input goes through checks on enabled and visible state
 * and, when focus leaves a text box, through that box's validate handler. Both routes meet in a
 * few helpers that change a field, notify the view and then run the click handler. Load comes
 * before the view is created, and Unload drops the view and returns the controls to their design
 * state, so the same object can be loaded again.
 */
#include "toolkit/Form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolkit/AccessKey.h"
#include "toolkit/Toolkit.h"

namespace toolkit {

namespace {

bool TakesFocusByKind(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::Frame;
}

// Options group by container, so two option buttons in different frames are independent. An option
// button counts as being in its own group, which callers rely on or exclude by address.
bool SameOptionGroup(const Control& a, const Control& b) {
  return a.kind() == ControlKind::OptionButton && b.kind() == ControlKind::OptionButton &&
         a.spec().container == b.spec().container;
}

}  // namespace

// Only the address of the spec is kept, so the spec must outlive the control. Unload repeats these
// initial values from the same flags, and the two places must stay in step.
Control::Control(const ControlSpec& spec)
    : spec_(&spec),
      text_(spec.caption),
      value_((spec.flags & flags::Selected) != 0),
      enabled_((spec.flags & flags::Disabled) == 0) {}

bool Control::CanTakeFocus() const {
  return enabled_ && visible_ && TakesFocusByKind(kind());
}

// The first single ampersand decides, even if what follows it gives no key. In "A && &Bc" the
// doubled pair is stepped over and the result is 'B'.
char Control::accessKey() const {
  // A text box's caption is its contents and a list has none: no access key.
  if (kind() == ControlKind::TextBox || kind() == ControlKind::DropDownList) return 0;
  const std::string& t = text_;
  // Comparing i + 1 with the size leaves out a trailing '&' and also copes with an empty text,
  // where size() - 1 would wrap around.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] == '&') {  // "&&" is a literal ampersand
      ++i;
      continue;
    }
    return AccessKeyOf(static_cast<unsigned char>(t[i + 1]));
  }
  return 0;
}

// Each control points into spec.controls, so the form spec has to stay alive and unmoved as long
// as the form.
Form::Form(Toolkit& toolkit, const FormSpec& spec) : toolkit_(&toolkit), spec_(&spec) {
  controls_.reserve(spec.controls.size());
  for (const ControlSpec& cs : spec.controls) controls_.push_back(std::make_unique<Control>(cs));
}

Form::~Form() = default;

// An unknown name or index ends the program, so callers get a valid reference without checking.
Control& Form::operator()(std::string_view name, int index) {
  for (auto& c : controls_) {
    if (c->name() == name && c->index() == index) return *c;
  }
  std::fprintf(stderr, "form %.*s has no control %.*s(%d)\n", static_cast<int>(spec_->name.size()),
               spec_->name.data(), static_cast<int>(name.size()), name.data(), index);
  std::abort();
}

// The sort is stable, so controls with equal tab numbers keep their order in the spec. The list is
// built afresh on each call.
std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> order;
  order.reserve(controls_.size());
  for (auto& c : controls_) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->spec().tab < b->spec().tab; });
  return order;
}

// ---- handlers

void Form::OnClick(std::string_view name, std::function<void(int)> handler) {
  clickHandlers_[std::string(name)] = std::move(handler);
}

void Form::OnValidate(std::string_view textBox, std::function<void(ValidateEvent&)> handler) {
  validateHandlers_[std::string(textBox)] = std::move(handler);
}

// ---- what the window's code does

void Form::SetText(Control& c, std::string text) {
  if (c.kind() == ControlKind::DropDownList) {
    // A pick-only list shows one of its entries: setting its text chooses that entry.
    auto it = std::find(c.items_.begin(), c.items_.end(), text);
    // Text that matches no entry leaves the selection as it was.
    if (it != c.items_.end()) SetListIndex(c, static_cast<int>(it - c.items_.begin()));
    return;
  }
  if (c.text_ == text) return;
  c.text_ = std::move(text);
  Changed(c);
}

// Setting a value from code runs the click handler just as a user's click does, but only on a real
// change. Setting an option button to false does nothing: an option is cleared by selecting
// another in its group.
void Form::SetValue(Control& c, bool value) {
  if (c.kind() == ControlKind::OptionButton) {
    if (value && !c.value_) SelectOption(c);
    return;
  }
  if (c.kind() == ControlKind::CheckBox) {
    if (c.value_ == value) return;
    c.value_ = value;
    Changed(c);
    RunClick(c);  // may untick again from inside: that runs the handler once more
  }
}

// The state changes before the focus is looked at, because LoseFocusIfUnfit asks CanTakeFocus
// about the new state.
void Form::SetEnabled(Control& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  Changed(c);
  LoseFocusIfUnfit(c);
}

void Form::SetVisible(Control& c, bool visible) {
  if (c.visible_ == visible) return;
  c.visible_ = visible;
  Changed(c);
  LoseFocusIfUnfit(c);
}

void Form::AddItem(Control& list, std::string item) {
  list.items_.push_back(std::move(item));
  Changed(list);
}

// An index of -1 clears the selection and the text, and anything outside -1 to size - 1 is
// ignored. No click handler runs.
void Form::SetListIndex(Control& list, int index) {
  if (index < -1 || index >= static_cast<int>(list.items_.size())) return;
  if (list.listIndex_ == index) return;
  list.listIndex_ = index;
  list.text_ = index < 0 ? std::string() : list.items_[static_cast<size_t>(index)];
  Changed(list);
}

// Focus moved by code skips the validate handler of the text box it leaves.
void Form::SetFocus(Control& c) {
  if (!c.CanTakeFocus()) return;
  MoveFocusTo(&c, FocusCause::Code);
}

// ---- life cycle

void Form::Load() {
  if (loaded_) return;
  // Set before the handler runs, so that a Show or Load called from inside onLoad does not load a
  // second time.
  loaded_ = true;
  if (onLoad) onLoad();
}

void Form::Show() {
  if (!loaded_) Load();
  // The load handler may have ended the program, unloaded the form or already shown it, so all
  // three are tested after Load.
  if (toolkit_->ended() || !loaded_ || view_) return;
  view_ = toolkit_->CreateView(*this);
  if (!view_) return;
  // A focus chosen during onLoad is kept if that control can still take it; otherwise the first
  // tab stop gets it.
  if (!focus_ || !focus_->CanTakeFocus()) focus_ = NextFocusable(nullptr, TabDirection::Forwards);
  view_->FocusChanged(focus_, FocusCause::Opening);
}

void Form::ShowModal() {
  Show();
  if (shown()) toolkit_->RunModal(*this);
}

// The unload handler runs first, while the controls still hold what the user entered. The
// unloading_ flag makes an Unload from inside that handler return at once.
void Form::Unload() {
  if (!loaded_ || unloading_) return;
  unloading_ = true;
  if (onUnload) onUnload();
  // With the view gone, the resets below are written straight to the fields and notify nobody.
  view_.reset();
  // The next Load starts from the design, as a freshly created window would.
  for (auto& c : controls_) {
    const ControlSpec& s = c->spec();
    c->text_ = std::string(s.caption);
    c->value_ = (s.flags & flags::Selected) != 0;
    c->enabled_ = (s.flags & flags::Disabled) == 0;
    c->visible_ = true;
    c->items_.clear();
    c->listIndex_ = -1;
  }
  focus_ = nullptr;
  validating_ = false;
  loaded_ = false;
  unloading_ = false;
}

// ---- what the user does

void Form::UserClick(Control& c) {
  if (!c.enabled_ || !c.visible_) return;
  switch (c.kind()) {
    case ControlKind::Label:
    case ControlKind::Frame:
      RunClick(c);  // the focus stays where it is
      return;
    case ControlKind::TextBox:
    case ControlKind::DropDownList:
      LeaveFocusFor(c, FocusCause::Pointer);
      return;
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      Press(c, FocusCause::Pointer);
      return;
  }
}

void Form::UserType(Control& textBox, std::string text) {
  if (textBox.text_ == text) return;
  textBox.text_ = std::move(text);
  Changed(textBox);
}

void Form::UserPick(Control& list, int index) { SetListIndex(list, index); }

void Form::UserTab(TabDirection direction) {
  Control* next = NextFocusable(focus_, direction);
  if (next && next != focus_) LeaveFocusFor(*next, FocusCause::Keyboard);
}

// Arrow keys move within an option group in tab order, wrap at both ends and select the option
// they reach.
void Form::UserArrow(int step) {
  if (step == 0 || !focus_ || focus_->kind() != ControlKind::OptionButton) return;
  std::vector<Control*> group;
  for (Control* c : TabOrder()) {
    // The focused option is included even if it is no longer fit for focus, so that the search
    // below always finds its position.
    if (c == focus_ || (SameOptionGroup(*c, *focus_) && c->CanTakeFocus())) group.push_back(c);
  }
  const int n = static_cast<int>(group.size());
  if (n < 2) return;
  const int at = static_cast<int>(std::find(group.begin(), group.end(), focus_) - group.begin());
  const int dir = step > 0 ? 1 : -1;
  // Adding n before the second remainder keeps the index from going negative: with n = 3, at = 0
  // and dir = -1 it is (-1 + 3) % 3 = 2, the last option.
  Control* target = group[static_cast<size_t>(((at + dir) % n + n) % n)];
  Press(*target, FocusCause::Keyboard);
}

bool Form::UserAccessKey(char letter) {
  const char key = AccessKeyOf(static_cast<unsigned char>(letter));
  if (key == 0) return false;
  const std::vector<Control*> order = TabOrder();
  const int n = static_cast<int>(order.size());
  int start = 0;
  // Starting just after the focus lets repeated presses cycle through controls that share a key;
  // the focused control itself is tried last.
  if (focus_) start = static_cast<int>(std::find(order.begin(), order.end(), focus_) - order.begin()) + 1;
  for (int k = 0; k < n; ++k) {
    Control& c = *order[static_cast<size_t>((start + k) % n)];
    if (c.accessKey() != key || !c.enabled_ || !c.visible_) continue;
    switch (c.kind()) {
      case ControlKind::Label:
      case ControlKind::Frame: {
        // A label or frame passes its key on to the next tab stop after it, which is how a text
        // box is reached by the label before it.
        Control* next = NextFocusable(&c, TabDirection::Forwards);
        if (!next) continue;
        // The key counts as used even when a validate handler refuses the move.
        LeaveFocusFor(*next, FocusCause::Keyboard);
        return true;
      }
      case ControlKind::CommandButton:
      case ControlKind::OptionButton:
      case ControlKind::CheckBox:
        Press(c, FocusCause::Keyboard);
        return true;
      case ControlKind::TextBox:
      case ControlKind::DropDownList:
        continue;
    }
  }
  return false;
}

// A focused command button takes Enter itself. Otherwise the default button is clicked without
// receiving the focus, so the focused text box has to be validated here explicitly.
void Form::UserEnter() {
  if (focus_ && focus_->kind() == ControlKind::CommandButton) {
    RunClick(*focus_);
    return;
  }
  Control* button = FindByFlag(flags::Default);
  if (!button || !button->enabled_ || !button->visible_ || validating_) return;
  if (!ValidateFocused(button)) return;
  RunClick(*button);
}

// Escape runs the cancel button without validating, so a text box with refused contents cannot
// block it.
void Form::UserEscape() {
  Control* button = FindByFlag(flags::Cancel);
  if (button && button->enabled_ && button->visible_) RunClick(*button);
}

void Form::UserCloseBox() { Unload(); }

void Form::FocusArrived(Control& c) {
  if (&c == focus_) return;
  // The focus got there by a way the back end did not hand to the model first:
  // the check of the text box it left runs now, and a refusal sends it back.
  if (!ValidateFocused(&c)) return;
  // The view is not told, since the focus is already there on its side.
  focus_ = &c;
}

bool Form::UserMoveFocus(Control& target) { return LeaveFocusFor(target, FocusCause::Pointer); }

// ---- inside

bool Form::LeaveFocusFor(Control& target, FocusCause cause) {
  if (!target.CanTakeFocus()) return false;
  if (&target == focus_) return true;
  // While a check runs (and shows its message box) the user cannot act on the window.
  if (validating_) return false;
  if (!ValidateFocused(&target)) return false;
  // The check may have disabled, hidden or unloaded things.
  if (!shown() || !target.CanTakeFocus()) return false;
  MoveFocusTo(&target, cause);
  return true;
}

void Form::Changed(Control& c) {
  if (view_) view_->ControlChanged(c);
}

void Form::MoveFocusTo(Control* c, FocusCause cause) {
  focus_ = c;
  if (view_) view_->FocusChanged(focus_, cause);
}

// Focus moves on without validation, and becomes null when no other control can take it.
void Form::LoseFocusIfUnfit(Control& c) {
  if (focus_ != &c || c.CanTakeFocus()) return;
  Control* next = NextFocusable(&c, TabDirection::Forwards);
  MoveFocusTo(next == &c ? nullptr : next, FocusCause::Code);
}

// The rest of the group is cleared before the option is set, and the handler runs last, so it sees
// exactly one selected option in the group.
void Form::SelectOption(Control& option) {
  for (auto& other : controls_) {
    if (other.get() != &option && other->value_ && SameOptionGroup(*other, option)) {
      other->value_ = false;
      Changed(*other);
    }
  }
  option.value_ = true;
  Changed(option);
  RunClick(option);
}

void Form::Press(Control& c, FocusCause cause) {
  if (!LeaveFocusFor(c, cause)) return;
  switch (c.kind()) {
    case ControlKind::CommandButton:
      RunClick(c);
      return;
    case ControlKind::OptionButton:
      if (!c.value_) SelectOption(c);
      return;
    case ControlKind::CheckBox:
      // Goes through SetValue, which also notifies the view and runs the click handler.
      SetValue(c, !c.value_);
      return;
    default:
      return;
  }
}

// Handlers are found by name alone, so controls sharing a name share one handler and are told
// apart by the index passed to it.
void Form::RunClick(Control& c) {
  auto it = clickHandlers_.find(c.name());
  if (it == clickHandlers_.end() || !it->second) return;
  auto handler = it->second;  // the handler may replace itself while it runs
  handler(c.index());
}

// An option group acts as a single tab stop: its selected option if that can take focus, otherwise
// its first focusable one.
bool Form::IsTabStop(const Control& c) const {
  if (!c.CanTakeFocus()) return false;
  if (c.kind() != ControlKind::OptionButton || c.value_) return true;
  // An unselected option is the group's stop only when no selected option can take
  // the focus: then the group is entered at its first option in tab order.
  for (Control* other : TabOrder()) {
    if (!SameOptionGroup(*other, c) || !other->CanTakeFocus()) continue;
    if (other->value_) return false;
  }
  for (Control* other : TabOrder()) {
    if (SameOptionGroup(*other, c) && other->CanTakeFocus()) return other == &c;
  }
  return false;
}

Control* Form::NextFocusable(Control* from, TabDirection direction) const {
  const bool backwards = direction == TabDirection::Backwards;
  const std::vector<Control*> order = TabOrder();
  const int n = static_cast<int>(order.size());
  if (n == 0) return nullptr;
  // Without a starting control the position is set so that the first step lands on the first
  // control going forwards, or on the last going backwards.
  int at = from ? static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin())
                : (backwards ? 0 : n - 1);
  const int dir = backwards ? -1 : 1;
  // Counting up to n includes the starting control as the last candidate, so the result may be
  // from itself.
  for (int k = 1; k <= n; ++k) {
    Control* c = order[static_cast<size_t>(((at + dir * k) % n + n) % n)];
    // Tab leaves an option group as a whole instead of stopping at its other options.
    if (from && c != from && SameOptionGroup(*c, *from)) continue;
    if (IsTabStop(*c)) return c;
  }
  return nullptr;
}

Control* Form::FindByFlag(unsigned flag) const {
  for (auto& c : controls_) {
    if (c->kind() == ControlKind::CommandButton && (c->spec().flags & flag)) return c.get();
  }
  return nullptr;
}

// Returns true when the focus may leave, which includes having nothing to check. While a check is
// already running it also returns true without starting another.
bool Form::ValidateFocused(Control* target) {
  if (validating_ || !focus_ || focus_ == target || focus_->kind() != ControlKind::TextBox) return true;
  auto it = validateHandlers_.find(focus_->name());
  if (it == validateHandlers_.end() || !it->second) return true;
  auto handler = it->second;
  ValidateEvent event;
  // The box is remembered because focus_ may change while the handler runs.
  Control* box = focus_;
  validating_ = true;  // a message box shown by the check must not raise it again
  handler(event);
  validating_ = false;
  if (!event.cancel) return true;
  // A message box takes the focus away on a real window system: put it back.
  if (view_) MoveFocusTo(box, FocusCause::Refused);
  return false;
}

}  // namespace toolkit
