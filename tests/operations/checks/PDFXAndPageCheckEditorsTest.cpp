// The parameter editors of the PDF/X version key, page box layout, trapnet,
// page orientation, halftone, image compression, flatness, line weight, font
// name, page format and page box checks and of the PDF/X version key fix.
// Each row builds an editor from its layout table through the toolkit, looks
// at what it shows for a stored setting, drives its controls the way a user
// does and reads the stored key back; settings outside the editor's choices
// are shown, and kept, as the editor corrects them.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/system/GPrefs.h"
#include "operations/checks/XAVCheckFlatness.h"
#include "operations/checks/XAVCheckFontNames.h"
#include "operations/checks/XAVCheckHalftone.h"
#include "operations/checks/XAVCheckImageCompression.h"
#include "operations/checks/XAVCheckLineWeight.h"
#include "operations/checks/XAVCheckPDFXVersionKey.h"
#include "operations/checks/XAVCheckPageBoxLayout.h"
#include "operations/checks/XAVCheckPageBoxes.h"
#include "operations/checks/XAVCheckPageFormat.h"
#include "operations/checks/XAVCheckPageOrientation.h"
#include "operations/fixes/XAVChangePDFXVersionKey.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UnitField.h"

namespace {

// What a control shows: its value, its text, the number in its text, or
// whether it is enabled.
struct Shown {
  // The kind selects the field that counts: kText compares `text`, the other three use `number`,
  // where kEnabled holds 1 or 0.
  enum Kind { kValue, kText, kNumber, kEnabled } kind;
  int32_t id;
  double number = 0;
  std::string text;
};
Shown IsValue(int32_t id, int32_t value) { return {Shown::kValue, id, static_cast<double>(value), {}}; }
Shown IsText(int32_t id, const char* text) { return {Shown::kText, id, 0, text}; }
// Compares the parsed number, so "9" and "9.0" both match; IsText pins the exact characters
// instead.
Shown IsNumber(int32_t id, double number) { return {Shown::kNumber, id, number, {}}; }
Shown IsEnabled(int32_t id, bool enabled) { return {Shown::kEnabled, id, enabled ? 1.0 : 0.0, {}}; }

// A stored key and the value it must hold.
struct Stored {
  // Picks the getter ExpectStored uses for the key. Integers and booleans travel in `number`
  // (booleans as 1 or 0), strings in `text`.
  enum Kind { kInt, kReal, kBool, kString } kind;
  int32_t key;
  double number = 0;
  std::string text;
};
Stored KeyInt(int32_t key, int32_t value) { return {Stored::kInt, key, static_cast<double>(value), {}}; }
Stored KeyReal(int32_t key, double value) { return {Stored::kReal, key, value, {}}; }
Stored KeyBool(int32_t key, bool value) { return {Stored::kBool, key, value ? 1.0 : 0.0, {}}; }
Stored KeyString(int32_t key, const char* value) { return {Stored::kString, key, 0, value}; }

// One change driven through a control: an entry chosen (or a button set),
// or a text typed; then the stored key and what the controls show.
struct Drive {
  int32_t control;
  int32_t chosen;
  // Null means that `chosen` is set as the control's value; otherwise this text is typed and
  // `chosen` is ignored. An empty string still counts as typing, which the font name row uses to
  // clear its field.
  const char* typed;
  Stored stored;
  // Checked after the stored key, for changes that also move other controls, such as one button of
  // a pair switching the other off.
  std::vector<Shown> then = {};
};
Drive Choose(int32_t control, int32_t entry, Stored stored, std::vector<Shown> then = {}) {
  return {control, entry, nullptr, stored, std::move(then)};
}
Drive Typed(int32_t control, const char* text, Stored stored, std::vector<Shown> then = {}) {
  return {control, 0, text, stored, std::move(then)};
}

// The full list of texts a pop-up must offer, in order. The position of a text is the value that
// Choose and IsValue use, counted from 0: in kUnits, 2 is Inches.
struct Entries {
  int32_t id;
  std::vector<std::string> texts;
};

// One editor session. RunRow uses the fields in the order they stand here, and an empty list skips
// its stage, so a row can look only at the display or only at a few controls.
struct EditorRow {
  const char* name;
  // Returns a newly allocated operation that RunRow takes over and deletes. It is called once for
  // each row, when the row runs, not when the table is built.
  std::function<XAVOperation*()> make;
  int32_t viewId;
  std::vector<Entries> entries;
  std::vector<Shown> shown;
  // Keys as the editor keeps them once it has shown the setting.
  std::vector<Stored> kept;
  // Run in order on the same operation and dialog, so each step starts from what the steps before
  // it left behind. Reordering them can change the expected values.
  std::vector<Drive> drives;
};

const std::vector<std::string> kVersions = {"PDF/X-1a", "PDF/X-3"};
const std::vector<std::string> kUnits = {"Points", "Picas", "Inches", "Centimeters", "Millimeters"};
// The stored comparison is the position plus one: an image compression check made with 2 shows
// entry 1, "less than or equal to", and choosing entry 4 stores 5.
const std::vector<std::string> kComparisons = {"less than",   "less than or equal to", "equal to", "not equal to",
                                               "more than or equal to", "more than"};
// The stored box number is the position plus two: a check made with 3 shows entry 1, ArtBox, and
// choosing entry 3, BleedBox, stores 5.
const std::vector<std::string> kBoxes = {"CropBox", "ArtBox", "TrimBox", "BleedBox"};
// Controls of the page box layout editor that are enabled for the press layout and disabled for
// the screen layout.
constexpr int32_t kPressControls[] = {2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 1300};
const char kScreenExplained[] =
    "If there is a crop box it has the same size as the media box. No other pre-press specific page boxes are "
    "present.";
const char kPressExplained[] =
    "Correct media size is derived from the first page box that is present in the document. The box search order "
    "is: Art, Trim, Crop, Bleed, Media.";

// Builds the expectations for either layout: the enabled state of each press control, and the
// explanation in control 55, which changes with the layout. The rows use it for the first display
// and again after each switch, so both directions are checked against the same list.
std::vector<Shown> LayoutControls(bool press) {
  std::vector<Shown> out;
  for (const int32_t id : kPressControls) out.push_back(IsEnabled(id, press));
  out.push_back(IsText(55, press ? kPressExplained : kScreenExplained));
  return out;
}

// Runs editors against the fixture's dialog. ToEditor carries an operation's settings into the
// controls, FromEditor carries one changed control back, and the result is read by writing the
// operation into a fresh dictionary. The table tests go through RunRow; the unit test makes these
// calls itself because it changes the unit between them.
class PDFXAndPageCheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The program-wide unit is a preference of the program's stores.
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    InitPrefsStores(GText("Dorvane"));
    // The rows expect "pt" labels and plain point values, so each test has to start from this
    // unit.
    SetGlobalUnit(0);  // points
  }
  void TearDown() override {
    // The unit is shared by the whole program, and LengthsFollowTheUsersUnit changes it. Without
    // this reset its last choice could reach tests that run later.
    SetGlobalUnit(0);
    OperationEditorTest<FrameworkTest>::TearDown();
  }

  // A new dictionary for each use, so a key left over from an earlier write cannot satisfy a later
  // read.
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(cos, false, 16)); }

  // The operation's settings after one key is stored as `value`, the way a
  // damaged or older profile hands it over.
  template <class Operation>
  Operation* WithStoredInt(Operation* operation, int32_t key, int32_t value) {
    XAVPropertyDictionary store = NewStore();
    // All settings are written first, so that only `key` differs from a regular profile when the
    // operation reads the store back.
    operation->WriteProperties(store, nullptr);
    store.SetInt(key, value);
    operation->ReadProperties(store, nullptr);
    // Returning the same pointer lets calls nest. The page box layout row stores 12 under key 1,
    // then 3 under key 4; the outer call's WriteProperties carries the 12 along, so both odd
    // values survive.
    return operation;
  }
  // The counterpart of WithStoredInt for keys held as reals, with the same order of write,
  // override and read.
  template <class Operation>
  Operation* WithStoredReal(Operation* operation, int32_t key, double value) {
    XAVPropertyDictionary store = NewStore();
    operation->WriteProperties(store, nullptr);
    store.SetReal(key, value);
    operation->ReadProperties(store, nullptr);
    return operation;
  }

  // Compares one control with its expectation. The trace adds the control id to a failure message,
  // since many rows share these lines.
  void ExpectShown(const Shown& shown) {
    SCOPED_TRACE(shown.id);
    switch (shown.kind) {
      case Shown::kValue: EXPECT_EQ(dialog->GetControlValue(shown.id), static_cast<int32_t>(shown.number)); break;
      case Shown::kText: EXPECT_EQ(OperationEditorTest::Text(shown.id), shown.text); break;
      case Shown::kNumber: {
        const std::string text = OperationEditorTest::Text(shown.id);
        // std::stod throws on empty text, so the helper has to leave here first. The assertion
        // returns from this helper only; the caller goes on with its next expectation.
        ASSERT_FALSE(text.empty());
        EXPECT_NEAR(std::stod(text), shown.number, 1e-9) << text;
        break;
      }
      case Shown::kEnabled: EXPECT_EQ(dialog->IsControlEnabled(shown.id), shown.number != 0); break;
    }
  }

  // Looks at what WriteProperties puts into a store rather than at the operation's members, so a
  // setting that is taken from the editor but written under another key fails as well.
  void ExpectStored(const XAVOperation& operation, const Stored& stored) {
    SCOPED_TRACE(stored.key);
    XAVPropertyDictionary store = NewStore();
    operation.WriteProperties(store, nullptr);
    switch (stored.kind) {
      case Stored::kInt: {
        // Starts at a value no row expects, so a getter that reports success without filling in
        // the number is noticed.
        int32_t value = -12345;
        ASSERT_TRUE(store.GetInt(stored.key, value));
        EXPECT_EQ(value, static_cast<int32_t>(stored.number));
        break;
      }
      case Stored::kReal: {
        double value = -12345;
        // A value such as 0.4 has no exact fixed form: it falls between 26214/65536 and
        // 26215/65536. A tolerance of one step accepts either neighbour.
        ASSERT_TRUE(store.GetReal(stored.key, value));
        // Reals are kept as 16.16 fixed numbers.
        EXPECT_NEAR(value, stored.number, 1.0 / 65536);
        break;
      }
      case Stored::kBool: {
        // Starts as the opposite of the expected value, so a getter that leaves it untouched fails
        // the comparison below.
        bool value = stored.number == 0;
        ASSERT_TRUE(store.GetBool(stored.key, value));
        EXPECT_EQ(value, stored.number != 0);
        break;
      }
      case Stored::kString: {
        GBytes value;
        ASSERT_TRUE(store.GetString(stored.key, value));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.Data()), static_cast<size_t>(value.Length())),
                  stored.text);
        break;
      }
    }
  }

  // Plays one row: builds the operation, opens its view, fills the controls, checks the display
  // and the kept keys, then makes each change and checks its effect. The operation is owned here
  // and lives until the row ends.
  void RunRow(const EditorRow& row) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<XAVOperation> operation(row.make());
    Open(*operation, row.viewId);
    // A failed assertion inside Open returns only from Open, so the row has to stop here itself.
    // The flag covers the whole test: after a fatal failure in an earlier row, later rows also end
    // at this point.
    if (HasFatalFailure()) return;
    // The pane shows the view it built (the layout starts it hidden); a
    // hidden control never reads as enabled.
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    view->Show();
    view->ShowInEffect();
    operation->ToEditor(*dialog);
    for (const Entries& entries : row.entries) EXPECT_EQ(Items(entries.id), entries.texts) << entries.id;
    for (const Shown& shown : row.shown) ExpectShown(shown);
    // Checked after ToEditor because showing a setting may also correct it in the operation, as
    // when an image compression limit of 0 becomes 4.
    for (const Stored& stored : row.kept) ExpectStored(*operation, stored);
    // Read after ToEditor, so updates made while filling the controls are not counted against the
    // changes below.
    int updates = dialog->updates;
    for (const Drive& drive : row.drives) {
      SCOPED_TRACE(drive.control);
      if (drive.typed != nullptr)
        OperationEditorTest::Type(drive.control, drive.typed);
      else
        dialog->SetControlValue(drive.control, drive.chosen);
      // The control's id tells the operation which control changed. Setting the value or typing
      // comes first, since FromEditor reads the new state from the dialog.
      operation->FromEditor(*dialog, drive.control);
      // Each handled change must raise the dialog's count by exactly one, including input that is
      // corrected or is no number.
      EXPECT_EQ(dialog->updates, ++updates);
      ExpectStored(*operation, drive.stored);
      for (const Shown& shown : drive.then) ExpectShown(shown);
    }
  }
};

