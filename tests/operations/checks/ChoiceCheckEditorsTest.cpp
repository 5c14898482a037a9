// The parameter editors of the transparency, Log Selection, binding,
// annotation type, rotation, font type, font embedding and subsetting, image
// filter, PDF compatibility, data format and info string checks: each layout
// table is filed with the toolkit and built into a dialog; the editor shows
// the stored settings, takes a change the way a user makes it, and the
// setting comes back under its stored key, held in the check's range.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckAnnotationsType.h"
#include "operations/checks/XAVCheckFontEmbedding.h"
#include "operations/checks/XAVCheckFontType.h"
#include "operations/checks/XAVCheckImageFilters.h"
#include "operations/checks/XAVCheckInfoString.h"
#include "operations/checks/XAVCheckRotatedObjects.h"
#include "operations/checks/XAVCheckTransparentObjects.h"
#include "operations/checks/XAVDocumentFormatChecks.h"
#include "operations/checks/XAVDocumentPropertyChecks.h"
#include "operations/checks/XAVLogSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Puts check editors through one cycle: build the check, open and show its layout, fill the
// controls with ToEditor, change controls and hand each to FromEditor, then write the settings to
// a dictionary and compare the stored keys. Most of this is driven by a table whose rows name the
// check, the view id, what must show, what is changed and what must be stored. Separate tests
// cover what a row cannot express, such as controls that enable others, messages for several
// languages, layouts that depend on the form of the setting, and the clean-up of typed lists.
class ChoiceCheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The editor's view comes invisible (until the profile editor shows it);
  // controls are enabled or not only in a shown view.
  void OpenShown(XAVOperation& check, int32_t viewId) {
    Open(check, viewId);
    UIViewObject* view = dialog->GetRootView();
    // A fatal failure leaves this helper only, not the test that called it, so a caller that goes
    // on to use the dialog has to ask for the failure itself.
    ASSERT_NE(view, nullptr);
    // Makes sure the view really starts hidden, so that the two calls below are what shows it.
    EXPECT_FALSE(view->IsVisible());
    view->Show();
    view->ShowInEffect();
  }
  // The check's settings as the profile stores them.
  std::unique_ptr<XAVPropertyDictionary> Stored(const XAVOperation& check) {
    auto dict = std::make_unique<XAVPropertyDictionary>(CosNewDict(cos, false, 8));
    check.WriteProperties(*dict, nullptr);
    return dict;
  }
};

// A control's value (or, with text set, its text).
struct Shown {
  int32_t control;
  int32_t value;
  // Where a text is given the number beside it is not looked at, so the rows write 0 there.
  const char* text = nullptr;
};
// A stored key read back: an integer, or a boolean as 0 or 1.
struct Key {
  int32_t key;
  int32_t value;
  // Decides whether the key is read with GetBool or GetInt.
  bool boolean = false;
};
struct EditorRow {
  const char* name;
  // Returns a new check which the caller owns; the test puts it into a unique_ptr.
  std::function<XAVOperation*()> make;
  int32_t viewId;
  // Popups left out of this list are not compared, so a row may check values alone.
  std::vector<std::pair<int32_t, Strings>> items;  // pop-up entries
  std::vector<Shown> shown;                        // after ToEditor
  // Applied from first to last, one FromEditor call for each, so a later change works on the
  // result of the earlier ones.
  std::vector<Shown> driven;                       // chosen or typed, then FromEditor
  std::vector<Key> stored;                         // after the changes
  // The code can depend on the settings: the font type row that ends with TrueType expects 1131,
  // the one that ends with Type 3 expects 1132.
  int32_t typeCode;                                // after the changes
};

// The order matters, because the stored comparison is the entry's position plus one: mode 2 shows
// as entry 1, and choosing entry 4 stores 5.
const Strings kComparisons = {"less than",           "less than or equal to", "equal to", "not equal to",
                              "more than or equal to", "more than"};

