/*
 * Lays out and runs the Preferences dialog and moves values between its controls and the
 * preferences. Tables of texts and layout words are registered at plug-in init, and the page
 * classes find their controls in them by numeric id. A page fills its controls in UpdateControls
 * and writes an edit back in OnControl at once, either straight into the user store or through a
 * CachedPrefs setter. ShowPreferencesDialog brackets the whole run with GPrefs::BeginChangesAll
 * and EndChangesAll, so pages need no undo code but must not be used outside that bracket.
 * Afterwards the cached values are reloaded and, when the dialog was confirmed, open documents are
 * redrawn.
 */
#include "panels/PreferencesDialog.h"

#include <iterator>

#include "binding/ViewCalls.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "panels/PanelLayoutMacros.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/elements/XAPage.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XASelection.h"
#include "tools/ToolBehaviorPage.h"
#include "ui/toolkit/LanguagePopup.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/ValueControls.h"

namespace {
// The letters e, n, U, S packed into one word, high byte first; it stands after the id in the
// dialog's and the pages' definitions.
constexpr int32_t kEnUS = 0x656E5553;

// ---- texts --------------------------------------------------------------------

const GStringTableEntry kTexts[] = {
    {90000, "Tarlemo Dorvane Preferences"},
    {90101, "Editing behavior"},
    {90102, "Number of undos"},
    {90104, "Show center selection handle"},
    {90106, "%1-rectangle selects:"},
    {90108, "overlapped items"},
    {90110, "contained items"},
    {90111, "Alt"},
    {90114, "Change cursor over object"},
    {90116, "Show text greeked in wireframe mode"},
    {90118, "Speedup image display using alternates (when available)"},
    {90151, "Warn when"},
    {90153, "Starting to edit a report document"},
    {90155, "Switching to 'single page' layout mode"},
    {90157, "Exporting a profile without password"},
    {90159, "Editing text that uses a subsetted font"},
    {90171, "Language"},
    {90172, "Current Language:"},
    {90173, "Same as Acrobat"},
    {90180, "(Requires restart)"},
    {90201, "Editing related colors"},
    {90203, "Wireframe object color"},
    {90205, "Selected object color"},
    {90207, "Selected clipping mask color"},
    {90209, "Paragraph editing color"},
    {90251, "Special page box colors"},
    {90253, "Crop box color"},
    {90255, "Bleed box color"},
    {90257, "Trim box color"},
    {90259, "Art box color"},
    {90261, "Media box color"},
    {90263, "New box color"},
    {90400, "Line Art"},
    {90401, "Text"},
    {90402, "If you want to change the current line art attributes, select a line art object and click the 'Grab' "
            "button."},
    {90403, "Grab"},
    {90404, "If you want to change the current text attributes, select a text object and click the 'Grab' button."},
    {90500, " Enable Color Management"},
    {90502, "Default Profiles:"},
    {90503, "Gray:"},
    {90504, "Source:"},
    {90506, "Target:"},
    {90508, "RGB:"},
    {90513, "CMYK:"},
    {90528, "Lab:"},
    {90530, "(None)"},
    {921032, "English"},
};

// The tab names, which tab rows take from the language-independent table.
const GStringTableEntry kTabNames[] = {
    {90004, "General"}, {90005, "Colors"}, {90006, "Tools"}, {90007, "New Objects"}, {90008, "Color Management"},
};

// ---- preference access ----------------------------------------------------------

GBytes ProductSection() {
  GBytes section;
  ProductShortName(section);
  return section;
}
// Turns a function that fills a section name into a value, so the name can be used inside an
// expression and picked through the pointer in a WarningBox.
GBytes Section(void (*name)(GBytes&)) {
  GBytes section;
  name(section);
  return section;
}
// The read names no store, while WriteKey always writes to kUserPrefsStore.
long ReadKey(const GBytes& section, int32_t key) { return GPrefs::Get(section, key).ToInteger(); }
// The value is stored as an int32_t text. Callers here pass 0, 1 or an undo count of at most 9999,
// so the narrowing loses nothing.
void WriteKey(const GBytes& section, int32_t key, long value) {
  GPrefs::Set(kUserPrefsStore, section, key, GText(static_cast<int32_t>(value)));
}

// Keys of the product section the General page edits.
enum : int32_t {
  // These numbers are keys in the stored preferences; renumbering one would detach it from the
  // values users already have.
  kSubsetFontWarningKey = 2,
  kUndoStepsKey = 3,
  kLayoutWarningKey = 19,
  kReportWarningKey = 20,
  kEditLogWarningKey = 21,
  kChangeFontWarningKey = 22,
  kRectangleSelectsKey = 24,
  kCursorOverObjectKey = 25,
  kAlternateImagesKey = 36,
};
// Keys are unique only within their section: this one and kLanguageKey are both 1, so a key must
// be passed together with its own section.
constexpr int32_t kProfileWarningKey = 1;  // of "Mutators"
constexpr int32_t kLanguageKey = 1;        // of "General"
constexpr int32_t kFewestUndos = 5, kMostUndos = 9999;

// A warning box: checked while every one of its keys is 0 (the warning is
// shown); it writes the negation of its state into each.
struct WarningBox {
  int32_t control;
  void (*section)(GBytes&);
  // A 0 marks an unused slot and is skipped on reading and writing, so a real key 0 could not be
  // listed here.
  int32_t keys[2];
};
// Box 90152, for example, covers keys 20 and 21: it shows checked only while both read 0, and a
// click sets both to the same value.
const WarningBox kWarningBoxes[] = {
    {90152, &ProductShortName, {kReportWarningKey, kEditLogWarningKey}},
    {90154, &ProductShortName, {kLayoutWarningKey, 0}},
    {90156, &CachedPrefs::MutatorsSection, {kProfileWarningKey, 0}},
    {90158, &ProductShortName, {kSubsetFontWarningKey, kChangeFontWarningKey}},
};

// ---- layouts ------------------------------------------------------------------

// A check box with its label (the given text id) to the right.
#define DV_BOX(box, label, x, y, w) \
  kClassCheckBox, box, 30, 4, x, y, 16, 16, 0, kClassCaption, label, 30, 4, (x) + 20, (y) + 1, w, 15, 2, 1, label, 0
// A page's view inside the dialog, below the tabs.
#define DV_PAGE(id) kClassView, id, kEnUS, 30, 4, 5, 33, 390, 380, 34, 1, 2, 1
// A group box with a title and children.
#define DV_GROUP(id, text, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, text, 25, 1, 1, 1

// The tab area spans y 5 to 413 (5 + 408), and a page view from DV_PAGE ends at the same 413 (33 +
// 380). The buttons start at 421, so a change of page height has to move all three.
constexpr int32_t kDialogLayout[] = {
    kClassDialogWindow, PreferencesDialog::kDefinition, kEnUS,
    30, 4, 100, 100, 400, 453,  2, 1, 90000,  48, 1, 3,
    20, 1, PreferencesDialog::kOK,  21, 1, PreferencesDialog::kCancel,  1,
    kClassTabPages, PreferencesDialog::kTabs,  30, 4, 5, 5, 390, 408,  7, 1, 90004,  0,
    kClassTextButton, PreferencesDialog::kCancel,  30, 4, 225, 421, 80, 22,  2, 1, 12,  0,
    kClassTextButton, PreferencesDialog::kOK,  30, 4, 313, 421, 80, 22,  2, 1, 11,  0,
    0};

// DV_PAGE and DV_GROUP leave their list of children open, and the lone 0 after the children closes
// it; dropping one would shift the nesting of everything after it. Control ids here must agree
// with the enum in PreferencesGeneralPage and with kWarningBoxes.
constexpr int32_t kGeneralLayout[] = {
    DV_PAGE(90100),
      DV_GROUP(90101, 90101, 10, 4, 370, 178),
        LABEL(90102, 10, 22, 150, 90102),
        kClassEditField, 90103,  30, 4, 170, 20, 50, 20,  3, 1, 4020,  4, 1, 4,  5, 1, 4,  0,
        DV_BOX(90105, 90104, 10, 46, 330),
        DV_BOX(90115, 90114, 10, 66, 330),
        LABEL(90106, 10, 88, 150, 90106),
        RADIO(90107, 170, 86, 180, 90108),
        RADIO(90109, 170, 106, 180, 90110),
        DV_BOX(90117, 90116, 10, 132, 330),
        DV_BOX(90119, 90118, 10, 152, 340),
        0,
      DV_GROUP(90151, 90151, 10, 188, 370, 104),
        DV_BOX(90152, 90153, 10, 20, 330),
        DV_BOX(90154, 90155, 10, 40, 330),
        DV_BOX(90156, 90157, 10, 60, 330),
        DV_BOX(90158, 90159, 10, 80, 330),
        0,
      DV_GROUP(90171, 90171, 10, 298, 370, 56),
        LABEL(90172, 10, 24, 110, 90172),
        kClassPopupMenu, 90173,  30, 4, 120, 21, 130, 22,  0,
        LABEL(90180, 258, 24, 105, 90180),
        0,
      0};

// A screen colour field with its label, whose text id is the field's plus one.
#define DV_COLOR(field, y) \
  kClassScreenColorField, field, 30, 4, 10, y, 40, 18, 6, 1, 8, 0, LABEL((field) + 1, 60, (y) + 1, 290, (field) + 1)

// Colour fields have even ids and their labels the next odd one: DV_COLOR(90202, 20) makes field
// 90202 and label 90203 with text 90203. The rows stand in screen order, so the media box field
// 90260 comes first in its group despite its higher id.
constexpr int32_t kColorsLayout[] = {
    DV_PAGE(90200),
      DV_GROUP(90201, 90201, 10, 4, 370, 124),
        DV_COLOR(90202, 20), DV_COLOR(90204, 44), DV_COLOR(90206, 68), DV_COLOR(90208, 92),
        0,
      DV_GROUP(90251, 90251, 10, 134, 370, 172),
        DV_COLOR(90260, 20), DV_COLOR(90252, 44), DV_COLOR(90254, 68), DV_COLOR(90256, 92), DV_COLOR(90258, 116),
        DV_COLOR(90262, 140),
        0,
      0};

// The groups have ids 90410 and 90411, apart from their title texts 90400 and 90401, because 90400
// is already the id of the page's view. Both buttons share text 90403.
constexpr int32_t kNewObjectsLayout[] = {
    DV_PAGE(90400),
      DV_GROUP(90410, 90400, 10, 4, 370, 84),
        kClassCaption, 90402,  30, 4, 10, 20, 260, 56,  2, 1, 90402,  6, 1, 1,  0,
        kClassTextButton, 90403,  30, 4, 285, 34, 70, 22,  2, 1, 90403,  0,
        0,
      DV_GROUP(90411, 90401, 10, 94, 370, 84),
        kClassCaption, 90404,  30, 4, 10, 20, 260, 56,  2, 1, 90404,  6, 1, 1,  0,
        kClassTextButton, 90405,  30, 4, 285, 34, 70, 22,  2, 1, 90403,  0,
        0,
      0};

// A row of the colour-management page: its caption, "Source:", the source
// pop-up, "Target:" and the target pop-up.
#define DV_PROFILE_ROW(first, y)                                                                       \
  LABEL(first, 10, (y) + 3, 50, first), LABEL((first) + 1, 62, (y) + 3, 48, 90504),                    \
      kClassPopupMenu, (first) + 2, 30, 4, 110, y, 120, 22, 0, LABEL((first) + 3, 236, (y) + 3, 46, 90506), \
      kClassPopupMenu, (first) + 4, 30, 4, 284, y, 80, 22, 0

// A row takes five consecutive ids from its first: DV_PROFILE_ROW(90503, 48) makes caption 90503,
// labels 90504 and 90506, and pop-ups 90505 and 90507. The check box 90501 belongs to the page,
// not the group, and lies on the group's top edge where a title would be; the group itself has no
// title text.
constexpr int32_t kColorManagementLayout[] = {
    DV_PAGE(90500),
      DV_GROUP(90520, 0, 10, 8, 370, 170),
        LABEL(90502, 10, 24, 200, 90502),
        DV_PROFILE_ROW(90503, 48), DV_PROFILE_ROW(90508, 76), DV_PROFILE_ROW(90513, 104), DV_PROFILE_ROW(90528, 132),
        0,
      kClassCheckBox, 90501,  30, 4, 18, 8, 190, 16,  2, 1, 90500,  0,
      0};

#undef DV_BOX
#undef DV_PAGE
#undef DV_GROUP
#undef DV_COLOR
#undef DV_PROFILE_ROW

// The pages are constructed with only a definition id such as 90100, so their layouts have to be
// registered before the dialog is first run. The Tools page's layout comes from ToolBehaviorPage
// and is registered here with the others.
void RegisterPreferencesResources() {
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabNames);
  RegisterDefinition(kDialogLayout, nullptr);
  RegisterDefinition(kGeneralLayout, nullptr);
  RegisterDefinition(kColorsLayout, nullptr);
  RegisterDefinition(kNewObjectsLayout, nullptr);
  RegisterDefinition(kColorManagementLayout, nullptr);
  ToolBehaviorPage::RegisterLayout();
}

