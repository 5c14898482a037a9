// Settings of the current numbering for image compression, annotations,
// metadata, PDF/X and the later categories in, items out.
#include <filesystem>

#include "operations/checks/XAVCheckPDFXOutputIntent.h"
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"
#include "operations/fixes/XAVChangePDFXOutputIntent.h"
#include "operations/selections/XAVSelectPDFXOutputIntent.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "report/ProfileOperationItems.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

// Builders turn document-level settings into sequences here, and the tests compare the item list
// first and then read properties by item and key. The small readers keep those comparisons to one
// line and report a missing property with its item and key. Expected lists put operators after
// their operands, so "2004 2062 AND" means the annotations of certain kinds within a region.
class DocumentTable : public ConversionTest {
 protected:
  int32_t IntAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    // An expectation is used because an assertion cannot leave a function that returns a value.
    // The odd start value makes the caller's comparison fail too.
    int32_t value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetInt(key, value)) << item << " " << key;
    return value;
  }
  bool BoolAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    bool value = false;
    // A missing property is a failure in itself, so EXPECT_FALSE around this call cannot pass just
    // because the key is absent.
    EXPECT_TRUE(Properties(sequence, item).GetBool(key, value)) << item << " " << key;
    return value;
  }
  std::string TextAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    GText text;
    if (!Properties(sequence, item).GetText(key, text)) return "<none>";
    return Utf8(text);
  }
  // The output condition of a PDF/X selection, check or fix.
  static const XAVSelectPDFXOutputIntent& ConditionAt(const XAVActionSequence& sequence, int32_t item) {
    // The check and the fix each hold their condition as the settings of a selection, so all three
    // kinds of item can be read through one type. Any other type makes the last cast throw.
    const XAVOperation* op = sequence.At(item);
    if (auto* selection = dynamic_cast<const XAVSelectPDFXOutputIntent*>(op)) return *selection;
    if (auto* check = dynamic_cast<const XAVCheckPDFXOutputIntent*>(op)) return check->Settings();
    return dynamic_cast<const XAVChangePDFXOutputIntent&>(*op).Settings();
  }
  static std::string Identifier(const XAVActionSequence& sequence, int32_t item) {
    GText text;
    ConditionAt(sequence, item).GetConditionIdentifier(text);
    return Utf8(text);
  }
  static std::string Registry(const XAVActionSequence& sequence, int32_t item) {
    GText text;
    ConditionAt(sequence, item).GetConditionRegistry(text);
    return Utf8(text);
  }
  static std::string ColorSpace(const XAVActionSequence& sequence, int32_t item) {
    GText text;
    ConditionAt(sequence, item).GetConditionColorSpace(text);
    return Utf8(text);
  }
  // Whether the colour is ICC-based on the profile of one of the system's
  // files (copied into the test's folder).
  bool IsOfProfile(const XAColor& color, const std::string& file) {
    XAColor expected(-1.0);
    LoadICCColorFromFile(std::filesystem::exists(root.Path() / file) ? FileAt(file) : IccFile(file), expected);
    EXPECT_TRUE(expected.IsValid()) << file;
    // Invalid colours never match, so a false result can also mean that no profile was stored.
    if (!color.IsValid() || !expected.IsValid()) return false;
    GICCProfile used, wanted;
    color.GetICCProfile(used);
    expected.GetICCProfile(wanted);
    return SameICCProfile(used, wanted);
  }
};

TEST_F(DocumentTable, LossyCompression) {
  // The limit in 26014 has no effect until 26013 turns the check on.
  Run({{"off", AddLossyCompressionCheck, {{26014, "50"}}, ""}});
  XAVActionSequence sequence(0, 0, -1, -1);
  AddLossyCompressionCheck(sequence, Profile(2, {{26013, "1"}, {26014, "37.5"}, {26102, "1"}}));
  ASSERT_EQ(Describe(sequence), "ALL 3147@3");
  EXPECT_EQ(IntAt(sequence, 1, 1), 8);
  EXPECT_EQ(IntAt(sequence, 1, 2), 2);
  double limit = 0;
  ASSERT_TRUE(Properties(sequence, 1).GetReal(3, limit));
  // The fraction survives, so the limit is not cut down to a whole number.
  EXPECT_NEAR(limit, 37.5, 1e-4);
}