// Boxes use their bit as control id or shift it. The image filter value 508 is 4 + 8 + 16 + 32 +
// 64 + 128 + 256; clearing 8 and 256 leaves 244. Starting from 512 + 1, setting 16 gives 529, and
// driving 512 and 1 changes nothing because neither has a control. In the transparency row, boxes
// 0, 1 and 2 stand for the bits 1, 2 and 4, so setting box 2 and clearing box 0 stores 4.
std::vector<EditorRow> Rows() {
  // Popup positions and stored codes often differ. The PDF versions at entries 2 and 5 are codes 7
  // and 11, while the Acrobat versions at entries 1 and 4 are codes 2 and 10. The current info
  // string form stores the position plus one, whereas its first form stores the position itself.
  // Values out of range differ by check: a binding of 0 shows no entry and is kept, while version
  // code 13 shows as code 7 and is stored as 7 after the next change.
  return {
      {"transparency: a condition box sets its bit of key 1",
       [] { return new XAVCheckTransparentObjects(true, false, false); }, 500120, {},
       {{3, 0, "Check for Transparent Objects"}, {0, 1}, {1, 0}, {2, 0}, {0, 0, "with Fill Overprint"}},
       {{2, 1}, {0, 0}}, {{1, 4}}, 3004},
      {"binding: the pop-up chooses left or right",
       [] { return new XAVCheckBinding(kLeftBinding); }, 500103, {{7, {"left", "right"}}},
       {{1, 0, "Log if binding is:"}, {7, 0}}, {{7, 1}}, {{1, 2}}, 3113},
      {"binding: a stored binding outside the two shows none; no entry keeps it",
       [] { return new XAVCheckBinding(0); }, 500103, {}, {{7, -1}}, {{7, -1}}, {{1, 0}}, 3113},
      {"annotation types: each box sets or clears its bit",
       [] { return new XAVCheckAnnotationsType(0x2 | 0x40000000); }, 500068, {},
       {{0, 0, "Check these annotations:"}, {0x1, 0}, {0x2, 1}, {0x40000, 0}, {0x40000000, 1},
        {0x1000000, 0, "3D"}, {0x8000, 0, "Trapping"}},
       {{0x40000, 1}, {0x2, 0}, {0x40000000, 0}}, {{1, 0x40000}}, 2022},
      {"rotation: only-small and a typed tolerance held at 45",
       [] { return new XAVCheckRotatedObjects(10, false); }, 500116, {},
       {{3, 0}, {2, 0, "10"}, {4, 0, "\xC2\xB0"}, {3, 0, "Allow rotation of more then or equal to"}},
       {{3, 1}, {2, 0, "60"}}, {{0, 45}, {1, 1, true}}, 1124},
      {"rotation: a stored tolerance out of range is held when the editor takes it",
       [] { return new XAVCheckRotatedObjects(-8, true); }, 500116, {}, {{3, 1}, {2, 0, "-8"}},
       {{3, 1}}, {{0, 0}, {1, 1, true}}, 1124},
      {"font type: the pop-up's order differs from the font types'",
       [] { return new XAVCheckFontType(kFontTypeType1, true, false); }, 500079,
       {{1, {"Composite (all types)", "Type 1", "Multiple Master", "TrueType", "Type 3", "Composite T1",
             "Composite TT"}}},
       {{0, 0, "Font must not be"}, {1, 1}}, {{1, 3}}, {{1, kFontTypeTrueType}}, 1131},
      {"font type: Type 3 chosen, then an entry outside the list keeps it",
       [] { return new XAVCheckFontType(kFontTypeCompositeTrueType, true, false); }, 500079, {}, {{1, 6}},
       {{1, 4}, {1, 9}}, {{1, kFontTypeType3}}, 1132},
      {"font embedding: must not be embedded",
       [] { return new XAVCheckFontEmbedding(true, false); }, 500078, {{1, {"must", "must not"}}}, {{1, 0}},
       {{1, 1}}, {{1, 0, true}}, kCheckFontEmbeddedCode},
      {"font embedding: an emulation wording shown becomes its plain code",
       [] { return new XAVCheckFontEmbedding(true, true); }, 500078, {}, {{1, 0}}, {}, {{1, 1, true}},
       kCheckFontNotEmbeddedCode},
      {"font subsetting: subsetted chosen",
       [] { return new XAVCheckFontSubsetting(false); }, 500077, {{1, {"complete", "subsetted"}}},
       {{1, 0}}, {{1, 1}}, {{1, 1, true}}, kCheckFontNotSubsetCode},
      {"image filters: a box per filter kind",
       [] { return new XAVCheckImageFilters(508); }, 500053, {},
       {{8, 1}, {16, 1}, {32, 1}, {4, 1}, {64, 1}, {128, 1}, {256, 1}},
       {{8, 0}, {256, 0}, {32, 1}}, {{1, 508 - 8 - 256}}, 2088},
      {"image filters: the unknown filter bit has no box and stays",
       [] { return new XAVCheckImageFilters(512 | 1); }, 500053, {}, {{8, 0}, {256, 0}},
       {{16, 1}, {512, 0}, {1, 0}}, {{1, 512 | 16 | 1}}, 2088},
      {"PDF compatibility: the comparison and the version of the family",
       [] { return new XAVCheckPDFCompatibility(7, 2); }, 500066,
       {{0, {"Acrobat version", "PDF version"}}, {2, kComparisons}, {3, {"1.1", "1.2", "1.3", "1.4", "1.5", "1.6"}}},
       {{0, 1}, {2, 1}, {3, 2}, {1, 0, "must be"}}, {{2, 4}, {3, 5}}, {{1, 11}, {2, 5}}, 1120},
      {"PDF compatibility: an Acrobat setting shows the Acrobat versions",
       [] { return new XAVCheckPDFCompatibility(10, 6); }, 500066,
       {{3, {"2.1", "3.0", "4.0", "5.0", "6.0", "7.0"}}}, {{0, 0}, {2, 5}, {3, 4}}, {{3, 1}}, {{1, 2}, {2, 6}},
       1120},
      {"PDF compatibility: a stored code and mode out of range",
       [] { return new XAVCheckPDFCompatibility(13, 9); }, 500066, {}, {{0, 1}, {3, 2}, {2, -1}},
       {{2, 3}}, {{1, 7}, {2, 4}}, 1120},
      {"data format: ASCII chosen",
       [] { return new XAVCheckDataFormat(1); }, 500045, {{2, {"ASCII", "Binary"}}},
       {{2, 1}, {1, 0, "Data Format must be"}}, {{2, 0}}, {{1, 2}}, 1167},
      {"data format: a stored mode out of range shows none and no entry keeps it",
       [] { return new XAVCheckDataFormat(7); }, 500045, {}, {{2, -1}}, {{2, -1}}, {{1, 7}}, 1167},
      {"info string: the entry, the operator and match case",
       [] { return new XAVCheckInfoString(5, 1, false, GText("Acme")); }, 500073,
       {{10, {"Title", "Subject", "Author", "KeyWords", "Producer", "Creator"}},
        {11, {"equals", "does not equal", "contains", "does not contain"}}},
       {{10, 4}, {11, 0}, {22, 0}, {20, 0, "Acme"}, {1, 0, "Info Key"}, {21, 0, "Compare with"}},
       {{10, 2}, {11, 3}, {22, 1}}, {{4, 3}, {6, 4}, {3, 1, true}}, 1159},
      {"info string: an entry and operator out of range become the first",
       [] { return new XAVCheckInfoString(9, 7, true, GText()); }, 500073, {},
       {{10, 0}, {11, 0}, {22, 1}, {20, 0, "Enter a string"}}, {}, {{4, 1}, {6, 1}}, 1159},
      {"info string, first form: the entry, the match and the text",
       [] { return new XAVCheckInfoString(0, 2, GText("Draft"), false); }, 500073,
       {{1, {"Producer", "Title", "Subject", "Author", "Creator", "Keywords"}},
        {2, {"contain the string", "exactly match"}}},
       {{1, 2}, {2, 0}, {3, 0, "Draft"}}, {{1, 4}, {2, 1}, {3, 0, "Final"}, {1, 8}},
       {{1, 4}, {3, 1, true}, {6, 0}}, 1159},
  };
}

