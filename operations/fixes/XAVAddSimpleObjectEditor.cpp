// The editor of Add Simple Object: three tabs, the object with its
// position, the fill and the stroke. The first shows only the controls of
// the chosen kind; lengths are in the user's unit. The two colour tabs are
// the installed colour block over the controls from base 1000.
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVAddSimpleObject.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReferencePointTexts.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "operations/framework/XAVFontPicker.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The table, ToEditor and FromEditor share these ids, and ToEditor shows or hides the object's
// controls by number range: 20 to 25 for a size, 30 to 38 for text, 40 to 53 for a line. A new
// control needs an id inside its group's range, or it stays visible for the wrong kinds.
constexpr int32_t kTabs = 1, kObjectView = 2, kFillView = 3, kStrokeView = 4;
constexpr int32_t kKindPopup = 11, kLayerPopup = 13;
constexpr int32_t kWidthField = 21, kHeightField = 24;
constexpr int32_t kTextField = 31, kFontName = 34, kFontButton = 35, kFontSizeField = 37;
constexpr int32_t kFromXField = 42, kFromYField = 45, kToXField = 49, kToYField = 52;
constexpr int32_t kObjectAnchorPopup = 81, kPageAnchorPopup = 84, kPageBoxPopup = 86;
constexpr int32_t kOffsetXField = 89, kOffsetYField = 92;
constexpr int32_t kLineWidthField = 201;
// The colour block's controls: fill base + 100 to 121, stroke base + 200 to
// 221.
constexpr int32_t kColorBase = 1000;
// The first id, 1100, is the fill block's check box, which ToEditor also unchecks by this name.
// The table has no controls for 1104 to 1106, although the range spans them.
constexpr int32_t kFillFirst = kColorBase + 100, kFillLast = kColorBase + 121;
// Each constant is the first of a run of consecutive text ids in the order of the stored values:
// page box 3 is kBoxTexts + 2, 471009, "ArtBox". A text inserted into a run would shift what the
// later values stand for.
constexpr uint32_t kTabTexts = 471502;     // "Object and Position", "Fill", "Stroke"
constexpr uint32_t kKindTexts = 471511;    // "Line" ... "Text"
constexpr uint32_t kLayerTexts = 471522;   // "Foreground", "Background"
constexpr uint32_t kBoxTexts = 471007;     // "MediaBox" ... "BleedBox"
// The fill and stroke views start hidden because all three views lie at the same place; ToEditor
// then shows the one of the current tab.
constexpr int32_t kInvisible = 2, kSunkenPanel = 2;
constexpr int32_t kFieldRight = 4020, kCaptionRight = 4050;