// Starts from settings the editors can show and drives their controls. Input outside a field's
// range is part of this: flatness turns a typed 150 into 100 and -1 into 0, while line weight
// stores -1 and 250 as typed.
TEST_F(PDFXAndPageCheckEditorsTest, EditorsShowTakeAndStoreTheirSettings) {
  // In the image compression row, key 3 holds the ratio and key 4 the matching percentage, 100
  // divided by the ratio. Typing 5 gives 20 percent; typing 0 is replaced by a ratio of 4, hence
  // 25 percent, and text that is no number ends at 25 percent too.
  const std::vector<EditorRow> rows = {
      {"PDF/X version key check", [] { return new XAVCheckPDFXVersionKey(kPDFX3Version); }, 500136,
       {{7, kVersions}}, {IsValue(7, 1), IsText(1, "PDF/X Version key must be")}, {},
       {Choose(7, 0, KeyInt(1, kPDFX1aVersion)), Choose(7, 1, KeyInt(1, kPDFX3Version))}},
      {"PDF/X version key fix", [] { return new XAVChangePDFXVersionKey(kPDFX1aVersion); }, 500137,
       {{7, kVersions}}, {IsValue(7, 0), IsText(1, "Change PDF/X version key to")}, {},
       {Choose(7, 1, KeyInt(1, kPDFX3Version))}},
      {"trapnets", [] { return new XAVCheckPDFXTrapnets(true); }, 500139, {},
       {IsValue(1, 0), IsValue(2, 1), IsText(1, "Trapnet annotations must conform to PDF/X-1a requirements."),
        IsText(2, "Trapnet annotations must conform to PDF/X-3 requirements.")},
       {},
       {Choose(1, 1, KeyBool(1, false)), Choose(2, 1, KeyBool(1, true))}},
      {"page box layout, press", [] { return new XAVCheckPageBoxLayout(kPressLayout, 9, 4.5, kCropEqualsTrim); },
       500140, {{1, {"Press Layout", "Screen Viewing Layout"}}, {1300, kUnits}},
       [] {
         // The press check is made with distances 9 and 4.5, shown by controls 4 and 7 in points.
         // Controls 10 and 12 act as a pair for the crop box rule: trim sets 10, media sets 12.
         std::vector<Shown> shown = {IsValue(1, 0), IsNumber(4, 9), IsText(5, "pt"), IsNumber(7, 4.5), IsText(8, "pt"),
                                     IsValue(10, 1), IsValue(12, 0), IsValue(1300, 0)};
         // Appended here because the row needs these enabled states and the explanation in
         // addition to the values above.
         for (const Shown& s : LayoutControls(true)) shown.push_back(s);
         return shown;
       }(),
       {},
       {Typed(4, "-3", KeyReal(2, 0)), Typed(7, "6.25", KeyReal(3, 6.25)),
        Choose(12, 1, KeyInt(4, kCropEqualsMedia), {IsValue(10, 0), IsValue(12, 1)}),
        Choose(10, 1, KeyInt(4, kCropEqualsTrim), {IsValue(10, 1), IsValue(12, 0)}),
        Choose(1, 1, KeyInt(1, kScreenLayout), LayoutControls(false)),
        Choose(1, 0, KeyInt(1, kPressLayout), LayoutControls(true))}},
      {"page box layout, screen", [] { return new XAVCheckPageBoxLayout(kScreenLayout, 0, 0, kCropEqualsMedia); },
       500140, {}, LayoutControls(false), {}, {}},
      {"page orientation", [] { return new XAVCheckPageOrientation(kLandscapeMode); }, 500134,
       {{1, {"Portrait", "Landscape", "same orientation"}}},
       {IsValue(1, 1), IsText(0, "All pages must have following layout:")}, {},
       {Choose(1, 2, KeyInt(1, kSameOrientationMode)), Choose(1, 0, KeyInt(1, kPortraitMode)),
        Choose(1, 1, KeyInt(1, kLandscapeMode))}},
      {"halftone", [] { return new XAVCheckHalftone(0x4000); }, 500133,
       {{1, {"Paths", "Text", "Images", "All rendering objects"}}}, {IsValue(1, 1), IsText(0, "Apply this check on")},
       {},
       {Choose(1, 0, KeyInt(1, 0x800)), Choose(1, 2, KeyInt(1, 0x8000)), Choose(1, 3, KeyInt(1, kAllRenderingObjects))}},
      {"image compression", [] { return new XAVCheckImageCompression(16, 2, 3.0); }, kCheckImageCompressionCode,
       {{1, {"CCITT Fax", "DCT (JPEG)", "Flate (ZIP)", "LZW", "Run Length", "JBIG2", "JPEG2000"}}, {3, kComparisons}},
       {IsValue(1, 2), IsValue(3, 1), IsText(4, "3"), IsText(0, "Compression ratio of"), IsText(2, "images must be")}, {},
       {Choose(1, 6, KeyInt(1, kJPXFilterKind)), Choose(1, 0, KeyInt(1, 4)), Choose(3, 4, KeyInt(2, 5)),
        Typed(4, "10", KeyReal(3, 10)), Typed(4, "5", KeyReal(4, 20)), Typed(4, "0", KeyReal(3, 4)),
        Typed(4, "no number", KeyReal(4, 25))}},
      {"flatness", [] { return new XAVCheckFlatness(0.5, 2); }, 500122, {{1, {"Minimum", "Maximum"}}},
       {IsValue(1, 1), IsNumber(2, 0.5), IsText(0, "Flatness is")}, {},
       {Choose(1, 0, KeyInt(2, 1)), Choose(1, 1, KeyInt(2, 2)), Typed(2, "12.5", KeyReal(1, 12.5)), Typed(2, "150", KeyReal(1, 100)),
        Typed(2, "-1", KeyReal(1, 0))}},
      {"line weight", [] { return new XAVCheckLineWeight(2, 1); }, 500121, {{1, {"Minimum", "Maximum"}}},
       {IsValue(1, 0), IsNumber(2, 2)}, {},
       // Line weight takes any limit.
       {Choose(1, 1, KeyInt(2, 2)), Typed(2, "0.4", KeyReal(1, 0.4)), Typed(2, "-1", KeyReal(1, -1)),
        Typed(2, "250", KeyReal(1, 250))}},
      {"font by name", [] { return new XAVCheckFontByName(GBytes("Helvetica")); }, 500115, {},
       {IsText(1, "Helvetica"), IsText(0, "Check for Font")}, {},
       {Typed(1, "Times-Roman", KeyString(1, "Times-Roman")), Typed(1, "", KeyString(1, ""))}},
      {"page format",
       [] {
         XAVPageFormat format;
         format.columnWidth = 595;
         format.columnSpacing = 10;
         format.rowHeight = 842;
         // With rows unchecked, button 8 shows 0 and controls 9, 10, 12 and 13 must be disabled,
         // while the column controls 2, 3, 5 and 6 stay enabled. The row height is still shown as
         // 842, and the row spacing, not set here, as 0.
         format.checkRows = false;
         return new XAVCheckPageFormat(format);
       },
       500112, {},
       {IsValue(1, 1), IsNumber(3, 595), IsText(4, "pt"), IsNumber(6, 10), IsText(7, "pt"), IsValue(8, 0), IsNumber(10, 842),
        IsNumber(13, 0), IsText(14, "pt"), IsEnabled(2, true), IsEnabled(3, true), IsEnabled(5, true), IsEnabled(6, true),
        IsEnabled(9, false), IsEnabled(10, false), IsEnabled(12, false), IsEnabled(13, false),
        IsText(0, "The Media Box Must Fit : ")},
       {},
       {Choose(8, 1, KeyBool(5, true)), Choose(1, 0, KeyBool(6, false)), Typed(3, "-4", KeyReal(1, 0)),
        Typed(6, "no number", KeyReal(2, 0)), Typed(10, "421", KeyReal(3, 421)), Typed(13, "12", KeyReal(4, 12))}},
      {"page box defined", [] { return new XAVCheckPageBoxes(kPageBoxDefinedKind, 3, 0, 0, 0); }, 500108,
       {{11, kBoxes}}, {IsValue(11, 1), IsText(12, "must be defined")}, {},
       {Choose(11, 3, KeyInt(2, 5)), Choose(11, 0, KeyInt(2, 2))}},
      {"page boxes consistency", [] { return new XAVCheckPageBoxes(kPageBoxConsistencyKind, 102, 0, 0, 0); }, 500109,
       {{22, {"TrimBox and CropBox", "TrimBox and ArtBox"}}},
       {IsValue(22, 1), IsText(21, "If both"), IsText(23, "are defined, they must not be different")}, {},
       {Choose(22, 0, KeyInt(2, kTrimAndCropBoxes)), Choose(22, 1, KeyInt(2, kTrimAndArtBoxes))}},
      {"page box too large", [] { return new XAVCheckPageBoxes(kPageBoxTooLargeKind, 4, 1, 0, 0); }, 500110,
       {{31, kBoxes}}, {IsValue(31, 2), IsText(32, "must be inside media box")}, {}, {Choose(31, 0, KeyInt(2, 2))}},
      {"bleed box", [] { return new XAVCheckPageBoxes(kBleedBoxKind, 5, 4, 9, 5); }, 500111,
       {{42, kComparisons}, {46, {"CropBox", "TrimBox"}}, {1300, kUnits}},
       {IsValue(42, 4), IsNumber(43, 9), IsText(44, "pt"), IsValue(46, 1), IsValue(1300, 0), IsText(41, "Check if bleed box is"),
        IsText(45, "around")},
       {},
       // A negative distance asks for a bleed box inside its reference.
       {Choose(42, 0, KeyInt(5, 1)), Typed(43, "-2.5", KeyReal(4, -2.5)), Choose(46, 0, KeyInt(3, 2)),
        Choose(46, 1, KeyInt(3, 4))}},
  };
  for (const EditorRow& row : rows) RunRow(row);
}

