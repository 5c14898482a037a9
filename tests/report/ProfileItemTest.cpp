// Converted items: made through the prototype registry when their class is
// registered, kept as stored operations otherwise; the value readers of the
// settings and the page box mapping.
#include <climits>

#include "operations/framework/XAVCheck.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVTarget.h"
#include "report/ProfileSettings.h"
#include "report/ProfileStoredOperation.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

// Checks how profile settings become operations, from reading one value up to converting a whole
// profile. Three small operation classes carry type codes that the conversion uses; once they are
// registered, the converted items can be cast back to them and their public fields compared with
// the settings. Other codes are expected as stored operations, whose parameters are read through a
// property dictionary. The remaining tests cover missing and closed profiles, the order of
// categories, and the rules by which setting texts turn into flags, numbers, severities and sizes.
class FontNameCheck : public XAVCheck {
 public:
  FontNameCheck() : XAVCheck(2) { SetTypeCode(3126); }
  XAVOperation* Clone() const override { return new FontNameCheck(*this); }
  // Passes the dictionary to the base class first, since this override replaces the base reader.
  // The name is under key 1; a missing or empty string leaves the field empty.
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override {
    XAVOperation::ReadProperties(dict, repository);
    GBytes bytes;
    if (dict.GetString(1, bytes) && !bytes.IsEmpty()) name.assign(bytes.CStr(), bytes.Length());
  }
  std::string name;
};

// A light check does not stand in the sequence itself: the test finds it inside an XAVItemWrapper.
// It takes its parameters in ReadSettings instead of ReadProperties.
class PointSizeCheck : public XAVLightCheck {
 public:
  PointSizeCheck() : XAVLightCheck(2) { SetTypeCode(1121); }
  XAVLightOperation* Clone() const override { return new PointSizeCheck(*this); }
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) override {
    store.GetReal(1, size);
    store.GetInt(3, plates);
  }
  // Empty because the tests here build sequences and inspect them but do not run them over a page.
  void ReportObject(XANode&, XARecordDatabase*) override {}
  double size = 0;
  // Starts at 0 so that the -1 expected by the test can only come from key 3 of the settings
  // store.
  int32_t plates = 0;
};

// Adds no reader of its own: the log kind and enabled state that the test looks at are handled by
// the base class.
class EmbedFontFix : public XAVTarget {
 public:
  EmbedFontFix() { SetTypeCode(1038); }
  XAVOperation* Clone() const override { return new EmbedFontFix(*this); }
  int32_t GetKind() const override { return kActionOperation; }
};

TEST_F(ConversionTest, RegisteredClassesAreMadeFromTheirPrototypes) {
  // The prototypes must be registered before the builders run, because the conversion decides
  // while building whether an item becomes a real class or a stored operation.
  PrototypeRegistry::Append(new FontNameCheck);
  PrototypeRegistry::AppendLight(new PointSizeCheck);
  PrototypeRegistry::Append(new EmbedFontFix);
  JobProfile& profile = Profile(2, {{19000, "1"}, {19001, "Helvetica"}, {19100, "1"}, {22000, "1"},
                                    {22001, "6.5"}, {22100, "0"}, {21001, "1"}, {21201, "1"}, {21202, "1"},
                                    {21101, "1"}, {2001, "1"}});
  XAVActionSequence sequence(0, 0, -1, -1);
  AddFontNameItems(sequence, profile);
  AddSmallTextCheck(sequence, profile);
  AddFontEmbeddingItems(sequence, profile);
  // An ASSERT, because the positions below depend on this exact layout: 3126 is item 1, 1121 item
  // 3, 1038 item 8 and 1180 item 13.
  ASSERT_EQ(Describe(sequence), "1220 3126@3 ALL 1121@2 1220 1234 NOT AND 1038+ 1220 1234 NOT AND 1180@3");

  auto* font = dynamic_cast<FontNameCheck*>(sequence.At(1));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "Helvetica");
  EXPECT_TRUE(font->IsEnabled());

  auto* wrapper = dynamic_cast<XAVItemWrapper*>(sequence.At(3));
  ASSERT_NE(wrapper, nullptr);
  auto* size = dynamic_cast<PointSizeCheck*>(wrapper->GetInner());
  ASSERT_NE(size, nullptr);
  EXPECT_DOUBLE_EQ(size->size, 6.5);
  // The profile holds no plate setting, so the conversion itself supplies the -1.
  EXPECT_EQ(size->plates, -1);

  auto* embed = dynamic_cast<EmbedFontFix*>(sequence.At(8));
  ASSERT_NE(embed, nullptr);
  EXPECT_EQ(embed->GetLogKind(), 2);  // report key 1: failures are errors
  EXPECT_TRUE(embed->IsEnabled());

  // Classes without a prototype keep their place as stored operations.
  EXPECT_NE(dynamic_cast<ProfileStoredOperation*>(sequence.At(0)), nullptr);
  EXPECT_NE(dynamic_cast<ProfileStoredOperation*>(sequence.At(13)), nullptr);
}

