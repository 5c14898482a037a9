// The profile reader over real files: the generic profiles of the build
// against what Little CMS reads from them, and hand-built profiles for the
// tag table's and the tags' edge cases and for damaged data.
#include "color/GICCProfile.h"

#include "foundation/system/GFileStream.h"
#include "tests/color/icc/IccTestSupport.h"
#include "tests/foundation/system/StartedFoundation.h"

#include "tests/support/LittleCms.h"

namespace {

using namespace icctest;

// Writes profile bytes to files under the test's root directory, reads them back through
// GICCProfile over a GFileInputStream and compares the result with known values, and for the
// generic profiles also with Little CMS. The hand-built bytes come from ProfileBuilder, which lets
// a test state a wrong size, count or tag offset while the rest stays well formed. A profile works
// on the stream it was given, so the tests declare the stream first and keep it alive as long as
// the profile reads tags. The last fixture test goes one level up, to GICCProfileFile, which turns
// a file into a colour code and a description.
class ICCProfileTest : public StartedFoundation {
 protected:
  GFile WriteProfile(const std::string& name, const std::string& bytes) {
    Write(root_ / name, bytes);
    return Native(root_ / name);
  }
  // The output starts with text in it, so a profile without a usable description must empty it to
  // pass. The result is built from data and length instead of CStr, because a NUL inside the
  // description has to survive the comparison.
  std::string Description(const std::string& bytes) {
    GFileInputStream stream(WriteProfile("p.icc", bytes), -1, 0);
    GICCProfile profile(&stream);
    GBytes out("left over");
    profile.GetDescription(out);
    return std::string(reinterpret_cast<const char*>(out.Data()), size_t(out.Length()));
  }
};

TEST_F(ICCProfileTest, GenericProfilesReadAsLittleCMSReadsThem) {
  const struct {
    const char* file;
    uint32_t space;
    const char* description;
  } cases[] = {
      {"Generic Tarlemo Gray.icm", kICCSpaceGray, "Generic Tarlemo Gray"},
      {"Generic Tarlemo RGB.icm", kICCSpaceRGB, "Generic Tarlemo RGB"},
      {"Generic Tarlemo CMYK.icm", kICCSpaceCMYK, "Generic Tarlemo CMYK"},
      {"Generic Tarlemo Lab.icm", kICCSpaceLab, "Generic Tarlemo Lab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFile(GenericProfile(c.file));
    cmsHPROFILE lcms = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    ASSERT_NE(lcms, nullptr);
    GFileInputStream stream(Native(GenericProfile(c.file)), -1, 0);
    GICCProfile profile(&stream);
    EXPECT_EQ(profile.GetSize(), bytes.size());
    EXPECT_EQ(profile.GetColorSpace(), uint32_t(cmsGetColorSpace(lcms)));
    EXPECT_EQ(profile.GetColorSpace(), c.space);
    EXPECT_EQ(profile.GetDeviceClass(), uint32_t(cmsGetDeviceClass(lcms)));
    EXPECT_TRUE(profile.HasKnownColorSpace());
    EXPECT_TRUE(profile.IsProfile());
    EXPECT_EQ(profile.TagCount(), int32_t(cmsGetTagCount(lcms)));
    GBytes description;
    profile.GetDescription(description);
    EXPECT_EQ(std::string(description.CStr()), c.description);
    // The preset of -7 shows whether GetWhitePoint wrote anything: where Little CMS finds no media
    // white point, the preset must still be there afterwards.
    double x = -7, y = -7, z = -7;
    profile.GetWhitePoint(x, y, z);
    if (auto* white = static_cast<cmsCIEXYZ*>(cmsReadTag(lcms, cmsSigMediaWhitePointTag))) {
      // One step of the tag's 16.16 fixed numbers is 1/65536, so the two readers may differ by
      // that much and no more.
      EXPECT_NEAR(x, white->X, 1.0 / 65536);
      EXPECT_NEAR(y, white->Y, 1.0 / 65536);
      EXPECT_NEAR(z, white->Z, 1.0 / 65536);
    } else {
      EXPECT_EQ(x, -7);
    }
    cmsCloseProfile(lcms);
  }
}

TEST_F(ICCProfileTest, DescriptionsTakeTheLaterTagAndStayWithinTheTag) {
  // The count in a description tag includes the closing NUL, so a count of 1 leaves no characters
  // and a count of 4 over "a", NUL, "b", NUL gives three. The 1500-character case is cut to 1012.
  // With "short" and a count of 900, the tag holds 12 bytes of head and 6 of text, so the 6 bytes
  // that exist, NUL included, are the result.
  const struct {
    const char* what;
    ProfileBuilder profile;
    std::string expected;
  } cases[] = {
      {"later of two", ProfileBuilder().Add("desc", DescTag("first")).Add("desc", DescTag("second")), "second"},
      {"count 1", ProfileBuilder().Add("desc", DescTag("ignored", 1)), ""},
      {"count 0", ProfileBuilder().Add("desc", DescTag("ignored", 0)), ""},
      {"NUL inside", ProfileBuilder().Add("desc", DescTag(std::string("a\0b", 3))), std::string("a\0b", 3)},
      {"longest", ProfileBuilder().Add("desc", DescTag(std::string(1500, 'x'), 1500)), std::string(1012, 'x')},
      // A count beyond the tag's data never reaches into other bytes.
      {"count beyond tag", ProfileBuilder().Add("desc", DescTag("short", 900)), std::string("short\0", 6)},
      {"no tag", ProfileBuilder().Add("wtpt", XYZTag(1, 2, 3)), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Description(c.profile.Bytes()), c.expected);
  }
}

TEST_F(ICCProfileTest, PointsReadAsSignedFixedNumbers) {
  ProfileBuilder b;
  // The words are raw 16.16 numbers. 0xFFFF0000 is -65536 as a signed word and so -1.0, where an
  // unsigned reading would give 65535; 0x00008000 is 32768 / 65536 = 0.5.
  b.Add("wtpt", XYZTag(0x0000F6D6, 0x00010000, 0x0000D32D)).Add("bkpt", XYZTag(0xFFFF0000, 0x00008000, 0));
  GFileInputStream stream(WriteProfile("p.icc", b.Bytes()), -1, 0);
  GICCProfile profile(&stream);
  double x = 0, y = 0, z = 0;
  profile.GetWhitePoint(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0xF6D6 / 65536.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  EXPECT_DOUBLE_EQ(z, 0xD32D / 65536.0);
  profile.GetBlackPoint(x, y, z);
  EXPECT_DOUBLE_EQ(x, -1.0);
  EXPECT_DOUBLE_EQ(y, 0.5);
  EXPECT_DOUBLE_EQ(z, 0.0);

  // Missing: the white point stays as preset, the black point reads 0.
  GFileInputStream bare(WriteProfile("q.icc", ProfileBuilder().Add("desc", DescTag("d")).Bytes()), -1, 0);
  GICCProfile none(&bare);
  // Three nines make the sum 27 if the white point is left alone. The same nines are still there
  // for GetBlackPoint, so a sum of 0 proves that it wrote its zeros.
  x = y = z = 9;
  none.GetWhitePoint(x, y, z);
  EXPECT_EQ(x + y + z, 27);
  none.GetBlackPoint(x, y, z);
  EXPECT_EQ(x + y + z, 0);
}

TEST_F(ICCProfileTest, DamagedProfilesKeepWhatCouldBeRead) {
  // Fewer than 128 bytes: a zero header and no tags.
  GFileInputStream shortStream(WriteProfile("short.icc", std::string(100, 'x')), -1, 0);
  GICCProfile shortProfile(&shortStream);
  // The 100 bytes are all 'x', so a size or colour space taken from the partial header would not
  // be 0 here.
  EXPECT_EQ(shortProfile.GetSize(), 0u);
  EXPECT_EQ(shortProfile.GetColorSpace(), 0u);
  EXPECT_EQ(shortProfile.TagCount(), 0);
  EXPECT_FALSE(shortProfile.IsProfile());

  // A table that claims five entries but ends after two keeps the two.
  ProfileBuilder cut;
  cut.Add("desc", DescTag("one")).Add("wtpt", XYZTag(1, 2, 3));
  // The declared count goes into the bytes as it stands, while the table itself holds the two real
  // entries.
  cut.declaredCount = 5;
  // 132 bytes are the 128-byte header and the tag count, and 24 are two table entries of 12 bytes.
  // The cut falls right behind the second entry, so the tag data is gone but both entries are
  // whole.
  std::string bytes = cut.Bytes().substr(0, 132 + 24);
  // Bytes() wrote the size of the uncut profile. The header gets the new length of 156, which
  // leaves the tag count as the false number in the header and table.
  Put32(bytes, 0, uint32_t(bytes.size()));
  GFileInputStream cutStream(WriteProfile("cut.icc", bytes), -1, 0);
  GICCProfile cutProfile(&cutStream);
  EXPECT_EQ(cutProfile.TagCount(), 2);
  // FindTag gives the place in the table, counted from 0, and the white point was added second.
  EXPECT_EQ(cutProfile.FindTag(kICCTagWhitePoint), 1);

  // A size far beyond the file: the tags inside the file still read, and a
  // tag placed beyond the data gives nothing.
  ProfileBuilder huge;
  huge.Add("desc", DescTag("inside"));
  // A tag with an explicit offset gets a table entry but no data in the file. Its offset lies
  // below the size declared next, so checking it against the header alone would let it pass; the
  // end of the file has to stop it.
  huge.tags.push_back({"bkpt", XYZTag(1, 2, 3), 0x7FFFFF00, 20});
  huge.declaredSize = 0xFFFFFFF0;
  GFileInputStream hugeStream(WriteProfile("huge.icc", huge.Bytes()), -1, 0);
  GICCProfile hugeProfile(&hugeStream);
  EXPECT_EQ(hugeProfile.TagCount(), 2);
  GBytes text;
  hugeProfile.GetDescription(text);
  EXPECT_EQ(std::string(text.CStr()), "inside");
  EXPECT_EQ(hugeProfile.ReadTag(hugeProfile.TagAt(1)), 0);

  // A tag inside the header cannot be read; the position is kept.
  ProfileBuilder early;
  // Offset 16 with 40 bytes lies wholly inside the 128-byte header, in bytes that do exist in the
  // file, so the refusal rests on the place and not on missing data.
  early.tags.push_back({"desc", "", 16, 40});
  GFileInputStream earlyStream(WriteProfile("early.icc", early.Bytes()), -1, 0);
  GICCProfile earlyProfile(&earlyStream);
  // Opening the profile leaves the stream behind the table: 128 bytes of header, 4 of count and 12
  // for the single entry make 144. The failed ReadTag below must not move it from there.
  const int32_t at = earlyStream.Tell();
  EXPECT_EQ(at, 132 + 12);
  EXPECT_EQ(earlyProfile.ReadTag(earlyProfile.TagAt(0)), 0);
  EXPECT_EQ(earlyStream.Tell(), at);
}

TEST_F(ICCProfileTest, SameProfilesHaveTheSameData) {
  ProfileBuilder base;
  base.Add("desc", DescTag("Press A")).Add("wtpt", XYZTag(1, 2, 3));
  ProfileBuilder otherText;
  // "Press A" and "Press B" have the same length, so both profiles have equal sizes, headers and
  // tag tables and differ in a single byte of the description.
  otherText.Add("desc", DescTag("Press B")).Add("wtpt", XYZTag(1, 2, 3));
  ProfileBuilder withId = base;
  withId.profileId = std::string(16, '\x5A');
  ProfileBuilder withIdOtherText = otherText;
  // The two profiles now share an ID while their descriptions still differ, so a result of true
  // can come from the ID but not from comparing the data.
  withIdOtherText.profileId = withId.profileId;
  const struct {
    const char* what;
    std::string a, b;
    bool same;
  } cases[] = {
      {"one file's copy", base.Bytes(), base.Bytes(), true},
      // Same size and header, different tag data: two profiles.
      {"tag data differs", base.Bytes(), otherText.Bytes(), false},
      {"header differs", base.Bytes(), [&] { auto b = base; b.space = "CMYK"; return b.Bytes(); }(), false},
      // A profile ID stands for the data it was computed over.
      {"same profile ID", withId.Bytes(), withIdOtherText.Bytes(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GFileInputStream sa(WriteProfile("a.icc", c.a), -1, 0);
    GFileInputStream sb(WriteProfile("b.icc", c.b), -1, 0);
    // The profiles are declared after their streams and are therefore destroyed before them.
    GICCProfile a(&sa), b(&sb);
    EXPECT_EQ(SameICCProfile(a, b), c.same);
    // The comparison must give the same answer with its sides swapped.
    EXPECT_EQ(SameICCProfile(b, a), c.same);
  }
}

TEST_F(ICCProfileTest, AnAssignedProfileReadsFromItsOwnClone) {
  GICCProfile copy;
  {
    GFileInputStream stream(Native(GenericProfile("Generic Tarlemo CMYK.icm")), -1, 0);
    GICCProfile original(&stream);
    // The block ends right after this, which destroys both the original and its stream. The
    // description read from the copy below would fail if the copy still leaned on either of them.
    copy.Assign(original);
  }
  EXPECT_EQ(copy.GetColorSpace(), kICCSpaceCMYK);
  ASSERT_NE(copy.Stream(), nullptr);
  GBytes text;
  copy.GetDescription(text);
  EXPECT_EQ(std::string(text.CStr()), "Generic Tarlemo CMYK");
  GICCProfile empty;
  // Assigning a profile that has no stream also drops the clone held so far, and the header values
  // go back to zero with it.
  copy.Assign(empty);
  EXPECT_EQ(copy.Stream(), nullptr);
  EXPECT_EQ(copy.GetSize(), 0u);
}

TEST_F(ICCProfileTest, ProfileFilesCarryTheirColourCode) {
  const std::string rgb = ReadFile(GenericProfile("Generic Tarlemo RGB.icm"));
  std::string xyz = rgb;
  // Bytes 16 to 19 of the header hold the colour space. Changing just these keeps the rest of the
  // RGB profile intact, its description included.
  xyz.replace(16, 4, "XYZ ");
  std::string threeColour = rgb;
  threeColour.replace(16, 4, "3CLR");
  ProfileBuilder undescribed;
  undescribed.space = "CMYK";
  // The description comes from the profile when its colour space is usable and it has one.
  // Otherwise it is the file name without its extension: press.icc has no description tag and
  // gives "press", and xyz.icc gives "xyz" although its bytes still carry the RGB profile's
  // description.
  const struct {
    const char* file;
    std::string bytes;  // empty: no file
    int32_t code;
    std::string description;
  } cases[] = {
      {"screen.icc", rgb, kICCCodeRGB, "Generic Tarlemo RGB"},
      {"press.icc", undescribed.Bytes(), kICCCodeCMYK, "press"},
      {"xyz.icc", xyz, kICCCodeUnusable, "xyz"},
      {"three.icc", threeColour, kICCCodeUnusable, "three"},
      {"missing.icc", "", kICCCodeUnusable, "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // An entry without bytes gets a path that this test does not write, so the constructor has to
    // cope with a file that is not there.
    GFile file = c.bytes.empty() ? Native(root_ / c.file) : WriteProfile(c.file, c.bytes);
    GICCProfileFile entry(file);
    EXPECT_EQ(entry.GetColorCode(), c.code);
    EXPECT_EQ(S(entry.GetDescription()), c.description);
    EXPECT_TRUE(GFileEquals(entry.GetFile(), file));
    EXPECT_EQ(entry.IsValid(), c.code > 0);
  }
  GICCProfileFile entry(WriteProfile("gone.icc", rgb));
  EXPECT_TRUE(entry.IsValid());
  // The entry was valid when made. Removing the file behind its back shows that IsValid looks at
  // the disk again and does not rely on the code read earlier.
  std::filesystem::remove(root_ / "gone.icc");
  EXPECT_FALSE(entry.IsValid());
  entry.Clear();
  EXPECT_TRUE(entry.IsUnloaded());
}

TEST(ICCProfileKinds, KindsMapToTheFamiliesOfTheirProfiles) {
  // The index is the kind and the value its family, so kinds 0 and 3 share family 1, and kinds 1
  // and 4 share family 2. Kinds 6 to 10 give 0, the same answer as the -1 below the range.
  const int32_t expected[] = {1, 2, 3, 1, 2, 4, 0, 0, 0, 0, 0};
  for (int32_t kind = 0; kind < 11; ++kind) EXPECT_EQ(ProfileKindToFamily(kind), expected[kind]) << kind;
  EXPECT_EQ(ProfileKindToFamily(-1), 0);
}

}  // namespace
