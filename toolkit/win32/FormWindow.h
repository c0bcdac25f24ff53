// One form on screen: a top-level window with real standard controls as flat
// siblings, mirroring the model's state. Input that reaches the controls
// natively (clicks on buttons, typing, picking from a list) is reported to the
// model as User... calls; focus-moving input is handled before dispatch by the
// toolkit's message loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"
#include "toolkit/win32/FormFont.h"
#include "toolkit/win32/ToolTips.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

class OpenWindows;

class FormWindow final : public FormView {
 public:
  // Creates, lays out and shows the window; `owner` (may be null) keeps it on top.
  FormWindow(Form& form, OpenWindows& windows, HWND owner);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  void ControlChanged(const Control& c) override;
  void FocusChanged(const Control* c, FocusCause cause) override;

  Form& form() const { return form_; }
  HWND hwnd() const { return hwnd_; }
  // The control a child window (or a window inside it) belongs to; null if none.
  Control* ControlAt(HWND hwnd) const;
  HWND HandleOf(const Control& c) const;
  // Whether a drop-down list of this window is open (it then keeps Enter and Esc).
  bool ListDropped() const;

  // Puts the keyboard focus back where the model has it (after a message box or
  // a modal window Windows leaves it on the top-level window).
  void RestoreFocus();
  // Destroys the window at once when the program ends; the object stays inert.
  void Destroy();

 private:
  struct Native {
    Control* control;
    HWND hwnd;
    std::vector<std::string> items;  // what the list shows, to spot changes
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // In front of each control's own procedure: tells the model of the focus
  // arriving natively, and answers screen readers.
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static void FollowFocus(HWND control);
  // What screen readers are told of one of the controls (AccessibleControl.h).
  LRESULT AnswerGetObject(HWND control, WPARAM wp, LPARAM lp) const;
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnCommand(UINT code, HWND from);
  void OnDpiChanged(UINT dpi, const RECT& suggested);

  void CreateControls();
  HWND CreateControl(const Control& c);
  HFONT MakeFont() const;  // fitted to the captions when the face is a fallback
  std::vector<CaptionRoom> Captions() const;
  void UpdateAreaTips();
  void Layout();
  RECT ControlRect(const ControlSpec& spec) const;  // pixels, in the client area
  int Px(int twips) const;
  void Apply(Native& n);
  void PlaceFocus(const Control* c);  // the native focus on c, or on the window for none
  void ShowDefaultButton();
  void SizeList(Native& n);
  Native* NativeOf(const Control& c);
  const Native* NativeOf(HWND hwnd) const;

  Form& form_;
  OpenWindows& windows_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<ToolTips> tips_;
  HFONT font_ = nullptr;
  UINT dpi_ = 96;
  std::vector<Native> natives_;  // in the order of form.controls()
  bool mirroring_ = false;       // our own SetWindowText/SetFocus: not user input
};

}  // namespace toolkit::win32
