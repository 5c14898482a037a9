// The parameter editors of the light checks (text point size, XY scaling,
// resolution, ink coverage, OPI type), of the rendering intent, colour type,
// embedded OpenType font and page scaling factor checks and of Change PDF
// Version: each layout table is filed with the toolkit and built into a
// dialog; the stored settings show in the controls, a change made the way a
// user makes it is stored under the check's key, and a value outside the
// editor's range is held within it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVChangePDFVersion.h"
#include "operations/checks/XAVCheckColorType.h"
#include "operations/checks/XAVCheckEmbeddedFontOpenType.h"
#include "operations/checks/XAVCheckPageScalingFactor.h"
#include "operations/checks/XAVCheckRenderingIntent.h"
#include "operations/checks/XAVCheckResolution.h"
#include "operations/checks/XAVCheckTextPointSize.h"
#include "operations/checks/XAVGeometryChecks.h"
#include "operations/checks/XAVOPIChecks.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/EditField.h"

namespace {

using Entries = std::vector<std::string>;

// Drives parameter editors through a built dialog without a user. Open builds the dialog for a
// view, ToEditor puts the check's settings into the controls, and Change sets one control and
// passes its number to FromEditor. Results are read back from a dictionary the check writes, from
// its getters or from the controls. The large table covers the path common to the editors; the
// later tests cover what is particular to one, such as controls that are enabled or shown only for
// some settings. The dialog also counts the updates it receives.
class ObjectCheckEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The check's stored settings, as a profile keeps them.
  std::unique_ptr<XAVPropertyDictionary> Stored(const XAVOperation& check) {
    // Each call writes into a new dictionary, so a key seen there was written by the check in its
    // present state and is not left from an earlier call.
    auto dict = std::make_unique<XAVPropertyDictionary>(CosNewDict(cos, false, 8));
    check.WriteProperties(*dict, nullptr);
    return dict;
  }
  // A number, or a flag as 0 or 1.
  double StoredNumber(const XAVOperation& check, int32_t key) {
    auto dict = Stored(check);
    // Integers are read through GetReal as well, so the flag is tried only when the key holds no
    // number. A key that is neither fails the expectation and gives 0.
    double value = -12345;
    bool flag = false;
    if (dict->GetReal(key, value)) return value;
    EXPECT_TRUE(dict->GetBool(key, flag)) << key;
    return flag ? 1 : 0;
  }
  // A change to a field is typed, to a pop-up chosen by its entry.
  void Change(XAVOperation& check, int32_t control, const std::string& value, bool popup) {
    // For a pop-up the value is the index of the entry, counted from 0, written as text.
    if (popup)
      dialog->SetControlValue(control, std::stoi(value));
    else
      Type(control, value.c_str());
    // The control must hold its new value before this call, since the check takes it from the
    // dialog; the number tells it which control was changed.
    check.FromEditor(*dialog, control);
  }
  // The editor pane as the Action List editor shows it.
  void OpenShown(XAVOperation& check, int32_t viewId) {
    // Tests that ask whether a control is enabled or visible open the pane this way. The assertion
    // below leaves only this helper, not the test that called it.
    Open(check, viewId);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    view->Show();
    view->ShowInEffect();
  }
  std::string Shown(int32_t control, bool popup) {
    return popup ? std::to_string(dialog->GetControlValue(control)) : Text(control);
  }
};

// Puts a light check behind the XAVOperation interface, so that the table can treat both kinds of
// check alike.
XAVOperation* Light(XAVLightOperation* check) { return new XAVItemWrapper(check); }

// One editor: the stored settings it shows, a change through one control
// and the stored value it gives, and a value beyond the editor's range with
// the value it is held to.
struct EditorCase {
  const char* name;
  // A function and not a check, so each case starts from a new one with its original settings.
  std::function<XAVOperation*()> make;
  int32_t view;
  int32_t control;
  Entries entries;  // a pop-up's entries; none for a field
  std::string shown;
  std::string change;
  int32_t key;
  double stored;
  std::string beyond;
  double held;
  // The code is compared after both changes, since an edit may turn a check into another variant.
  int32_t codeAfter;
};

