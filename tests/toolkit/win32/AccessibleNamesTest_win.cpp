// What a screen reader is told of every control of the program's two windows,
// read as one reads it: the control's accessible object (oleacc's
// AccessibleObjectFromWindow, OBJID_CLIENT), its name, role and checked state.
// The windows are the program's layouts shown by the Win32 back end. Under Wine
// these objects are served only inside the process that owns the windows, so
// the windows are this test's own.
//
// Beside what the objects say, the z-order the system's own label lookup reads:
// a text box or list comes just after the label or frame that names it, and a
// frame before the controls it holds.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/WideText.h"
#include "toolkit/Form.h"
#include "toolkit/win32/AccessibleControl.h"
#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "ui/frmBufSetLayout.h"
#include "ui/frmMainLayout.h"

namespace {

using platform::win::Narrow;
using toolkit::ControlKind;
using toolkit::kNoIndex;
using toolkit::win32::ControlId;

struct Expected {
  const char* control;
  int index;
  // The control whose caption names it (its own, or its label's or frame's):
  // the name is that caption as read out, without its access-key mark.
  const char* namedBy;
  int namedByIndex;
  LONG role;
  bool checked;
};

// Which caption names each control, its role and checked state, typed out by
// hand; the captions themselves are the layouts' (typed out in MessageTextsTest).
const Expected kMainWindow[] = {
    {"lblId", kNoIndex, "lblId", kNoIndex, ROLE_SYSTEM_STATICTEXT, false},
    {"txtId", kNoIndex, "lblId", kNoIndex, ROLE_SYSTEM_TEXT, false},
    {"fraProject", kNoIndex, "fraProject", kNoIndex, ROLE_SYSTEM_GROUPING, false},
    {"optProject", 0, "optProject", 0, ROLE_SYSTEM_RADIOBUTTON, true},
    {"optProject", 1, "optProject", 1, ROLE_SYSTEM_RADIOBUTTON, false},
    {"optProject", 2, "optProject", 2, ROLE_SYSTEM_RADIOBUTTON, false},
    {"optProject", 3, "optProject", 3, ROLE_SYSTEM_RADIOBUTTON, false},
    {"fraNetwork", kNoIndex, "fraNetwork", kNoIndex, ROLE_SYSTEM_GROUPING, false},
    {"optNetwork", 0, "optNetwork", 0, ROLE_SYSTEM_RADIOBUTTON, false},
    {"optNetwork", 1, "optNetwork", 1, ROLE_SYSTEM_RADIOBUTTON, true},
    {"cmdNetwork", kNoIndex, "cmdNetwork", kNoIndex, ROLE_SYSTEM_PUSHBUTTON, false},
    {"cmdBufWiz", kNoIndex, "cmdBufWiz", kNoIndex, ROLE_SYSTEM_PUSHBUTTON, false},
    {"lblBufWiz", kNoIndex, "lblBufWiz", kNoIndex, ROLE_SYSTEM_STATICTEXT, false},
    {"cmdMain", 2, "cmdMain", 2, ROLE_SYSTEM_PUSHBUTTON, false},
    {"cmdMain", 0, "cmdMain", 0, ROLE_SYSTEM_PUSHBUTTON, false},
    {"cmdMain", 1, "cmdMain", 1, ROLE_SYSTEM_PUSHBUTTON, false},
    {"chkExpert", kNoIndex, "chkExpert", kNoIndex, ROLE_SYSTEM_CHECKBUTTON, false},
};

const Expected kWizard[] = {
    {"fraCpu", kNoIndex, "fraCpu", kNoIndex, ROLE_SYSTEM_GROUPING, false},
    {"cboCpu", kNoIndex, "fraCpu", kNoIndex, ROLE_SYSTEM_COMBOBOX, false},
    {"txtCpu", kNoIndex, "lblCpu", kNoIndex, ROLE_SYSTEM_TEXT, false},
    {"lblCpu", kNoIndex, "lblCpu", kNoIndex, ROLE_SYSTEM_STATICTEXT, false},
    {"lblWorking", 0, "lblWorking", 0, ROLE_SYSTEM_STATICTEXT, false},
    {"txtWorking", kNoIndex, "lblWorking", 0, ROLE_SYSTEM_TEXT, false},
    {"lblWorking", 1, "lblWorking", 1, ROLE_SYSTEM_STATICTEXT, false},
    {"fraOmake", kNoIndex, "fraOmake", kNoIndex, ROLE_SYSTEM_GROUPING, false},
    {"optOmake", 0, "optOmake", 0, ROLE_SYSTEM_RADIOBUTTON, true},
    {"optOmake", 1, "optOmake", 1, ROLE_SYSTEM_RADIOBUTTON, false},
    {"cmdBufSet", 0, "cmdBufSet", 0, ROLE_SYSTEM_PUSHBUTTON, false},
    {"cmdBufSet", 1, "cmdBufSet", 1, ROLE_SYSTEM_PUSHBUTTON, false},
};

// A control's caption as a screen reader reads it out.
std::string HeardCaption(const toolkit::FormSpec& layout, std::string_view name, int index) {
  for (const toolkit::ControlSpec& c : layout.controls) {
    if (c.name == name && c.index == index)
      return Narrow(toolkit::win32::AccessibleNameOf(platform::win::Widen(c.caption)));
  }
  ADD_FAILURE() << "no control " << name << " " << index;
  return {};
}

// What the accessible object of a control says about itself.
struct Heard {
  bool found = false;
  std::string name;
  LONG role = 0;
  LONG state = 0;
};

Heard Ask(HWND control) {
  Heard heard;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible), reinterpret_cast<void**>(&object))) ||
      !object)
    return heard;
  heard.found = true;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK && name) heard.name = Narrow(name);
  SysFreeString(name);
  VARIANT role{};
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) heard.role = role.lVal;
  VARIANT state{};
  if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) heard.state = state.lVal;
  object->Release();
  return heard;
}

