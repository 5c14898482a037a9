// Old-format profiles upgraded into the current format, and the table of
// profile key names.
#include <iterator>
#include <map>
#include <vector>

#include "profiles/ProfileKeyNames.h"
#include "profiles/ProfileKeyUpgrade.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

class ProfileKeyUpgradeTest : public ProfileTest {
 protected:
  // The current settings an old profile with these values becomes, without
  // the defaults that the later extensions add.
  std::map<int32_t, std::string> Upgrade(const std::map<int32_t, std::string>& old) {
    CosObj dict = StoredProfile(1.0);
    CosObj data = Dict(true);
    for (const auto& [key, text] : old) Put(data, std::to_string(key).c_str(), Str(text.c_str()));
    Put(dict, "Data", data);
    JobProfile profile(dict, 1, false, 0);
    EXPECT_TRUE(profile.IsOpen());
    UpgradeProfileKeys(profile);
    int32_t major = 0, minor = 0;
    profile.GetVersion(major, minor);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 0);
    EXPECT_TRUE(profile.IsModified());
    std::map<int32_t, std::string> out;
    for (const CosDictEntry& e : CosDictEntriesOf(Get(dict, "Data"))) {
      const int32_t key = std::stoi(ASAtomGetString(e.key));
      if (key == 14038 || (key >= 35004 && key <= 35009) || key == 34004 || key == 34006 || key == 34008) continue;
      GText text;
      profile.LookupValue(key, text);
      out[key] = Utf8(text);
    }
    return out;
  }
  // The settings that hold a value (the later extensions' defaults add keys
  // with empty texts).
  static std::map<int32_t, std::string> Filled(std::map<int32_t, std::string> all) {
    for (auto it = all.begin(); it != all.end();) it = it->second.empty() ? all.erase(it) : std::next(it);
    return all;
  }
  // The keys of one part of the settings.
  static std::map<int32_t, std::string> Only(const std::map<int32_t, std::string>& all, int32_t first, int32_t last) {
    std::map<int32_t, std::string> part;
    for (const auto& [k, v] : all)
      if (k >= first && k <= last) part[k] = v;
    return part;
  }
};

TEST_F(ProfileKeyUpgradeTest, AnEmptyOldProfileChecksNothing) {
  // The old checks read a key the profile does not hold as off; the upgrade
  // keeps them off and writes the four general keys alone.
  const auto v = Filled(Upgrade({}));
  EXPECT_EQ(v, (std::map<int32_t, std::string>{{2002, "1"}, {2003, "1"}, {2004, "1"}, {2005, "1"}}));
}

TEST_F(ProfileKeyUpgradeTest, StoredValuesThatAreNotNumbersReadZero) {
  // Each switch is stored, but not as a number: every rule S and rule X row
  // applies and no rule F row does.
  std::map<int32_t, std::string> old;
  for (int32_t key : {11000, 11002, 11003, 11005, 11006, 11007, 11008, 11010, 11012, 11014, 12000, 12001, 12004, 12010,
                      12011, 12013, 13000, 13100, 13101, 13102, 13103, 13104, 13106, 13107, 13108, 13109, 13110, 13111,
                      13112, 13500, 13502, 13505, 13506, 14004, 14005, 14006, 14007, 14008, 14009, 14010, 14011, 14012,
                      14013, 14014, 14500, 14502, 14503, 15000, 15002, 15004, 15006, 15008, 15009, 15010, 15012, 16000,
                      17000, 17004, 17005, 18000})
    old[key] = "x";
  const auto v = Upgrade(old);
  for (int32_t key : {2002, 2003, 2004, 2005}) EXPECT_EQ(v.at(key), "1") << key;
  EXPECT_EQ(v.at(3100), "0");       // every report of a rule S row is 0
  EXPECT_EQ(v.at(25001), "9");      // resolutions are clamped
  EXPECT_EQ(v.at(22001), "0.000000");
  EXPECT_EQ(v.at(8006), "");        // copied texts are empty
  EXPECT_EQ(v.at(7000), "2");       // the first page size case
  EXPECT_EQ(v.at(1024), "1");       // OPI alone
  EXPECT_EQ(v.count(27000) + v.count(27001), 0u);
  EXPECT_EQ(v.count(1016) + v.count(1018) + v.count(1013) + v.count(1025), 0u);
  EXPECT_EQ(v.at(12100), "1");      // the spot colour fix replaced the report
  // The old PDF/X keys were moved into their current places.
  EXPECT_EQ(v.count(1027), 0u);
}

TEST_F(ProfileKeyUpgradeTest, TheSampleProfileChecksWhatItCheckedBefore) {
  // Fonts not embedded, RGB and a trim size, all as errors; nothing else.
  const auto v = Filled(Upgrade({{12011, "3"}, {12012, "595.276 841.89"}, {13100, "3"}, {14004, "3"}, {14005, "3"}}));
  EXPECT_EQ(v, (std::map<int32_t, std::string>{{1004, "1"},           {1008, "1"},      {1018, "1"},
                                               {2002, "1"},           {2003, "1"},      {2004, "1"},
                                               {2005, "1"},           {7000, "2"},      {7003, "1"},
                                               {7004, "595.276000"},  {7005, "841.890000"}, {7202, "1"},
                                               {11000, "1"},          {11100, "1"},     {21001, "1"},
                                               {21101, "1"}}));
}