TEST_F(ObjectCheckEditorsTest, EditorsShowChangeAndHoldTheirSetting) {
  // Fields are held at the ends of their range: 250 becomes 100 and 0 becomes 1 for XY scaling,
  // where 7.9 is also cut to 7. The text point size has no lower bound here, so -3 stays. An index
  // outside a pop-up has no common rule: OPI type 9 ends as 3, while rendering intent 4 gives 696,
  // the value of the first entry.
  const EditorCase cases[] = {
      {"text point size", [] { return Light(new XAVCheckTextPointSize(7.0, 3, 2, 4)); }, 500052, 2, {}, "7.0",
       "9.5", 1, 9.5, "-3", -3, 1147},
      {"XY scaling", [] { return Light(new XAVCheckXYScalingDifference(15, 2)); }, 500047, 1, {}, "15.00", "40", 1,
       40, "250", 100, 1126},
      {"XY scaling below one", [] { return Light(new XAVCheckXYScalingDifference(15, 2)); }, 500047, 1, {}, "15.00",
       "7.9", 1, 7, "0", 1, 1126},
      {"minimum resolution", [] { return Light(new XAVCheckMinimumResolution(150, 1, 0)); }, 500049, 1, {}, "150",
       "300", 1, 300, "20000", 10000, 1133},
      {"maximum resolution", [] { return Light(new XAVCheckMaximumResolution(72, 2, 0)); }, 500050, 1, {}, "72",
       "2400", 1, 2400, "-5", 1, 1134},
      {"ink coverage", [] { return Light(new XAVCheckMaximumCMYKInkCoverage(280, 1, 2)); }, 500043, 1, {}, "280",
       "320", 1, 320, "999", 400, 1152},
      {"ink coverage below zero", [] { return Light(new XAVCheckMaximumCMYKInkCoverage(300, 2, 2)); }, 500043, 1, {},
       "300", "0", 1, 0, "-20", 0, 1153},
      {"OPI type", [] { return Light(new XAVCheckOPIType(1, 2)); }, 500051, 1,
       {"None", "1.3", "2.0", "1.3 or 2.0"}, "1", "3", 1, 3, "9", 3, 1190},
      {"rendering intent objects", [] { return new XAVCheckRenderingIntent(0x4FFC00, 698, 6970); }, 500048, 1,
       {"Paths", "Text", "Images", "All rendering objects"}, "3", "1", 3, 0x4000, "7", 0x800, 1154},
      {"rendering intent mode", [] { return new XAVCheckRenderingIntent(0x8000, 697, 6971); }, 500048, 2,
       {"Must use", "Must use some rendering", "Must not use", "Must not use any rendering"}, "1", "2", 1, 6970,
       "-1", 6969, 1154},
      {"rendering intent", [] { return new XAVCheckRenderingIntent(0x8000, 699, 6969); }, 500048, 3,
       {"Absolute Colorimetric", "Relative Colorimetric", "Perceptual", "Saturation"}, "3", "1", 2, 697, "4", 696,
       1154},
      {"colour kind", [] { return new XAVCheckColorType(0, 9, false, false); }, 500044, 1,
       {"RGB color", "CMYK color", "Indexed color", "Device-specific color", "Calibrated color", "Gray color",
        "Calibrated Gray", "Calibrated RGB", "Lab", "ICCBased", "Pattern or shading", "Spot color",
        "RGB or CMYK Gray", "RGB or CMYK Black", "NChannel"},
       "8", "1", 2, 1, "15", 1, 1136},
      {"colour object class", [] { return new XAVCheckColorType(1, 2, false, false); }, 500044, 2,
       {"Text and Line art", "Images", "Any object"}, "1", "2", 1, 2, "3", 2, 2078},
      {"PDF version", [] { return new XAVChangePDFVersion(1, 4); }, 500162, 10,
       {"PDF 1.2", "PDF 1.3", "PDF 1.4", "PDF 1.5", "PDF 1.6"}, "2", "4", 2, 6, "9", 6, 3207},
      {"embedded OpenType font", [] { return new XAVCheckEmbeddedFontOpenType; }, 500166, 1, {"must", "must not"},
       "0", "1", 1, 0, "5", 0, 3301},
      {"page scaling factor", [] { return new XAVCheckPageScalingFactor; }, 500168, 4, {}, "1", "250", 1, 250,
       "80000", 75000, 3306},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<XAVOperation> check(c.make());
    // The dialog has to exist before the settings are shown, and each case builds its own.
    Open(*check, c.view);
    const bool popup = !c.entries.empty();
    check->ToEditor(*dialog);
    if (popup) {
      EXPECT_EQ(Items(c.control), c.entries);
    }
    EXPECT_EQ(Shown(c.control, popup), c.shown);

    Change(*check, c.control, c.change, popup);
    EXPECT_NEAR(StoredNumber(*check, c.key), c.stored, 1e-3);
    // One change gives exactly one update. The count starts again with each dialog, or the second
    // case would already see more.
    EXPECT_EQ(dialog->updates, 1);
    // Shown again, the control holds the new setting.
    if (popup)
      dialog->SetControlValue(c.control, std::stoi(c.shown));
    else
      Type(c.control, "");
    // The control was just set back to its old entry or emptied, so a correct value now can only
    // come from the check and not from what Change left behind.
    check->ToEditor(*dialog);
    if (popup)
      EXPECT_EQ(Shown(c.control, popup), c.change);
    else
      EXPECT_NEAR(std::stod(Text(c.control)), c.stored, 1e-9);

    // This change starts from the setting stored by the first one, so a value that is refused may
    // leave that setting in place.
    Change(*check, c.control, c.beyond, popup);
    EXPECT_NEAR(StoredNumber(*check, c.key), c.held, 1e-3);
    EXPECT_EQ(check->GetTypeCode(), c.codeAfter);
  }
}

