/*
 * Both directions are plain switches without shared state. The style given to the box must be
 * given again when its result is read, because a result that is no known button is resolved from
 * the style.
 */
#include "toolkit/win32/MessageBoxStyle.h"

namespace toolkit::win32 {

UINT Win32Style(BoxStyle style) {
  switch (style) {
    case BoxStyle::Ok:
      return MB_OK;
    case BoxStyle::YesNoQuestion:
      return MB_YESNO | MB_ICONQUESTION;
    case BoxStyle::YesNoQuestionDefaultNo:
      return MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    case BoxStyle::Exclamation:
      return MB_OK | MB_ICONEXCLAMATION;
    case BoxStyle::Information:
      return MB_OK | MB_ICONINFORMATION;
  }
  return MB_OK;
}

BoxAnswer AnswerOf(int buttonId, BoxStyle style) {
  switch (buttonId) {
    case IDOK:
      return BoxAnswer::Ok;
    case IDYES:
      return BoxAnswer::Yes;
    case IDNO:
      return BoxAnswer::No;
    default:
      break;
  }
  // A result of 0 for YesNoQuestionDefaultNo becomes No, matching MB_DEFBUTTON2 above.
  switch (style) {
    case BoxStyle::YesNoQuestion:
      return BoxAnswer::Yes;
    case BoxStyle::YesNoQuestionDefaultNo:
      return BoxAnswer::No;
    default:
      return BoxAnswer::Ok;
  }
}

}  // namespace toolkit::win32