TEST_F(ProfileKeyUpgradeTest, PageSizeCases) {
  EXPECT_EQ(Only(Upgrade({{12011, "1"}, {12004, "2"}, {12007, "1"}, {12005, "1"}}), 1004, 1004).at(1004), "1");
  const auto second = Only(Upgrade({{12011, "1"}, {12004, "2"}, {12007, "1"}, {12005, "1"}}), 7000, 7399);
  EXPECT_EQ(second, (std::map<int32_t, std::string>{{7000, "0"}, {7001, "1"}, {7200, "0"}}));
  const auto first = Only(Upgrade({{12011, "2"}, {12004, "3"}, {12012, "612 792 0"}}), 7000, 7399);
  EXPECT_EQ(first, (std::map<int32_t, std::string>{
                       {7000, "2"}, {7003, "1"}, {7004, "612.000000"}, {7005, "792.000000"}, {7202, "0"}}));
}

TEST_F(ProfileKeyUpgradeTest, RowsByTheirOldValues) {
  using Values = std::map<int32_t, std::string>;
  struct Case {
    Values old;
    std::vector<int32_t> keys;  // the keys looked at
    Values expected;
  } cases[] = {
      {{{15000, "2"}, {15001, "5"}}, {25001}, {{25001, "9"}}},
      {{{15000, "2"}, {15001, "3000"}}, {25001}, {{25001, "2400"}}},
      {{{15000, "2"}, {15001, "many"}}, {25001}, {{25001, "9"}}},
      {{{12000, "4"}}, {1005, 8000, 8100, 8200, 2001}, {{1005, "1"}, {8000, "1"}, {8100, "1"}, {8200, "1"}, {2001, "1"}}},
      {{{12000, "5"}}, {8200, 2001}, {{8200, "1"}}},
      {{{12000, "2"}}, {1005, 8000, 8100, 8200}, {{1005, "1"}, {8000, "1"}, {8100, "0"}}},
      {{{13000, "2"}, {200000, "Times-Roman"}, {200001, "Helvetica"}, {200004, "Later"}, {200005, "Pair"}},
       {1016, 2001, 19000, 19001, 19002, 19003, 19004, 19005, 19100, 19101, 19102, 19200, 19201, 19202, 19204},
       {{1016, "1"}, {2001, "1"}, {19000, "1"}, {19001, "Times-Roman"}, {19100, "1"}, {19200, "1"}, {19201, "Helvetica"}}},
      {{{13100, "3"}, {13103, "4"}}, {1018, 21000, 21001, 21100, 21101, 21200, 2001},
       {{1018, "1"}, {21001, "1"}, {21101, "1"}}},
      {{{14500, "2"}, {14501, "0"}, {14503, "2"}}, {12000, 12100, 12200, 2001},
       {{12000, "1"}, {12100, "1"}, {12200, "1"}, {2001, "1"}}},
      {{{17004, "1"}, {17005, "4"}}, {16000, 16001, 16100, 16200, 2001},
       {{16000, "1"}, {16001, "1"}, {16100, "1"}, {16200, "1"}, {2001, "1"}}},
      {{{15012, "2"}, {15013, "7"}}, {1024, 27000, 27001, 27002, 27100, 27101}, {{1024, "1"}}},
      {{{12013, "2"}, {12014, "10 20"}}, {6002}, {{6002, "20.000000"}}},
  };
  for (const Case& c : cases) {
    const Values all = Upgrade(c.old);
    Values got;
    for (int32_t key : c.keys)
      if (all.count(key)) got[key] = all.at(key);
    EXPECT_EQ(got, c.expected) << "old " << c.old.begin()->first << " = " << c.old.begin()->second;
  }
}

TEST_F(ProfileKeyUpgradeTest, PointsReadTwoNumbers) {
  ProfilePoint p;
  p.Parse(GText("10 20 30"));
  EXPECT_EQ(p.X(), 10);
  EXPECT_EQ(p.Y(), 20);
  p.Parse(GText("7"));
  EXPECT_EQ(p.X(), 7);
  EXPECT_EQ(p.Y(), 0);
  p.Parse(GText());
  EXPECT_EQ(p.X(), 0);
}

TEST(ProfileKeyNames, NamesAndNumbers) {
  ProfileKeyNameTable table;
  BuildProfileKeyNameTable(table);
  EXPECT_EQ(table.Count(), 892);
  struct {
    const char* name;
    int32_t number;
  } cases[] = {{"Info_Name", 10000},         {"Screen_GrayRGBProblem", 10000}, {"Info_Author", 10001},
               {"Screen_CalProblem", 10001}, {"CategoryPDFXColor", 1029},      {"Category_Ext3_Layers", 1031},
               {"Comp_HigherEqual", 5},      {"PDFX_FixCOMMSP9", 8},           {"ImRes_AlternateDefaultPrintProblem", 31016},
               {"Ext5PDFX_OutputFixStandardProfileColorspace", 35009}};
  for (const auto& c : cases) {
    int32_t number = -1;
    EXPECT_TRUE(table.Lookup(GText(c.name), number)) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
  int32_t number = -1;
  EXPECT_FALSE(table.Lookup(GText("info_name"), number));
  table.Set(GText("Info_Name"), 4);
  EXPECT_TRUE(table.Lookup(GText("Info_Name"), number));
  EXPECT_EQ(number, 4);
  EXPECT_EQ(table.Count(), 892);
}

}  // namespace