TEST_F(ObjectCheckEditorsTest, APDFVersionBeyondTheListShowsItsNearestEntry) {
  XAVChangePDFVersion change(2, 0);
  Open(change, 500162);
  change.ToEditor(*dialog);
  // Version 2.0 shows the first entry, PDF 1.2, and 1.7 below shows the last, PDF 1.6.
  EXPECT_EQ(dialog->GetControlValue(10), 0);
  XAVChangePDFVersion later(1, 7);
  // The second check fills the dialog opened for the first; both use the same layout, so it needs
  // none of its own.
  later.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(10), 4);
  // Choosing a version sets the major number 1; a setting up to PDF 1.5 is
  // stored as version 1.
  dialog->SetControlValue(10, 3);
  // Entry 3 is PDF 1.5, as the entries start at 1.2. It replaces both parts of the version 2.0 the
  // check was made with.
  change.FromEditor(*dialog, 10);
  EXPECT_EQ(change.GetMajor(), 1);
  EXPECT_EQ(change.GetMinor(), 5);
  GArray<int32_t> versions;
  ASSERT_TRUE(Stored(change)->GetIntList(kVersionListKey, versions));
  EXPECT_EQ(*versions.At(0), 1);
}

TEST_F(ObjectCheckEditorsTest, PageScalingFactorOffersTheComparisonOnlyForUsedFactors) {
  XAVCheckPageScalingFactor check;
  OpenShown(check, 500168);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (Entries{"is", "is not"}));
  EXPECT_EQ(Items(3), (Entries{"is", "is not"}));
  // A new check looks for used factors but compares none, so only the box that turns the
  // comparison on is enabled.
  EXPECT_TRUE(dialog->IsControlEnabled(2));
  EXPECT_FALSE(dialog->IsControlEnabled(3));
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  // Compared: "is" 300.
  dialog->SetControlValue(2, 1);
  dialog->SetControlValue(3, 0);
  Type(4, "300");
  // One call for control 2 also takes over the choice in control 3 and the number in control 4, so
  // the three belong together.
  check.FromEditor(*dialog, 2);
  EXPECT_TRUE(check.GetCompareFactor());
  EXPECT_TRUE(check.GetEqualsFactor());
  EXPECT_EQ(check.GetFactor(), 300);
  // The enabled states are looked at after the settings have been shown again.
  check.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(3));
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  GText description;
  check.GetDescription(description);
  // The description speaks of use only; the comparison with 300 does not change it.
  EXPECT_EQ(EditorUtf8(description), "Check if Page Scaling Factor is used");
  // Pages that use no factor: nothing to compare.
  dialog->SetControlValue(1, 1);
  check.FromEditor(*dialog, 1);
  EXPECT_FALSE(check.GetWhenUsed());
  check.ToEditor(*dialog);
  for (int32_t id : {2, 3, 4}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check if Page Scaling Factor is not used");
  // FromEditor was called twice, for controls 2 and 1. Setting controls directly and calling
  // ToEditor add no update.
  EXPECT_EQ(dialog->updates, 2);
}