TEST_F(DocumentTable, AnnotationChecks) {
  // A type such as 28000 needs at least one kind before it adds anything. The two types share one
  // check as long as their severities agree; raising only 28101 splits them, each part with its
  // own selection.
  Run({
      {"type 1 without kinds", AddAnnotationChecks, {{28000, "1"}}, ""},
      {"equal severities join", AddAnnotationChecks, {{28000, "1"}, {28001, "1"}, {28007, "1"}, {28008, "1"}},
       "ALL 2022@2"},
      {"different severities part", AddAnnotationChecks,
       {{28000, "1"}, {28001, "1"}, {28007, "1"}, {28008, "1"}, {28101, "1"}}, "ALL 2022@2 ALL 2022@3"},
      {"restricted", AddAnnotationChecks, {{28000, "1"}, {28002, "1"}, {28004, "1"}}, "2004 2022@2"},
      {"print setting", AddAnnotationChecks, {{28013, "1"}, {28014, "1"}}, "3179 3180@2"},
      {"external links", AddAnnotationChecks, {{28015, "1"}, {28103, "1"}}, "ALL 3182@3"},
  });
  XAVActionSequence joined(0, 0, -1, -1);
  AddAnnotationChecks(joined, Profile(2, {{28000, "1"}, {28001, "1"}, {28003, "1"}, {28007, "1"}, {28008, "1"},
                                          {28012, "1"}, {34010, "1"}, {28100, "1"}, {28101, "1"}}));
  ASSERT_EQ(Describe(joined), "ALL 2022@3");
  // Both severities are raised, so they are equal again and one mask carries the kinds of both
  // types.
  EXPECT_EQ(IntAt(joined, 1, 1), 0x1 | 0x2 | 0x100000C | 0x40000000 | 0x800000);

  XAVActionSequence parted(0, 0, -1, -1);
  AddAnnotationChecks(parted, Profile(2, {{28000, "1"}, {28002, "1"}, {28007, "1"}, {28009, "1"}, {28010, "1"},
                                          {28011, "1"}, {34011, "1"}, {28101, "1"}}));
  ASSERT_EQ(Describe(parted), "ALL 2022@2 ALL 2022@3");
  // The two masks have no bit in common: 0x395FF0 leaves bits 13, 15, 17 and 22 clear, exactly
  // those that the second check covers. No kind is reported twice.
  EXPECT_EQ(IntAt(parted, 1, 1), 0x395FF0);
  EXPECT_EQ(IntAt(parted, 3, 1), 0x8000 | 0x20000 | 0x2000 | 0x400000);

  XAVActionSequence region(0, 0, -1, -1);
  AddAnnotationChecks(region, Profile(2, {{28000, "1"}, {28001, "1"}, {28004, "1"}, {28005, "1"}, {28006, "4"}}));
  ASSERT_EQ(Describe(region), "2004 2022@2");
  // The box is renumbered on the way: "4" is stored as 3, and in AnnotationFixes "3" is stored as
  // 5.
  EXPECT_EQ(IntAt(region, 0, 4), 3);       // ArtBox
  EXPECT_FALSE(BoolAt(region, 0, 2));      // outside
  EXPECT_TRUE(BoolAt(region, 0, 5));       // annotations
}

TEST_F(DocumentTable, AnnotationFixes) {
  // Removing both types takes one selection and one fix. Setting 28004 adds the region, and 28005
  // decides the direction of a move: with it annotations outside are moved in by 3176, without it
  // those inside are moved out by 3177. A move without a region has no target, so nothing is
  // added. For the print flag, removal by 28203 wins over the change by 28204.
  Run({
      {"fixes disabled", AddAnnotationFixes, {{28000, "1"}, {28001, "1"}, {28200, "1"}, {2000, "1"}}, ""},
      {"both kinds removed at once", AddAnnotationFixes,
       {{28000, "1"}, {28001, "1"}, {28200, "1"}, {28007, "1"}, {28009, "1"}, {28202, "1"}}, "2062 1021-"},
      {"restricted removal", AddAnnotationFixes, {{28000, "1"}, {28003, "1"}, {28004, "1"}, {28200, "1"}},
       "2004 2062 AND 1021-"},
      {"outside moved in", AddAnnotationFixes,
       {{28000, "1"}, {28003, "1"}, {28004, "1"}, {28005, "1"}, {28201, "1"}, {2001, "1"}}, "2004 2062 AND 3176+"},
      {"inside moved out", AddAnnotationFixes, {{28000, "1"}, {28003, "1"}, {28004, "1"}, {28201, "1"}},
       "2004 2062 AND 3177-"},
      {"moving needs the restriction", AddAnnotationFixes, {{28000, "1"}, {28003, "1"}, {28201, "1"}}, ""},
      {"print flag removal", AddAnnotationFixes, {{28013, "1"}, {28203, "1"}, {28204, "1"}}, "3179 1021-"},
      {"print flag change", AddAnnotationFixes, {{28013, "1"}, {28204, "1"}}, "3179 3181-"},
      {"external links", AddAnnotationFixes, {{28015, "1"}, {28205, "1"}}, "2081 1021-"},
  });
  XAVActionSequence sequence(0, 0, -1, -1);
  AddAnnotationFixes(sequence, Profile(2, {{28013, "1"}, {28014, "1"}, {28204, "1"}}));
  // The selection and the change hold opposite values, since the fix has to pick the annotations
  // that lack the flag it sets.
  EXPECT_FALSE(BoolAt(sequence, 0, 1));  // annotations without the print flag
  EXPECT_TRUE(BoolAt(sequence, 1, 1));   // get it
  XAVActionSequence moved(0, 0, -1, -1);
  AddAnnotationFixes(moved, Profile(2, {{28000, "1"}, {28003, "1"}, {28004, "1"}, {28005, "1"}, {28006, "3"},
                                         {28201, "1"}}));
  EXPECT_EQ(IntAt(moved, 0, 4), 5);
  // The move takes the same box as the selection in item 0. If they differed, annotations would be
  // chosen by one box and placed by another.
  EXPECT_EQ(IntAt(moved, 3, 1), 5);
  EXPECT_EQ(IntAt(moved, 1, 1), 0x2);
}

