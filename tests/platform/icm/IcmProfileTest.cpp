// Opening profiles from files and memory, their headers, and what happens to
// data that is not a usable profile.
#include <cstring>
#include <functional>

#include "tests/platform/icm/IcmTestSupport.h"

namespace icmtest {
namespace {

// Opens ICC profiles through the API and compares the result with the raw bytes, then tries bad
// arguments, stale handles and damaged data. Big32, Sig and TagOffset read the big-endian file
// format without help from the library under test, so a byte-order slip there cannot cancel itself
// out, and PutBig32 writes the same form to craft damaged input. Files that a test writes go under
// the root_ it gets from RootTest, which also holds the colour folder.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}
void PutBig32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // The shifts run 24, 16, 8, 0, so 0x7FFFFFFF is stored as 7F FF FF FF, the order Big32 reads.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// The parameter type admits only arrays of five chars, that is four letters and a NUL, so short
// signatures need their padding space, as in "XYZ ". Going through uint8_t prevents sign
// extension. Sig("GRAY") is 0x47524159.
constexpr uint32_t Sig(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// The offset of a tag's data, from the tag table.
size_t TagOffset(const std::vector<uint8_t>& b, uint32_t signature) {
  // The tag table follows the 128-byte header: a count, then entries of 12 bytes holding
  // signature, offset and size. Entry 2 starts at 132 + 24 = 156, and its data offset is read at
  // 160.
  const uint32_t count = Big32(b, 128);
  for (uint32_t i = 0; i < count; ++i)
    if (Big32(b, 132 + 12 * i) == signature) return Big32(b, 132 + 12 * i + 4);
  ADD_FAILURE() << "no tag";
  return 0;
}

class IcmProfileTest : public RootTest {};

// Every field of the header comes back in host order, as the file has it.
void ExpectHeaderMatchesFile(const fs::path& path) {
  SCOPED_TRACE(path.string());
  const std::vector<uint8_t> bytes = ReadAll(path);
  // The reads below go up to byte 127 with no check of their own.
  ASSERT_GE(bytes.size(), 128u);
  HPROFILE profile = OpenFile(path);
  ASSERT_NE(profile, nullptr) << GetLastError();
  PROFILEHEADER header;
  // With a filler other than zero, a field the call leaves unwritten shows up even where the file
  // holds zeros.
  std::memset(&header, 0xCD, sizeof header);
  ASSERT_TRUE(GetColorProfileHeader(profile, &header));
  EXPECT_EQ(header.phSize, Big32(bytes, 0));
  EXPECT_EQ(header.phCMMType, Big32(bytes, 4));
  EXPECT_EQ(header.phVersion, Big32(bytes, 8));
  EXPECT_EQ(header.phClass, Big32(bytes, 12));
  EXPECT_EQ(header.phDataColorSpace, Big32(bytes, 16));
  EXPECT_EQ(header.phConnectionSpace, Big32(bytes, 20));
  // The file stores the date as six 16-bit numbers in 12 bytes; the header struct takes them as
  // three 32-bit words, so each word carries two of them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(header.phDateTime[i], Big32(bytes, 24 + 4 * i));
  EXPECT_EQ(header.phSignature, Sig("acsp"));
  EXPECT_EQ(header.phPlatform, Big32(bytes, 40));
  EXPECT_EQ(header.phProfileFlags, Big32(bytes, 44));
  EXPECT_EQ(header.phManufacturer, Big32(bytes, 48));
  EXPECT_EQ(header.phModel, Big32(bytes, 52));
  EXPECT_EQ(header.phAttributes[0], Big32(bytes, 56));
  EXPECT_EQ(header.phAttributes[1], Big32(bytes, 60));
  EXPECT_EQ(header.phRenderingIntent, Big32(bytes, 64));
  EXPECT_EQ(static_cast<uint32_t>(header.phIlluminant.ciexyzX), Big32(bytes, 68));
  EXPECT_EQ(static_cast<uint32_t>(header.phIlluminant.ciexyzY), Big32(bytes, 72));
  EXPECT_EQ(static_cast<uint32_t>(header.phIlluminant.ciexyzZ), Big32(bytes, 76));
  EXPECT_EQ(header.phCreator, Big32(bytes, 80));
  // 84 + 44 = 128, so this reaches exactly to the end of the header. These bytes are compared raw,
  // since no numbers in them need swapping.
  EXPECT_EQ(std::memcmp(header.phReserved, bytes.data() + 84, 44), 0);
  EXPECT_TRUE(CloseColorProfile(profile));
}

TEST_F(IcmProfileTest, HeadersOfRealProfilesReadAsStored) {
  ASSERT_TRUE(fs::is_directory(kGhostscriptDir)) << "libgs-common is not installed";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(kGhostscriptDir)) {
    ExpectHeaderMatchesFile(entry.path());
    ++seen;
  }
  // Keeps a nearly empty folder from passing with hardly anything checked.
  EXPECT_GE(seen, 4);
  for (const char* kind : {"Gray", "RGB", "CMYK", "Lab"}) ExpectHeaderMatchesFile(Generic(kind));
}

// Each generic profile carries the colour-space family of its own kind.
TEST_F(IcmProfileTest, GenericProfilesNameTheirOwnColourSpace) {
  struct Expected {
    const char* kind;
    uint32_t space, connection, deviceClass;
  } const cases[] = {
      {"Gray", Sig("GRAY"), Sig("XYZ "), Sig("mntr")},
      {"RGB", Sig("RGB "), Sig("XYZ "), Sig("mntr")},
      {"CMYK", Sig("CMYK"), Sig("Lab "), Sig("prtr")},
      {"Lab", Sig("Lab "), Sig("Lab "), Sig("spac")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<uint8_t> bytes = ReadAll(Generic(c.kind));
    // The list opens both profiles before the first pass, so a file handle and a memory handle on
    // the same data are live together and must report the same header.
    for (HPROFILE profile : {OpenFile(Generic(c.kind)), OpenMemory(bytes)}) {
      ASSERT_NE(profile, nullptr);
      PROFILEHEADER header{};
      ASSERT_TRUE(GetColorProfileHeader(profile, &header));
      EXPECT_EQ(header.phDataColorSpace, c.space);
      EXPECT_EQ(header.phConnectionSpace, c.connection);
      EXPECT_EQ(header.phClass, c.deviceClass);
      // ICC version 2.1: the major number is in the top byte, the minor one in the next four bits.
      EXPECT_EQ(header.phVersion, 0x02100000u);
      EXPECT_EQ(header.phRenderingIntent, INTENT_PERCEPTUAL);
      EXPECT_EQ(header.phSize, bytes.size());
      EXPECT_TRUE(CloseColorProfile(profile));
    }
  }
}

TEST_F(IcmProfileTest, DescriptionIsAVersion2TextDescription) {
  const std::vector<uint8_t> bytes = ReadAll(Generic("CMYK"));
  const size_t at = TagOffset(bytes, Sig("desc"));
  EXPECT_EQ(Big32(bytes, at), Sig("desc"));
  // A version 2 description holds its signature, four reserved bytes, a character count and then
  // the text. The count includes the NUL: 20 letters and spaces here make 21, hence the minus one
  // below.
  const uint32_t count = Big32(bytes, at + 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 12]), count - 1),
            "Generic Tarlemo CMYK");
}

