// Settings of the current numbering for OPI, rendering parameters,
// transparency, ICC tagging, spot colours, colour remapping and
// multi-channel colour in, items out.
#include <filesystem>

#include "operations/actions/XAVTagObjectICCProfile.h"
#include "operations/checks/XAVCheckICCTagging.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "report/ProfileStoredOperation.h"
#include "report/ProfileOperationItems.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

// The tests run a builder on a handful of settings and check two things: the list of items it
// appends, and the properties stored in single items. Expected lists read from left to right with
// operators after their operands, so "1220 1221 OR" is one combined selection that the following
// fixes and checks work on. Item numbers count the operators too.
class ColorTable : public ConversionTest {
 protected:
  // A missing key and an empty string both come back as an empty result. The length is passed on,
  // so a zero byte does not cut the text short.
  std::string Bytes(const XAVPropertyDictionary& dict, int32_t key) {
    GBytes bytes;
    if (!dict.GetString(key, bytes) || bytes.IsEmpty()) return std::string();
    return std::string(bytes.CStr(), bytes.Length());
  }
  // Whether the colour is ICC-based on the profile of one of the system's
  // files (copied into the test's folder).
  bool IsOfProfile(const XAColor& color, const std::string& file) {
    XAColor expected(-1.0);
    // A copy already in the test's folder is used as it is. Whether loading worked is judged from
    // the colour's validity afterwards.
    LoadICCColorFromFile(std::filesystem::exists(root.Path() / file) ? FileAt(file) : IccFile(file), expected);
    EXPECT_TRUE(expected.IsValid()) << file;
    // An operation without a valid colour gives false, so a negative expectation alone does not
    // prove that some other profile was stored.
    if (!color.IsValid() || !expected.IsValid()) return false;
    GICCProfile used, wanted;
    color.GetICCProfile(used);
    expected.GetICCProfile(wanted);
    return SameICCProfile(used, wanted);
  }
  std::filesystem::path TempFolder() {
    GText path;
    GetFolder(-2).GetNativePath(path);
    return Utf8(path);
  }
};

TEST_F(ColorTable, OPI) {
  // The selection stands even when nothing uses it, and it is repeated between the fix and the
  // check. An unknown kind drops only the check.
  Run({
      {"selection always", AddOPIItems, {}, "2087"},
      {"used, removed and checked", AddOPIItems, {{27000, "1"}, {27200, "1"}, {27100, "1"}}, "2087 2075- 2087 1190@3"},
      {"kind 1.3", AddOPIItems, {{27001, "1"}, {27002, "0"}}, "2087 1190@2"},
      {"unknown kind adds nothing", AddOPIItems, {{27001, "1"}, {27002, "5"}}, "2087"},
      {"path", AddOPIItems, {{27003, "1"}, {27102, "1"}}, "2087 1205@3"},
  });
  XAVActionSequence sequence(0, 0, -1, -1);
  AddOPIItems(sequence, Profile(2, {{27001, "1"}, {27002, "2"}}));
  int32_t kind = 0;
  ASSERT_TRUE(Properties(sequence, 1).GetInt(1, kind));
  // The stored kind is not the setting's own number: "2" becomes 3.
  EXPECT_EQ(kind, 3);
}