TEST_F(DocumentTable, Metadata) {
  // Seven fixes are enabled but only six items follow ALL, because some of them share an item. The
  // checks do not merge: eight problems give eight checks, and 29104 and 31104 each raise just
  // their own to severity 3.
  Run({
      {"category off", AddMetadataFixes, {{29002, "1"}, {29202, "1"}}, ""},
      {"bookmarks only", AddMetadataFixes, {{1026, "1"}, {29002, "1"}, {29202, "1"}}, "ALL 2050-"},
      {"every fix", AddMetadataFixes,
       {{1026, "1"}, {29000, "1"}, {29200, "1"}, {29001, "1"}, {29201, "1"}, {29003, "1"}, {29203, "1"},
        {29004, "1"}, {29204, "1"}, {29005, "1"}, {29205, "1"}, {31012, "1"}, {31207, "1"}, {31017, "1"},
        {31210, "1"}, {2001, "1"}},
       "ALL 3163+ 2050+ 3187+ 3160+ 3204+ 3212+"},
      {"every check", AddMetadataChecks,
       {{1026, "1"}, {29000, "1"}, {29001, "1"}, {29002, "1"}, {29003, "1"}, {29004, "1"}, {29005, "1"},
        {31012, "1"}, {31017, "1"}, {29104, "1"}, {31104, "1"}},
       "ALL 3150@2 3151@2 3152@2 3153@2 3154@3 3155@2 3203@2 3211@3"},
      {"checks, category off", AddMetadataChecks, {{29000, "1"}}, ""},
  });
  XAVActionSequence sequence(0, 0, -1, -1);
  AddMetadataFixes(sequence, Profile(2, {{1026, "1"}, {29002, "1"}, {29202, "1"}}));
  // Bookmarks are a single bit in the removal mask.
  EXPECT_EQ(IntAt(sequence, 1, 0), 0x20);
}

