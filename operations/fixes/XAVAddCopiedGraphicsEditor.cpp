// The editor of Add Copied Graphics: a "Preview" tab that shows the
// graphics and an "Attributes" tab with the grab button, the angle, the
// layer, the two reference points and the offset in the user's unit.
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVAddCopiedGraphics.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReferencePointTexts.h"
#include "operations/framework/XAVPreviewName.h"
#include "operations/framework/XAVSessionAccess.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// These numbers tie the words of the table to the code: FromEditor receives them as its control
// argument, so a number changed here must still match the table and the switch.
constexpr int32_t kGrabButton = 1, kAngleField = 2, kForegroundRadio = 3, kBackgroundRadio = 4;
// The numbers 7 and 9 are skipped because the table gives them to the captions beside the two
// offset fields.
constexpr int32_t kPageAnchorPopup = 5, kOffsetXField = 6, kOffsetYField = 8, kObjectAnchorPopup = 10;
constexpr int32_t kTabs = 12, kPreviewView = 13, kAttributesView = 14, kPreview = 15, kUnitPopup = 1300;
constexpr uint32_t kTabTexts = 471255;      // "Preview", "Attributes"
// Put on the attributes view in the table, so the dialog opens with only the preview view showing,
// in step with tab value 0 in FromEditor.
constexpr int32_t kInvisible = 2;

#define CG_CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
// The popup stores the number before its first text, so 1300 is written as 1299. The parentheses
// keep the subtraction right when the argument is an expression.
#define CG_POPUP(id, x, y, w, firstText) kClassPopupMenu, id, 30, 4, x, y, w, 22, 18, 1, (firstText) - 1, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500037, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassTabPages, kTabs,  30, 4, 0, 0, 290, 280,  7, 1, kTabTexts,  0,
    kClassView, kPreviewView, kEditorLanguageEnUS,  30, 4, 2, 25, 286, 254,  1,
        kClassPDFPreview, kPreview,  30, 4, 5, 5, 276, 244,  0,
    0,
    kClassView, kAttributesView, kEditorLanguageEnUS,  30, 4, 6, 32, 286, 254,  34, 1, kInvisible,  1,
        CG_CAPTION(0, 0, 3, 110, 471249),
        kClassTextButton, kGrabButton,  30, 4, 115, 0, 120, 22,  2, 1, 471240,  0,
        CG_CAPTION(0, 0, 35, 80, 471241),
        kClassEditField, kAngleField,  30, 4, 115, 32, 60, 22,  0,
        CG_CAPTION(0, 180, 35, 30, 471250),
        CG_CAPTION(0, 0, 65, 200, 471242),
        kClassRadioButton, kForegroundRadio,  30, 4, 115, 65, 16, 16,  0,
        CG_CAPTION(0, 132, 65, 100, 471243),
        kClassRadioButton, kBackgroundRadio,  30, 4, 115, 85, 16, 16,  0,
        CG_CAPTION(0, 132, 85, 100, 471244),
        CG_CAPTION(0, 0, 116, 100, 471251),
        CG_POPUP(kObjectAnchorPopup, 115, 113, 130, kReferencePointTexts),
        CG_CAPTION(0, 0, 146, 100, 471252),
        CG_POPUP(kPageAnchorPopup, 115, 143, 130, kReferencePointTexts),
        CG_CAPTION(0, 0, 176, 100, 471253),
        CG_CAPTION(0, 101, 176, 14, 471246),
        kClassEditField, kOffsetXField,  30, 4, 115, 173, 45, 22,  0,
        CG_CAPTION(7, 165, 176, 25, 471247),
        CG_CAPTION(0, 101, 206, 14, 471247),
        kClassEditField, kOffsetYField,  30, 4, 115, 203, 45, 22,  0,
        CG_CAPTION(9, 165, 206, 25, 471247),
        CG_POPUP(kUnitPopup, 190, 202, 85, 1300),
    0,
    0};