// A control is a run of words: class, id, then attributes, each given as its number, a count and
// that many values, closed by 0. Thus 30, 4 precedes the four numbers of the place and 2, 1 a
// single text id. The count must match the values, or the words after it lose their meaning.
#define SO_CAPTION(id, x, y, w, h, text) kClassCaption, id, 30, 4, x, y, w, h, 2, 1, text, 0
#define SO_RIGHT_CAPTION(id, x, y, w, h, text) kClassCaption, id, 30, 4, x, y, w, h, 2, 1, text, 3, 1, kCaptionRight, 0
// A unit caption has no text in the table. Its id is always the one after its field's, as with 21
// and 22 or 201 and 202.
#define SO_UNIT(id, x, y, h) kClassCaption, id, 30, 4, x, y, 25, h, 0
// The popup gets the id before its first text: kLayerTexts is 471522, so the word is 471521 and
// the items begin with "Foreground". The tab control, in contrast, takes kTabTexts unchanged.
#define SO_POPUP(id, x, y, w, firstText) kClassPopupMenu, id, 30, 4, x, y, w, 22, 18, 1, (firstText) - 1, 0
#define SO_FIELD(id, x, y, w, filter) kClassEditField, id, 30, 4, x, y, w, 22, 5, 1, filter, 0
#define SO_RIGHT_FIELD(id, x, y, w, filter) kClassEditField, id, 30, 4, x, y, w, 22, 3, 1, kFieldRight, 5, 1, filter, 0
#define SO_RADIO(id, x, y) kClassRadioButton, id, 30, 4, x, y, 16, 16, 0
// One colour block: the group with its check box and colour field, the
// repository colour with its "Load" button, the device colour with its
// space and up to four components in percent.
#define SO_COLOR_BLOCK(b, groupHeight, title)                                           \
  kClassGroupBox, 0, 30, 4, 0, 13, 280, groupHeight, 2, 1, title, 0,                     \
  kClassCheckBox, b, 30, 4, 9, 13, 16, 16, 0,                                            \
  kClassColorField, b + 1, 30, 4, 225, 13, 40, 22, 0,                                    \
  SO_RADIO(b + 2, 16, 40),                                                               \
  SO_CAPTION(0, 34, 40, 95, 16, 471202),                                                 \
  kClassTextButton, b + 3, 30, 4, 131, 37, 50, 22, 2, 1, 471205, 0,                      \
  SO_RADIO(b + 7, 16, 74),                                                               \
  SO_CAPTION(0, 34, 74, 200, 16, 471204),                                                \
  SO_RADIO(b + 8, 34, 95),                                                               \
  SO_CAPTION(0, 52, 95, 30, 16, 471206),                                                 \
  SO_RADIO(b + 9, 94, 95),                                                               \
  SO_CAPTION(0, 112, 95, 30, 16, 471207),                                                \
  SO_RADIO(b + 10, 154, 95),                                                             \
  SO_CAPTION(0, 172, 95, 30, 16, 471208),                                                \
  SO_CAPTION(b + 11, 34, 120, 10, 16, 471212),                                           \
  SO_RIGHT_FIELD(b + 12, 46, 117, 35, kFilterPositiveNumber),                            \
  SO_CAPTION(0, 82, 120, 10, 16, 471216),                                                \
  SO_CAPTION(b + 13, 94, 120, 12, 16, 471213),                                           \
  SO_RIGHT_FIELD(b + 14, 106, 117, 35, kFilterPositiveNumber),                           \
  SO_CAPTION(b + 19, 142, 120, 10, 16, 471216),                                          \
  SO_CAPTION(b + 15, 154, 120, 12, 16, 471214),                                          \
  SO_RIGHT_FIELD(b + 16, 166, 117, 35, kFilterPositiveNumber),                           \
  SO_CAPTION(b + 20, 202, 120, 10, 16, 471216),                                          \
  SO_CAPTION(b + 17, 214, 120, 10, 16, 471215),                                          \
  SO_RIGHT_FIELD(b + 18, 226, 117, 35, kFilterPositiveNumber),                           \
  SO_CAPTION(b + 21, 262, 120, 10, 16, 471216)

