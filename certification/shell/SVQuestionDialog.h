// The workflow's small questions: a dialog window of 350 by 100 with an
// icon, a message and two buttons, the second confirming. Its only
// behaviour is to be confirmed or not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

// The layout of a question: the definition (its icon control is the
// definition + 1), the title text, the icon bitmap, the message text (also
// the message caption's id), the cancelling button with its text and the
// confirming button with its text.
#define SV_QUESTION_LAYOUT(definition, title, icon, message, cancel, cancelText, confirm, confirmText)               \
  {kClassDialogWindow, (definition), 0x656E5553, 30, 4, 100, 100, 350, 100, 2, 1, (title), 48, 1, 3, 20, 1,            \
   (confirm), 21, 1, (cancel), 1, kClassIconButton, (definition) + 1, 30, 4, 10, 10, 32, 32, 8, 1, (icon), 0,          \
   kClassCaption, (message), 30, 4, 52, 10, 288, 48, 2, 1, (message), 0, kClassTextButton, (cancel), 30, 4, 150, 68,   \
   90, 22, 2, 1, (cancelText), 0, kClassTextButton, (confirm), 30, 4, 250, 68, 90, 22, 2, 1, (confirmText), 0, 0}

class SVQuestionDialog : public UIModalDialog {
 public:
  template <size_t N>
  explicit SVQuestionDialog(const int32_t (&layout)[N])
      : UIModalDialog(layout[1], 0, layout[kConfirmWord], layout[kCancelWord]) {
    SetLayout(layout);
  }
  // True when the confirming button ended it.
  bool Ask() { return Run(0, false) == GetDefaultButton(); }

 private:
  static constexpr size_t kConfirmWord = 17, kCancelWord = 20;
};