TEST_F(ColorTable, RenderingParameters) {
  // Setting 16003 picks the scope and with it the operation numbers: 0 gives text and line art
  // with 1026 and 1172, 1 gives images with 1027 and 1173, and any other value, here 5, gives
  // everything with 1025 and 1171. A halftone fix and its check share one selection, while each
  // transfer fix has its own. Setting 2000 removes the fixes but leaves the checks. The rendering
  // intent fixes are followed by a new ALL, because their checks look at all objects and test the
  // intent themselves.
  Run({
      {"halftone on text and line art", AddHalftoneItems, {{16002, "1"}, {16003, "0"}, {16202, "1"}},
       "1220 1221 OR 1026- 1172@2"},
      {"halftone on images", AddHalftoneItems, {{16002, "1"}, {16003, "1"}, {16202, "1"}}, "1222 1027- 1173@2"},
      {"other target means all", AddHalftoneItems, {{16002, "1"}, {16003, "5"}, {16202, "1"}}, "ALL 1025- 1171@2"},
      {"undercolour removal", AddUndercolorRemovalItems, {{16004, "1"}, {16005, "1"}, {16102, "1"}}, "1222 1179@3"},
      {"black generation", AddBlackGenerationItems, {{16006, "1"}, {16204, "1"}, {2001, "1"}},
       "1220 1221 OR 1029+ 1175@2"},
      {"transfer with both fixes", AddTransferFunctionItems, {{16000, "1"}, {16001, "1"}, {16200, "1"}, {16201, "1"}},
       "1222 1024- 1222 3185- 1222 1170@2"},
      {"transfer fixes disabled", AddTransferFunctionItems, {{16000, "1"}, {16200, "1"}, {2000, "1"}},
       "1220 1221 OR 1169@2"},
      {"phase", AddHalftonePhaseItems, {{16015, "1"}, {16210, "1"}}, "ALL 3189- 3162@2"},
      {"intents off", AddRenderingIntentItems, {{16010, "2"}}, ""},
      {"rendering intent removed", AddRenderingIntentItems, {{16014, "1"}, {16209, "1"}},
       "ALL 3190- ALL 1154@2"},
      {"text intent is", AddRenderingIntentItems, {{16008, "1"}, {16205, "1"}}, "3149 1018- ALL 1154@2"},
      {"image intent is not", AddRenderingIntentItems, {{16011, "1"}, {16012, "1"}, {16207, "1"}, {2001, "1"}},
       "KIND 1018+ ALL 1154@2"},
      {"text intent is not", AddRenderingIntentItems, {{16008, "1"}, {16009, "1"}, {16205, "1"}},
       "KIND 1018- ALL 1154@2"},
  });
}

TEST_F(ColorTable, IntentNamesAndModes) {
  // The check numbers the intents from 696: absolute, relative,
  // perceptual, saturation.
  const std::pair<const char*, int32_t> names[] = {{"0", 696}, {"1", 697}, {"2", 698},
                                                   {"3", 699}, {"9", 697}, {"", 696}};
  // An out-of-range value such as "9" counts as relative, but an empty one counts as absolute, the
  // same as "0".
  for (const auto& [value, code] : names) {
    XAVActionSequence sequence(0, 0, -1, -1);
    AddRenderingIntentItems(sequence, Profile(2, {{16008, "1"}, {16009, "1"}, {16010, value}, {16014, "1"}}));
    // No fix is enabled, so both checks follow a single selection: item 1 is for text, item 2 for
    // any object.
    ASSERT_EQ(Describe(sequence), "ALL 1154@2 1154@2");
    XAVPropertyDictionary text = Properties(sequence, 1);
    int32_t mode = 0, mask = 0, intent = 0;
    ASSERT_TRUE(text.GetInt(2, intent));
    EXPECT_EQ(intent, code) << value;
    ASSERT_TRUE(text.GetInt(1, mode));
    EXPECT_EQ(mode, 6969);  // "is not": a hit when the intent differs
    ASSERT_TRUE(text.GetInt(3, mask));
    EXPECT_EQ(mask, 0x4800);
    XAVPropertyDictionary any = Properties(sequence, 2);
    ASSERT_TRUE(any.GetInt(2, intent));
    // The second check expects relative whatever 16010 says, so this holds in every round of the
    // loop.
    EXPECT_EQ(intent, 697);
    ASSERT_TRUE(any.GetInt(1, mode));
    EXPECT_EQ(mode, 6972);
    ASSERT_TRUE(any.GetInt(3, mask));
    // This mask includes both bits of the text mask 0x4800, bits 11 and 14, along with the other
    // kinds of object.
    EXPECT_EQ(mask, 0x4FFC00);
  }
  // "is": a hit when the intent equals; the fix selects that intent and
  // gives the new one.
  XAVActionSequence sequence(0, 0, -1, -1);
  // Leaving out 16009 turns "is not" into "is". Each operation numbers the intents in its own way:
  // saturation, "3" in the settings, is 699 in the check but 669 in the selection, and the new
  // intent "2" is stored as 3 in the change.
  AddRenderingIntentItems(sequence, Profile(2, {{16008, "1"}, {16010, "3"}, {16205, "1"}, {16206, "2"}}));
  ASSERT_EQ(Describe(sequence), "3149 1018- ALL 1154@2");
  int32_t value = 0;
  ASSERT_TRUE(Properties(sequence, 0).GetInt(2, value));
  EXPECT_EQ(value, 669);  // the selection numbers saturation 669
  ASSERT_TRUE(Properties(sequence, 0).GetInt(1, value));
  EXPECT_EQ(value, 0x4800);
  ASSERT_TRUE(Properties(sequence, 1).GetInt(1, value));
  EXPECT_EQ(value, 3);  // the change to perceptual
  ASSERT_TRUE(Properties(sequence, 3).GetInt(1, value));
  EXPECT_EQ(value, 6970);
}