TEST_F(ChoiceCheckEditorsTest, EveryEditorShowsTakesAndStoresItsSettings) {
  for (const EditorRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<XAVOperation> check(row.make());
    OpenShown(*check, row.viewId);
    // OpenShown can fail fatally without ending this test, and the lines below need its dialog.
    if (HasFatalFailure()) return;
    check->ToEditor(*dialog);
    for (const auto& [control, items] : row.items) EXPECT_EQ(Items(control), items) << "pop-up " << control;
    for (const Shown& s : row.shown) {
      if (s.text != nullptr)
        EXPECT_EQ(Text(s.control), s.text) << "control " << s.control;
      else
        EXPECT_EQ(dialog->GetControlValue(s.control), s.value) << "control " << s.control;
    }
    int updates = 0;
    for (const Shown& d : row.driven) {
      // Some rows drive an id the layout does not have, such as 512 for the image filters;
      // FromEditor must then leave the dialog's update count alone.
      const bool exists = dialog->GetControl(d.control) != nullptr;
      if (d.text != nullptr)
        Type(d.control, d.text);
      else
        dialog->SetControlValue(d.control, d.value);
      // Called straight after each change, because it takes over the one control it is given.
      check->FromEditor(*dialog, d.control);
      // Only the editor's own controls are taken, and each then refreshes it.
      if (exists) ++updates;
    }
    EXPECT_EQ(dialog->updates, updates);
    // Written after the last change, so the keys show the combined result of all of them.
    const auto dict = Stored(*check);
    for (const Key& k : row.stored) {
      // A value no row expects, so a key that could not be read as an integer does not pass by
      // accident.
      int32_t value = -12345;
      bool flag = false;
      if (k.boolean) {
        EXPECT_TRUE(dict->GetBool(k.key, flag)) << "key " << k.key;
        value = flag ? 1 : 0;
      } else {
        EXPECT_TRUE(dict->GetInt(k.key, value)) << "key " << k.key;
      }
      EXPECT_EQ(value, k.value) << "key " << k.key;
    }
    // Asked last, since showing alone can change it: the emulation row drives nothing and still
    // ends with the plain code.
    EXPECT_EQ(check->GetTypeCode(), row.typeCode);
  }
}