class AccessibleNames : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }

  // The window of `layout`, the wizard's list filled as the wizard fills it.
  HWND Show(toolkit::Form& form) {
    const bool wizard = form.spec().name == "frmBufSet";
    form.onLoad = [&form, wizard] {
      if (!wizard) return;
      for (std::string_view family : ui::kCpuFamilies) form.AddItem(form("cboCpu"), std::string(family));
      form.SetListIndex(form("cboCpu"), ui::kInitialCpuFamily);
    };
    form.Show();
    return FindWindowW(nullptr, platform::win::Widen(form.spec().caption).c_str());
  }

  static HWND ControlOf(HWND window, const toolkit::FormSpec& layout, std::string_view name, int index) {
    for (const toolkit::ControlSpec& c : layout.controls)
      if (c.name == name && c.index == index) return GetDlgItem(window, ControlId(c.tab));
    return nullptr;
  }

  void ExpectHeard(const toolkit::FormSpec& layout, const std::vector<Expected>& table) {
    toolkit::Win32Toolkit tk;
    toolkit::Form form(tk, layout);
    HWND window = Show(form);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(table.size(), layout.controls.size()) << "every control has a row";
    for (const Expected& row : table) {
      SCOPED_TRACE(std::string(row.control) + " " + std::to_string(row.index));
      HWND control = ControlOf(window, layout, row.control, row.index);
      ASSERT_NE(control, nullptr) << "not in the layout";
      const Heard heard = Ask(control);
      ASSERT_TRUE(heard.found) << "no accessible object";
      EXPECT_EQ(heard.name, HeardCaption(layout, row.namedBy, row.namedByIndex));
      EXPECT_EQ(heard.role, row.role);
      EXPECT_EQ((heard.state & STATE_SYSTEM_CHECKED) != 0, row.checked);
    }
    form.Unload();
  }
};

TEST_F(AccessibleNames, EveryControlOfTheMainWindow) {
  ExpectHeard(ui::frmMainLayout(), {std::begin(kMainWindow), std::end(kMainWindow)});
}

TEST_F(AccessibleNames, EveryControlOfTheWizard) {
  ExpectHeard(ui::frmBufSetLayout(), {std::begin(kWizard), std::end(kWizard)});
}

// The list is named by its frame whatever entry is chosen, a box by its label
// whatever it holds; an option's checked state follows the selection.
TEST_F(AccessibleNames, NamesStayWhileValuesChange) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, ui::frmBufSetLayout());
  HWND window = Show(form);
  ASSERT_NE(window, nullptr);
  const toolkit::FormSpec& layout = form.spec();
  for (int entry : {0, 8}) {
    form.SetListIndex(form("cboCpu"), entry);
    EXPECT_EQ(Ask(ControlOf(window, layout, "cboCpu", kNoIndex)).name, HeardCaption(layout, "fraCpu", kNoIndex))
        << entry;
  }
  form.SetText(form("txtCpu"), "1200");
  EXPECT_EQ(Ask(ControlOf(window, layout, "txtCpu", kNoIndex)).name, HeardCaption(layout, "lblCpu", kNoIndex));
  form.SetText(form("txtWorking"), "");
  EXPECT_EQ(Ask(ControlOf(window, layout, "txtWorking", kNoIndex)).name, HeardCaption(layout, "lblWorking", 0));
  form.SetValue(form("optOmake", 1), true);
  EXPECT_TRUE(Ask(ControlOf(window, layout, "optOmake", 1)).state & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(Ask(ControlOf(window, layout, "optOmake", 0)).state & STATE_SYSTEM_CHECKED);
  form.Unload();
}

// The order of the windows' children, front to back: what the system's own
// label lookup (the label just before a control) and grouping see.
TEST_F(AccessibleNames, LabelsAndFramesComeBeforeWhatTheyName) {
  for (const toolkit::FormSpec* layout : {&ui::frmMainLayout(), &ui::frmBufSetLayout()}) {
    SCOPED_TRACE(std::string(layout->name));
    toolkit::Win32Toolkit tk;
    toolkit::Form form(tk, *layout);
    HWND window = Show(form);
    ASSERT_NE(window, nullptr);
    std::map<HWND, int> place;
    int n = 0;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) place[c] = n++;
    for (const toolkit::ControlSpec& c : layout->controls) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
      HWND control = GetDlgItem(window, ControlId(c.tab));
      ASSERT_NE(control, nullptr);
      if (!c.container.empty()) {
        HWND frame = ControlOf(window, *layout, c.container, kNoIndex);
        EXPECT_LT(place[frame], place[control]) << "the frame comes after a control it holds";
      }
      if (!c.label.name.empty()) {
        EXPECT_EQ(GetWindow(control, GW_HWNDPREV), ControlOf(window, *layout, c.label.name, c.label.index))
            << "the label is not just before the control it names";
      }
    }
    form.Unload();
  }
}

// A caption's access-key marks are not read out; a doubled "&", shown as one, is.
TEST(AccessibleNameOf, DropsTheAccessKeyMarksOnly) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"おわるにゅ(&X)", L"おわるにゅ(X)"},
      {L"&Save", L"Save"},
      {L"R&&D", L"R&D"},
      {L"R&&&D", L"R&D"},
      {L"100&", L"100&"},  // a mark with nothing after it marks nothing
      {L"MHz", L"MHz"},
      {L"", L""},
  };
  for (const auto& [caption, name] : rows)
    EXPECT_EQ(toolkit::win32::AccessibleNameOf(caption), name) << Narrow(caption);
}

}  // namespace