TEST_F(ColorTable, Transparency) {
  // Nothing is added without category 1014. When 17200 asks for removal, the spot colour,
  // overprint and blending space fixes are skipped, although their settings are on. "3143 2103
  // 2103 OR AND" joins the two overprint selections first and then narrows them to the objects
  // that 3143 selects. The checks do not exclude each other, so all four appear, each behind its
  // own selection.
  Run({
      {"category off", AddTransparencyFixes, {{17000, "1"}, {17200, "1"}}, ""},
      {"removal stops the other fixes", AddTransparencyFixes,
       {{1014, "1"}, {17000, "1"}, {17200, "1"}, {17001, "1"}, {17201, "1"}, {17003, "1"}, {17205, "1"}},
       "3143 3133-"},
      {"spot colours", AddTransparencyFixes, {{1014, "1"}, {17001, "1"}, {17201, "1"}, {17202, "1"}},
       "3143 2006 AND 3133- 1003-"},
      {"overprint", AddTransparencyFixes, {{1014, "1"}, {17002, "1"}, {17204, "1"}},
       "3143 2103 2103 OR AND 1003-"},
      {"blending space", AddTransparencyFixes, {{1014, "1"}, {17003, "1"}, {17205, "1"}}, "3148 3145-"},
      {"fixes disabled", AddTransparencyFixes, {{1014, "1"}, {17000, "1"}, {17200, "1"}, {2000, "1"}}, ""},
      {"all four checks", AddTransparencyChecks,
       {{1014, "1"}, {17000, "1"}, {17200, "1"}, {17001, "1"}, {17002, "1"}, {17003, "1"}, {17103, "1"}},
       "3143 3004@2 3143 2006 AND 3004@2 3143 2103 2103 OR AND 3004@2 3148 3144@3"},
  });
  // The values 0 to 2 map to 1 to 3, and anything outside that range, such as 7 or -1, falls back
  // to 3.
  for (const auto& [value, space] : std::vector<std::pair<const char*, int32_t>>{
           {"0", 1}, {"1", 2}, {"2", 3}, {"7", 3}, {"-1", 3}}) {
    XAVActionSequence sequence(0, 0, -1, -1);
    AddTransparencyFixes(sequence, Profile(2, {{1014, "1"}, {17003, "1"}, {17205, "1"}, {17206, value}}));
    int32_t read = 0;
    ASSERT_TRUE(Properties(sequence, 1).GetInt(1, read));
    EXPECT_EQ(read, space) << value;
  }
  // Overprint selections: fill on (tested), then stroke on (tested).
  XAVActionSequence sequence(0, 0, -1, -1);
  AddTransparencyChecks(sequence, Profile(2, {{1014, "1"}, {17002, "1"}}));
  int32_t flags = 0;
  // Fill uses the lower two bits, giving 3, and stroke the next two, giving 12. Item 0 is the
  // transparency selection, so the overprint selections are items 1 and 2.
  ASSERT_TRUE(Properties(sequence, 1).GetInt(1, flags));
  EXPECT_EQ(flags, 3);
  ASSERT_TRUE(Properties(sequence, 2).GetInt(1, flags));
  EXPECT_EQ(flags, 12);
}