// Separates two outcomes for a setting the editor has no entry for. Some are corrected on display
// only, so an orientation of 5 shows entry 0 but stays 5. Others are rewritten by showing them: a
// page box of 9 becomes 2, and a bleed box comparison of 0 or 9 outside the pop-up is stored as 1.
TEST_F(PDFXAndPageCheckEditorsTest, SettingsOutsideTheChoicesShowAsTheEditorCorrectsThem) {
  // Rows that capture `this` need the fixture's dictionary to plant a value in the store; the
  // others can pass the odd value straight to the constructor.
  const std::vector<EditorRow> rows = {
      // Shown as Portrait, kept as stored.
      {"page orientation", [this] { return WithStoredInt(new XAVCheckPageOrientation(kPortraitMode), 1, 5); },
       500134, {}, {IsValue(1, 0)}, {KeyInt(1, 5)}, {}},
      // Shown as every rendering object.
      {"halftone", [] { return new XAVCheckHalftone(0x400); }, 500133, {}, {IsValue(1, 3)}, {KeyInt(1, 0x400)}, {}},
      // A filter the pop-up does not offer shows as CCITT Fax; a limit of 0
      // becomes 4, and the percentage follows.
      {"image compression", [this] { return WithStoredReal(new XAVCheckImageCompression(2, 1, 1.0), 3, 0); },
       kCheckImageCompressionCode, {}, {IsValue(1, 0), IsValue(3, 0), IsText(4, "4")}, {KeyReal(3, 4), KeyReal(4, 25)}, {}},
      // A flatness stored beyond 100 stays: only the editor clamps.
      {"flatness", [this] { return WithStoredReal(new XAVCheckFlatness(1, 1), 1, 150); }, 500122, {},
       {IsNumber(2, 150)}, {KeyReal(1, 150)}, {}},
      {"page box defined", [] { return new XAVCheckPageBoxes(kPageBoxDefinedKind, 9, 0, 0, 0); }, 500108, {},
       {IsValue(11, 0)}, {KeyInt(2, 2)}, {}},
      {"page boxes consistency", [] { return new XAVCheckPageBoxes(kPageBoxConsistencyKind, 3, 0, 0, 0); }, 500109,
       {}, {IsValue(22, 0)}, {KeyInt(2, kTrimAndCropBoxes)}, {}},
      {"page box too large", [] { return new XAVCheckPageBoxes(kPageBoxTooLargeKind, 1, 0, 0, 0); }, 500110, {},
       {IsValue(31, 0)}, {KeyInt(2, 2)}, {}},
      {"bleed box", [] { return new XAVCheckPageBoxes(kBleedBoxKind, 5, 3, 0, 9); }, 500111, {},
       {IsValue(42, 0), IsValue(46, 0)}, {KeyInt(5, 1), KeyInt(3, 2)}, {}},
      // Shown as the screen layout and the media box rule.
      {"page box layout", [this] { return WithStoredInt(WithStoredInt(new XAVCheckPageBoxLayout(kPressLayout, 0, 0, kCropEqualsTrim), 1, 12), 4, 3); },
       500140, {}, {IsValue(1, 1), IsValue(10, 0), IsValue(12, 1)}, {KeyInt(1, 12), KeyInt(4, 3)}, {}},
  };
  for (const EditorRow& row : rows) RunRow(row);
}