// The dialog's module object, started at plug-in init.
GPluginModule gPreferencesModule(&RegisterPreferencesResources);

// ---- pages ----------------------------------------------------------------------

// A page of the dialog, shown for one page number.
class PreferencesPage : public UIDialogPage {
 public:
  using UIDialogPage::UIDialogPage;
};

class PreferencesGeneralPage : public PreferencesPage {
 public:
  PreferencesGeneralPage(UIDialog* dialog, UIViewObject* parentView)
      : PreferencesPage(dialog, parentView, 90100, PreferencesDialog::kGeneralPage) {}

 protected:
  // Does the work needed once per view. The caption's %1 is replaced by the modifier's name,
  // giving "Alt-rectangle selects:". The language pop-up is filled and set here and is not touched
  // by UpdateControls.
  void OnViewCreated() override {
    GText caption(GetLocalizedText(90106));
    caption.Format1(GetLocalizedText(90111));
    SetControlText(90106, caption);
    if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kLanguagePopup)))
      FillLanguagePopup(*popup, GetLocalizedText(90173), GPrefs::Get(Section(&CachedPrefs::GeneralSection), kLanguageKey));
  }

  void UpdateControls() override {
    const GBytes product = ProductSection();
    const long undos = ReadKey(product, kUndoStepsKey);
    // Only the display is raised to the minimum: a stored 3 shows as 5, and the key keeps 3 until
    // the field is edited.
    SetControlNumber(kUndoField, static_cast<int32_t>(undos < kFewestUndos ? kFewestUndos : undos));
    SetControlValue(kCenterHandleBox, CachedPrefs::gFlag16 ? 1 : 0);
    // On an older host the box is shown unchecked and disabled whatever the key holds; the key is
    // not written here, so its setting survives for a newer host.
    if (HostIsAtLeast405()) {
      EnableControl(kCursorBox, true);
      SetControlValue(kCursorBox, ReadKey(product, kCursorOverObjectKey) != 0 ? 1 : 0);
    } else {
      SetControlValue(kCursorBox, 0);
      EnableControl(kCursorBox, false);
    }
    // Key 24 holds 0 for overlapped and anything else for contained; both radio buttons are set
    // from it so that exactly one is on.
    const bool contained = ReadKey(product, kRectangleSelectsKey) != 0;
    SetControlValue(kOverlappedRadio, contained ? 0 : 1);
    SetControlValue(kContainedRadio, contained ? 1 : 0);
    SetControlValue(kGreekedBox, CachedPrefs::gFlag17 ? 1 : 0);
    SetControlValue(kAlternatesBox, ReadKey(product, kAlternateImagesKey) != 0 ? 1 : 0);
    for (const WarningBox& box : kWarningBoxes) {
      const GBytes section = Section(box.section);
      // Starts true and is cleared by the first non-zero key: with key 20 at 0 and key 21 at 1,
      // box 90152 shows unchecked.
      bool shown = true;
      for (int32_t key : box.keys)
        if (key != 0) shown = shown && ReadKey(section, key) == 0;
      SetControlValue(box.control, shown ? 1 : 0);
    }
  }

  // Handles the single-valued controls in the switch; an id not found there falls through to the
  // warning boxes, and one unknown to both does nothing.
  void OnControl(int32_t id) override {
    const GBytes product = ProductSection();
    switch (id) {
      case kUndoField: {
        const double typed = GetControlReal(kUndoField);
        // The range is tested before the cast, since converting a double too large for long is
        // undefined. The negated comparison also sends a NaN to the minimum. So 3 gives 5, 12.7
        // gives 12 and 20000 gives 9999.
        const long undos = !(typed > kFewestUndos) ? kFewestUndos : typed >= kMostUndos ? kMostUndos : static_cast<long>(typed);
        WriteKey(product, kUndoStepsKey, undos);
        return;
      }
      case kCenterHandleBox: CachedPrefs::SetFlag16(IsControlChecked(id)); return;
      // The two radio buttons write opposite values to one key, so the result is the same
      // whichever of them reports: overlapped switched on and contained switched off both write 0.
      case kOverlappedRadio: WriteKey(product, kRectangleSelectsKey, IsControlChecked(id) ? 0 : 1); return;
      case kContainedRadio: WriteKey(product, kRectangleSelectsKey, IsControlChecked(id) ? 1 : 0); return;
      case kCursorBox: WriteKey(product, kCursorOverObjectKey, IsControlChecked(id) ? 1 : 0); return;
      case kGreekedBox: CachedPrefs::SetFlag17(IsControlChecked(id)); return;
      case kAlternatesBox: WriteKey(product, kAlternateImagesKey, IsControlChecked(id) ? 1 : 0); return;
      case kLanguagePopup: {
        // The stored value is derived from the item's index, so LanguageOfPopupItem must follow
        // the same item order that FillLanguagePopup used to build the pop-up.
        GPrefs::Set(kUserPrefsStore, Section(&CachedPrefs::GeneralSection), kLanguageKey,
                    LanguageOfPopupItem(GetControlValue(kLanguagePopup)));
        return;
      }
      default: break;
    }
    // The stored value is the negation of the box, because the keys record that a warning is
    // suppressed. Unchecking 90158 writes 1 to keys 2 and 22, and checking it writes 0 to both.
    for (const WarningBox& box : kWarningBoxes) {
      if (box.control != id) continue;
      for (int32_t key : box.keys)
        if (key != 0) WriteKey(Section(box.section), key, IsControlChecked(id) ? 0 : 1);
    }
  }

 private:
  // These must equal the control ids in kGeneralLayout; nothing checks this at compile time.
  enum : int32_t {
    kUndoField = 90103,
    kCenterHandleBox = 90105,
    kOverlappedRadio = 90107,
    kContainedRadio = 90109,
    kCursorBox = 90115,
    kGreekedBox = 90117,
    kAlternatesBox = 90119,
    kLanguagePopup = 90173,
  };
};

