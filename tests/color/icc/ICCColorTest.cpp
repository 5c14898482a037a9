// ICC-based colours in a document: the stream reader over decoded Cos
// streams, the whole-profile reads of a space, and what a colour answers of
// the profile it is painted through, directly, beneath an Indexed space or a
// pattern, or as the alternate of a spot colour.
#include "color/GICCProfile.h"
#include "color/XAStreamReader.h"
#include "tests/color/icc/IccTestSupport.h"
#include "tests/color/value/ColorValueFixture.h"

namespace {

using namespace icctest;

class ICCColorTest : public ColorValueTest {
 protected:
  // An ICC-based space over the bytes, Flate-encoded by the host, with extra
  // dictionary entries.
  CosObj ICCSpace(const std::string& profile, std::initializer_list<std::pair<const char*, CosObj>> entries = {}) {
    // N is 3 for whatever profile is given, CMYK included, so a CMYK family in the results cannot
    // have come from N. The extra entries go in after N and before the filter.
    CosObj dict = Dict();
    Put(dict, "N", Int(3));
    for (const auto& e : entries) Put(dict, e.first, e.second);
    Put(dict, "Filter", Name("FlateDecode"));
    ASStm stm = ASMemStmRdOpen(profile.data(), static_cast<ASUns32>(profile.size()));
    // The host encodes the plain bytes itself, and the length -1 makes it read to the end of the
    // source. It takes the data during this call, so the memory stream can be closed straight
    // away.
    CosObj stream = CosNewStream(cos, true, stm, 0, true, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return Array({Name("ICCBased"), stream});
  }
  static std::string Generic(const char* kind) {
    return ReadFile(GenericProfile(("Generic Tarlemo " + std::string(kind) + ".icm").c_str()));
  }
  static std::string WithSpace(std::string profile, const char* space) {
    // An ICC header holds its colour space signature in bytes 16 to 19. The replacement must have
    // exactly four characters, as in "XYZ " with its blank, or all the later bytes would shift.
    profile.replace(16, 4, space);
    return profile;
  }
  std::string Name_(const XAColor& color, const char* preset = "preset") {
    // The text starts with a preset, so a call that leaves it alone can be told from one that
    // empties it.
    GText text(preset);
    color.GetProfileName(text);
    GBytes bytes;
    text.ConvertTo(bytes, UTF8Encoding::Instance());
    return std::string(reinterpret_cast<const char*>(bytes.Data()), size_t(bytes.Length()));
  }
  std::string Read(GInputStream& in, int32_t n) {
    std::string out(size_t(n), '\0');
    const int32_t got = in.ReadBytes(out.data(), n);
    // A negative result counts as nothing read, and a short read cuts the string to the bytes that
    // arrived.
    out.resize(size_t(std::max(got, 0)));
    return out;
  }
};

TEST_F(ICCColorTest, TheStreamReaderKeepsWithinItsLimitAndPosition) {
  std::string data;
  // The bytes run through 90 printable characters from '!', so neighbours differ and a read that
  // is off by one shows.
  for (int i = 0; i < 100; ++i) data += char('!' + i % 90);
  CosObj stream = Stream(data, Dict());
  XAStreamReader reader(stream, -1, 0);
  EXPECT_EQ(reader.GetLength(), -1);
  EXPECT_EQ(Read(reader, 4), "");  // no limit yet
  reader.SetLength(10);
  reader.Seek(8, 1);
  // With the limit at 10, a read of 5 from position 8 gives only the two bytes that are left.
  EXPECT_EQ(Read(reader, 5), data.substr(8, 2));
  EXPECT_EQ(reader.Tell(), 10);

  reader.SetLength(100);
  const struct {
    // Whence 1 counts from the start, 2 back from the limit and 3 from the current position. So 4
    // with whence 2 gives 100 - 4 = 96, and 5 with whence 3 gives 30 + 5 = 35. Results outside 0
    // to 100 are clamped, and the unknown whence 9 goes to 0.
    int32_t offset, whence, expected;
  } seeks[] = {{4, 2, 96}, {500, 1, 100}, {-5, 1, 0}, {30, 1, 30}, {5, 3, 35}, {-50, 3, 0}, {7, 9, 0}};
  for (const auto& s : seeks) {
    // Each case starts from 30, which gives the relative seeks a known base and tells a move to 0
    // from no move at all.
    reader.Seek(30, 1);
    reader.Seek(s.offset, s.whence);
    EXPECT_EQ(reader.Tell(), s.expected) << s.offset << "/" << s.whence;
    EXPECT_EQ(Read(reader, 1), s.expected < 100 ? data.substr(size_t(s.expected), 1) : "");
  }

  // Beyond the data: nothing is read and the next read starts where this
  // one did.
  reader.SetLength(200);
  // The limit of 200 now claims more than the 100 bytes there are. Ten bytes from 96 would cross
  // the end, so the read fails as a whole and does not hand over the last four; asking for exactly
  // four succeeds.
  reader.Seek(96, 1);
  EXPECT_EQ(Read(reader, 10), "");
  EXPECT_EQ(reader.Tell(), 96);
  EXPECT_EQ(Read(reader, 4), data.substr(96, 4));

  // A position beyond a new limit comes back to it.
  reader.SetLength(50);
  EXPECT_EQ(reader.Tell(), 50);

  // The caller owns the clone. It takes over the limit of 50 but starts at 0, although the reader
  // it came from stands at 50.
  std::unique_ptr<GInputStream> clone(reader.Clone());
  EXPECT_EQ(clone->Tell(), 0);
  EXPECT_EQ(clone->GetLength(), 50);
  EXPECT_EQ(Read(*clone, 3), data.substr(0, 3));

  CosObj other = Stream("another stream", Dict());
  // Attaching another stream also takes the position back to 0, so the read gives the first bytes
  // of the new data.
  reader.Attach(other);
  EXPECT_TRUE(CosObjEqual(reader.GetCosStream(), other));
  EXPECT_EQ(Read(reader, 7), "another");
}

TEST_F(ICCColorTest, WholeProfileReadsKeepToTheData) {
  const std::string rgb = Generic("RGB");
  std::string claimsMore = rgb;
  // The size field is the first word of the header. One copy claims nearly 2 GB and the other only
  // 16 bytes, which ends just before the signature at byte 16.
  Put32(claimsMore, 0, 0x7FFFFFF0);
  std::string claimsLess = rgb;
  Put32(claimsLess, 0, 16);
  std::string version256 = rgb;
  // The explicit length is needed because the literal begins with a zero byte. Read as a
  // little-endian word, these bytes are 256, and for such a profile the expected signature is
  // "mntr", the device class at byte 12, in place of the colour space at byte 16.
  version256.replace(8, 4, std::string("\0\1\0\0", 4));
  const struct {
    const char* what;
    std::string profile;
    int32_t size;
    uint32_t signature;
  } cases[] = {
      {"whole profile", rgb, int32_t(rgb.size()), kICCSpaceRGB},
      // The header's size is no reason to allocate beyond the data.
      {"size beyond the data", claimsMore, int32_t(rgb.size()), kICCSpaceRGB},
      // Too short to hold the signature: none is read.
      {"size 16", claimsLess, 16, 0},
      {"word 256 at byte 8", version256, int32_t(rgb.size()), ICCSignature("mntr")},
      {"not a profile", "short", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CosObj space = ICCSpace(c.profile);
    // Starting from -1 shows that the size is set on failure too: it must come back as 0 together
    // with a null pointer.
    int32_t size = -1;
    void* data = ReadICCProfileData(space, size);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(data != nullptr, c.size > 0);
    if (data) {
      EXPECT_EQ(std::memcmp(data, c.profile.data(), size_t(size)), 0);
      // The block is the caller's to free, with the host's allocator.
      ASfree(data);
    }
    EXPECT_EQ(ICCProfileSignature(space), c.signature);
  }
  int32_t size = -1;
  EXPECT_EQ(ReadICCProfileData(Name("DeviceRGB"), size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(ICCColorTest, DeviceFamilyComesFromTheAlternateOrTheHeader) {
  const struct {
    const char* what;
    std::string profile;
    const char* alternate;
    int32_t family;
  } cases[] = {
      {"RGB header", Generic("RGB"), nullptr, kColorFamilyDeviceRGB},
      {"CMYK header", Generic("CMYK"), nullptr, kColorFamilyDeviceCMYK},
      {"Gray header", Generic("Gray"), nullptr, kColorFamilyDeviceGray},
      {"Lab header", Generic("Lab"), nullptr, kColorFamilyLab},
      {"XYZ header", WithSpace(Generic("RGB"), "XYZ "), nullptr, kColorFamilyNone},
      {"alternate wins", Generic("CMYK"), "DeviceRGB", kColorFamilyDeviceRGB},
      {"alternate CalGray", Generic("RGB"), "CalGray", kColorFamilyDeviceGray},
      {"alternate Pattern", Generic("RGB"), "Pattern", kColorFamilyNone},
  };
  // An alternate is taken before the header. "Pattern" yields no family even over an RGB profile,
  // so an unsuitable alternate does not fall back to the header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CosObj space = c.alternate ? ICCSpace(c.profile, {{"Alternate", Name(c.alternate)}}) : ICCSpace(c.profile);
    XAColor color = Make(space, {0, 0, 0});
    ASSERT_EQ(color.GetFamily(), kColorFamilyICCBased);
    EXPECT_EQ(color.GetICCDeviceFamily(), c.family);
    // Only the XYZ header makes the profile unusable. The Pattern alternate also has no device
    // family, yet its profile still counts as usable, so the two answers must not be derived from
    // each other.
    EXPECT_EQ(color.HasUsableICCProfile(), std::string(c.what) != "XYZ header");
  }
  EXPECT_EQ(XAColor(0.1, 0.2, 0.3).GetICCDeviceFamily(), kColorFamilyNone);
  EXPECT_FALSE(XAColor(0.1, 0.2, 0.3).HasUsableICCProfile());
}

TEST_F(ICCColorTest, ProfileNamesOfColoursBeneathAndBeside) {
  CosObj rgbSpace = ICCSpace(Generic("RGB"));
  // Two samples of three outputs each, black and white for the RGB space beneath. The length is
  // given because the data starts with zero bytes.
  const std::string threeOutputs("\0\0\0\xFF\xFF\xFF", 6);
  CosObj tint = Sampled(threeOutputs, {0, 1, 0, 1, 0, 1});
  // The highest index is 1, so there are two entries, and over the RGB space each takes three
  // bytes: six in all.
  CosObj table = CosNewString(cos, false, "\x10\x20\x30\x40\x50\x60", 6);
  CosObj spotOverICC = Array({Name("Separation"), Name("Spot"), rgbSpace, tint});
  const struct {
    const char* what;
    XAColor color;
    std::string name;
  } cases[] = {
      {"ICC-based", Make(rgbSpace, {0.5, 0.5, 0.5}), "Generic Tarlemo RGB"},
      {"Indexed over ICC", Make(Array({Name("Indexed"), rgbSpace, Int(1), table}), {0}), "Generic Tarlemo RGB"},
      {"spot over ICC", Make(spotOverICC, {1}), "Generic Tarlemo RGB"},
      {"Indexed over a spot over ICC", Make(Array({Name("Indexed"), spotOverICC, Int(1), table}), {0}),
       "Generic Tarlemo RGB"},
      // A spot colour without a profile leaves the text alone.
      {"spot over CMYK", Make(SeparationCMYK("Gold", 0, 0.2, 0.8, 0)), "preset"},
      {"device colour", XAColor(0.5), ""},
      {"profile without description", Make(ICCSpace(ProfileBuilder().Bytes())), ""},
  };
  // The profile is looked for through up to two layers, an Indexed space and then a spot colour.
  // Note the two ways of having no name: a spot colour over CMYK keeps the preset, while a device
  // colour empties it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.color.IsValid());
    EXPECT_EQ(Name_(c.color), c.name);
  }
}

TEST_F(ICCColorTest, TheProfileOfAColourIsAssignedToTheCaller) {
  XAColor cmyk = Make(ICCSpace(Generic("CMYK")), {0, 0, 0, 1});
  GICCProfile profile;
  cmyk.GetICCProfile(profile);
  EXPECT_EQ(profile.GetColorSpace(), kICCSpaceCMYK);
  EXPECT_EQ(profile.GetSize(), Generic("CMYK").size());
  GBytes text;
  profile.GetDescription(text);
  EXPECT_EQ(std::string(text.CStr()), "Generic Tarlemo CMYK");

  // Patterns and device colours leave the output as it was.
  XAColor pattern = Make(Array({Name("Pattern"), ICCSpace(Generic("RGB"))}), {0.1, 0.2, 0.3}, Pattern(1, 2));
  ASSERT_EQ(pattern.GetFamily(), kColorFamilyPattern);
  pattern.GetICCProfile(profile);
  EXPECT_EQ(profile.GetColorSpace(), kICCSpaceCMYK);
  XAColor(0.3).GetICCProfile(profile);
  EXPECT_EQ(profile.GetColorSpace(), kICCSpaceCMYK);
  // The pattern's name still comes from its underlying space.
  EXPECT_EQ(Name_(pattern), "Generic Tarlemo RGB");
}

TEST_F(ICCColorTest, ComponentRangesComeFromTheStreamOrTheFamily) {
  double pairs[8];
  XAColor lab = Make(ICCSpace(Generic("Lab"), {{"Range", Array({Int(0), Int(100), Int(-128), Int(127)})}}), {50, 0, 0});
  lab.GetComponentRanges(pairs, 3);
  // The stream gives ranges for only two components. The third pair, -100 to 100, is the default
  // for Lab.
  const double expectedLab[6] = {0, 100, -128, 127, -100, 100};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(pairs[i], expectedLab[i]) << i;

  XAColor rgb = Make(ICCSpace(Generic("RGB"), {{"Range", Nums({0.25, 0.75})}}), {0.5, 0.5, 0.5});
  rgb.GetComponentRanges(pairs, 3);
  // One pair comes from the stream and the other two fall back to 0 to 1.
  const double expectedRGB[6] = {0.25, 0.75, 0, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(pairs[i], expectedRGB[i]) << i;

  XAColor device(0.1, 0.2, 0.3);
  // The value 9 marks pairs that were not written. Four pairs are asked of a three-component
  // colour, and all eight numbers must be filled.
  std::fill(std::begin(pairs), std::end(pairs), 9.0);
  device.GetComponentRanges(pairs, 4);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(pairs[i], i % 2 ? 1.0 : 0.0) << i;
}

}  // namespace