TEST_F(ColorTable, TargetProfilesTravelThroughATemporaryFile) {
  const EngineRun engine;
  ASSERT_TRUE(engine.Started());
  JobProfile& profile = Profile(2, {{13000, "1"}, {13001, "1"}, {13200, "1"}, {13002, "1"}, {13201, "1"}});
  profile.SetFileValue(9303, IccFile("srgb.icc"));
  profile.SetFileValue(9307, IccFile("lab.icc"));
  // Without a stored profile the builder would add the scope alone, as TaggingWithoutProfiles
  // shows, so a file that was not read is caught here.
  ASSERT_FALSE(profile.GetValue(9303).IsEmpty());
  XAVActionSequence fixes(0, 0, -1, -1);
  AddICCTaggingFixes(fixes, profile);
  ASSERT_EQ(Describe(fixes), "1220 1221 OR 2066- 2066- 1222 2066- 2066-");
  // Each fix took the colour of its profile while the temporary file was
  // there, with the colour space index of its key.
  const std::pair<int32_t, std::pair<int32_t, const char*>> tagged[] = {
      {3, {1, "srgb.icc"}}, {4, {5, "lab.icc"}}, {6, {1, "srgb.icc"}}, {7, {5, "lab.icc"}}};
  for (const auto& [item, expected] : tagged) {
    // Casting to a reference throws when the item has another type, which GoogleTest reports as a
    // failure of this test.
    const auto& fix = dynamic_cast<const XAVTagObjectICCProfile&>(*fixes.At(item));
    EXPECT_EQ(fix.GetFamily(), expected.first) << item;
    EXPECT_TRUE(IsOfProfile(fix.GetProfileColor(), expected.second)) << item;
  }
  // A counter-check that the comparison can tell the two profiles apart.
  EXPECT_FALSE(IsOfProfile(dynamic_cast<const XAVTagObjectICCProfile&>(*fixes.At(3)).GetProfileColor(), "lab.icc"));
  EXPECT_FALSE(std::filesystem::exists(TempFolder() / "CrProfile_XXX.icm"));

  XAVActionSequence checks(0, 0, -1, -1);
  AddICCTaggingChecks(checks, profile);
  ASSERT_EQ(Describe(checks), "1220 1221 OR 3171@2 3171@2 1222 3171@2");
  for (const auto& [item, expected] : tagged) {
    // The list is in ascending order, so this stops before the image entries. The check sequence
    // has only one image check, item 6, and it is not tied to a profile.
    if (item > 4) break;
    const auto& check = dynamic_cast<const XAVCheckICCTagging&>(*checks.At(item));
    EXPECT_EQ(check.GetTaggingMode(), 1) << item;
    EXPECT_EQ(check.GetColorSpaceKind(), expected.first) << item;
    EXPECT_TRUE(IsOfProfile(check.GetProfileColor(), expected.second)) << item;
  }
  // Images without the target requirement: one check for any tag.
  int32_t mode = -1;
  ASSERT_TRUE(Properties(checks, 6).GetInt(1, mode));
  EXPECT_EQ(mode, 0);
  EXPECT_FALSE(std::filesystem::exists(TempFolder() / "CrProfile_XXX.icm"));
}

TEST_F(ColorTable, TaggingWithoutProfiles) {
  Run({
      {"target requirement, no profile: only the scope", AddICCTaggingChecks, {{13000, "1"}, {13001, "1"}},
       "1220 1221 OR"},
      {"tagged objects", AddICCTaggingChecks, {{13004, "1"}, {13005, "1"}, {13103, "1"}},
       "1220 1221 OR 3171@2 1222 3171@3"},
      {"tags removed", AddICCTaggingFixes, {{13004, "1"}, {13202, "1"}, {13005, "1"}, {13203, "1"}},
       "1220 1221 OR 2074- 1222 2074-"},
      {"default spaces removed", AddICCTaggingFixes, {{35001, "1"}, {35003, "1"}}, "3201 3200-"},
      {"fixes disabled", AddICCTaggingFixes, {{35001, "1"}, {35003, "1"}, {2000, "1"}}, ""},
  });
}