// The colour fields by their cached preference: each field's setter keeps
// the global and writes the key.
struct ColorFieldPref {
  int32_t field;
  // Also the index into CachedPrefs::gColors, from which the page shows the colour; it must belong
  // to the same preference as the setter, or an edit would change a different colour from the one
  // displayed.
  int32_t key;
  void (*set)(const GVector3&);
};
// Ordered by key, not by place on the page: key 1 belongs to field 90204, labelled "Selected
// object color", which is the second row of its group.
const ColorFieldPref kColorFields[] = {
    {90204, 1, &CachedPrefs::SetPref1}, {90202, 2, &CachedPrefs::SetPref2},  {90206, 3, &CachedPrefs::SetPref3},
    {90260, 4, &CachedPrefs::SetPref4}, {90252, 5, &CachedPrefs::SetPref5},  {90254, 6, &CachedPrefs::SetPref6},
    {90258, 7, &CachedPrefs::SetPref7}, {90256, 8, &CachedPrefs::SetPref8},  {90262, 9, &CachedPrefs::SetPref9},
    {90208, 15, &CachedPrefs::SetPref15},
};

class PreferencesColorsPage : public PreferencesPage {
 public:
  PreferencesColorsPage(UIDialog* dialog, UIViewObject* parentView)
      : PreferencesPage(dialog, parentView, 90200, PreferencesDialog::kColorsPage) {}

