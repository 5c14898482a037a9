// A profile's settings under integer keys: the write gate of the old format,
// the "Data" dictionary, text, raw and file values; the compatibility levels.
#include <filesystem>
#include <fstream>

#include "pdfmodel/cos/XAParamStore.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

using ProfileValuesTest = ProfileTest;

TEST_F(ProfileValuesTest, OldFormatProfilesAreNotWritten) {
  CosObj dict = StoredProfile(1.0);
  JobProfile profile(dict, 1, false, 0);
  // Both ways of writing must refuse, and the checks below make sure that the refusal leaves no
  // empty "Data" dictionary and no modified flag behind.
  EXPECT_FALSE(profile.SetValue(2000, T("1")));
  EXPECT_FALSE(profile.SetRawValue(35004, GBytes("x")));
  EXPECT_EQ(CosObjGetType(Get(dict, "Data")), CosNull);
  EXPECT_FALSE(profile.IsModified());
}

TEST_F(ProfileValuesTest, TextValuesLiveUnderDecimalNames) {
  CosObj dict = StoredProfile(2.0);
  // Plants a value of the wrong type where the settings dictionary belongs.
  Put(dict, "Data", Array());
  JobProfile profile(dict, 2, false, 0);
  ASSERT_TRUE(profile.IsOpen());
  profile.SetModified(false);
  // The array is replaced by a dictionary.
  EXPECT_TRUE(profile.SetValue(2000, T("1")));
  // Fetched again from the profile dictionary, since the array put there earlier is no longer the
  // stored object.
  CosObj data = Get(dict, "Data");
  ASSERT_EQ(CosObjGetType(data), CosDict);
  EXPECT_TRUE(CosObjIsIndirect(data));
  EXPECT_EQ(Text(Get(data, "2000")), "1");
  // The same text again writes nothing, not even the date.
  Put(Get(dict, "Info"), "LastChanged", Str("D:20240102030405Z"));
  profile.SetModified(false);
  EXPECT_FALSE(profile.SetValue(2000, T("1")));
  // The date planted above works as a marker: a write that stamped the current time would move the
  // year away from 2024.
  GDayTime date;
  profile.GetLastChanged(date);
  EXPECT_EQ(date.Year(), 2024);
  // "01" is another text, although it reads as the same number.
  EXPECT_TRUE(profile.SetValue(2000, T("01")));
  EXPECT_EQ(profile.GetValue(2000).ToInteger(), 1);
  // An absent key reads as empty text and so as the number 0. Code that must tell it from a stored
  // "0" has to ask HasValue or LookupValue instead.
  EXPECT_EQ(profile.GetValue(2999).ToInteger(), 0);
  EXPECT_TRUE(profile.GetValue(2999).IsEmpty());
}

TEST_F(ProfileValuesTest, LookupsTellAbsentFromEmpty) {
  JobProfile profile(StoredProfile(2.0), 2, false, 0);
  // The filler makes it visible that a lookup empties the buffer. LookupRawValue returns true as
  // soon as "Data" exists, even for an absent key, whereas LookupValue returns false for the same
  // key.
  GBytes bytes("kept");
  GText text;
  // MoveObsoletePDFXKeys made "Data" at bind.
  EXPECT_TRUE(profile.LookupRawValue(4242, bytes));
  EXPECT_TRUE(bytes.IsEmpty());
  EXPECT_FALSE(profile.LookupValue(4242, text));
  // A version 1 profile has no "Data" at all, the one case here in which LookupRawValue returns
  // false.
  CosObj noData = StoredProfile(1.0);
  JobProfile old(noData, 1, false, 0);
  bytes = GBytes("kept");
  EXPECT_FALSE(old.LookupRawValue(4242, bytes));
  EXPECT_FALSE(old.HasValue(4242));
  EXPECT_EQ(old.CountValues(), 0);
  old.RemoveAllValues();  // nothing to remove: no stamp, no change
  EXPECT_FALSE(old.IsModified());
}

