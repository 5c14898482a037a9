// The parameter editors of the attribute actions (the light attribute
// actions, rendering intent, point size, dash pattern, overprint and
// overprint mode, fill and/or stroke) and of Remap Spot Color: each layout
// table is filed with the toolkit and built into a dialog, stored settings
// are shown, a change is driven through a control and the stored key read
// back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/actions/XAVChangeDashPattern.h"
#include "operations/actions/XAVChangeFillStroke.h"
#include "operations/actions/XAVChangeOverprint.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVChangeRenderingIntent.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "operations/fixes/XAVRemapSpotColor.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/TextButton.h"
#include "foundation/system/GPrefs.h"
#include "ui/toolkit/UnitField.h"

namespace {

// Checks settings editors by driving them the way a user would. A test opens an action's layout by
// its view id, fills the controls with ToEditor, changes one control and hands its id to
// FromEditor, then writes the action into a fresh store to see which key and value came out.
// Setting a control alone changes just the dialog; the action takes the value in FromEditor, and
// the dialog shows the action's state again after the next ToEditor. The dialog's updates counter
// tells whether a control id was accepted. The length unit is shared by the whole process, so it
// is set to points both before and after each test.
class AttributeActionEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // The dash lengths' unit is a preference of the program's stores.
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    InitPrefsStores(GText("Dorvane"));
    SetGlobalUnit(0);  // points
  }
  void TearDown() override {
    // The dash pattern test leaves the unit on inches, and a later test would then read its
    // lengths in the wrong unit.
    SetGlobalUnit(0);
    OperationEditorTest<FrameworkTest>::TearDown();
  }
  // std::stod throws on text without a number, so fields expected to be blank are compared through
  // Text instead.
  double Number(int32_t id) { return std::stod(Text(id)); }
  // A new direct dictionary for each call, so a key found in it was written by the action under
  // test and not left over from an earlier check.
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(cos, false, 16)); }
  // The light action's settings as stored.
  XAVPropertyDictionary Stored(const XAVLightOperation& action) {
    XAVPropertyDictionary store = NewStore();
    action.WriteSettings(store, nullptr);
    return store;
  }
  // Reads a light action's own settings, without its wrapper. A missing key fails the expectation
  // but does not stop the test; the odd start value then makes the caller's comparison fail too.
  double StoredReal(const XAVLightOperation& action, int32_t key) {
    double value = -999;
    EXPECT_TRUE(Stored(action).GetReal(key, value));
    return value;
  }
  // Goes through WriteProperties, so it also works for a wrapped action and for operations that
  // are not light actions.
  int32_t StoredInt(const XAVOperation& operation, int32_t key) {
    XAVPropertyDictionary store = NewStore();
    operation.WriteProperties(store, nullptr);
    int32_t value = -999;
    EXPECT_TRUE(store.GetInt(key, value));
    return value;
  }
  bool Shown(int32_t id) { return dialog->GetControl(id)->IsVisible(); }
};

// A light action with one real value in field 1.
struct ValueRow {
  const char* name;
  // A factory instead of an object, so that each row builds its own action when its turn comes.
  std::function<XAVLightOperation*()> make;
  int32_t viewId;
  const char* caption;
  const char* unit;  // caption 2, or null
  double stored;
  const char* shown;
  const char* typed;
  double taken;
  const char* outOfRange;
  // The value stored after outOfRange is typed. Smoothness turns 1.5 into 1 and flatness turns 150
  // into 100, while -20, 300 and 20000 come back as typed, so those three rows show that large
  // values are kept.
  double held;
};