 protected:
  // Shows the cached globals rather than reading the store. That stays correct during editing
  // because the setters called in OnControl update the globals as well as the keys.
  void UpdateControls() override {
    for (const ColorFieldPref& pref : kColorFields) {
      const GVector3& color = CachedPrefs::gColors[pref.key];
      const double rgb[3] = {color.x, color.y, color.z};
      if (auto* field = dynamic_cast<ScreenColorField*>(GetControl(pref.field))) field->SetColor(rgb);
    }
  }
  // The three components go into the vector's x, y and z in the order UpdateControls takes them
  // out. An id that is no colour field matches no row and is ignored.
  void OnControl(int32_t id) override {
    for (const ColorFieldPref& pref : kColorFields) {
      if (pref.field != id) continue;
      double rgb[3];
      GetControlColor(id, rgb);
      pref.set(GVector3(rgb[0], rgb[1], rgb[2]));
    }
  }
};

// The Tools page is the editing tools' own; the dialog shows it as page 3.
class PreferencesToolsPage : public ToolBehaviorPage {
 public:
  PreferencesToolsPage(UIDialog* dialog, UIViewObject* parentView) : ToolBehaviorPage(dialog, parentView, dialog) {}
  // ToolBehaviorPage is constructed without a page number, so this override is what ties the page
  // to its tab.
  bool AcceptsUserValue(int32_t value) override { return value == PreferencesDialog::kToolsPage; }
};