TEST_F(DocumentTable, PDFXGeneral) {
  // The PostScript fix comes before the general ALL, with its own selection. For annotations,
  // 31211 enables the fix and 31212 changes it from removal to moving, but neither works without
  // the problem 31018.
  Run({
      {"select all always", AddPDFXGeneralItems, {}, "ALL"},
      {"inline PostScript", AddPDFXGeneralItems, {{31000, "1"}, {30200, "1"}, {30100, "1"}},
       "1225 1021- ALL 1189@3 ALL"},
      {"trap nets", AddPDFXGeneralItems, {{31002, "1"}}, "ALL 3170@2"},
      {"version key", AddPDFXGeneralItems, {{31003, "1"}, {30205, "1"}, {30004, "1"}}, "ALL 3168- 3167@2"},
      {"pages, objects, annotations", AddPDFXGeneralItems, {{31013, "1"}, {31014, "1"}, {31018, "1"}},
       "ALL ALL 3205@2 ALL 3208@2 2062 3210@2"},
      {"annotation fix removes", AddPDFXAnnotationFix, {{31018, "1"}, {31211, "1"}}, "2004 2062 AND 1021-"},
      {"annotation fix moves", AddPDFXAnnotationFix, {{31018, "1"}, {31211, "1"}, {31212, "1"}},
       "2004 2062 AND 3177-"},
      {"annotation fix needs the problem", AddPDFXAnnotationFix, {{31211, "1"}}, ""},
  });
  XAVActionSequence sequence(0, 0, -1, -1);
  AddPDFXAnnotationFix(sequence, Profile(2, {{31018, "1"}, {31211, "1"}, {31212, "1"}}));
  EXPECT_EQ(IntAt(sequence, 0, 4), 7);  // the printing area
  EXPECT_TRUE(BoolAt(sequence, 0, 5));
  // Bit 15, 0x8000, is left out of this mask, although it is among the kinds that the annotation
  // checks can cover.
  EXPECT_EQ(IntAt(sequence, 1, 1), 0x4FFF7FFF);
  EXPECT_TRUE(BoolAt(sequence, 3, 3));  // moved out of the printing area
  EXPECT_TRUE(BoolAt(sequence, 3, 2));  // annotations move
  XAVActionSequence versions(0, 0, -1, -1);
  AddPDFXGeneralItems(versions, Profile(2, {{31003, "1"}, {31002, "1"}, {31004, "2"}}));
  // The order of the items is set by the builder, not by the settings: 31003 is given first, yet
  // its check comes last.
  ASSERT_EQ(Describe(versions), "ALL 3170@2 3167@2");
  EXPECT_FALSE(BoolAt(versions, 1, 1));
  EXPECT_EQ(IntAt(versions, 2, 1), 0);  // PDF/X-1a
  XAVActionSequence x3(0, 0, -1, -1);
  AddPDFXGeneralItems(x3, Profile(2, {{31003, "1"}, {30205, "1"}, {30004, "1"}}));
  ASSERT_EQ(Describe(x3), "ALL 3168- 3167@2");
  // The fix and the check hold the same version, so the fix writes what the check then asks for.
  EXPECT_EQ(IntAt(x3, 1, 1), 1);
  EXPECT_EQ(IntAt(x3, 2, 1), 1);
}

TEST_F(DocumentTable, PDFXOutputConditions) {
  // The first three texts describe the condition to test for, the last three the one the fix may
  // write. The helper below adds all six to each profile, so the other settings alone decide which
  // set is used.
  const std::vector<std::pair<int32_t, std::string>> texts = {
      {35004, "CGATS TR 001"}, {35005, "http://www.color.org"}, {35006, "CMYK"},
      {35007, "FOGRA39"},      {35008, "http://www.fogra.org"}, {35009, "CMYK"}};
  auto with = [&](std::vector<std::pair<int32_t, std::string>> settings) {
    settings.insert(settings.end(), texts.begin(), texts.end());
    return settings;
  };
  // The fix takes the fix texts when it writes a standard the test does not
  // ask for.
  XAVActionSequence fixOnly(0, 0, -1, -1);
  AddPDFXColorItems(fixOnly, Profile(2, with({{31001, "1"}, {31202, "1"}})));
  ASSERT_EQ(Describe(fixOnly), "3175 3173- 3174@2");
  EXPECT_EQ(Identifier(fixOnly, 0), "");
  EXPECT_EQ(Identifier(fixOnly, 1), "FOGRA39");
  EXPECT_EQ(Registry(fixOnly, 1), "http://www.fogra.org");
  EXPECT_TRUE(ConditionAt(fixOnly, 1).IsPDFX1a());
  EXPECT_TRUE(ConditionAt(fixOnly, 1).UsesCharacterization());  // writes the standard
  EXPECT_FALSE(ConditionAt(fixOnly, 1).UsesProfile());
  EXPECT_FALSE(ConditionAt(fixOnly, 2).UsesCharacterization());
  EXPECT_EQ(Identifier(fixOnly, 2), "");

  // With the standard tested the fix keeps the tested texts.
  XAVActionSequence tested(0, 0, -1, -1);
  // Setting 31008 asks for the standard to be tested, so the fix now writes CGATS TR 001 and the
  // FOGRA39 texts go unused. The check would otherwise reject what the fix has just written.
  AddPDFXColorItems(tested, Profile(2, with({{31001, "1"}, {31202, "1"}, {31008, "1"}, {31005, "1"}, {30101, "1"}})));
  ASSERT_EQ(Describe(tested), "3175 3173- 3174@3");
  EXPECT_EQ(Identifier(tested, 0), "CGATS TR 001");
  EXPECT_EQ(Identifier(tested, 1), "CGATS TR 001");
  EXPECT_EQ(ColorSpace(tested, 2), "CMYK");
  EXPECT_FALSE(ConditionAt(tested, 2).IsPDFX1a());  // PDF/X-3
  EXPECT_TRUE(ConditionAt(tested, 2).UsesCharacterization());

  // A named characterisation (kind not 0) keeps the texts empty.
  XAVActionSequence named(0, 0, -1, -1);
  AddPDFXColorItems(named, Profile(2, with({{31001, "1"}, {31008, "1"}, {31009, "1"}})));
  ASSERT_EQ(Describe(named), "3175 3174@2");
  // No fix is enabled here, so item 1 is the check.
  EXPECT_EQ(Identifier(named, 1), "");
}