TEST_F(ChoiceCheckEditorsTest, RotationToleranceFollowsOnlySmall) {
  XAVCheckRotatedObjects check(10, false);
  OpenShown(check, 500116);
  check.ToEditor(*dialog);
  // Controls 2 and 4 are the tolerance field and its degree sign; both stay off until box 3 is
  // checked.
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  dialog->SetControlValue(3, 1);
  check.FromEditor(*dialog, 3);
  EXPECT_TRUE(dialog->IsControlEnabled(2));
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  // Typed degrees are held between 0 and 45 (the spin field keeps whole
  // numbers itself); the field shows the tolerance taken.
  const struct {
    // What is typed, the tolerance the check must then hold, and the text the field must show
    // afterwards.
    const char* typed;
    int32_t tolerance;
    const char* shown;
  } cases[] = {{"12.7", 13, "13"}, {"12", 12, "12"}, {"46", 45, "45"}, {"-3", 0, "0"}, {"45", 45, "45"}, {"", 0, "0"}};
  // 12.7 becomes 13, 46 is cut to 45, and both -3 and an empty field give 0. The cases share one
  // check, so each starts from the tolerance the last one left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(2, c.typed);
    check.FromEditor(*dialog, 2);
    EXPECT_EQ(check.GetTolerance(), c.tolerance);
    // The field has to show the value taken rather than the one typed, "45" after "46" for
    // example.
    EXPECT_EQ(Text(2), c.shown);
  }
  // With only-small off the rule no longer looks at the tolerance.
  dialog->SetControlValue(3, 0);
  check.FromEditor(*dialog, 3);
  EXPECT_FALSE(check.GetOnlySmall());
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  // Receives a second result of IsHit, which this test does not look at.
  double reduced = 0;
  // A rotation of 30 degrees counts as a hit now that only-small is off.
  EXPECT_TRUE(check.IsHit(30, reduced));
}

