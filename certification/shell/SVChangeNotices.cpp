#include "certification/shell/SVChangeNotices.h"

#include <iterator>

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kChanged = 105000,
  kChangedIcon = 105001,
  kChangedMessage = 105002,
  kChangedLabel = 105004,
  kChangedDescription = 105005,
  kChangedOK = 105006,
  kCorrupt = 105500,
  kCorruptIcon = 105501,
  kCorruptMessage = 105502,
  kCorruptOK = 105506,
};
constexpr int32_t kOKText = 11;
constexpr int32_t kStopSignIcon = 1001;
constexpr int32_t kCautionIcon = 1003;

const GStringTableEntry kNoticeTexts[] = {
    {kChanged, "Tarlemo Sealvant PDF: Document has been Changed"},
    {kChangedMessage,
     "%1 has been changed outside the Tarlemo Sealvant PDF Workflow. The changes that were made to the document will "
     "not be logged in the Edit Log."},
    {kChangedLabel, "Description of the changes:"},
    {kCorrupt, "Tarlemo Sealvant PDF: Document has been Changed"},
    {kCorruptMessage, "%1 is corrupt, no regular save will be possible. Use Save As to produce uncertified but valid PDF"},
};

// One button ends the notice, confirming it.
constexpr int32_t kChangedLayout[] = {
    kClassDialogWindow, kChanged, 0x656E5553,
    30, 4, 100, 100, 450, 230,  2, 1, kChanged,  48, 1, 3,  20, 1, kChangedOK,  21, 1, kChangedOK,  1,
    kClassIconButton, kChangedIcon,  30, 4, 10, 10, 32, 32,  8, 1, kCautionIcon,  0,
    kClassCaption, kChangedMessage,  30, 4, 52, 10, 388, 60,  2, 1, kChangedMessage,  0,
    kClassCaption, kChangedLabel,  30, 4, 52, 76, 388, 16,  2, 1, kChangedLabel,  0,
    kClassEditText, kChangedDescription,  30, 4, 52, 96, 388, 90,  0,
    kClassTextButton, kChangedOK,  30, 4, 350, 198, 90, 22,  2, 1, kOKText,  0,
    0};
constexpr int32_t kCorruptLayout[] = {
    kClassDialogWindow, kCorrupt, 0x656E5553,
    30, 4, 100, 100, 450, 150,  2, 1, kCorrupt,  48, 1, 3,  20, 1, kCorruptOK,  21, 1, kCorruptOK,  1,
    kClassIconButton, kCorruptIcon,  30, 4, 10, 10, 32, 32,  8, 1, kStopSignIcon,  0,
    kClassCaption, kCorruptMessage,  30, 4, 52, 10, 388, 90,  2, 1, kCorruptMessage,  0,
    kClassTextButton, kCorruptOK,  30, 4, 350, 118, 90, 22,  2, 1, kOKText,  0,
    0};

// The notice's message shows the file's name; the chosen control's text is
// read back as the window closes on a confirmed run.
class Notice : public UIModalDialog {
 public:
  template <size_t N>
  Notice(int32_t definition, int32_t ok, const int32_t (&layout)[N], int32_t message, int32_t answer)
      : UIModalDialog(definition, 0, ok, ok), fMessage(message), fAnswer(answer) {
    SetLayout(layout);
  }
  bool Run(const GText& fileName, GText& description) {
    Show(0);
    if (!HasWindow()) return false;
    GText message = GetLocalizedText(static_cast<uint32_t>(fMessage));
    message.Format1(fileName);
    SetControlTextAlways(fMessage, message);
    UIModalDialog::Run(0, false);
    if (fConfirmed) description = fText;
    return fConfirmed;
  }

 protected:
  void OnClosing() override {
    fConfirmed = GetEndingButton() != 0 && GetEndingButton() == GetDefaultButton();
    if (fConfirmed) GetControlText(fAnswer, fText);
  }

 private:
  int32_t fMessage;
  int32_t fAnswer;
  bool fConfirmed = false;
  GText fText;
};
}  // namespace

void RegisterChangeNoticeStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kNoticeTexts,
                      static_cast<int32_t>(std::size(kNoticeTexts)));
}

bool ChangedOutsideNotice(GText& description, const GText& fileName) {
  Notice notice(kChanged, kChangedOK, kChangedLayout, kChangedMessage, kChangedDescription);
  return notice.Run(fileName, description);
}

bool CorruptDocumentNotice(GText& description, const GText& fileName) {
  Notice notice(kCorrupt, kCorruptOK, kCorruptLayout, kCorruptMessage, kCorruptMessage);
  return notice.Run(fileName, description);
}