// Settings stay in points whatever the unit, and only the display converts. The three editors run
// in sequence on purpose: the unit chosen in one is the unit the next one opens with.
TEST_F(PDFXAndPageCheckEditorsTest, LengthsFollowTheUsersUnit) {
  // The number is a position in the unit pop-up, the same order as kUnits.
  SetGlobalUnit(4);  // millimetres
  XAVCheckLineWeight weight(1, 2);
  Open(weight, 500121);
  weight.ToEditor(*dialog);
  // The spin field keeps one decimal of the 0.35 it is given.
  EXPECT_NEAR(std::stod(OperationEditorTest::Text(2)), 0.35, 0.05);
  OperationEditorTest::Type(2, "1");
  weight.FromEditor(*dialog, 2);
  // One millimetre is 72 / 25.4 points, so the typed 1 is stored as about 2.8346.
  EXPECT_DOUBLE_EQ(weight.GetLimit(), 2.834645669291339);

  // 72 points are one inch, which gives round figures for both units: 25.4 in millimetres and 1 in
  // inches.
  XAVCheckPageBoxLayout layout(kPressLayout, 72, 0, kCropEqualsTrim);
  Open(layout, 500140);
  layout.ToEditor(*dialog);
  EXPECT_NEAR(std::stod(OperationEditorTest::Text(4)), 25.4, 0.001);
  EXPECT_EQ(OperationEditorTest::Text(5), "mm");
  EXPECT_EQ(dialog->GetControlValue(1300), 4);
  // Choosing inches relabels the fields and makes inches the user's unit.
  dialog->SetControlValue(1300, 2);
  // For the unit pop-up, FromEditor sets the program-wide unit and refreshes the fields: the same
  // 72 points go from 25.4 to 1.
  layout.FromEditor(*dialog, 1300);
  EXPECT_EQ(GetGlobalUnit(), 2);
  EXPECT_NEAR(std::stod(OperationEditorTest::Text(4)), 1, 1e-9);
  EXPECT_EQ(OperationEditorTest::Text(8), "in");
  OperationEditorTest::Type(7, "0.5");
  layout.FromEditor(*dialog, 7);
  // Half an inch is 36 points. Control 7 belongs to the trim distance, the third constructor
  // argument.
  EXPECT_DOUBLE_EQ(layout.GetTrimDistance(), 36);
  // Neither the change of unit nor the typing in the other field may alter this distance.
  EXPECT_DOUBLE_EQ(layout.GetBleedDistance(), 72);

  // The distance is one centimetre in points, 72 / 2.54. In inches that is 0.3937, which the field
  // shows rounded to 0.394.
  XAVCheckPageBoxes bleed(kBleedBoxKind, 5, 2, 28.346456692913385, 1);
  Open(bleed, 500111);
  bleed.ToEditor(*dialog);
  EXPECT_NEAR(std::stod(OperationEditorTest::Text(43)), 0.394, 1e-9);
  EXPECT_EQ(OperationEditorTest::Text(44), "in");
  dialog->SetControlValue(1300, 3);
  bleed.FromEditor(*dialog, 1300);
  // Exactly 1 is possible only if the field is filled from the stored points. Converting the
  // rounded text would give 0.394 * 2.54 = 1.00076, far outside the tolerance.
  EXPECT_NEAR(std::stod(OperationEditorTest::Text(43)), 1, 1e-9);
  EXPECT_EQ(OperationEditorTest::Text(44), "cm");
}

}  // namespace