// A view has a language word after its id, and its attributes close with 1 where its controls
// follow; a later 0 ends the view. The controls for size, text and line overlap from y 32
// downwards, which works because ToEditor shows just one of these groups at a time.
constexpr int32_t kEditorWords[] = {
    kClassView, kAddSimpleObjectCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassTabPages, kTabs,  30, 4, 0, 0, 290, 280,  7, 1, kTabTexts,  0,
    kClassView, kObjectView, kEditorLanguageEnUS,  30, 4, 5, 25, 280, 250,  1,
        kClassGroupBox, 666,  30, 4, 2, 2, 276, 108,  0,
        SO_CAPTION(10, 10, 10, 45, 16, 471510),
        SO_POPUP(kKindPopup, 55, 7, 80, kKindTexts),
        SO_CAPTION(12, 140, 10, 25, 16, 471521),
        SO_POPUP(kLayerPopup, 165, 7, 100, kLayerTexts),
        // A rectangle's or an ellipse's size.
        SO_CAPTION(20, 10, 35, 45, 16, 471530),
        SO_RIGHT_FIELD(kWidthField, 55, 32, 55, kFilterPositiveNumber),
        SO_UNIT(22, 113, 35, 16),
        SO_CAPTION(23, 143, 35, 45, 16, 471531),
        SO_RIGHT_FIELD(kHeightField, 188, 32, 55, kFilterPositiveNumber),
        SO_UNIT(25, 246, 35, 16),
        // The text, its font and size.
        SO_CAPTION(30, 10, 35, 45, 16, 471534),
        SO_FIELD(kTextField, 55, 32, 150, kFilterPrintingChar),
        SO_CAPTION(32, 10, 60, 45, 15, 471535),
        kClassGroupBox, 33,  30, 4, 55, 57, 200, 22,  25, 1, kSunkenPanel,  0,
        kClassCaption, kFontName,  30, 4, 59, 62, 192, 16,  0,
        kClassTextButton, kFontButton,  30, 4, 15, 82, 110, 22,  2, 1, 71407,  0,
        SO_CAPTION(36, 130, 85, 45, 15, 71404),
        kClassSpinValue, kFontSizeField,  30, 4, 175, 82, 60, 22,  3, 1, kFieldRight,  39, 3, 2, 0, 100,  0,
        SO_CAPTION(38, 240, 85, 30, 15, 71406),
        // A line's start and end.
        SO_CAPTION(40, 10, 35, 35, 16, 471532),
        SO_RIGHT_CAPTION(41, 45, 35, 10, 16, 471545),
        SO_FIELD(kFromXField, 58, 32, 60, kFilterNumber),
        SO_UNIT(43, 123, 35, 16),
        SO_CAPTION(44, 155, 35, 12, 16, 471546),
        SO_FIELD(kFromYField, 168, 32, 60, kFilterNumber),
        SO_UNIT(46, 233, 35, 16),
        SO_CAPTION(47, 10, 60, 35, 16, 471533),
        SO_CAPTION(48, 45, 60, 10, 16, 471545),
        SO_FIELD(kToXField, 58, 57, 60, kFilterNumber),
        SO_UNIT(50, 123, 60, 16),
        SO_CAPTION(51, 155, 60, 12, 16, 471546),
        SO_FIELD(kToYField, 168, 57, 60, kFilterNumber),
        SO_UNIT(53, 233, 60, 16),
        // The position.
        kClassGroupBox, 667,  30, 4, 2, 115, 276, 135,  0,
        SO_CAPTION(80, 10, 123, 90, 16, 471540),
        SO_POPUP(kObjectAnchorPopup, 105, 120, 130, kReferencePointTexts),
        SO_CAPTION(83, 10, 148, 90, 16, 471542),
        SO_POPUP(kPageAnchorPopup, 105, 145, 130, kReferencePointTexts),
        SO_CAPTION(85, 10, 173, 90, 16, 471543),
        SO_POPUP(kPageBoxPopup, 105, 170, 130, kBoxTexts),
        SO_CAPTION(87, 10, 198, 110, 16, 471544),
        SO_CAPTION(88, 120, 198, 30, 16, 471545),
        SO_FIELD(kOffsetXField, 155, 195, 80, kFilterNumber),
        SO_UNIT(90, 240, 198, 16),
        SO_CAPTION(91, 120, 223, 30, 16, 471546),
        SO_FIELD(kOffsetYField, 155, 220, 80, kFilterNumber),
        SO_UNIT(93, 240, 223, 16),
    0,
    kClassView, kFillView, kEditorLanguageEnUS,  30, 4, 5, 25, 280, 200,  34, 1, kInvisible,  1,
        SO_COLOR_BLOCK(kColorBase + 100, 135, 471200),
    0,
    kClassView, kStrokeView, kEditorLanguageEnUS,  30, 4, 5, 25, 280, 200,  34, 1, kInvisible,  1,
        SO_COLOR_BLOCK(kColorBase + 200, 175, 471201),
        SO_CAPTION(200, 16, 155, 35, 15, 71352),
        kClassSpinValue, kLineWidthField,  30, 4, 52, 152, 70, 22,  3, 1, kFieldRight,  39, 3, 3, 0, 100,  0,
        SO_UNIT(202, 126, 155, 15),
    0,
    0};
