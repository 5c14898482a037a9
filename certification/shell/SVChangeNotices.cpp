/*
 * Shows the modal windows for a certified document that was changed outside the workflow, is
 * corrupt or is about to be saved, and turns the button chosen into a result. The windows are
 * built from integer layouts whose controls name their texts by number, so the string table has to
 * be registered before they are shown. Notices report whether they were confirmed and hand back a
 * text, while save questions give an answer number that can depend on the host's version. The save
 * decision translates the Save As answers for its caller.
 */
#include "certification/shell/SVChangeNotices.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "pdfmodel/cos/HostVersion.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
// These numbers serve as control ids, as text keys or as both, and the two uses need not go
// together: kSaveAsCancel is the cancelling button, but the text under that key is the caption
// shown above the full save button.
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
  kSave = 105100,
  kSaveIcon = 105101,
  kSaveMessage = 105102,
  kSaveDoNotSave = 105103,
  kSaveWithout = 105104,
  kSavePreflight = 105105,
  kSaveCancel = 105106,
  kSaveAs = 105300,
  kSaveAsIcon = 105301,
  kSaveAsUncertifiedText = 105302,
  kSaveAsCopyText = 105303,
  kSaveAsCopy = 105306,
  kSaveAsUncertified = 105307,
  kSaveAsCancel = 105308,
  kSaveAsFull = 105309,
  kSaveAsFullCaption = 105310,
};
constexpr int32_t kOKText = 11;
constexpr int32_t kCancelText = 12;
constexpr int32_t kStopSignIcon = 1001;
constexpr int32_t kCautionIcon = 1003;

