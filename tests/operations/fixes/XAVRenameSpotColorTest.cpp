// Rename Spot Color on Separation and DeviceN fills: names replaced in the
// space and its colourant attributes, renames that would collide refused,
// the catch-all entry, undo back to the saved page, and the stored table.
#include "operations/fixes/XAVRenameSpotColor.h"

#include <functional>

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Runs the rename over one-page documents and compares the page text before the run, after it,
// after undo and after redo. A table row supplies page content, a colour space resource and the
// objects it refers to; the parameterised test fills the fix's table, runs it and searches the
// first page for fragments. A separate test passes the table through a property dictionary and
// back. References such as 5 0 R hold only while the extra objects keep their order, the first
// being object 5.
const std::string kTint1 = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
const std::string kTint2 =
    Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }");
const std::string kSeparation = "/ColorSpace << /CS1 [/Separation /Gold /DeviceCMYK 5 0 R] >>";
// Object 5 has to take two inputs and object 6 one, so cases using this space pass kTint2 before
// kTint1.
const std::string kDeviceN =
    "/ColorSpace << /CS1 [/DeviceN [/SpotA /SpotB] /DeviceCMYK 5 0 R << /Colorants << /SpotA [/Separation /SpotA "
    "/DeviceCMYK 6 0 R] >> >>] >>";

struct RenameCase {
  const char* name;
  std::string content, resources;
  std::vector<std::string> extra;
  std::vector<std::pair<std::string, std::string>> table;
  std::vector<std::string> expected;  // empty: nothing changes
};

class RenameSpotTest : public ActionTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameSpotTest, ColourantsAreRenamedUnlessTheyWouldCollide) {
  const RenameCase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.extra));
  const std::vector<std::string> before = AllPages();
  auto* fix = new XAVRenameSpotColor;
  for (const auto& [from, to] : c.table) fix->AddRenameEntry(from, to);
  Run(Logged(fix));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(kRenameSpotColorCode), 0);
    return;
  }
  for (const std::string& text : c.expected) EXPECT_NE(after[0].find(text), std::string::npos) << after[0];
  EXPECT_EQ(Reported(kRenameSpotColorCode), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // Undo has to match to the byte, but redo is compared without object numbers, so it may number
  // its objects differently.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

const std::string kSeparationFill = "/CS1 cs 0.4 scn 20 20 40 40 re f\n";
const std::string kDeviceNFill = "/CS1 cs 0.4 0.6 scn 20 20 40 40 re f\n";

// In the collision case SpotA would become a second SpotB in the same DeviceN space, where
// colourant names must differ. The empty source name matches Gold although no entry names it.
INSTANTIATE_TEST_SUITE_P(
    Tables, RenameSpotTest,
    ::testing::Values(
        RenameCase{"Separation", kSeparationFill, kSeparation, {kTint1}, {{"Gold", "Silver"}}, {"/Separation /Silver"}},
        RenameCase{"DeviceNAndItsColorants",
                   kDeviceNFill,
                   kDeviceN,
                   {kTint2, kTint1},
                   {{"SpotA", "SpotX"}},
                   {"[ /SpotX /SpotB ]", "/Colorants << /SpotX [ /Separation /SpotX"}},
        RenameCase{"ACollisionIsRefused", kDeviceNFill, kDeviceN, {kTint2, kTint1}, {{"SpotA", "SpotB"}}, {}},
        RenameCase{"TheCatchAllEntry", kSeparationFill, kSeparation, {kTint1}, {{"", "X"}}, {"/Separation /X"}},
        RenameCase{"TheLastEntryForANameCounts", kSeparationFill, kSeparation, {kTint1},
                   {{"Gold", "Silver"}, {"Gold", "Bronze"}}, {"/Separation /Bronze"}},
        RenameCase{"OtherNamesStay", kSeparationFill, kSeparation, {kTint1}, {{"Silver", "Gold"}}, {}}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

// Key 1 holds the count and the names start at key 100, source before target. Adding A again
// replaces its target in place: A to E stays at 100 and 101, C to D follows, and the count is 2,
// not 3.
TEST_F(ActionTest, RenameSpotColorStoresItsTable) {
  OpenPdf(OnePage(""));
  XAVRenameSpotColor fix;
  fix.AddRenameEntry("A", "B");
  fix.AddRenameEntry("C", "D");
  fix.AddRenameEntry("A", "E");
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  fix.WriteProperties(dict, nullptr);
  int32_t count = 0;
  ASSERT_TRUE(dict.GetInt(1, count));
  EXPECT_EQ(count, 2);
  GBytes to;
  ASSERT_TRUE(dict.GetString(101, to));
  EXPECT_EQ(std::string(to.CStr()), "E");
  // A count beyond the stored entries stops at the first missing one.
  dict.SetInt(1, 1000);
  // Keys 100 to 103 exist, so reading ends at the missing 104 although the count claims 1000
  // entries.
  XAVRenameSpotColor read;
  read.ReadProperties(dict, nullptr);
  XAVPropertyDictionary again(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  read.WriteProperties(again, nullptr);
  ASSERT_TRUE(again.GetInt(1, count));
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace action_test