TEST_F(ChoiceCheckEditorsTest, AnnotationTypesHaveTheTwentySixBoxes) {
  // Starts with every bit set, including those without a box, so that a lost bit shows up at the
  // end.
  XAVCheckAnnotationsType check(0xFFFFFFFF);
  OpenShown(check, 500068);
  check.ToEditor(*dialog);
  const Strings names = {"Text",      "Link",      "Movie",      "Sound",     "Free Text",       "Stamp",
                         "Line",      "Square",    "Circle",     "Strike Out", "Highlight",      "Underline",
                         "Ink",       "File Attachment", "Popup", "Trapping", "Squiggly",        "Print Mark",
                         "Widget",    "Polygon",   "PolyLine",   "Caret",     "Screen",          "Watermark",
                         "3D"};
  // The control id of box i is 1 << i: "Link" at position 1 is 0x2, and "3D" at position 24 is
  // 0x1000000. "Custom" lies apart from this row at 0x40000000 and makes the twenty-sixth box.
  for (int32_t i = 0; i < 25; ++i) {
    SCOPED_TRACE(names[static_cast<size_t>(i)]);
    EXPECT_EQ(Text(1 << i), names[static_cast<size_t>(i)]);
    EXPECT_EQ(dialog->GetControlValue(1 << i), 1);
  }
  EXPECT_EQ(Text(0x40000000), "Custom");
  // Clearing every box but "Link" leaves that subtype; the bits without a
  // box stay as they were.
  for (int32_t i = 0; i < 25; ++i) {
    if (i == 1) continue;
    dialog->SetControlValue(1 << i, 0);
    check.FromEditor(*dialog, 1 << i);
  }
  dialog->SetControlValue(0x40000000, 0);
  check.FromEditor(*dialog, 0x40000000);
  // 0x41FFFFFF joins the 25 low bits with the "Custom" bit. Taking those away from a full mask
  // leaves 0xBE000000, the bits without a box, and the kept "Link" bit makes it 0xBE000002.
  EXPECT_EQ(check.GetMask(), (0xFFFFFFFFu & ~0x41FFFFFFu) | 0x2u);
}

TEST_F(ChoiceCheckEditorsTest, LogSelectionWritesTheMessageOfTheChosenLanguage) {
  // Done before the check is made, because the test needs German among the check's available
  // languages.
  GetLanguageTable(GText("deDE"));
  XAVLogSelection check;
  check.SetMessage(0, GText("Not allowed"));
  const std::vector<int32_t>& available = check.GetAvailableIndexes();
  // The list holds language indexes, 2 for German and 0 for English, and a popup entry is a
  // position in this list. The two numbers need not agree.
  const auto german = std::find(available.begin(), available.end(), 2);
  // The iterator is turned into a popup entry further down, which makes sense only if German was
  // found.
  ASSERT_NE(german, available.end());
  const auto english = std::find(available.begin(), available.end(), 0);
  ASSERT_NE(english, available.end());
  OpenShown(check, 500097);
  check.ToEditor(*dialog);
  Strings names;
  // The expected names are built from the check's own list, so the test does not depend on which
  // other languages are available.
  for (int32_t index : available) {
    static const char* const kNames[] = {"English", "French", "German", "Spanish", "Japanese"};
    names.push_back(kNames[index]);
  }
  EXPECT_EQ(Items(1), names);
  EXPECT_EQ(Text(0), "All selected objects will fail with the following explanation:");
  EXPECT_EQ(dialog->GetControlValue(1), check.GetSelectedEntry());
  EXPECT_EQ(Text(2), "Not allowed");

  // German chosen: the field shows its (empty) message and takes a new one.
  const auto germanEntry = static_cast<int32_t>(german - available.begin());
  dialog->SetControlValue(1, germanEntry);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetSelectedEntry(), germanEntry);
  // Choosing a language changes the selection in the check; this call then brings that language's
  // message into the field.
  check.ToEditor(*dialog);
  EXPECT_EQ(Text(2), "");
  Type(2, "Nicht erlaubt");
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(EditorUtf8(check.GetMessage(2)), "Nicht erlaubt");
  // Typing under German must leave the English message as it was.
  EXPECT_EQ(EditorUtf8(check.GetMessage(0)), "Not allowed");
  // The language choice and the typed message, one update each.
  EXPECT_EQ(dialog->updates, 2);
  // An entry outside the list keeps the language; the message is stored
  // under key 2.
  dialog->SetControlValue(1, static_cast<int32_t>(available.size()) + 3);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetSelectedEntry(), germanEntry);
  const auto dict = Stored(check);
  GText stored;
  ASSERT_TRUE(dict->GetText(2, stored));
  EXPECT_EQ(EditorUtf8(stored), "Nicht erlaubt");
}