TEST_F(ColorTable, DefaultColorSpaceCheckTakesTheHigherSeverity) {
  // Each category has its own problem and severity settings, yet at most one check results. With
  // 11103 at "0" the process side asks for severity 2, with 35002 at "1" the other side asks for
  // 3, and the check gets 3. The value "4" in 35002 means that nothing is reported.
  Run({
      {"both categories off", AddDefaultColorSpaceCheck, {{11003, "1"}, {35001, "1"}}, ""},
      {"process only", AddDefaultColorSpaceCheck, {{1008, "1"}, {11003, "1"}, {11103, "0"}}, "ALL 3202@2"},
      {"higher of both", AddDefaultColorSpaceCheck,
       {{1008, "1"}, {11003, "1"}, {11103, "0"}, {1010, "1"}, {35001, "1"}, {35002, "1"}}, "ALL 3202@3"},
      {"report key off", AddDefaultColorSpaceCheck, {{1010, "1"}, {35001, "1"}, {35002, "4"}}, ""},
  });
}

TEST_F(ColorTable, SpotColours) {
  // Setting 12001 swaps ALL for the region selection 2004, whereas 12003 uses the region without
  // being asked. The two remapped names share one selection but get an item each.
  Run({
      {"fixes disabled", AddSpotColorFixes, {{12000, "1"}, {12200, "1"}, {2000, "1"}}, ""},
      {"spot to CMYK everywhere", AddSpotColorFixes, {{12000, "1"}, {12200, "1"}}, "ALL 2069-"},
      {"spot to CMYK in a box", AddSpotColorFixes, {{12000, "1"}, {12200, "1"}, {12001, "1"}, {12002, "3"}},
       "2004 2069-"},
      {"all spots", AddSpotColorFixes, {{12003, "1"}, {12201, "1"}}, "2004 3191-"},
      {"suffix and alternate", AddSpotColorFixes, {{12005, "1"}, {12202, "1"}, {12017, "1"}, {12203, "1"}},
       "ALL 3184- ALL 3186-"},
      {"remap scope even without a remap", AddSpotRemapFixes, {}, "ALL"},
      {"remap two names", AddSpotRemapFixes, {{15000, "1"}, {15200, "1"}, {15006, "1"}, {15224, "1"}},
       "ALL 3191- 3191-"},
      {"remap checks", AddSpotRemapChecks, {{15002, "1"}, {15101, "1"}}, "ALL 3156@3"},
  });
  XAVActionSequence sequence(0, 0, -1, -1);
  AddSpotColorFixes(sequence, Profile(2, {{12000, "1"}, {12200, "1"}, {12001, "1"}, {12002, "3"}}));
  XAVPropertyDictionary rule = Properties(sequence, 1);
  int32_t value = 0;
  ASSERT_TRUE(Properties(sequence, 0).GetInt(4, value));
  EXPECT_EQ(value, 5);  // BleedBox
  const std::pair<int32_t, int32_t> fields[] = {{1, 1}, {10, 1000}, {11, 8}, {12, 2002}, {13, 3}};
  for (const auto& [key, expected] : fields) {
    ASSERT_TRUE(rule.GetInt(key, value)) << key;
    EXPECT_EQ(value, expected) << key;
  }
}