#undef CG_CAPTION
#undef CG_POPUP
// Being constexpr at namespace scope, the table lasts as long as the program, so the pointer given
// out by GetEditorTable needs no freeing.
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class AddCopiedGraphicsEditorTexts : public GModule {
 public:
  AddCopiedGraphicsEditorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {471240, "Grab Selection"},
        {471241, "Rotation Angle:"},
        {471242, "Paste Graphics in:"},
        {471243, "Foreground"},
        {471244, "Background"},
        {471246, "X:"},
        {471247, "Y:"},
        {471249, "Graphics to Add:"},
        {471250, "deg"},
        {471251, "Place the graphics"},
        {471252, "relative to the page"},
        {471253, "with an offset of"},
        {5405, "KWEL:Tarlemo_PDFPreview"},
    };
    // Tab titles are language-neutral texts.
    static const GStringTableEntry kTabTitles[] = {{471255, "Preview"}, {471256, "Attributes"}};
    // Both reference point popups take their items from these shared texts, so they are registered
    // along with the editor's own.
    RegisterReferencePointTexts();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    // The tab control names only the first text, 471255, for its pages; the second title must
    // therefore keep the next number, 471256.
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kTabTitles,
                        static_cast<int32_t>(sizeof kTabTitles / sizeof kTabTitles[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
AddCopiedGraphicsEditorTexts gEditorTexts;
}  // namespace

void XAVAddCopiedGraphics::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVAddCopiedGraphics::ToEditor(UIDialog& dialog) const {
  // Checked only when the editor is filled, so a selection made later enables the button at the
  // next call of ToEditor.
  dialog.EnableControl(kGrabButton, !GetSessionSelection().empty());
  dialog.SetControlReal(kAngleField, fAngle, 0);
  // Both radio buttons are set from one flag, as opposites, so exactly one of them is on.
  dialog.SetControlValue(kForegroundRadio, fInForeground ? 1 : 0);
  dialog.SetControlValue(kBackgroundRadio, fInForeground ? 0 : 1);
  dialog.SetControlValue(kPageAnchorPopup, fPageAnchor);
  dialog.SetControlValue(kObjectAnchorPopup, fObjectAnchor);
  // The unit is a global setting and not a property of this fix. It is put in the popup before the
  // offsets are shown in it.
  dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField unit(&dialog);
  unit.SetPoints(kOffsetXField, fOffsetX, 0, true);
  unit.SetPoints(kOffsetYField, fOffsetY, 0, true);
  // Done once for each fix object; later calls keep the same document and name. The members are
  // mutable because this method is const. Without graphics StoreGraphics still stores an empty
  // container, so the name always has an element behind it.
  if (fPreviewRepository == nullptr) {
    // The preview lives in the clipboard document under a name of its own.
    XARepositoryDocument* clipboard = GetSessionClipboard();
    // Without a clipboard document the other controls are already filled and only the preview is
    // missing. The members stay unset, so the next call tries again.
    if (clipboard == nullptr) return;
    fPreviewRepository = clipboard;
    fPreviewName = FreePreviewName(clipboard);
    StoreGraphics(fPreviewRepository, fPreviewName);
  }
  ShowPreview(dialog);
}

// Does nothing until ToEditor has set up the preview document, or when the dialog has no preview
// control.
void XAVAddCopiedGraphics::ShowPreview(UIDialog& dialog) const {
  auto* preview = dynamic_cast<PDFPreview*>(dialog.GetControl(kPreview));
  if (preview == nullptr || fPreviewRepository == nullptr) return;
  preview->SetDocument(fPreviewRepository);
  preview->SetElementName(fPreviewName);
  preview->Invalidate();
}

void XAVAddCopiedGraphics::FromEditor(UIDialog& dialog, int32_t control) {
  const UnitField unit(&dialog);
  switch (control) {
    case kGrabButton:
      // A failed grab leaves the old graphics and the old preview in place. After a successful one
      // the element is stored again under the same name before the preview is redrawn, as the
      // preview shows the stored element and not fGraphics.
      if (GrabSelection() && fPreviewRepository != nullptr) {
        StoreGraphics(fPreviewRepository, fPreviewName);
        ShowPreview(dialog);
      }
      break;
    case kAngleField: fAngle = dialog.GetControlReal(kAngleField); break;
    case kForegroundRadio: fInForeground = true; break;
    case kBackgroundRadio: fInForeground = false; break;
    case kPageAnchorPopup: fPageAnchor = dialog.GetControlValue(kPageAnchorPopup); break;
    case kObjectAnchorPopup: fObjectAnchor = dialog.GetControlValue(kObjectAnchorPopup); break;
    // Offsets are kept in points whatever unit is shown, so 1 inch is stored as 72.
    case kOffsetXField: fOffsetX = unit.GetPoints(kOffsetXField); break;
    case kOffsetYField: fOffsetY = unit.GetPoints(kOffsetYField); break;
    case kTabs: {
      const bool preview = dialog.GetControlValue(kTabs) == 0;
      dialog.ShowControl(kPreviewView, preview);
      dialog.ShowControl(kAttributesView, !preview);
      break;
    }
    case kUnitPopup:
      SetGlobalUnit(dialog.GetControlValue(kUnitPopup));
      // Fills the fields again in the new unit while the stored points stay the same: 72 points
      // read as 1 in inches and as 25.4 in millimetres.
      ToEditor(dialog);
      break;
    // Controls without a case change nothing, so the redraw below is skipped.
    default: return;
  }
  dialog.Update();
}