TEST_F(ObjectCheckEditorsTest, NumberFieldsTakePositiveIntegersRightAligned) {
  // The casts give the list one element type; with three different pointer types the loop would
  // not compile.
  for (XAVLightOperation* light : {static_cast<XAVLightOperation*>(new XAVCheckMinimumResolution(72, 0, 0)),
                                   static_cast<XAVLightOperation*>(new XAVCheckMaximumResolution(72, 0, 0)),
                                   static_cast<XAVLightOperation*>(new XAVCheckMaximumCMYKInkCoverage(300, 2, 2))}) {
    XAVItemWrapper check(light);
    const XAVEditorTable* table = nullptr;
    // The view number comes from the check's own table, so the loop needs no number for each kind.
    check.GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    Open(check, table->GetViewId());
    auto* field = dynamic_cast<EditField*>(dialog->GetControl(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetKeyFilter(), 4);
    EXPECT_EQ(field->GetTextStyle(), 4020);
  }
}

TEST_F(ObjectCheckEditorsTest, ChoosingMinimumOrMaximumTurnsAPlateCountCheckIntoAPlainOne) {
  // Mode 3 looks for text that is too small, so it shows as Minimum although the pop-up has no
  // entry for plate counts.
  XAVItemWrapper check(new XAVCheckTextPointSize(7.0, 3, 2, 4));
  Open(check, 500052);
  check.ToEditor(*dialog);
  EXPECT_EQ(Items(1), (Entries{"Minimum", "Maximum"}));
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  dialog->SetControlValue(1, 1);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetTypeCode(), 1122);
  EXPECT_EQ(StoredNumber(check, 2), 2);
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check Maximum Text Point Size");
  dialog->SetControlValue(1, 0);
  // Going back to Minimum gives mode 1 and code 1121, not the mode 3 and code 1147 at the start:
  // the plate count variant is lost once this pop-up is used. Changing only the size, as the table
  // of editors does, keeps 1147.
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetTypeCode(), 1121);
  EXPECT_EQ(StoredNumber(check, 2), 1);
  EXPECT_EQ(dialog->updates, 2);
}

TEST_F(ObjectCheckEditorsTest, AResolutionCheckEditedCoversAllImages) {
  XAVItemWrapper check(new XAVCheckMinimumResolution(150, 2, 0));
  EXPECT_EQ(check.GetTypeCode(), 1148);
  Open(check, 500049);
  check.ToEditor(*dialog);
  Type(1, "200");
  // Only the number was typed, yet the code changes from 1148 to 1133, the one a check made with 1
  // as its second argument has.
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetTypeCode(), 1133);
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check Resolution is More than 200");
}