TEST_F(ColorTable, SpotRemapModes) {
  const struct {
    const char* radio;
    const char* asSpot;
    int32_t mode;
  } cases[] = {{"0", "0", 1}, {"2", "1", 1}, {"1", "0", 2}, {"1", "1", 3}};
  // The as-spot flag matters only when the radio value is "1", where it turns mode 2 into 3. With
  // "2" the flag is on as well, and the mode is still 1.
  for (const auto& c : cases) {
    XAVActionSequence sequence(0, 0, -1, -1);
    AddSpotRemapFixes(sequence, Profile(2, {{15004, "1"}, {15005, "Gold"}, {15216, "1"}, {15217, c.radio},
                                            {15218, "0.1"}, {15221, "0.4"}, {15222, c.asSpot}, {15223, "Metal"}}));
    ASSERT_EQ(Describe(sequence), "ALL 3191-");
    XAVPropertyDictionary dict = Properties(sequence, 1);
    int32_t mode = 0;
    double cyan = 0, black = 0;
    ASSERT_TRUE(dict.GetInt(1, mode));
    EXPECT_EQ(mode, c.mode) << c.radio << c.asSpot;
    // Both names and the ink values are stored in every mode, including those that may not need
    // them.
    EXPECT_EQ(Bytes(dict, 0), "Gold");
    EXPECT_EQ(Bytes(dict, 2), "Metal");
    ASSERT_TRUE(dict.GetReal(3, cyan));
    ASSERT_TRUE(dict.GetReal(6, black));
    EXPECT_NEAR(cyan, 0.1, 1e-4);
    EXPECT_NEAR(black, 0.4, 1e-4);
  }
}

TEST_F(ColorTable, ColourRemapping) {
  Run({
      {"problem off", AddColorRemapFix, {{14200, "1"}}, ""},
      {"everything but images", AddColorRemapFix, {{14000, "1"}, {14200, "1"}}, "1222 NOT 3192-"},
      {"images too", AddColorRemapCheck, {{14000, "1"}, {14037, "1"}, {14100, "1"}}, "ALL 3193@3"},
      {"N-channel", AddNChannelCheck, {{34002, "1"}}, "ALL 2078@2"},
      {"N-channel fix", AddNChannelFix, {{34002, "1"}, {34200, "1"}}, "ALL 3303-"},
      {"N-channel fix disabled", AddNChannelFix, {{34002, "1"}, {34200, "1"}, {2000, "1"}}, ""},
  });
  // No colour enabled and images off: the fix leaves images alone (-1), the
  // check takes the stored index.
  auto imageIndex = [&](Builder builder, std::vector<std::pair<int32_t, std::string>> settings) {
    // The image index is read from the last item because the number of items before it varies:
    // leaving images out takes a selection and a NOT, while including them takes ALL alone. The
    // start value 99 is none of the expected results.
    XAVActionSequence sequence(0, 0, -1, -1);
    builder(sequence, Profile(2, settings));
    int32_t index = 99;
    EXPECT_TRUE(Properties(sequence, sequence.Count() - 1).GetInt(2, index));
    return index;
  };
  EXPECT_EQ(imageIndex(AddColorRemapFix, {{14000, "1"}, {14200, "1"}, {14038, "3"}}), -1);
  EXPECT_EQ(imageIndex(AddColorRemapCheck, {{14000, "1"}, {14038, "3"}}), 3);
  // One enabled colour, 14009, is enough for the fix to take the stored index as well.
  EXPECT_EQ(imageIndex(AddColorRemapFix, {{14000, "1"}, {14200, "1"}, {14038, "3"}, {14009, "1"}}), 3);

  // Enabled colours in order 1 to 5, with their values.
  XAVActionSequence sequence(0, 0, -1, -1);
  AddColorRemapCheck(sequence, Profile(2, {{14000, "1"}, {14001, "1"}, {14009, "1"}, {14010, "0.2"}, {14013, "1"},
                                           {14014, "1"}, {14015, "Brand"}, {14030, "1"}, {14034, "0.7"}}));
  // Items 0 and 1 are the image selection and its NOT. The enabled colours are stored one after
  // the other without gaps for disabled ones, so the colour switched on by 14030 takes the second
  // place and its value from 14034 lands at key 23.
  XAVPropertyDictionary set = Properties(sequence, 2);
  int32_t count = 0;
  bool flag = false;
  double value = 0;
  ASSERT_TRUE(set.GetInt(3, count));
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(set.GetBool(1, flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(set.GetReal(10, value));
  EXPECT_NEAR(value, 0.2, 1e-4);
  ASSERT_TRUE(set.GetBool(14, flag));
  EXPECT_TRUE(flag);
  EXPECT_EQ(Bytes(set, 15), "Brand");
  ASSERT_TRUE(set.GetReal(23, value));
  EXPECT_NEAR(value, 0.7, 1e-4);
}

}  // namespace