TEST_F(ChoiceCheckEditorsTest, InfoStringShowsTheLayoutOfItsForm) {
  // The first form's layout, then the current form's, under the one id.
  XAVCheckInfoString first(0, 1, GText("x"), true);
  OpenShown(first, 500073);
  EXPECT_NE(dialog->GetControl(3), nullptr);
  EXPECT_EQ(dialog->GetControl(20), nullptr);
  XAVCheckInfoString current(1, 3, false, GText());
  OpenShown(current, 500073);
  EXPECT_NE(dialog->GetControl(20), nullptr);
  EXPECT_EQ(dialog->GetControl(3), nullptr);
  // A first-form setting read back from a version 1 profile shows the
  // "must not" layout again.
  const auto dict = Stored(current);
  // Replaces the version list in the stored settings with the single version 1, which makes the
  // reading below take them as the first form.
  GArray<int32_t> firstVersion;
  firstVersion.Append(1);
  dict->SetIntList(kVersionListKey, firstVersion);
  // Made in the current form, so the first-form layout can only result from what ReadProperties
  // finds.
  XAVCheckInfoString back(1, 3, false, GText());
  back.ReadProperties(*dict, nullptr);
  OpenShown(back, 500073);
  EXPECT_NE(dialog->GetControl(3), nullptr);
  // The PDFWriter check has no editor.
  XAVCheckInfoString writer(1, 0, GText("PDFWriter"), false);
  static const int32_t kNoWords[] = {0};
  static const XAVEditorTable kNoTable = MakeEditorTable(kNoWords);
  // Starts at a real table, so the null below proves that GetEditorTable cleared the pointer and
  // did not merely leave it alone.
  const XAVEditorTable* table = &kNoTable;
  writer.GetEditorTable(&table);
  EXPECT_EQ(table, nullptr);
}

TEST_F(ChoiceCheckEditorsTest, InfoStringKeepsTheTypedItemsTrimmed) {
  // Operator 1 is "equals" and match case is off; the comparisons at the end rely on both.
  XAVCheckInfoString check(3, 1, false, GText());
  OpenShown(check, 500073);
  check.ToEditor(*dialog);
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{" Ann ,, Bob ,", "Ann, Bob"}, {"one", "one"}, {" , ,", ""}, {"a,b , c", "a, b, c"}};
  // The text is split at commas, each item is trimmed, empty items are dropped and the rest joined
  // with a comma and a blank. " Ann ,, Bob ," yields Ann, nothing, Bob and nothing, hence "Ann,
  // Bob"; " , ," has no item left and stores an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(20, c.typed);
    check.FromEditor(*dialog, 20);
    // A new dictionary for each case, so a text stored by an earlier one cannot be read again.
    const auto dict = Stored(check);
    GText stored;
    ASSERT_TRUE(dict->GetText(7, stored));
    EXPECT_EQ(EditorUtf8(stored), c.stored);
  }
  // The stored items are what the rule compares: the second item equals.
  Type(20, " Ann ,Bob");
  check.FromEditor(*dialog, 20);
  // "bob" equals the second item once case is ignored, so one matching item is enough.
  EXPECT_TRUE(check.CurrentFormHits(GText("bob")));
  // "Bobby" contains an item but equals none, so there is no hit.
  EXPECT_FALSE(check.CurrentFormHits(GText("Bobby")));
}

}  // namespace
