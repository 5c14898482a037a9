// The compare modes of PDF Profiles, kept in the shared preference store:
// the stored block of each record, read back after a restart, new records
// for changed profile files and the pruning of records whose profile is
// gone.
#include <gtest/gtest.h>

#include <chrono>

#include "certification/shell/SVCompareModes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// Exercises the list of compare modes that is held in memory and mirrored as numbered blocks in
// the "ComparePrefs" section of the shared store. GetMode and SetMode work on the list,
// SaveIfDirty writes it, and Clear followed by Load stands for a restart of the program. A record
// is matched by its profile file, the id and a time stamp, so the tests create real files and a
// real profile database. Load also drops records whose profile no longer matches and writes the
// section again at once.
std::string Ascii(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  return bytes.CStr() ? bytes.CStr() : "";
}

class SVCompareModesTest : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    // The tests go to the store directly to see what was written and to plant a damaged block;
    // SVCompareModes works on the same section by itself.
    store_ = FindPrefsStore(kSharedPrefsStore);
    ASSERT_NE(store_, nullptr);
  }
  DatabaseEntry ProfileFile(const std::string& name, int32_t id) {
    DatabaseEntry entry;
    // The file has to exist on disk, because a record's stamp is taken from it and Load drops
    // records whose file is gone.
    entry.file.SetNativePath(GText(Write(name, "profile " + name).c_str()));
    entry.id = id;
    return entry;
  }
  std::string Stored(int32_t key) {
    // From the file, as the next start reads it.
    store_->Reload();
    // A missing key and an empty value both come back as an empty string.
    if (!store_->Has(GBytes("ComparePrefs"), GBytes(std::to_string(key).c_str()))) return "";
    return Ascii(store_->Get(GBytes("ComparePrefs"), GBytes(std::to_string(key).c_str())));
  }
  GPrefsDictionary* store_ = nullptr;
};

TEST_F(SVCompareModesTest, ModesAreStoredAsBlocksAndReadBackAfterARestart) {
  SVCompareModes::Load();
  EXPECT_TRUE(SVCompareModes::Records().empty());
  SVCompareModes::SaveAtUnload();
  EXPECT_EQ(Stored(0), "");  // nothing to write

  const DatabaseEntry a = ProfileFile("a.kfp", 7), b = ProfileFile("b.kfp", 3);
  // Asking for a mode is not a plain read: an unknown profile gets a record with mode Equal, which
  // makes the list dirty. It also fixes the order, so a is record 0 and b is record 1 although b's
  // mode is set first.
  EXPECT_EQ(SVCompareModes::GetMode(a), kCompareEqual);  // met for the first time
  EXPECT_TRUE(SVCompareModes::IsDirty());
  SVCompareModes::SetMode(b, kCompareStricter);
  SVCompareModes::SetMode(a, kCompareIgnore);
  EXPECT_EQ(SVCompareModes::GetMode(a), kCompareIgnore);
  ASSERT_EQ(SVCompareModes::Records().size(), 2u);
  SVCompareModes::SaveIfDirty();
  EXPECT_FALSE(SVCompareModes::IsDirty());

  GBytes date;
  SVCompareModes::Records()[1].stamp.ToPDFString(date);
  // The inner keys are 0 for the path, 1 for the profile id, 2 for the stamp and 3 for the mode.
  // For b that gives id 3 and mode 2 (Stricter); record a, under key 0, has mode 0 (Ignore).
  EXPECT_EQ(Stored(1), "#BEGINDICT\r\n\"0\" \"" + (root_ / "b.kfp").string() + "\"\r\n\"1\" \"3\"\r\n\"2\" \"" +
                           date.CStr() + "\"\r\n\"3\" \"2\"\r\n#ENDDICT\r\n");
  EXPECT_NE(Stored(0).find("\"3\" \"0\""), std::string::npos);

  SVCompareModes::Clear();
  SVCompareModes::Load();
  ASSERT_EQ(SVCompareModes::Records().size(), 2u);
  EXPECT_FALSE(SVCompareModes::IsDirty());
  EXPECT_EQ(SVCompareModes::GetMode(a), kCompareIgnore);
  EXPECT_EQ(SVCompareModes::GetMode(b), kCompareStricter);
  // The count is still 2, so both lookups found the loaded records. A stamp that changed on its
  // way through the store would have added new ones.
  EXPECT_EQ(SVCompareModes::Records().size(), 2u);
}

