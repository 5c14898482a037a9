// The colour folder: asked for its size first, then its text; it moves with
// the stand-in's root, and a scan of it keeps the usable profiles.
#include <algorithm>
#include <set>

#include "tests/platform/icm/IcmTestSupport.h"

namespace icmtest {
namespace {

// Checks the colour folder query: asking for the size, fetching the text, refused arguments,
// following the root variable, and serving as the start of a folder scan. Each test gets a fresh
// root_ from RootTest, and ColorFolder() builds the expected path from that same root, so answers
// are compared without any fixed machine path. Beyond that root, the tests work through two pieces
// of process-wide state, the DV_WIN_ROOT variable and the last-error value.
class IcmColorFolderTest : public RootTest {};

TEST_F(IcmColorFolderTest, SizeFirstThenText) {
  const std::string expected = ColorFolder().string();
  DWORD size = 0;
  SetLastError(0);
  EXPECT_FALSE(GetColorDirectoryA(nullptr, nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, expected.size() + 1);

  // One byte short of the need: the call has to fail, still report the full size, and leave every
  // '#' in place, so a cut-off path never reaches the caller.
  std::string small(size - 1, '#');
  DWORD smallSize = size - 1;
  EXPECT_FALSE(GetColorDirectoryA(nullptr, small.data(), &smallSize));
  EXPECT_EQ(smallSize, size);
  EXPECT_EQ(small, std::string(size - 1, '#'));

  // With two bytes to spare, the size that comes back shows whether it was rewritten to the bytes
  // used or left at the capacity.
  std::vector<char> buffer(size + 2, '#');
  DWORD bufferSize = size + 2;
  ASSERT_TRUE(GetColorDirectoryA(nullptr, buffer.data(), &bufferSize));
  EXPECT_EQ(bufferSize, size);
  EXPECT_EQ(std::string(buffer.data()), expected);
  EXPECT_TRUE(fs::is_directory(ColorFolder()));

  // The wide form counts bytes too.
  DWORD wideSize = 0;
  EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &wideSize));
  EXPECT_EQ(wideSize, 2 * (expected.size() + 1));
  // The terminator has an element of its own here, so the comparison below covers the written NUL
  // too. For a path of 40 characters wideSize is 82 bytes and this string 41 units.
  std::u16string wide(expected.size() + 1, u'#');
  ASSERT_TRUE(GetColorDirectoryW(nullptr, wide.data(), &wideSize));
  EXPECT_EQ(wide, std::u16string(expected.begin(), expected.end()) + u'\0');
}

TEST_F(IcmColorFolderTest, RefusedArguments) {
  char buffer[600];
  DWORD size = sizeof buffer;
  EXPECT_FALSE(GetColorDirectoryA("\\\\server", buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(GetColorDirectoryA(nullptr, buffer, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IcmColorFolderTest, MovesWithTheRoot) {
  char first[600], second[600];
  DWORD size = sizeof first;
  ASSERT_TRUE(GetColorDirectoryA(nullptr, first, &size));
  const fs::path other = root_ / "elsewhere";
  // The root changes after a call has already succeeded, so an answer remembered from that first
  // call would fail the test.
  setenv("DV_WIN_ROOT", other.c_str(), 1);
  size = sizeof second;
  ASSERT_TRUE(GetColorDirectoryA(nullptr, second, &size));
  EXPECT_EQ(std::string(second), (other / "Windows/System32/spool/drivers/color").string());
  EXPECT_NE(std::string(first), std::string(second));
}

// The scan the system profile set makes: open every file of the folder,
// read its header, keep the gray, RGB, CMYK and Lab profiles.
TEST_F(IcmColorFolderTest, ScanKeepsTheFourUsableSpaces) {
  fs::create_directories(ColorFolder());
  for (const char* name : {"srgb.icc", "ps_cmyk.icc", "sgray.icc", "lab.icc", "scrgb.icc"})
    fs::copy_file(kGhostscriptDir / name, ColorFolder() / name);
  fs::copy_file(Generic("CMYK"), ColorFolder() / "Generic Tarlemo CMYK.icm");
  WriteAll(ColorFolder() / "notes.txt", {'n', 'o', 't', 'e', 's'});
  std::vector<uint8_t> xyz = ReadAll(kGhostscriptDir / "srgb.icc");
  // Offset 16 is where an ICC header keeps its data colour space; "XYZ " matches no case of the
  // switch below, so xyz.icc must not end up in kept.
  xyz[16] = 'X', xyz[17] = 'Y', xyz[18] = 'Z', xyz[19] = ' ';  // another data colour space
  WriteAll(ColorFolder() / "xyz.icc", xyz);
  fs::create_directories(ColorFolder() / "sub");

  char folder[600];
  DWORD size = sizeof folder;
  ASSERT_TRUE(GetColorDirectoryA(nullptr, folder, &size));
  std::set<std::string> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    HPROFILE profile = OpenFile(entry.path());
    // notes.txt and the folder "sub" end here: neither opens as a profile, and the scan passes
    // over them instead of stopping.
    if (!profile) continue;
    PROFILEHEADER header{};
    if (GetColorProfileHeader(profile, &header)) {
      switch (header.phDataColorSpace) {
        case 0x47524159:  // "GRAY"
        case 0x52474220:  // "RGB "
        case 0x434D594B:  // "CMYK"
        case 0x4C616220:  // "Lab "
          kept.insert(entry.path().filename().string());
      }
    }
    EXPECT_TRUE(CloseColorProfile(profile));
  }
  EXPECT_EQ(kept, (std::set<std::string>{"srgb.icc", "ps_cmyk.icc", "sgray.icc", "lab.icc",
                                         "scrgb.icc", "Generic Tarlemo CMYK.icm"}));
}

}  // namespace
}  // namespace icmtest