TEST_F(AttributeActionEditorsTest, ValueFieldsShowStoredValuesAndTakeTypedOnes) {
  const ValueRow rows[] = {
      {"smoothness", [] { return new XAVChangeSmoothness; }, 500018, "Change Smoothness to:", nullptr, 0.25, "0.2500",
       "0.5", 0.5, "1.5", 1.0},
      {"word spacing", [] { return new XAVChangeWordSpacing; }, 500004, "Change Word Spacing by:", "em", 0.5, "0.500",
       "-0.25", -0.25, "-20", -20},
      {"character spacing", [] { return new XAVChangeCharacterSpacing; }, 500001, "Change Character Spacing by:", "em",
       1.125, "1.125", "0.75", 0.75, "300", 300},
      {"flatness", [] { return new XAVChangeFlatness; }, 500027, "Change Flatness to:", nullptr, 3, "3.0000", "0.125",
       0.125, "150", 100},
      {"miter limit", [] { return new XAVChangeMiterLimit; }, 500007, "Change Miter Limit to:", nullptr, 4, "4.00",
       "12.5", 12.5, "20000", 20000},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.name);
    XAVItemWrapper action(row.make());
    // The wrapper is what the editor talks to, while the checks read the inner action, so a value
    // must pass through the wrapper to be seen.
    XAVLightOperation& inner = *action.GetInner();
    Open(action, row.viewId);
    EXPECT_EQ(Text(0), row.caption);
    if (row.unit != nullptr) {
      EXPECT_EQ(Text(2), row.unit);
    }
    auto* field = dynamic_cast<EditField*>(dialog->GetControl(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetTextStyle(), 4020);

    // The value goes in through a store, as saved settings do. The number of decimals shown
    // depends on the action: 0.25 appears as 0.2500, but a miter limit of 4 as 4.00.
    XAVPropertyDictionary store = NewStore();
    store.SetReal(1, row.stored);
    inner.ReadSettings(store, nullptr);
    action.ToEditor(*dialog);
    EXPECT_EQ(Text(1), row.shown);

    Type(1, row.typed);
    action.FromEditor(*dialog, 1);
    // Reals are stored as 16.16 fixed numbers.
    EXPECT_NEAR(StoredReal(inner, 1), row.taken, 1e-4);
    // The count belongs to the dialog opened for this row, so it starts again with every row.
    EXPECT_EQ(dialog->updates, 1);
    Type(1, row.outOfRange);
    action.FromEditor(*dialog, 1);
    EXPECT_NEAR(StoredReal(inner, 1), row.held, 1e-4);
    // Another control changes nothing and asks for no refresh.
    Type(1, "7");
    // Field 1 now holds 7, but id 0 is the caption, so the field is not read and the count stays
    // at the two accepted edits.
    action.FromEditor(*dialog, 0);
    EXPECT_NEAR(StoredReal(inner, 1), row.held, 1e-4);
    EXPECT_EQ(dialog->updates, 2);
  }
}

// A light action chosen among buttons: the stored value, the control shown
// on for it, and the control a user presses with the value it stores.
struct ChoiceRow {
  const char* name;
  std::function<XAVLightOperation*()> make;
  int32_t viewId;
  std::vector<std::pair<int32_t, std::string>> captions;
  std::vector<int32_t> buttons;
  int32_t stored;
  // A control id, not a value. For joins and caps the button is twice the value plus one, so
  // stored 2 lights button 5. Stroke adjustment runs the other way: 0 lights button 3 (Off) and
  // button 1 stores 1.
  int32_t shownOn;
  int32_t pressed;
  int32_t taken;
};

TEST_F(AttributeActionEditorsTest, ButtonChoicesFollowTheStoredValue) {
  const ChoiceRow rows[] = {
      {"line join", [] { return new XAVChangeLineJoin; }, 500006,
       {{0, "Change line join to:"}, {2, "miter"}, {4, "round"}, {6, "bevel"}}, {1, 3, 5}, 2, 5, 3, 1},
      {"line cap", [] { return new XAVChangeLineCap; }, 500005,
       {{0, "Change line cap to:"}, {2, "butt"}, {4, "round"}, {6, "projecting square"}}, {1, 3, 5}, 1, 3, 1, 0},
      {"stroke adjustment", [] { return new XAVChangeStrokeAdjustment; }, 500019,
       {{0, "Set Stroke Adjustment:"}, {2, "On"}, {4, "Off"}}, {1, 3}, 0, 3, 1, 1},
  };
  for (const ChoiceRow& row : rows) {
    SCOPED_TRACE(row.name);
    XAVItemWrapper action(row.make());
    XAVLightOperation& inner = *action.GetInner();
    Open(action, row.viewId);
    for (const auto& [id, text] : row.captions) EXPECT_EQ(Text(id), text) << id;

    XAVPropertyDictionary store = NewStore();
    // Stroke adjustment is stored as a boolean and the other two as integers, so the view id
    // selects the accessor here and again when reading back.
    if (row.viewId == 500019)
      store.SetBool(1, row.stored != 0);
    else
      store.SetInt(1, row.stored);
    inner.ReadSettings(store, nullptr);
    action.ToEditor(*dialog);
    for (int32_t button : row.buttons) EXPECT_EQ(dialog->GetControlValue(button), button == row.shownOn ? 1 : 0) << button;

    dialog->SetControlValue(row.pressed, 1);
    action.FromEditor(*dialog, row.pressed);
    EXPECT_EQ(dialog->updates, 1);
    // Filled again from the action, so the check covers the choice it took and that the formerly
    // lit button went off.
    action.ToEditor(*dialog);
    for (int32_t button : row.buttons) EXPECT_EQ(dialog->GetControlValue(button), button == row.pressed ? 1 : 0) << button;
    if (row.viewId == 500019) {
      bool on = false;
      EXPECT_TRUE(Stored(inner).GetBool(1, on));
      EXPECT_EQ(on ? 1 : 0, row.taken);
    } else {
      int32_t value = -1;
      EXPECT_TRUE(Stored(inner).GetInt(1, value));
      EXPECT_EQ(value, row.taken);
    }
    // A caption's id is no choice.
    action.FromEditor(*dialog, 2);
    EXPECT_EQ(dialog->updates, 1);
  }
}