TEST_F(ConversionTest, StoredOperationsKeepCodeKindAndParameters) {
  JobProfile& profile = Profile(2, {{23000, "1"}, {23001, "0.25"}, {23200, "1"}, {23100, "1"}});
  XAVActionSequence sequence(0, 0, -1, -1);
  AddThinLineItems(sequence, profile);
  // The fix and the check each get their own 1232 selection, so the fix is item 1 and the check
  // item 3.
  ASSERT_EQ(Describe(sequence), "1232 1010- 1232 3140@3");
  auto* fix = dynamic_cast<ProfileStoredOperation*>(sequence.At(1));
  ASSERT_NE(fix, nullptr);
  EXPECT_EQ(fix->GetKind(), kActionOperation);

  XAVPropertyDictionary selection = Properties(sequence, 0);
  int32_t value = 0;
  double real = 0;
  ASSERT_TRUE(selection.GetInt(kTypeCodeKey, value));
  EXPECT_EQ(value, 1232);
  ASSERT_TRUE(selection.GetInt(1, value));
  EXPECT_EQ(value, 1);  // less than
  ASSERT_TRUE(selection.GetReal(2, real));
  EXPECT_NEAR(real, 0.25, 1e-4);

  XAVPropertyDictionary check = Properties(sequence, 3);
  ASSERT_TRUE(check.GetInt(kSeverityKey, value));
  // The report key 23100 is 1, which the severity reader turns into 3.
  EXPECT_EQ(value, 3);
  bool enabled = false;
  ASSERT_TRUE(check.GetBool(kEnabledKey, enabled));
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(check.GetInt(kKindKey, value));
  EXPECT_EQ(value, kCheckOperation);

  // A clone is an independent copy with the same parameters.
  std::unique_ptr<XAVOperation> copy(sequence.At(3)->Clone());
  // Severity 1 means switched off, so the copy is no longer enabled, while the original must keep
  // its 3.
  copy->SetSeverity(1);
  EXPECT_FALSE(copy->IsEnabled());
  EXPECT_EQ(sequence.At(3)->GetSeverity(), 3);
}

TEST_F(ConversionTest, ConvertingLeavesTheProfileAsItWas) {
  JobProfile& profile = Profile(2, {{1016, "1"}, {1020, "1"}, {19000, "1"}, {23005, "1"}, {23006, "40"}});
  // Clears the flag after the settings are filled in, so that a flag found set at the end comes
  // from the conversion.
  profile.SetModified(false);
  // A changed count would show that a reader adds keys it does not find, such as the report keys
  // left out here.
  const int32_t values = profile.CountValues();
  XAVActionSequence sequence(0, 0, -1, -1);
  ConvertSettingsToActions(sequence, &profile);
  EXPECT_EQ(Describe(sequence), "1220 3126@2 ALL 1123@2");
  EXPECT_EQ(profile.CountValues(), values);
  EXPECT_FALSE(profile.IsModified());
}

TEST_F(ConversionTest, ConversionFollowsTheMajorVersion) {
  XAVActionSequence none(0, 0, -1, -1);
  // A null profile must add nothing through any of the three entry points. They share one
  // sequence, so a single count covers them all.
  ConvertSettingsToActions(none, nullptr);
  BuildVersion1Operations(none, nullptr);
  AddProfileOperations(none, nullptr);
  EXPECT_EQ(none.Count(), 0);

  // Something that is no profile dictionary leaves the profile closed.
  JobProfile closed(Int(7), 2, false, 0);
  ASSERT_FALSE(closed.IsOpen());
  ConvertSettingsToActions(none, &closed);
  EXPECT_EQ(none.Count(), 0);

  XAVActionSequence older(0, 0, -1, -1);
  // Major version 1 takes the older path, which appends four Select All items even when the
  // profile has no settings.
  ConvertSettingsToActions(older, &Profile(1, {}));
  EXPECT_EQ(Describe(older), "ALL ALL ALL ALL");

  // The current numbering reads only the categories that are on.
  XAVActionSequence current(0, 0, -1, -1);
  // 22000 is on but its category is not, so no 1121 check appears; 23005 counts because 1020 is
  // on.
  ConvertSettingsToActions(current, &Profile(2, {{22000, "1"}, {23005, "1"}, {1020, "1"}}));
  EXPECT_EQ(Describe(current), "ALL 1123@2");
}