TEST_F(IcmProfileTest, MemoryBuffersAreCopiedAtOpening) {
  std::vector<uint8_t> bytes = ReadAll(Generic("RGB"));
  HPROFILE profile = OpenMemory(bytes);
  ASSERT_NE(profile, nullptr);
  // Wiping the caller's buffer while the handle is open exposes a kept pointer: the colour space
  // would then read as zero.
  std::fill(bytes.begin(), bytes.end(), 0);
  PROFILEHEADER header{};
  ASSERT_TRUE(GetColorProfileHeader(profile, &header));
  EXPECT_EQ(header.phDataColorSpace, Sig("RGB "));
  EXPECT_TRUE(CloseColorProfile(profile));
}

// The name ends at its NUL or at the size given, whichever comes first.
TEST_F(IcmProfileTest, FileNameIsBoundedByTheGivenSize) {
  std::string name = Generic("Gray").string() + "XYZ";
  // The size covers the real name but neither "XYZ" nor a NUL, so the call has to stop by count.
  // Reading on would look for a file ending in ".icmXYZ".
  PROFILE profile{PROFILE_FILENAME, name.data(), static_cast<DWORD>(name.size() - 3)};
  HPROFILE handle = OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(CloseColorProfile(handle));
}

TEST_F(IcmProfileTest, BareFileNameIsLookedUpInTheColourFolder) {
  fs::create_directories(ColorFolder());
  fs::copy_file(kGhostscriptDir / "srgb.icc", ColorFolder() / "mine.icc");
  // OpenFile hands the bare name on unchanged, so finding the folder is left to OpenColorProfileA.
  HPROFILE handle = OpenFile("mine.icc");
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(CloseColorProfile(handle));
  EXPECT_EQ(OpenFile("absent.icc"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(IcmProfileTest, RefusedArguments) {
  std::string name = Generic("RGB").string();
  // Each case spoils one thing and leaves the rest usable, so the expected error can be tied to
  // that one cause.
  struct Case {
    const char* what;
    PROFILE profile;
    DWORD access, creation, error;
  } cases[] = {
      {"no data",
       {PROFILE_FILENAME, nullptr, 10},
       PROFILE_READ,
       OPEN_EXISTING,
       ERROR_INVALID_PARAMETER},
      {"zero size",
       {PROFILE_FILENAME, name.data(), 0},
       PROFILE_READ,
       OPEN_EXISTING,
       ERROR_INVALID_PARAMETER},
      {"unknown type", {7, name.data(), 5}, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
      {"writing",
       {PROFILE_FILENAME, name.data(), static_cast<DWORD>(name.size() + 1)},
       PROFILE_READWRITE,
       OPEN_EXISTING,
       ERROR_NOT_SUPPORTED},
      {"creating",
       {PROFILE_FILENAME, name.data(), static_cast<DWORD>(name.size() + 1)},
       PROFILE_READ,
       2,
       ERROR_INVALID_PARAMETER},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(OpenColorProfileA(&c.profile, c.access, FILE_SHARE_READ, c.creation), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(OpenColorProfileA(nullptr, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IcmProfileTest, HandlesAreCheckedAndClosedOnce) {
  HPROFILE profile = OpenFile(Generic("Gray"));
  ASSERT_NE(profile, nullptr);
  PROFILEHEADER header{};
  EXPECT_FALSE(GetColorProfileHeader(profile, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseColorProfile(profile));
  // Three bad handles: one already closed, null, and the address of a local that was never a
  // handle. The last points to readable memory, so being readable cannot be what makes a handle
  // valid.
  for (HPROFILE bad : {profile, static_cast<HPROFILE>(nullptr), static_cast<HPROFILE>(&header)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseColorProfile(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetColorProfileHeader(bad, &header));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

// Data that is not a usable profile never opens, from a file or from memory.
TEST_F(IcmProfileTest, DamagedDataDoesNotOpen) {
  const std::vector<uint8_t> gray = ReadAll(Generic("Gray"));
  const std::vector<uint8_t> cmyk = ReadAll(Generic("CMYK"));
  using Mutation = std::function<std::vector<uint8_t>()>;
  struct Case {
    const char* what;
    // Called once per case; each function returns fresh bytes, so gray and cmyk stay intact for
    // the cases after it.
    Mutation make;
  } const cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }},
      {"text",
       [] {
         std::string s(400, 'x');
         return std::vector<uint8_t>(s.begin(), s.end());
       }},
      {"header alone", [&] { return std::vector<uint8_t>(gray.begin(), gray.begin() + 128); }},
      {"cut in half",
       [&] { return std::vector<uint8_t>(cmyk.begin(), cmyk.begin() + cmyk.size() / 2); }},
      {"no signature",
       [&] {
         auto b = gray;
         // Byte 36 is the first letter of the "acsp" signature, and one wrong letter must be
         // enough.
         b[36] = 'x';
         return b;
       }},
      {"declared size zero",
       [&] {
         auto b = gray;
         PutBig32(b, 0, 0);
         return b;
       }},
      {"declared size beyond the data",
       [&] {
         auto b = gray;
         // One byte too many is the smallest overstatement, so it catches a comparison that is off
         // by one.
         PutBig32(b, 0, static_cast<uint32_t>(b.size() + 1));
         return b;
       }},
      {"tag table beyond the data",
       [&] {
         auto b = gray;
         // In 32-bit arithmetic 132 + 12 * 0x7FFFFFFF wraps round to 120, which would seem to fit
         // in the file, so the bound has to be worked out without that wrap.
         PutBig32(b, 128, 0x7FFFFFFF);
         return b;
       }},
      {"noise with a signature",
       [] {
         std::vector<uint8_t> b(600);
         uint32_t seed = 12345;
         // A fixed seed gives the same noise on each run. Size and signature are then made right,
         // so the refusal has to rest on the rest of the content.
         for (auto& v : b) v = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
         PutBig32(b, 0, 600);
         std::memcpy(&b[36], "acsp", 4);
         return b;
       }},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.make();
    SetLastError(0);
    PROFILE memory{PROFILE_MEMBUFFER, bytes.empty() ? nullptr : bytes.data(),
                   static_cast<DWORD>(bytes.size())};
    EXPECT_EQ(OpenColorProfileA(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
    // An empty buffer is refused as an argument, having neither data nor size. The same emptiness
    // in a file arrives with a proper name, so below it counts as an invalid profile.
    EXPECT_EQ(GetLastError(), bytes.empty() ? ERROR_INVALID_PARAMETER : ERROR_INVALID_PROFILE);
    const fs::path file = root_ / ("damaged" + std::to_string(index++) + ".icc");
    WriteAll(file, bytes);
    SetLastError(0);
    EXPECT_EQ(OpenFile(file), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
  }
  SetLastError(0);
  EXPECT_EQ(OpenFile(root_), nullptr);  // a folder
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
  EXPECT_EQ(OpenFile(root_ / "missing.icc"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace icmtest
