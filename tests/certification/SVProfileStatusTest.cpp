// The profile status of a certified document: its workflow profile judged
// against the profiles of a compare-with database, with their compare
// modes, and the names of the profiles that gave the status.
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "certification/shell/SVCompareModes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "tests/certification/SealvantHostTest.h"

namespace {

class SVProfileStatusTest : public SealvantHostTest {
 protected:
  static void CheckSmallText(JobProfile& profile, const char* minimumSize) {
    for (int32_t key : {1019, 22000, 22100}) profile.SetValue(key, GText("1"));
    profile.SetValue(22001, GText(minimumSize));
  }
  DatabaseEntry EntryNamed(const GFile& file, const char* name) {
    for (const DatabaseEntry& entry : DatabaseRegistry::Instance()->Open(file).entries)
      if (entry.name == GText(name)) return entry;
    ADD_FAILURE() << name;
    return DatabaseEntry();
  }
  static std::vector<std::string> Names(const std::vector<GText>& names) {
    std::vector<std::string> out;
    for (const GText& name : names) {
      GBytes bytes;
      name.ConvertTo(bytes, ASCIIEncoding::Instance());
      out.push_back(bytes.CStr() ? bytes.CStr() : "");
    }
    return out;
  }
};

TEST_F(SVProfileStatusTest, TheWorkflowProfileIsJudgedByTheCompareModes) {
  PDDoc doc = Open(Write("doc.pdf", OnePagePdf()));
  ASSERT_NE(doc, nullptr);
  SVCertData& data = CertData(doc);
  ASSERT_TRUE(data.GetCertInfo().CreateCertificationDictionary());
  GFile databaseFile;
  databaseFile.SetNativePath(GText((root_ / "compare.pdf").c_str()));
  std::vector<GText> names = {GText("stale")};
  // Without a workflow profile there is no status.
  EXPECT_EQ(data.ProfileStatus({databaseFile}, names), 0);

  JobProfile chosen(CosNewDict(PDDocGetCosDoc(doc), false, 5), 2, true, 9);
  ASSERT_TRUE(chosen.SetName(GText("Chosen")));
  CheckSmallText(chosen, "9");
  ASSERT_TRUE(data.GetActiveSession()->SetNewProfile(&chosen, true));
  {
    JobProfileDatabase database(databaseFile, false);
    ASSERT_TRUE(database.IsOpen());
    int32_t id = 20;
    for (const auto& [name, size] : {std::pair{"Same", "9"}, std::pair{"Laxer", "8"}}) {
      JobProfile* made = database.NewProfile();
      ASSERT_NE(made, nullptr);
      // Profiles of the same major version as the workflow's.
      const int32_t index = database.SetProfileMajorVersion(database.IndexOf(made), 2);
      ASSERT_GE(index, 0);
      JobProfile* profile = database.GetProfile(index);
      profile->CopyFrom(chosen);
      profile->SetIdInDatabase(id++);  // an id of its own after the copy
      profile->SetName(GText(name));
      CheckSmallText(*profile, size);
    }
    ASSERT_TRUE(database.Save());
  }
  // Both are met for the first time: they must be matched, and "Same" is.
  EXPECT_EQ(data.ProfileStatus({databaseFile}, names), 2);
  EXPECT_EQ(Names(names), std::vector<std::string>{"Same"});
  SVCompareModes::SetMode(EntryNamed(databaseFile, "Same"), kCompareIgnore);
  EXPECT_EQ(data.ProfileStatus({databaseFile}, names), 4);
  EXPECT_TRUE(names.empty());
  SVCompareModes::SetMode(EntryNamed(databaseFile, "Laxer"), kCompareStricter);
  EXPECT_EQ(data.ProfileStatus({databaseFile}, names), 5);
  EXPECT_EQ(Names(names), std::vector<std::string>{"Laxer"});
  // A compare-with file that is no database counts for nothing.
  GFile missing;
  missing.SetNativePath(GText((root_ / "missing.pdf").c_str()));
  EXPECT_EQ(data.ProfileStatus({missing}, names), 4);
}

}  // namespace