class PreferencesNewObjectsPage : public PreferencesPage {
 public:
  PreferencesNewObjectsPage(UIDialog* dialog, UIViewObject* parentView)
      : PreferencesPage(dialog, parentView, 90400, PreferencesDialog::kNewObjectsPage) {}

 protected:
  // A button is enabled only when exactly one object is selected and it is of the matching kind.
  // The one flag is tested first, which keeps Item(0) from being reached with no selection.
  void UpdateControls() override {
    XASelection* selection = XASelection::GetCurrent();
    const bool one = selection && selection->Count() == 1;
    EnableControl(kGrabLineArt, one && selection->Item(0)->GetKind() == kSubPathKind);
    EnableControl(kGrabText, one && selection->Item(0)->GetKind() == kTextRunKind);
  }
  // Checks the selection again instead of relying on the button's state, then stores the object's
  // attributes as the sample. Whether samples are kept is settled after the dialog closes, when
  // ShowPreferencesDialog passes the outcome to AttributeSamples::RemoveStored.
  void OnControl(int32_t id) override {
    if (id == kGrabLineArt) {
      if (XASelection* selection = XASelection::HasKind(kSubPathKind); selection && selection->Count() == 1)
        if (auto* path = dynamic_cast<XASubPath*>(selection->Item(0))) AttributeSamples::StoreLineArt(path->GetHostPath());
    } else if (id == kGrabText) {
      if (XASelection* selection = XASelection::HasKind(kTextRunKind); selection && selection->Count() == 1)
        if (auto* run = dynamic_cast<XATextRun*>(selection->Item(0)))
          AttributeSamples::StoreText(run->GetHostText(), run->GetRunIndex());
    }
  }