TEST_F(ProfileValuesTest, RemovalsAndTheValueStore) {
  JobProfile profile(NewDict(), 2, true, 0);
  // A new profile may start with values of its own, so the counts below are relative to this one.
  // The sum of two more holds only while 3000 and 31010 are not among them.
  const int32_t defaults = profile.CountValues();
  profile.SetValue(3000, T("1"));
  profile.SetRawValue(31010, GBytes("\x01\x02", 2));
  EXPECT_EQ(profile.CountValues(), defaults + 2);
  EXPECT_EQ(profile.GetRawValue(31010), GBytes("\x01\x02", 2));
  profile.RemoveValue(3000);
  EXPECT_FALSE(profile.HasValue(3000));
  // The caller owns the store, but it works on the profile's own values: text set through it reads
  // back as the integer 17 and also appears in GetValue.
  std::unique_ptr<XAParamStore> store(profile.NewValueStore());
  int32_t value = 0;
  store->SetText(4000, T("17"));
  ASSERT_TRUE(store->GetInt(4000, value));
  EXPECT_EQ(value, 17);
  EXPECT_EQ(Utf8(profile.GetValue(4000)), "17");
  profile.RemoveAllValues();
  // Zero rather than the starting count: the values a new profile came with are removed as well.
  EXPECT_EQ(profile.CountValues(), 0);
}

TEST_F(ProfileValuesTest, FileValuesKeepTheWholeFile) {
  const std::filesystem::path source = root.Path() / "profile.icc";
  std::string bytes;
  // Since 251 is prime, the pattern runs through all values from 0 to 250 before it repeats. Zero
  // bytes, CR and LF all occur, so text handling or a cut at a zero byte would break the
  // comparison.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7) % 251);
  std::ofstream(source, std::ios::binary) << bytes;
  JobProfile profile(NewDict(), 2, true, 0);
  // One call fills two keys: a description under 31201 and the file's bytes as a stream under
  // 31221, twenty higher.
  profile.SetFileValue(31201, FileAt("profile.icc"));
  EXPECT_FALSE(profile.GetValue(31201).IsEmpty());
  CosObj stream{};
  ASSERT_TRUE(profile.GetValueObject(31221, stream));
  ASSERT_EQ(CosObjGetType(stream), CosStream);
  // The stream is stored compressed, so the extraction below has to decode it to give back the
  // original bytes.
  EXPECT_EQ(ASAtomGetString(CosNameValue(CosDictGet(CosStreamDict(stream), ASAtomFromString("Filter")))),
            std::string("FlateDecode"));
  // An existing target is replaced by the stored bytes.
  std::ofstream(root.Path() / "out.icc", std::ios::binary) << "old";
  ASSERT_TRUE(profile.ExtractFileValue(31201, FileAt("out.icc")));
  std::ifstream in(root.Path() / "out.icc", std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, bytes);
  // A handle naming no file clears the description and the stream.
  profile.SetFileValue(31201, GFile());
  EXPECT_TRUE(profile.GetValue(31201).IsEmpty());
  EXPECT_FALSE(profile.HasValue(31221));
  EXPECT_FALSE(profile.ExtractFileValue(31201, FileAt("out2.icc")));
}

// Compatibility levels.
TEST_F(ProfileValuesTest, LevelZeroDropsTheLaterKeys) {
  JobProfile profile(NewDict(), 2, true, 0);
  // Stored first, so that their absence afterwards is the work of the conversion.
  for (int32_t key : {1028, 31000}) profile.SetValue(key, T("1"));
  int32_t level = 0;
  profile.ConvertToLevel(nullptr, &level);
  for (int32_t key : {1028, 2100, 31000, 35004}) EXPECT_FALSE(profile.HasValue(key)) << key;
  int32_t major = 0, minor = 0;
  profile.GetVersion(major, minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 0);
}