TEST_F(DocumentTable, PDFXProfilesTravelThroughATemporaryFile) {
  const EngineRun engine;
  ASSERT_TRUE(engine.Started());
  // Setting 31006 tests the output profile and 31200 writes it, so the selection, fix and check
  // all carry it. The default colour spaces add the last three items.
  JobProfile& profile = Profile(2, {{31001, "1"}, {31006, "1"}, {31011, "1"}, {31203, "1"}, {31200, "1"}});
  profile.SetFileValue(31201, IccFile("ps_cmyk.icc"));
  profile.SetFileValue(31205, IccFile("srgb.icc"));
  XAVActionSequence sequence(0, 0, -1, -1);
  AddPDFXColorItems(sequence, profile);
  ASSERT_EQ(Describe(sequence), "3175 3173- 3174@2 3201 3200- 3202@2");
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(IsOfProfile(ConditionAt(sequence, i).GetProfileColor(), "ps_cmyk.icc")) << i;
    EXPECT_TRUE(ConditionAt(sequence, i).UsesProfile()) << i;  // the ICC profile is tested
  }
  EXPECT_TRUE(BoolAt(sequence, 3, 1));
  const auto& defaults = dynamic_cast<const XAVChangeDefaultColorSpaces&>(*sequence.At(4));
  // Only an RGB profile is stored, so the gray and CMYK places stay null.
  EXPECT_EQ(defaults.GetGray(), nullptr);
  ASSERT_NE(defaults.GetRGB(), nullptr);
  EXPECT_TRUE(IsOfProfile(*defaults.GetRGB(), "srgb.icc"));
  EXPECT_FALSE(IsOfProfile(*defaults.GetRGB(), "ps_cmyk.icc"));
  EXPECT_EQ(defaults.GetCMYK(), nullptr);
  EXPECT_FALSE(defaults.IsOnlyIfAbsent());  // the spaces are replaced
  EXPECT_TRUE(BoolAt(sequence, 5, 1));
  GText temp;
  GetFolder(-2).GetNativePath(temp);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Utf8(temp)) / "pdfxProfile_XXX.icm"));

  // Without the ICC test the profile goes to the fix alone.
  JobProfile& fixOnly = Profile(2, {{31001, "1"}, {31200, "1"}});
  fixOnly.SetFileValue(31201, IccFile("ps_gray.icc"));
  XAVActionSequence second(0, 0, -1, -1);
  AddPDFXColorItems(second, fixOnly);
  ASSERT_EQ(Describe(second), "3175 3173- 3174@2");
  // The selection has no profile because nothing tests for one.
  EXPECT_FALSE(ConditionAt(second, 0).GetProfileColor().IsValid());
  EXPECT_TRUE(IsOfProfile(ConditionAt(second, 1).GetProfileColor(), "ps_gray.icc"));
  EXPECT_TRUE(ConditionAt(second, 1).UsesProfile());
}

TEST_F(DocumentTable, LaterCategories) {
  // Setting 2000 removes the compression fix and keeps its check. The page scaling fixes stand
  // without a selection, and 34202 switches from 3309 to 3307.
  Run({
      {"document compression", AddDocumentCompressionItems, {{33002, "1"}, {33103, "1"}}, "ALL 3243- 3242@2"},
      {"document compression, fixes disabled", AddDocumentCompressionItems,
       {{33002, "1"}, {33103, "1"}, {2000, "1"}}, "ALL 3242@2"},
      {"layers", AddLayersCheck, {{33003, "1"}, {33102, "1"}}, "ALL 3244@3"},
      {"scaling check", AddPageScalingCheck, {{34003, "1"}}, "ALL 3306@2"},
      {"scaling removed and scaled", AddPageScalingFix, {{34003, "1"}, {34201, "1"}}, "3309-"},
      {"scaling removed", AddPageScalingFix, {{34003, "1"}, {34201, "1"}, {34202, "1"}, {2001, "1"}}, "3307+"},
      {"scaling fix needs the problem", AddPageScalingFix, {{34201, "1"}}, ""},
  });
}

}  // namespace