 private:
  enum : int32_t { kGrabLineArt = 90403, kGrabText = 90405 };
};

// The colour-management rows: the kind of profile each lists and its two
// pop-ups with their keys' setters and getters.
struct ProfileRow {
  // Passed to LoadGeneric to choose which profiles fill this row's list.
  int32_t kind;
  int32_t first;  // the row's caption; the pop-ups are first + 2 and first + 4
  void (*setSource)(const GText&);
  void (*setTarget)(const GText&);
  // The getters write into the GText they are given, so the caller supplies the variable.
  GText& (*getSource)(GText&);
  GText& (*getTarget)(GText&);
};
// A row's position here is also its index in fLists, so adding a row means enlarging that array
// too.
const ProfileRow kProfileRows[] = {
    {0, 90503, &CachedPrefs::SetText1101, &CachedPrefs::SetText1102, &CachedPrefs::GetText1101, &CachedPrefs::GetText1102},
    {1, 90508, &CachedPrefs::SetText1103, &CachedPrefs::SetText1104, &CachedPrefs::GetText1103, &CachedPrefs::GetText1104},
    {2, 90513, &CachedPrefs::SetText1105, &CachedPrefs::SetText1106, &CachedPrefs::GetText1105, &CachedPrefs::GetText1106},
    {5, 90528, &CachedPrefs::SetText1107, &CachedPrefs::SetText1108, &CachedPrefs::GetText1107, &CachedPrefs::GetText1108},
};
constexpr int32_t kColorManagementBox = 90501, kDefaultProfilesCaption = 90502;

