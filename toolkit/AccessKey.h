// Access keys are ASCII letters and digits, compared upper-cased. One rule for
// the captions' "&" marks and for the keys the user presses, and no locale in
// it: the C library's toupper maps other letters in some code pages.
#pragma once

namespace toolkit {

// The access key a character (a byte of a caption, or a UTF-16 code unit the
// system delivers) stands for: 'a'..'z' upper-cased, 'A'..'Z' and '0'..'9' as
// they are; 0 for anything else.
constexpr char AccessKeyOf(unsigned int ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return static_cast<char>(ch);
  return 0;
}

}  // namespace toolkit
