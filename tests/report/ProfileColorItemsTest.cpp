// The process and screen colour items: remappings with their rules, and the
// colour type checks.
#include "color/XAColorSystem.h"
#include "foundation/system/GFoundation.h"
#include "operations/checks/XAVCheckNumberOfSeparations.h"
#include "operations/fixes/XAVColorManagement.h"
#include "operations/fixes/XAVRemapColor.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

using Settings = std::vector<std::pair<int32_t, std::string>>;

// Each test hands settings to one builder and looks at the resulting sequence. Run compares the
// item list as text, where a check ends in @ and its severity, and a fix in - or, with setting
// 2001 on, in +. Convert keeps the sequence so that single items can be opened.
class ColorItems : public ConversionTest {
 protected:
  // The rules' colours are made in the colour system.
  void SetUp() override {
    // The order matters in both directions: TearDown stops these in reverse. GoogleTest calls
    // TearDown even when an assertion here fails.
    ConversionTest::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
    ASSERT_TRUE(XAColorSystemStart());
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    // The sequences own the rules and their colours, so they have to go while the colour system
    // still runs.
    sequences_.clear();
    StopEngine();
    XAColorSystemStop();
    GSystemServicesStop();
    ConversionTest::TearDown();
  }
  XAVActionSequence& Convert(void (*builder)(XAVActionSequence&, const JobProfile&), const Settings& settings) {
    // Each sequence has its own heap object, so a reference returned earlier stays valid when a
    // later call makes the vector grow.
    sequences_.push_back(std::make_unique<XAVActionSequence>(0, 0, -1, -1));
    builder(*sequences_.back(), Profile(2, settings));
    return *sequences_.back();
  }
  // The rules of a remapping: from kind or space, "->", to kind or space.
  static std::string Rules(const XAVActionSequence& sequence, int32_t item) {
    auto* remap = dynamic_cast<const XAVRemapColor*>(sequence.At(item));
    if (!remap) return "<no remap>";
    std::string out;
    for (int32_t i = 0; i < remap->CountRules(); ++i) {
      const XARemapRule& r = remap->GetRule(i);
      if (!out.empty()) out += "; ";
      // Any special source but gray prints as black. A target that is neither keep nor colour
      // prints as its space number, so a rule from space 2 to space 3 reads 2>3.
      out += r.fromKind == XARemapRule::kFromSpace     ? std::to_string(r.fromSpace)
             : r.fromKind == XARemapRule::kFromSpecial ? (r.special == XARemapRule::kSpecialGray ? "gray" : "black")
                                                       : "other";
      out += ">";
      out += r.toKind == XARemapRule::kToKeep ? "keep" : r.toKind == XARemapRule::kToColor ? "colour"
                                                                                           : std::to_string(r.toSpace);
    }
    return out;
  }
  std::vector<std::unique_ptr<XAVActionSequence>> sequences_;
};

TEST_F(ColorItems, ProcessFixes) {
  // Two problems, each with its fix, become two rules of a single item, closed by a rule that
  // keeps all other colours.
  XAVActionSequence& rgbLab = Convert(AddProcessColorFixes, {{11000, "1"}, {11200, "1"}, {11002, "1"},
                                                             {11202, "1"}, {2001, "1"}});
  ASSERT_EQ(Describe(rgbLab), "ALL 2069+");
  EXPECT_EQ(Rules(rgbLab, 1), "2>3; 6>3; other>keep");

  XAVActionSequence& gray = Convert(AddProcessColorFixes, {{11010, "1"}, {11204, "1"}, {11003, "1"}, {11203, "1"}});
  // Selections and remappings alternate, which puts the remappings at items 1, 3 and 5.
  ASSERT_EQ(Describe(gray), "ALL 2069- ALL 2069- ALL 2069-");
  // The second keep rule keeps DeviceGray, so the temporary separation the
  // third rule makes is converted by the fourth.
  EXPECT_EQ(Rules(gray, 1), "2>keep; 1>keep; gray>8; 8>3; other>keep");
  EXPECT_EQ(Rules(gray, 3), "3>keep; 1>keep; gray>1; other>keep");
  EXPECT_EQ(Rules(gray, 5), "7>3; other>keep");

  XAVActionSequence& black = Convert(AddProcessColorFixes, {{11011, "1"}, {11205, "1"}});
  EXPECT_EQ(Rules(black, 1), "2>keep; 1>keep; black>colour; other>keep");
  EXPECT_EQ(Rules(black, 3), "3>keep; 1>keep; black>colour; other>keep");

  // A problem setting without its fix setting adds nothing, not even a selection, and 2000 drops
  // fixes that are otherwise complete. The screen fixes share one selection, so their remappings
  // are items 1 and 2 below.
  Run({{"fixes disabled", AddProcessColorFixes, {{2000, "1"}, {11000, "1"}, {11200, "1"}}, ""},
       {"no row", AddProcessColorFixes, {{11000, "1"}}, ""},
       {"screen gray and RGB", AddScreenColorFixes, {{10000, "1"}, {10200, "1"}}, "ALL 2069- 2069-"},
       {"screen disabled", AddScreenColorFixes, {{10000, "1"}, {10200, "1"}, {2000, "1"}}, ""}});
  XAVActionSequence& screen = Convert(AddScreenColorFixes, {{10001, "1"}, {10201, "1"}});
  EXPECT_EQ(Rules(screen, 1), "8>3");
  EXPECT_EQ(Rules(screen, 2), "gray>1; black>colour; 5>keep; 4>keep; 2>5");
}