class PreferencesColorManagementPage : public PreferencesPage {
 public:
  PreferencesColorManagementPage(UIDialog* dialog, UIViewObject* parentView)
      : PreferencesPage(dialog, parentView, 90500, PreferencesDialog::kColorManagementPage) {}

 protected:
  // Loads one profile list per row and fills both of the row's pop-ups from it. Filling also
  // writes to the preferences: the path actually chosen is stored back, so merely creating the
  // page can replace a path that is no longer listed.
  void OnViewCreated() override {
    // The system's set when its colour management is there; without it no
    // set is usable.
    GICCProfileService* service = GICCProfileService::Get();
    GICCProfileSet* set =
        service && GICCProfileService::HasSystemProfiles(service) ? service->GetSystemSet() : nullptr;
    const bool usable = set && set->IsAvailable();
    for (size_t row = 0; row < std::size(kProfileRows); ++row) {
      const ProfileRow& r = kProfileRows[row];
      // Emptied before the availability test, so without a usable set the count is 0 and
      // UpdateControls disables the row.
      fLists[row].RemoveAll();
      if (usable) set->LoadGeneric(r.kind, fLists[row]);
      for (int32_t popupId : {r.first + 2, r.first + 4}) {
        auto* popup = dynamic_cast<PopupMenu*>(GetControl(popupId));
        if (!popup) continue;
        if (!usable) {
          // The keys keep their paths; only the pop-ups are emptied.
          popup->DeleteAllItems();
          continue;
        }
        const bool source = popupId == r.first + 2;
        GText current;
        (source ? r.getSource : r.getTarget)(current);
        // If the stored path is not in the list, this is the first profile's path, and for an
        // empty list it is empty. Storing it keeps the preference in step with what the pop-up
        // shows.
        const GText chosen = FillProfilePopup(*popup, fLists[row], current);
        (source ? r.setSource : r.setTarget)(chosen);
      }
    }
  }

  // A row is active only when colour management is on and its list has profiles. The inner loop
  // covers the row's five ids, for example 90503 to 90507.
  void UpdateControls() override {
    const bool on = CachedPrefs::GetFlag();
    SetControlValue(kColorManagementBox, on ? 1 : 0);
    for (size_t row = 0; row < std::size(kProfileRows); ++row)
      for (int32_t id = kProfileRows[row].first; id <= kProfileRows[row].first + 4; ++id)
        EnableControl(id, on && fLists[row].Count() != 0);
    EnableControl(kDefaultProfilesCaption, on);
  }

  void OnControl(int32_t id) override {
    if (id == kColorManagementBox) {
      CachedPrefs::SetBool(IsControlChecked(id));
      return;
    }
    for (size_t row = 0; row < std::size(kProfileRows); ++row) {
      const ProfileRow& r = kProfileRows[row];
      if (id != r.first + 2 && id != r.first + 4) continue;
      const int32_t index = GetControlValue(id);
      // An empty list still shows "(None)" as item 0; index 0 is then not below the count of 0, so
      // nothing is written. The test also rejects a negative value when no item is chosen.
      if (index < 0 || index >= fLists[row].Count()) return;
      GText path;
      fLists[row][index].GetFile().GetNativePath(path);
      (id == r.first + 2 ? r.setSource : r.setTarget)(path);
    }
  }

 private:
  // Indexed by row, and inside a row by pop-up item: FillProfilePopup appends items in list order,
  // so a control's value is directly the index of its profile. The lists must therefore not change
  // while the pop-ups show them.
  GICCProfileFileArray fLists[4];
};