#undef SO_COLOR_BLOCK
#undef SO_RADIO
#undef SO_RIGHT_FIELD
#undef SO_FIELD
#undef SO_POPUP
#undef SO_UNIT
#undef SO_RIGHT_CAPTION
#undef SO_CAPTION
// Built at compile time with static lifetime, so the pointer that GetEditorTable hands out stays
// valid and nobody has to free it.
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Supplies the texts that the table names by id. The constructor only hooks the module in while
// globals are being constructed; the string tables are registered later, in Init, so the
// constructor does not depend on them.
class AddSimpleObjectEditorTexts : public GModule {
 public:
  AddSimpleObjectEditorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {471510, "Add"},
        {471521, "in"},
        {471522, "Foreground"},
        {471523, "Background"},
        {471530, "Width:"},
        {471531, "Height:"},
        {471532, "From"},
        {471533, "To"},
        {471534, "Text:"},
        {471535, "Font:"},
        {471540, "Position the"},
        {471542, "relative to the"},
        {471543, "of the"},
        {471544, "with an offset of"},
        {471545, "X:"},
        {471546, "Y:"},
        {71352, "Weight"},
        {71404, "Size"},
        {71406, "pt"},
        {71407, "Font Picker"},
        {471007, "MediaBox"},
        {471008, "CropBox"},
        {471009, "ArtBox"},
        {471010, "TrimBox"},
        {471011, "BleedBox"},
    };
    // Tab titles are language-neutral texts.
    static const GStringTableEntry kTabTitles[] = {
        {471502, "Object and Position"}, {471503, "Fill"}, {471504, "Stroke"}};
    // Both anchor popups take their items from these shared texts, which is why they are not in
    // the tables above.
    RegisterReferencePointTexts();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kTabTitles,
                        static_cast<int32_t>(sizeof kTabTitles / sizeof kTabTitles[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// This instance is what hooks the module in; without it Init would have no object to run on and
// the editor's texts would not be registered.
AddSimpleObjectEditorTexts gEditorTexts;

// Both ends are included, so 80 to 81 covers two controls. Every id between them is passed on,
// whether or not the table has a control for it.
void ShowRange(UIDialog& dialog, int32_t first, int32_t last, bool shown) {
  for (int32_t id = first; id <= last; ++id) dialog.ShowControl(id, shown);
}

void EnableRange(UIDialog& dialog, int32_t first, int32_t last, bool enabled) {
  for (int32_t id = first; id <= last; ++id) dialog.EnableControl(id, enabled);
}
}  // namespace

void XAVAddSimpleObject::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Writes every parameter to its control, including those of kinds that are hidden, so that
// switching the kind shows the stored values. Stored numbers that count from 1 are lowered by one
// for the controls, and FromEditor adds it back.
void XAVAddSimpleObject::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kTabs, fCurrentTab - 1);
  dialog.ShowControl(kObjectView, fCurrentTab == 1);
  dialog.ShowControl(kFillView, fCurrentTab == 2);
  dialog.ShowControl(kStrokeView, fCurrentTab == 3);

  dialog.SetControlValue(kKindPopup, fKind - 1);
  dialog.SetControlValue(kLayerPopup, fInForeground ? 0 : 1);
  // The two anchors are already stored from 0 and go over unchanged, while the page box counts
  // from 1: fPageBox 1 selects item 0, "MediaBox".
  dialog.SetControlValue(kObjectAnchorPopup, fObjectAnchor);
  dialog.SetControlValue(kPageAnchorPopup, fPageAnchor);
  dialog.SetControlValue(kPageBoxPopup, fPageBox - 1);

  UnitField unit(&dialog);
  const struct {
    int32_t id;
    double points;
  } lengths[] = {{kOffsetXField, fOffset[0]}, {kOffsetYField, fOffset[1]}, {kFromXField, fFrom[0]},
                 {kFromYField, fFrom[1]},     {kToXField, fTo[0]},         {kToYField, fTo[1]},
                 {kWidthField, fWidth},       {kHeightField, fHeight},     {kLineWidthField, fLineWidth}};
  // The members stay in points whatever unit the user has chosen; FromEditor reads the fields back
  // with GetPoints.
  for (const auto& length : lengths) unit.SetPoints(length.id, length.points, 0, true);

  // Only the controls of the chosen kind: a line has its two ends and no
  // anchor or offset of its own.
  const bool line = fKind == kLine;
  // The gap between the two ranges is deliberate: 83 to 86, the page anchor and the page box, stay
  // visible for a line too.
  ShowRange(dialog, 80, 81, !line);
  ShowRange(dialog, 87, 93, !line);
  ShowRange(dialog, 40, 53, line);
  ShowRange(dialog, 20, 25, fKind == kRectangle || fKind == kEllipse);
  ShowRange(dialog, 30, 38, fKind == kText);

  // FromEditor converts the text back with the same system encoding. Both places must agree, or
  // characters beyond ASCII could change when the text is edited.
  dialog.SetControlText(kTextField, GText(fText, GetSystemEncoding()));
  // Without a font the name stays empty, which also clears a name shown earlier.
  GText fontName;
  if (fFont) fFont->GetName(fontName);
  dialog.SetControlText(kFontName, fontName);
  dialog.SetControlReal(kFontSizeField, fFontSize, 0);

  // Enabling comes first because an earlier pass for a line may have disabled these controls;
  // otherwise they could stay disabled after a switch to a rectangle.
  EnableRange(dialog, kFillFirst, kFillLast, true);
  // Must run before the state is built, since it may change the colours and the chosen flags that
  // the state is given.
  ApplyDefaultSources();
  // The method is const and fPaintMode, unlike the colours, is not mutable, so the block works on
  // a copy and showing the editor leaves the stored mode alone.
  int32_t mode = fPaintMode;
  XAVColorBlockState state{fFillChosen, fFillColor, fStrokeChosen, fStrokeColor, mode, fFillSource, fStrokeSource};
  ShowColorBlock(dialog, kColorBase, state);
  // Comes after ShowColorBlock so that the block cannot undo it. Only the display changes: with
  // kPaintFillStroke stored, a line shows the fill unchecked, and going back to a rectangle shows
  // it checked again.
  if (line) {
    // A line has no fill.
    EnableRange(dialog, kFillFirst, kFillLast, false);
    dialog.UncheckControl(kFillFirst);
  }
}

