// Shared pieces of the colour-management tests: a private stand-in root per
// test, the profiles the tests use, and opening them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/icm/Icm.h"

namespace icmtest {

namespace fs = std::filesystem;

// The generic profiles made by the build, and the ICC profiles of Debian's
// ghostscript (package libgs-common).
inline const fs::path kGenericDir = DV_GENERIC_ICC_DIR;
inline const fs::path kGhostscriptDir = "/usr/share/color/icc/ghostscript";

inline fs::path Generic(const char* kind) {
  return kGenericDir / (std::string("Generic Tarlemo ") + kind + ".icm");
}

inline std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Opens a profile file as the colour code does: the name with its length
// plus one, read access, shared reading, existing files only.
inline HPROFILE OpenFile(const fs::path& path) {
  std::string name = path.string();
  PROFILE profile{PROFILE_FILENAME, name.data(), static_cast<DWORD>(name.size() + 1)};
  return OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

inline HPROFILE OpenMemory(std::vector<uint8_t>& bytes) {
  PROFILE profile{PROFILE_MEMBUFFER, bytes.data(), static_cast<DWORD>(bytes.size())};
  return OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

// Each test runs under its own stand-in root, removed afterwards.
class RootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "icm-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", root_.c_str(), 1);
    unsetenv("DV_ICM_ABSENT");
  }
  void TearDown() override {
    unsetenv("DV_WIN_ROOT");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path ColorFolder() const { return root_ / "Windows/System32/spool/drivers/color"; }

  fs::path root_;
};

}  // namespace icmtest