// Notice::Run replaces %1 with the file name. Buttons reading OK or Cancel take their texts from
// kOKText and kCancelText instead, so kChangedOK and kSaveDoNotSave have no row here.
const GStringTableEntry kNoticeTexts[] = {
    {kChanged, "Tarlemo Sealvant PDF: Document has been Changed"},
    {kChangedMessage,
     "%1 has been changed outside the Tarlemo Sealvant PDF Workflow. The changes that were made to the document will "
     "not be logged in the Edit Log."},
    {kChangedLabel, "Description of the changes:"},
    {kCorrupt, "Tarlemo Sealvant PDF: Document has been Changed"},
    {kCorruptMessage, "%1 is corrupt, no regular save will be possible. Use Save As to produce uncertified but valid PDF"},
    {kSave, "Tarlemo Sealvant PDF: Save"},
    {kSaveMessage,
     "This is a Sealvant PDF document. Are you sure you want to save it without first performing a preflight?"},
    {kSaveWithout, "Save"},
    {kSavePreflight, "Preflight and Save"},
    {kSaveAs, "Tarlemo Sealvant PDF: Save As"},
    {kSaveAsUncertifiedText, "Use 'Save UnCertified' to produce an uncertified but optimized copy of the document."},
    {kSaveAsCopyText, "Use 'Copy and Save' to save a copy of the certified document at a different location."},
    {kSaveAsCancel, "Use 'Sealvant Full Save' to create an optimized Sealvant PDF file."},
    {kSaveAsCopy, "Copy and Save"},
    {kSaveAsUncertified, "Save UnCertified Copy"},
    {kSaveAsFull, "Sealvant Full Save"},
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

// The cancelling button of the save question only ends it: it is never
// shown (the visible "Cancel" of older hosts is 105103), and lies where that
// one does rather than outside the window.
constexpr int32_t kSaveLayout[] = {
    kClassDialogWindow, kSave, 0x656E5553,
    30, 4, 100, 100, 350, 120,  2, 1, kSave,  48, 1, 3,  20, 1, kSavePreflight,  21, 1, kSaveCancel,  1,
    kClassIconButton, kSaveIcon,  30, 4, 10, 10, 32, 32,  8, 1, kCautionIcon,  0,
    kClassCaption, kSaveMessage,  30, 4, 52, 10, 288, 60,  2, 1, kSaveMessage,  0,
    kClassTextButton, kSaveDoNotSave,  30, 4, 10, 88, 90, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kSaveWithout,  30, 4, 130, 88, 90, 22,  2, 1, kSaveWithout,  0,
    kClassTextButton, kSavePreflight,  30, 4, 230, 88, 110, 22,  2, 1, kSavePreflight,  0,
    kClassTextButton, kSaveCancel,  30, 4, 10, 88, 90, 22,  2, 1, kCancelText,  34, 1, 2,  0,
    0};
// Each way of saving: its caption above its button.
constexpr int32_t kSaveAsLayout[] = {
    kClassDialogWindow, kSaveAs, 0x656E5553,
    30, 4, 100, 100, 400, 234,  2, 1, kSaveAs,  48, 1, 3,  20, 1, kSaveAsCopy,  21, 1, kSaveAsCancel,  1,
    kClassIconButton, kSaveAsIcon,  30, 4, 10, 10, 32, 32,  8, 1, kCautionIcon,  0,
    kClassCaption, kSaveAsCopyText,  30, 4, 52, 10, 338, 32,  2, 1, kSaveAsCopyText,  0,
    kClassTextButton, kSaveAsCopy,  30, 4, 240, 46, 150, 22,  2, 1, kSaveAsCopy,  0,
    kClassCaption, kSaveAsFullCaption,  30, 4, 52, 76, 338, 32,  2, 1, kSaveAsCancel,  0,
    kClassTextButton, kSaveAsFull,  30, 4, 240, 110, 150, 22,  2, 1, kSaveAsFull,  0,
    kClassCaption, kSaveAsUncertifiedText,  30, 4, 52, 142, 338, 32,  2, 1, kSaveAsUncertifiedText,  0,
    kClassTextButton, kSaveAsUncertified,  30, 4, 240, 176, 150, 22,  2, 1, kSaveAsUncertified,  0,
    kClassTextButton, kSaveAsCancel,  30, 4, 10, 204, 90, 22,  2, 1, kCancelText,  0,
    0};

// A question whose buttons each keep an answer and end it through the
// cancelling button; the confirming button ends it with its own answer. On
// hosts of version 5 and later some buttons are hidden and an answer they
// gave folds into another.
class SaveQuestion : public UIModalDialog {
 public:
  struct Button {
    int32_t id;
    int32_t answer;
  };
  template <size_t N>
  SaveQuestion(int32_t definition, int32_t confirm, int32_t cancel, const int32_t (&layout)[N])
      : UIModalDialog(definition, 0, confirm, cancel), fCancel(cancel) {
    SetLayout(layout);
  }
  // The answer: the confirming one, else the kept one (folded on newer
  // hosts).
  int32_t Ask(int32_t start, int32_t confirmed, std::initializer_list<Button> buttons,
              std::initializer_list<int32_t> hiddenOnNewerHosts, int32_t folded, int32_t foldedInto) {
    fAnswer = start;
    fButtons.assign(buttons);
    const bool newer = HostIsAtLeast5();
    Show(0);
    // Without a window nobody was asked, so start is the answer, folded just as a kept one would
    // be.
    if (!HasWindow()) return newer && start == folded ? foldedInto : start;
    if (newer)
      for (int32_t id : hiddenOnNewerHosts) ShowControl(id, false);
    const int32_t ending = Run(0, false);
    // The listed buttons end the run under the cancelling button's id, so only the confirming
    // button matches here, and fAnswer plays no part for it.
    if (ending == GetDefaultButton()) return confirmed;
    return newer && fAnswer == folded ? foldedInto : fAnswer;
  }

 protected:
  // A listed button stores its answer and goes no further; other messages, the confirming and
  // cancelling buttons' included, go to the base class. For kSaveWithout in the save question
  // fAnswer becomes 1, the run ends as kSaveCancel, and Ask returns 1.
  void ListenToMessage(int32_t message, void* data) override {
    for (const Button& b : fButtons)
      if (message == b.id && data) {
        fAnswer = b.answer;
        EndWith(fCancel);
        return;
      }
    UIModalDialog::ListenToMessage(message, data);
  }

 private:
  int32_t fCancel;
  int32_t fAnswer = 0;
  std::vector<Button> fButtons;
};

// The notice's message shows the file's name; the chosen control's text is
// read back as the window closes on a confirmed run.
class Notice : public UIModalDialog {
 public:
  // The same button is given as confirming and cancelling one, so a run ended through either role
  // counts as confirmed in OnClosing.
  template <size_t N>
  Notice(int32_t definition, int32_t ok, const int32_t (&layout)[N], int32_t message, int32_t answer)
      : UIModalDialog(definition, 0, ok, ok), fMessage(message), fAnswer(answer) {
    SetLayout(layout);
  }
  // Answers false, with description untouched, when there is no window or no confirmed end. It
  // hides the base class's Run, hence the qualified call below, which relies on OnClosing to set
  // fConfirmed and fText before it returns.
  bool Run(const GText& fileName, GText& description) {
    Show(0);
    if (!HasWindow()) return false;
    // fMessage is both the key of this text and the id of the control that shows it, so the two
    // numbers must stay equal.
    GText message = GetLocalizedText(static_cast<uint32_t>(fMessage));
    message.Format1(fileName);
    SetControlTextAlways(fMessage, message);
    UIModalDialog::Run(0, false);
    if (fConfirmed) description = fText;
    return fConfirmed;
  }

 protected:
  void OnClosing() override {
    // An ending button of 0 is ruled out first, so it cannot count as confirmed even if the
    // default button were 0 too.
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

// This window has no edit control, so the message is named as the control to read back: on
// confirmation description receives the message as shown, file name included.
bool CorruptDocumentNotice(GText& description, const GText& fileName) {
  Notice notice(kCorrupt, kCorruptOK, kCorruptLayout, kCorruptMessage, kCorruptMessage);
  return notice.Run(fileName, description);
}

// Preflight and Save gives 0, Save gives 1, and cancelling gives 2. On hosts of version 5 and
// later the cancelling buttons are hidden and 2 is returned as 1, also when no window came up.
int32_t CertifiedSaveDialog() {
  SaveQuestion question(kSave, kSavePreflight, kSaveCancel, kSaveLayout);
  return question.Ask(2, 0, {{kSaveDoNotSave, 2}, {kSaveWithout, 1}}, {kSaveDoNotSave, kSaveCancel}, 2, 1);
}

// The uncertified copy gives 0, Copy and Save 1, the full save 2, and cancelling 3. Hosts of
// version 5 and later get 1 in place of 3.
int32_t CertifiedSaveAsDialog() {
  SaveQuestion question(kSaveAs, kSaveAsCopy, kSaveAsCancel, kSaveAsLayout);
  return question.Ask(3, 1, {{kSaveAsUncertified, 0}, {kSaveAsFull, 2}}, {kSaveAsCancel}, 3, 1);
}

SVSaveDecisionAnswer SVInteractiveSaveDecision::Decide(PDDoc) {
  // The numbering changes here: the dialog's 1 and 2 come out as 2 and 1, and only Copy and Save
  // sets the second value. The default case stands for the dialog's 3, which only hosts before
  // version 5 produce.
  switch (CertifiedSaveAsDialog()) {
    case 0: return {0, 0};
    case 1: return {2, 1};
    case 2: return {1, 0};
    default: return {3, 0};
  }
}

// The document's own file name is read in a host frame before the file dialog opens, then passed
// to it with the prompt and the PDF file type. The dialog's result is returned unchanged.
bool SVInteractiveSaveDecision::ChoosePlace(PDDoc doc, GFile& place) {
  constexpr uint32_t kSaveDocumentPrompt = 100718;
  constexpr int32_t kPdfFileTypeKey = 1;
  GText name;
  RunInHostFrame([&] { FileOfDocument(doc).GetFileName(name); });
  return ChooseFileToSave(place, GetLocalizedText(kSaveDocumentPrompt), name, GFileType::Find(kPdfFileTypeKey));
}