// Takes over the one control that changed. Nothing is shown or hidden here: ToEditor works that
// out from fCurrentTab and fKind.
void XAVAddSimpleObject::FromEditor(UIDialog& dialog, int32_t control) {
  const UnitField unit(&dialog);
  switch (control) {
    case kTabs: fCurrentTab = dialog.GetControlValue(kTabs) + 1; break;
    case kKindPopup: fKind = dialog.GetControlValue(kKindPopup) + 1; break;
    case kLayerPopup: fInForeground = dialog.GetControlValue(kLayerPopup) == 0; break;
    // Lengths arrive converted to points, so one inch is stored as 72.
    case kWidthField: fWidth = unit.GetPoints(control); break;
    case kHeightField: fHeight = unit.GetPoints(control); break;
    case kFromXField: fFrom[0] = unit.GetPoints(control); break;
    case kFromYField: fFrom[1] = unit.GetPoints(control); break;
    case kToXField: fTo[0] = unit.GetPoints(control); break;
    case kToYField: fTo[1] = unit.GetPoints(control); break;
    case kOffsetXField: fOffset[0] = unit.GetPoints(control); break;
    case kOffsetYField: fOffset[1] = unit.GetPoints(control); break;
    case kLineWidthField: fLineWidth = unit.GetPoints(control); break;
    case kTextField: {
      GText text;
      dialog.GetControlText(kTextField, text);
      text.ConvertTo(fText, GetSystemEncoding());
      break;
    }
    case kFontButton: {
      uint8_t option = 0;
      // A null result leaves the current font in place; a picked font is owned by fFont, which
      // deletes the one before it.
      if (XAFont* picked = RunFontPicker(option)) fFont.reset(picked);
      break;
    }
    case kFontSizeField: fFontSize = dialog.GetControlReal(kFontSizeField); break;
    case kObjectAnchorPopup: fObjectAnchor = dialog.GetControlValue(kObjectAnchorPopup); break;
    case kPageAnchorPopup: fPageAnchor = dialog.GetControlValue(kPageAnchorPopup); break;
    case kPageBoxPopup: fPageBox = dialog.GetControlValue(kPageBoxPopup) + 1; break;
    // The colour block's controls, from 1100 up, have no case and end here; TakeColorBlock below
    // handles them.
    default: break;
  }
  // The colour block takes its own controls; its check boxes switch the
  // paint mode.
  XAVColorBlockState state{fFillChosen, fFillColor, fStrokeChosen, fStrokeColor, fPaintMode, fFillSource,
                           fStrokeSource};
  // Runs for every control, with the same base as the table and ToEditor. Nothing is copied out of
  // the state afterwards, so edits reach the members through the state itself.
  TakeColorBlock(dialog, kColorBase, control, state);
  dialog.Update();
}