TEST_F(ConversionTest, CategoriesRunInTheirOrder) {
  const std::vector<std::pair<int32_t, std::string>> problems = {
      {34003, "1"}, {34201, "1"}, {23011, "1"}, {23204, "1"}, {22009, "1"}, {22202, "1"},
      {19000, "1"}, {26013, "1"}, {33003, "1"}, {2001, "1"}};
  XAVActionSequence off(0, 0, -1, -1);
  AddProfileOperations(off, &Profile(2, problems));
  // Problem and fix keys alone give nothing while their categories are off, even with 2001 set.
  EXPECT_EQ(Describe(off), "");

  auto settings = problems;
  // The categories are added out of numeric order, so the expected order below has to come from
  // the conversion and not from the settings list.
  for (int32_t category : {1031, 1023, 1016, 1019, 1020, 1033}) settings.emplace_back(category, "1");
  XAVActionSequence on(0, 0, -1, -1);
  AddProfileOperations(on, &Profile(2, settings));
  // Fixes that change the content come before the checks that look at it.
  EXPECT_EQ(Describe(on),
            "3309+ 1221 3139+ 1220 3139+ ALL 3306@2 1220 3126@2 1220 3138@2 1221 3138@2 ALL 3147@2 ALL 3244@2");
}

TEST_F(ConversionTest, SettingReadersTable) {
  // Any number except 0 sets the flag and gives report kind 2. Severity is 3 for 1, 2 for 0, and 1
  // for everything else, so "4" and "-1" both switch a check off. The level follows the number
  // only for 2 and 3 and is otherwise 1. Text without a number reads as 0, and numbers too large
  // for 32 bits stop at the nearest limit.
  struct Case {
    const char* text;
    bool flag;
    int32_t number, severity, kind, level;
  };
  const Case cases[] = {
      {"", false, 0, 2, 1, 1},    {"0", false, 0, 2, 1, 1},   {"1", true, 1, 3, 2, 1},
      {"2", true, 2, 1, 2, 2},    {"3", true, 3, 1, 2, 3},    {"4", true, 4, 1, 2, 1},
      {"-1", true, -1, 1, 2, 1},  {"abc", false, 0, 2, 1, 1}, {"99999999999", true, INT32_MAX, 1, 2, 1}, {"-99999999999", true, INT32_MIN, 1, 2, 1},
  };
  for (const Case& c : cases) {
    JobProfile& profile = Profile(2, {{500, c.text}});
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetSettingFlag(profile, 500), c.flag);
    EXPECT_EQ(GetSettingNumber(profile, 500), c.number);
    EXPECT_EQ(GetSettingSeverity(profile, 500), c.severity);
    EXPECT_EQ(GetSettingReportKind(profile, 500), c.kind);
    EXPECT_EQ(GetVersion1Level(profile, 500), c.level);
  }
  JobProfile& profile = Profile(2, {{1, "7.25"}, {2, "595 842"}, {3, "12"}, {4, "wide tall"}});
  EXPECT_DOUBLE_EQ(GetSettingReal(profile, 1), 7.25);
  double w = -1, h = -1;
  GetSettingSize(profile, 2, w, h);
  EXPECT_EQ(w, 595);
  EXPECT_EQ(h, 842);
  // h still holds 842 from the previous read, so the 0 shows that a missing second number is
  // written as 0 and not skipped.
  GetSettingSize(profile, 3, w, h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 0);
  GetSettingSize(profile, 4, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  GetSettingSize(profile, 5, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(ConversionTest, PageBoxesMapToRegionBoxes) {
  // Indexed by page box number. The mapping is not a plain shift by one: boxes 2, 3 and 4 become
  // 4, 5 and 3.
  const int32_t expected[] = {1, 2, 4, 5, 3};
  for (int32_t box = 0; box <= 4; ++box) {
    int32_t region = 1;
    PageBoxToRegionBox(box, region);
    EXPECT_EQ(region, expected[box]) << box;
  }
  // Numbers outside 0 to 4 must leave the region at 1.
  for (int32_t outside : {-1, 5, 7, 1000}) {
    int32_t region = 1;
    PageBoxToRegionBox(outside, region);
    EXPECT_EQ(region, 1) << outside;
  }
}

}  // namespace