// The popup counts from 0 and the stored number from 1: stored 3 selects entry 2 (perceptual), and
// picking entry 3 stores 4 (saturation).
TEST_F(AttributeActionEditorsTest, RenderingIntentPopupListsTheFourIntents) {
  XAVItemWrapper action(new XAVChangeRenderingIntent);
  Open(action, 500017);
  EXPECT_EQ(Text(0), "Change rendering intent to:");
  EXPECT_EQ(Items(1), (std::vector<std::string>{"absolute colorimetric", "relative colorimetric", "perceptual",
                                                "saturation"}));
  XAVPropertyDictionary store = NewStore();
  store.SetInt(1, 3);
  action.GetInner()->ReadSettings(store, nullptr);
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  dialog->SetControlValue(1, 3);
  action.FromEditor(*dialog, 1);
  int32_t n = 0;
  EXPECT_TRUE(Stored(*action.GetInner()).GetInt(1, n));
  EXPECT_EQ(n, 4);
  GText description;
  action.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Change Rendering Intent to saturation");
  // A stored number outside the four shows no intent.
  store.SetInt(1, 9);
  action.GetInner()->ReadSettings(store, nullptr);
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), -1);
}

// Mode and size are separate controls with separate keys. The mode is stored one above its popup
// index, so entry 1 (by) is stored as 2.
TEST_F(AttributeActionEditorsTest, PointSizeTakesModeAndSize) {
  XAVItemWrapper action(new XAVChangePointSize);
  auto& inner = static_cast<XAVChangePointSize&>(*action.GetInner());
  Open(action, 500028);
  EXPECT_EQ(Text(0), "Change Point Size:");
  EXPECT_EQ(Text(3), "pt");
  EXPECT_EQ(Items(1), (std::vector<std::string>{"to", "by"}));
  // No settings were read, so this shows the constructor's defaults: mode "to" and a size of 10.
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_EQ(Text(2), "10.00");
  dialog->SetControlValue(1, 1);
  action.FromEditor(*dialog, 1);
  EXPECT_EQ(inner.GetSizeMode(), XAVChangePointSize::kBy);
  Type(2, "-2.5");
  action.FromEditor(*dialog, 2);
  // A negative size is kept in "by" mode, where it makes text smaller.
  EXPECT_NEAR(StoredReal(inner, 2), -2.5, 1e-4);
  EXPECT_EQ(StoredInt(action, 1), 2);
  EXPECT_EQ(dialog->updates, 2);
  GText description;
  action.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Change Point Size by -2.50 pt");
}