TEST_F(SVCompareModesTest, AChangedOrDeletedProfileFileLosesItsRecordAtTheNextStart) {
  const DatabaseEntry changed = ProfileFile("changed.kfp", 1), deleted = ProfileFile("deleted.kfp", 2),
                      kept = ProfileFile("kept.kfp", 3);
  SVCompareModes::SetMode(changed, kCompareStricter);
  SVCompareModes::SetMode(deleted, kCompareIgnore);
  SVCompareModes::SetMode(kept, kCompareIgnore);
  SVCompareModes::SaveIfDirty();

  // Edited since: a fresh record of mode Equal; the old one stays until the
  // next start.
  const auto path = root_ / "changed.kfp";
  // Moves the time back by 48 hours instead of writing the file again, which could fall within the
  // same second and leave the stamp unchanged.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(48));
  EXPECT_EQ(SVCompareModes::GetMode(changed), kCompareEqual);
  // Three records were set, and the lookup adds a fourth for the new stamp.
  EXPECT_EQ(SVCompareModes::Records().size(), 4u);
  SVCompareModes::SaveIfDirty();
  std::filesystem::remove(root_ / "deleted.kfp");

  SVCompareModes::Clear();
  SVCompareModes::Load();
  // Of the four saved records, two go: the one with the old stamp and the one whose file was
  // removed.
  ASSERT_EQ(SVCompareModes::Records().size(), 2u);
  EXPECT_FALSE(SVCompareModes::IsDirty());
  EXPECT_EQ(SVCompareModes::GetMode(kept), kCompareIgnore);
  EXPECT_EQ(SVCompareModes::GetMode(changed), kCompareEqual);
  // The section was written again from key 0.
  EXPECT_NE(Stored(0).find("kept.kfp"), std::string::npos);
  // The remaining records keep their order and close the gaps: kept.kfp moves from key 2 to 0, and
  // the new record of changed.kfp from 3 to 1.
  EXPECT_NE(Stored(1).find("changed.kfp"), std::string::npos);
}

TEST_F(SVCompareModesTest, TheProfileDatabaseTakesAFixedStampAndDamagedBlocksAreDropped) {
  DatabaseEntry entry;
  entry.file = GetFolder(kProfilesDatabaseKind);
  ASSERT_FALSE(entry.file.IsEmpty());
  entry.id = 12;
  SVCompareModes::SetMode(entry, kCompareStricter);
  GBytes date;
  SVCompareModes::Records()[0].stamp.ToPDFString(date);
  // Compares "D:" and 14 digits, 16 characters in all, and so leaves out the time zone part. With
  // a fixed stamp, a later change of the database file does not make its records look outdated.
  EXPECT_EQ(std::string(date.CStr()).substr(0, 16), "D:20000101000000");

  // This block has a path but no id, stamp or mode. The record set above was never saved, so this
  // is the only block Load finds.
  store_->Set(GBytes("ComparePrefs"), GBytes("0"), GText("#BEGINDICT\r\n\"0\" \"x\"\r\n#ENDDICT\r\n"));
  // Needed for the last check: Stored reloads the file, which would otherwise lose the planted
  // block.
  store_->Save();
  SVCompareModes::Clear();
  SVCompareModes::Load();
  EXPECT_TRUE(SVCompareModes::Records().empty());
  // Rewritten (nothing to write): keys beyond the records are left alone.
  EXPECT_FALSE(SVCompareModes::IsDirty());
  EXPECT_EQ(Stored(0), "#BEGINDICT\r\n\"0\" \"x\"\r\n#ENDDICT\r\n");
}

TEST_F(SVCompareModesTest, AProfileDeletedFromTheDatabaseLosesItsRecordAtTheNextStart) {
  const GFile& databaseFile = GetFolder(kProfilesDatabaseKind);
  ASSERT_FALSE(databaseFile.IsEmpty());
  DatabaseEntry kept, deleted;
  kept.file = deleted.file = databaseFile;
  {
    // The database object lives only in this block, so it is closed before the compare modes look
    // at the file.
    JobProfileDatabase database(databaseFile, false);
    ASSERT_TRUE(database.IsOpen());
    JobProfile* first = database.NewProfile();
    JobProfile* second = database.NewProfile();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    kept.id = first->GetIdInDatabase();
    deleted.id = second->GetIdInDatabase();
    // Both records share the database's path and its fixed stamp, so only the id tells them apart.
    ASSERT_NE(kept.id, deleted.id);
    ASSERT_TRUE(database.Save());
  }
  SVCompareModes::SetMode(kept, kCompareStricter);
  SVCompareModes::SetMode(deleted, kCompareIgnore);
  SVCompareModes::SaveIfDirty();
  {
    JobProfileDatabase database(databaseFile, false);
    ASSERT_TRUE(database.IsOpen());
    // RemoveItem takes a position and not an id, so the profile is looked up by id first and then
    // turned into its index.
    database.RemoveItem(database.IndexOf(database.GetProfileById(deleted.id)));
    ASSERT_TRUE(database.Save());
  }
  SVCompareModes::Clear();
  SVCompareModes::Load();
  ASSERT_EQ(SVCompareModes::Records().size(), 1u);
  // The file itself still exists, so the other record can only have been dropped because its id is
  // no longer in the database.
  EXPECT_EQ(SVCompareModes::Records()[0].profileId, kept.id);
  EXPECT_EQ(SVCompareModes::Records()[0].mode, kCompareStricter);
  // The section was written again at once: the kept record under key 0.
  EXPECT_FALSE(SVCompareModes::IsDirty());
  // Inner key 1 holds the profile id, so this finds the kept profile in the first block.
  EXPECT_NE(Stored(0).find("\"1\" \"" + std::to_string(kept.id) + "\""), std::string::npos) << Stored(0);
}
}  // namespace