TEST_F(ProfileValuesTest, ObsoletePDFXKeysFollowTheNewOnes) {
  struct {
    const char* general;
    const char* color;
    const char* k1027;
    const char* k30000;
  } cases[] = {{"1", "0", "1", "1"}, {"0", "1", "1", "0"}, {"0", "0", "0", "1"}};
  // Key 1027 ends up on when either new flag is on. Key 30000 goes off only in the row where 1029
  // alone is on: with 1028 at 0 and 1029 at 1 the pair becomes 1 and 0.
  for (const auto& c : cases) {
    JobProfile profile(NewDict(), 2, true, 0);
    profile.SetValue(1028, T(c.general));
    profile.SetValue(1029, T(c.color));
    profile.SetValue(31000, T("1"));
    profile.ConvertToLevel(nullptr, nullptr);
    // Flags are written only when their truth changes: compared as numbers.
    EXPECT_EQ(profile.GetValue(1027).ToInteger(), GText(c.k1027).ToInteger()) << c.general << c.color;
    EXPECT_EQ(profile.GetValue(30000).ToInteger(), GText(c.k30000).ToInteger()) << c.general << c.color;
    EXPECT_EQ(Utf8(profile.GetValue(2100)), "5");
  }
}

TEST_F(ProfileValuesTest, TheMinorVersionIsTheLevelTheSettingsNeed) {
  JobProfile profile(NewDict(), 2, true, 0);
  profile.SetValue(1000, T("1"));
  profile.SetValue(3000, T("1"));
  profile.SetValue(3003, T("4"));
  int32_t major = 0, minor = 0;
  // With no level given, the conversion records the level that the settings need, here 4.
  profile.ConvertToLevel(nullptr, nullptr);
  profile.GetVersion(major, minor);
  EXPECT_EQ(minor, 4);
  // The level is passed by pointer, since null means that none is given. A level of 3 lies below
  // the 4 needed, and the minor version then becomes 0, not 3.
  int32_t three = 3;
  profile.ConvertToLevel(nullptr, &three);
  profile.GetVersion(major, minor);
  EXPECT_EQ(minor, 0);
}

TEST_F(ProfileValuesTest, StandardOutputConditionsByName) {
  struct {
    const char* space;
    const char* index;
  } cases[] = {{"CMYK", "2"}, {"RGB", "0"}};
  for (const auto& c : cases) {
    JobProfile profile(NewDict(), 2, true, 0);
    // Both rows store the same condition name, so the differing index, 2 for CMYK and 0 for RGB,
    // comes from the colour space under 35006.
    profile.SetRawValue(35004, GBytes("OF-COM-PO-P2-F60"));
    profile.SetRawValue(35006, GBytes(c.space));
    profile.ConvertToLevel(nullptr, nullptr);
    EXPECT_EQ(Utf8(profile.GetValue(31010)), c.index) << c.space;
  }
}

TEST_F(ProfileValuesTest, MovingObsoleteKeysCarriesTheICCProfile) {
  CosObj dict = StoredProfile(2.0);
  CosObj data = Dict(true);
  Put(data, "30201", Str("1"));
  Put(data, "30202", Str("0"));
  Put(data, "30203", Str("Press profile"));
  CosObj stream = Stream("icc bytes", Dict());
  Put(data, "30223", stream);
  Put(dict, "Data", data);
  // Constructing the profile is enough to move the keys; no conversion is called. The description
  // goes from 30203 to 31201 and the stream from 30223 to 31221.
  JobProfile profile(dict, 2, false, 0);
  EXPECT_EQ(Utf8(profile.GetValue(31201)), "Press profile");
  EXPECT_EQ(Utf8(profile.GetValue(31200)), "1");
  CosObj moved{};
  ASSERT_TRUE(profile.GetValueObject(31221, moved));
  // Compares object identity, not content: the moved key must refer to the same stream rather than
  // to a copy.
  EXPECT_TRUE(CosObjEqual(moved, stream));
  // Moving keys while opening must not count as an edit, so neither the flag nor the stored date
  // may change.
  EXPECT_FALSE(profile.IsModified());
  GDayTime date;
  profile.GetLastChanged(date);
  EXPECT_EQ(date.Year(), 2024);
}

}  // namespace