TEST_F(ObjectCheckEditorsTest, RenderingIntentIsOfferedOnlyForModesThatNameOne) {
  XAVCheckRenderingIntent check(0x8000, 696, 6969);
  OpenShown(check, 500048);
  check.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(3));
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  struct ModeCase {
    int32_t entry;
    int32_t mode;
    bool named;
  };
  // The entries do not follow the order of the modes: entry 1 is 6971 and entry 2 is 6970. The
  // last case returns to entry 0, so the intent is enabled again for the choice made below.
  for (const ModeCase& m : {ModeCase{1, 6971, false}, ModeCase{2, 6970, true}, ModeCase{3, 6972, false},
                            ModeCase{0, 6969, true}}) {
    SCOPED_TRACE(m.entry);
    dialog->SetControlValue(2, m.entry);
    check.FromEditor(*dialog, 2);
    EXPECT_EQ(check.GetMode(), m.mode);
    // Here the controls follow the mode within FromEditor itself, with no new showing of the
    // settings.
    EXPECT_EQ(dialog->IsControlEnabled(3), m.named);
    EXPECT_EQ(dialog->IsControlEnabled(4), m.named);
  }
  // The intent's name follows its choice, and is read back with it.
  dialog->SetControlValue(3, 2);
  check.FromEditor(*dialog, 3);
  EXPECT_EQ(check.GetRequiredIntentName(), "Perceptual");
  XAVCheckRenderingIntent back(0x800, 696, 6969);
  // This check was made with 696, so the name must come from the stored settings: entry 2 is
  // intent 698, Perceptual.
  back.ReadProperties(*Stored(check), nullptr);
  EXPECT_EQ(back.GetRequiredIntentName(), "Perceptual");
  // A stored intent that is none of the four leaves the pop-up as it is.
  XAVCheckRenderingIntent odd(0x8000, 650, 6969);
  // The same dialog still shows entry 2 from the choice above, which is what makes an untouched
  // pop-up visible as such.
  odd.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(3), 2);
}

TEST_F(ObjectCheckEditorsTest, ProcessColorantBoxShowsForSpotColorOnly) {
  XAVCheckColorType check(2, 12, true, true);
  OpenShown(check, 500044);
  check.ToEditor(*dialog);
  // The kinds count from 1 and the entries from 0: kind 12 is entry 11, Spot color, and entry 14
  // chosen below gives kind 15.
  EXPECT_EQ(dialog->GetControlValue(1), 11);
  EXPECT_EQ(dialog->GetControlValue(3), 1);
  EXPECT_EQ(dialog->GetControlValue(4), 1);
  EXPECT_TRUE(dialog->GetControl(4)->IsVisible());
  dialog->SetControlValue(4, 0);
  check.FromEditor(*dialog, 4);
  EXPECT_FALSE(check.GetIgnoreProcessColorants());
  dialog->SetControlValue(3, 0);
  check.FromEditor(*dialog, 3);
  EXPECT_FALSE(check.GetWarnUnknown());
  // Another kind: the box goes with the next showing of the settings.
  dialog->SetControlValue(1, 14);
  check.FromEditor(*dialog, 1);
  EXPECT_EQ(check.GetColorKind(), 15);
  EXPECT_TRUE(dialog->GetControl(4)->IsVisible());
  check.ToEditor(*dialog);
  EXPECT_FALSE(dialog->GetControl(4)->IsVisible());
  GText description;
  check.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Check NChannel is not used for Any object");
  // Three changes were passed to the check, one for each of controls 4, 3 and 1, and each gave one
  // update.
  EXPECT_EQ(dialog->updates, 3);
}

TEST_F(ObjectCheckEditorsTest, ProcessColorantBoxTakesTwoLinesInSpanish) {
  XAVCheckColorType check(2, 12, false, false);
  for (const char* language : {"enUS", "esES"}) {
    SCOPED_TRACE(language);
    GetLanguageTable(GText(language));
    SetCurrentLanguage(GText(language));
    // The language must be set before the dialog is built, as the height of the box is settled
    // then: 32 is two lines of 16.
    Open(check, 500044);
    EXPECT_EQ(dialog->GetControl(4)->GetHeight(), std::string(language) == "esES" ? 32 : 16);
    EXPECT_EQ(dialog->GetControl(3)->GetHeight(), 16);
  }
  // The current language outlives this test, so English is put back for the tests after it. The
  // loop uses expectations that do not stop the test, so a wrong height still leads here.
  SetCurrentLanguage(GText("enUS"));
}

}  // namespace