TEST_F(ColorItems, Checks) {
  // The selection is written even when no check follows. The three rows give four checks, of which
  // 11108 raises only the last to severity 3, and the one screen setting gives seven.
  Run({
      {"process nothing", AddProcessColorChecks, {}, "ALL"},
      {"process rows", AddProcessColorChecks, {{11000, "1"}, {11001, "1"}, {11011, "1"}, {11108, "1"}},
       "ALL 2078@2 2078@2 2078@2 2078@3"},
      {"ink restricted", AddProcessColorChecks, {{11004, "1"}, {11006, "1"}, {11007, "2"}, {11005, "280"}},
       "ALL 2004 1153@2"},
      {"screen", AddScreenColorChecks, {{10001, "1"}}, "ALL 2078@2 2078@2 2078@2 2078@2 2078@2 2078@2 2078@2"},
  });
  XAVActionSequence& rows = Convert(AddProcessColorChecks, {{11000, "1"}, {11001, "1"}});
  XAVPropertyDictionary rgb = Properties(rows, 1);
  int32_t kind = -1;
  ASSERT_TRUE(rgb.GetInt(2, kind));
  EXPECT_EQ(kind, 0);
  XAVPropertyDictionary calRGB = Properties(rows, 3);
  ASSERT_TRUE(calRGB.GetInt(2, kind));
  EXPECT_EQ(kind, 8);
}

TEST_F(ColorItems, ColorManagement) {
  // Unlike the fixes, the colour management item stays when 2000 is on.
  Run({
      {"alone", AddColorManagementItem, {{2000, "1"}}, "ALL 2095"},
      {"presence", AddColorManagementItem, {{9000, "1"}, {9100, "1"}}, "ALL 2095 3166@3"},
  });
  // No profile stored: every slot stays as the operation makes it, and no
  // temporary file is left.
  XAVActionSequence& plain = Convert(AddColorManagementItem, {});
  auto* management = dynamic_cast<const XAVColorManagement*>(plain.At(1));
  ASSERT_NE(management, nullptr);
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot)
    EXPECT_EQ(management->GetSlotColor(slot), nullptr) << slot;
  GText folder;
  GetFolder(-2).GetNativePath(folder);
  // A backward search from position 0 can match only at the start of the name, so npos means that
  // the prefix is absent there.
  for (auto& e : std::filesystem::directory_iterator(Utf8(folder)))
    EXPECT_EQ(e.path().filename().string().rfind("CrProfile_", 0), std::string::npos) << e.path();
}

TEST_F(ColorItems, SpotChecks) {
  // Setting 12003 brings the region selection without 12001. ALL then comes back before the next
  // check, so the restriction does not reach it.
  Run({
      {"nothing", AddSpotColorChecks, {}, "ALL"},
      {"spot restricted", AddSpotColorChecks, {{12000, "1"}, {12001, "1"}, {12002, "2"}}, "2004 2078@2 ALL"},
      {"all always restricted", AddSpotColorChecks, {{12003, "1"}, {12005, "1"}, {12101, "1"}},
       "2004 3156@3 ALL 3158@2"},
  });
  XAVActionSequence& separations = Convert(
      AddSpotColorChecks, {{12007, "1"}, {12008, "0"}, {12009, "5"}, {12013, "Gold"}, {12018, "Silver"},
                           {12019, "Copper"}, {12021, "Lost"}});
  ASSERT_EQ(separations.Count(), 2);
  XAVPropertyDictionary dict = Properties(separations, 1);
  int32_t mode = -1, count = -1;
  ASSERT_TRUE(dict.GetInt(1, mode));
  ASSERT_TRUE(dict.GetInt(2, count));
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(count, 5);
  auto* check = dynamic_cast<const XAVCheckNumberOfSeparations*>(separations.At(1));
  ASSERT_NE(check, nullptr);
  // Four names are stored but three are listed, ending with Copper, so the one at 12021 is left
  // out.
  ASSERT_EQ(check->GetListedNames().size(), 3u);
  EXPECT_EQ(check->GetListedNames()[2], GBytes("Copper"));
  XAVActionSequence& none = Convert(AddSpotColorChecks, {{12007, "1"}, {12018, "Silver"}});
  auto* empty = dynamic_cast<const XAVCheckNumberOfSeparations*>(none.At(1));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->GetListedNames().empty());
}

}  // namespace