// After OK: a changed greeked-text switch is shown in every wireframe view,
// and every ordinary document's view is drawn anew.
void RedrawDocuments(bool greekedChanged) {
  GPtrArray records = GetDocumentRecords();
  for (int32_t i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    if (!record || record->GetKind() != kOrdinaryDocument) continue;
    auto* session = dynamic_cast<XADocSession*>(record);
    if (session && session->IsViewWireframe() && greekedChanged) {
      // The view is already in wireframe mode, so it is switched off and on again to rebuild it
      // with the new greeked-text setting; the page content is saved after that.
      session->ApplyWireframe(false);
      session->ApplyWireframe(true);
      if (XAPage* page = session->GetCurrentPage()) page->SaveContent(false);
    }
    // Runs for documents in either mode, since colours may have changed too. A record without a
    // document view or page view is passed over.
    if (AVDoc view = record->GetView())
      if (AVPageView pageView = AVDocGetPageView(view)) PageViewInvalidateRect(pageView, nullptr);
  }
}
}  // namespace

GText FillProfilePopup(PopupMenu& popup, const GICCProfileFileArray& profiles, const GText& currentPath) {
  popup.DeleteAllItems();
  if (profiles.Count() == 0) {
    popup.AppendItem(GetLocalizedText(90530));
    popup.SetValue(0);
    return GText();
  }
  // The first profile is taken as the default and a later match replaces it: if the current path
  // is that of item 2, chosen goes from 0 to 2. Should two entries have the same path, the last
  // one wins.
  int32_t chosen = 0;
  GText result;
  for (int32_t i = 0; i < profiles.Count(); ++i) {
    popup.AppendItem(profiles[i].GetDescription());
    GText path;
    profiles[i].GetFile().GetNativePath(path);
    if (i == 0 || path == currentPath) {
      chosen = i;
      result = path;
    }
  }
  popup.SetValue(chosen);
  return result;
}

PreferencesDialog::PreferencesDialog() : UIPagedDialog(kDefinition, kOK, kCancel, kTabs) { SetLayout(kDialogLayout); }

// The null entry ends the array, so a sixth page needs the size raised to 7 as well. The pages
// stand in the order of their numbers 1 to 5, which is also the order of the names in kTabNames.
UIPanel** PreferencesDialog::MakePages(UIViewObject* view) {
  return new UIPanel*[6]{new PreferencesGeneralPage(this, view), new PreferencesColorsPage(this, view),
                         new PreferencesToolsPage(this, view), new PreferencesNewObjectsPage(this, view),
                         new PreferencesColorManagementPage(this, view), nullptr};
}

void ShowPreferencesDialog() {
  // Must come before the dialog exists, because creating the Color Management page already writes
  // preferences.
  GPrefs::BeginChangesAll();
  CachedPrefs::ResetCounters();
  // Remembered before the run, since the page's SetFlag17 may change the global while the dialog
  // is open.
  const bool greeked = CachedPrefs::gFlag17;
  bool confirmed = false;
  {
    // The inner block destroys the dialog and its pages before the transaction is ended, so no
    // page outlives it.
    PreferencesDialog dialog;
    confirmed = dialog.Run(PreferencesDialog::kGeneralPage, false) == PreferencesDialog::kOK;
  }
  GPrefs::EndChangesAll(confirmed);
  AttributeSamples::RemoveStored(confirmed);
  if (!confirmed) {
    // The setters changed the cached globals during editing, and rolling back the stores does not
    // restore those; reading them again does.
    CachedPrefs::LoadValues();
    return;
  }
  try {
    // A GException is reported and not passed on, so the reload and the redraw below still take
    // place with the edited values.
    GPrefs::SaveAll();
  } catch (const GException& e) {
    // The stores stay as edited; the next save tries again.
    ShowErrorAlert(GText(GetLocalizedText(static_cast<uint32_t>(e.GetMessageId()))));
  }
  // Comes before the redraw, so that documents are drawn with the new values and gFlag17 can be
  // compared with its earlier state.
  CachedPrefs::LoadValues();
  RedrawDocuments(CachedPrefs::gFlag17 != greeked);
}