// Field 4 is the phase and fields 12 to 19 are the lengths. The unit affects what is shown and
// typed; the action itself keeps points.
TEST_F(AttributeActionEditorsTest, DashPatternFieldsShowLengthsInTheChosenUnit) {
  XAVItemWrapper action(new XAVChangeDashPattern(1.0, {3.0, 0.0, 2.0}));
  auto& inner = static_cast<XAVChangeDashPattern&>(*action.GetInner());
  Open(action, 500002);
  EXPECT_EQ(Text(0), "Dash Pattern");
  EXPECT_EQ(Text(3), "Phase");
  EXPECT_EQ(Text(10), "On:");
  EXPECT_EQ(Text(11), "Off:");
  EXPECT_EQ(Items(1300), (std::vector<std::string>{"Points", "Picas", "Inches", "Centimeters", "Millimeters"}));
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1300), 0);
  EXPECT_EQ(Number(4), 1.0);
  EXPECT_EQ(Number(12), 3.0);
  EXPECT_EQ(Number(13), 0.0);
  EXPECT_EQ(Number(14), 2.0);
  // Fields past the last length are blank, whereas the zero inside the pattern is shown as a
  // number.
  for (int32_t id = 15; id <= 19; ++id) EXPECT_EQ(Text(id), "") << id;

  // Inches: 72 points show as 1.
  Type(12, "72");
  action.FromEditor(*dialog, 12);
  dialog->SetControlValue(1300, 2);
  action.FromEditor(*dialog, 1300);
  // The unit goes to the shared preference, not into the action's settings.
  EXPECT_EQ(GetGlobalUnit(), 2);
  action.ToEditor(*dialog);
  EXPECT_EQ(Number(12), 1.0);
  EXPECT_NEAR(Number(14), 2.0 / 72, 1e-5);
  // A length typed in inches is stored in points; one over 10000 points is
  // held there and trailing zero lengths are dropped.
  Type(15, "200");
  Type(16, "");
  action.FromEditor(*dialog, 15);
  // 200 inches are 14400 points, so the last length is held at 10000. The pattern is 72, 0, 2,
  // 10000: the zero in the middle stays because a length follows it. The size check is fatal since
  // the next lines index the vector.
  ASSERT_EQ(inner.GetLengths().size(), 4u);
  EXPECT_DOUBLE_EQ(inner.GetLengths()[0], 72.0);
  EXPECT_DOUBLE_EQ(inner.GetLengths()[3], 10000.0);
  EXPECT_EQ(StoredInt(action, 2), 4);

  // The solid button empties the pattern and its fields; the preset is 5 5.
  action.FromEditor(*dialog, 1);
  EXPECT_TRUE(inner.GetLengths().empty());
  action.ToEditor(*dialog);
  // Solid blanks the phase as well as the lengths.
  EXPECT_EQ(Text(4), "");
  EXPECT_EQ(Text(12), "");
  action.FromEditor(*dialog, 2);
  EXPECT_EQ(inner.GetLengths(), (std::vector<double>{5.0, 5.0}));

  // A stored count beyond what the page model keeps is held at 11.
  XAVPropertyDictionary store = NewStore();
  // Just the count is stored, with no lengths behind it, so the limit has to come from the count
  // itself.
  store.SetInt(2, 40);
  inner.ReadSettings(store, nullptr);
  EXPECT_EQ(inner.GetLengths().size(), 11u);
}

// Each row has a box that says whether the attribute is changed and an icon that says how. The
// fill starts as 2 (overprint) and the stroke as no change, which leaves its box off and its icon
// disabled.
TEST_F(AttributeActionEditorsTest, OverprintRowsAndModeButtons) {
  XAVChangeOverprint action(2, XAVChangeOverprint::kNoChange, 0);
  Open(action, 500035);
  EXPECT_NE(dynamic_cast<IconButton*>(dialog->GetControl(101)), nullptr);
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(100), 1);
  EXPECT_EQ(dialog->GetControlValue(101), 1);
  EXPECT_TRUE(dialog->IsControlEnabled(101));
  EXPECT_EQ(dialog->GetControlValue(200), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(201));

  // Stroke box on: the stroke overprints; its icon off: it knocks out.
  dialog->SetControlValue(200, 1);
  action.FromEditor(*dialog, 200);
  EXPECT_EQ(StoredInt(action, 3), 2);
  dialog->SetControlValue(201, 0);
  action.FromEditor(*dialog, 201);
  EXPECT_EQ(StoredInt(action, 3), 0);
  EXPECT_EQ(StoredInt(action, 4), 0);
  dialog->SetControlValue(100, 0);
  action.FromEditor(*dialog, 100);
  // Switching the fill box off puts key 1 back to no change and leaves the stroke's choice alone,
  // as the icon check below confirms.
  EXPECT_EQ(StoredInt(action, 1), XAVChangeOverprint::kNoChange);
  EXPECT_EQ(StoredInt(action, 2), 1);
  EXPECT_EQ(dialog->updates, 3);
  action.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(101));
  EXPECT_TRUE(dialog->IsControlEnabled(201));
  EXPECT_EQ(dialog->GetControlValue(201), 0);

  XAVChangeOverprintMode mode(0);
  // Opening a second layout starts a new count: three updates above, yet one at the end.
  Open(mode, 500167);
  EXPECT_EQ(Text(0), "Standard Overprint Mode (OPM 0)");
  EXPECT_EQ(Text(1), "Illustrator Overprint Mode (OPM 1)");
  XAVPropertyDictionary store = NewStore();
  store.SetInt(1, 1);
  mode.ReadProperties(store, nullptr);
  mode.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(0), 0);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  // The id alone makes the choice here, without setting a control value first. Id 7 is not one of
  // the two buttons, so it changes neither the mode nor the count.
  mode.FromEditor(*dialog, 0);
  EXPECT_EQ(StoredInt(mode, 1), 0);
  mode.FromEditor(*dialog, 7);
  EXPECT_EQ(StoredInt(mode, 1), 0);
  EXPECT_EQ(dialog->updates, 1);
}

// For fill and stroke alike, 2 is on, 0 is off and 1 leaves the attribute as it is. Box 1 governs
// radios 2 and 3, box 4 governs radios 5 and 6, and a box that is off disables its radios.
TEST_F(AttributeActionEditorsTest, FillAndStrokeBoxesSwitchTheirRadios) {
  XAVChangeFillStroke action(2, 1);
  Open(action, 500030);
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(2), 1);
  EXPECT_EQ(dialog->GetControlValue(3), 0);
  EXPECT_EQ(dialog->GetControlValue(4), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(5));
  EXPECT_FALSE(dialog->IsControlEnabled(6));

  // No control value is set in this test: the action works out the new state from the id and its
  // current state, so the order of these calls matters.
  action.FromEditor(*dialog, 4);  // stroke box on: "On"
  EXPECT_EQ(StoredInt(action, 2), 2);
  action.FromEditor(*dialog, 6);  // stroke "Off"
  EXPECT_EQ(StoredInt(action, 2), 0);
  action.FromEditor(*dialog, 3);  // fill "Off"
  EXPECT_EQ(StoredInt(action, 1), 0);
  action.FromEditor(*dialog, 1);  // fill box off: leave the fill
  EXPECT_EQ(StoredInt(action, 1), 1);
  action.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(4), 1);
  EXPECT_EQ(dialog->GetControlValue(6), 1);
  EXPECT_TRUE(dialog->IsControlEnabled(5));
  EXPECT_FALSE(dialog->IsControlEnabled(2));
  EXPECT_EQ(dialog->updates, 4);
}

TEST_F(AttributeActionEditorsTest, RemapSpotColorShowsPercentagesForTheCmykModes) {
  XAVRemapSpotColor fix;
  Open(fix, 500151);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Gray", "its CMYK equivalent", "CMYK", "another spot color"}));
  EXPECT_EQ(Text(10), "C");
  EXPECT_EQ(Text(13), "K");
  EXPECT_EQ(Text(14), "Name:");
  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  // Gray needs no further input, so the component fields, their captions and the target name are
  // hidden.
  for (int32_t id : {2, 3, 4, 5, 7, 10, 14}) EXPECT_FALSE(Shown(id)) << id;

  Type(6, "Pantone 185");
  fix.FromEditor(*dialog, 6);
  dialog->SetControlValue(1, 2);
  fix.FromEditor(*dialog, 1);
  // Percentages are held between 0 and 100: 150 is stored as 100 and -5 as 0.
  const struct {
    int32_t field;
    const char* typed;
    double stored;
  } typed[] = {{2, "100", 100}, {3, "150", 100}, {4, "-5", 0}, {5, "20.5", 20.5}};
  for (const auto& t : typed) {
    Type(t.field, t.typed);
    fix.FromEditor(*dialog, t.field);
  }
  XAVPropertyDictionary store = NewStore();
  fix.WriteProperties(store, nullptr);
  for (const auto& t : typed) {
    double value = -1;
    // A component's key is one above its field id, so field 2 is stored under key 3.
    EXPECT_TRUE(store.GetReal(t.field + 1, value));
    EXPECT_NEAR(value, t.stored, 1e-4) << t.field;
  }
  GBytes spot;
  EXPECT_TRUE(store.GetString(0, spot));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spot.Data()), static_cast<size_t>(spot.Length())), "Pantone 185");
  // Visibility follows the mode at the next ToEditor, so the dialog is filled again before the
  // fields are checked.
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(3), "100.00");
  for (int32_t id : {2, 3, 4, 5, 10, 13}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_FALSE(Shown(7));
  EXPECT_FALSE(Shown(14));

  dialog->SetControlValue(1, 3);
  fix.FromEditor(*dialog, 1);
  fix.ToEditor(*dialog);
  EXPECT_TRUE(Shown(7));
  EXPECT_TRUE(Shown(14));
  // One update for the spot name, four for the components and two for the mode changes.
  EXPECT_EQ(dialog->updates, 7);
}

}  // namespace
