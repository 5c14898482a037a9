// The setting of the text-format tests: the encodings, the foundation's
// messages, the platform's file node and line-end style, and a temporary
// folder root of the stand-in of the test's own (DV_WIN_ROOT), with helpers
// to write and read small files byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GTextBytes.h"
#include "foundation/system/GWinFileNode.h"
#include "tests/support/EncodingEnvironment.h"

class TextFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvtext-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fRoot = pattern;
    setenv("DV_WIN_ROOT", fRoot.c_str(), 1);
    SetFileNodePrototype(new GWinFileNode);
    InitLocalization();
    RegisterFoundationStrings();
    SetLineEndStyle(true, true);
  }
  void TearDown() override {
    FreeLocalization();
    SetFileNodePrototype(nullptr);
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::permissions(fRoot, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(fRoot, ec);
  }

  std::string Path(const std::string& name) const { return fRoot + "/" + name; }
  GFile File(const std::string& name) const {
    GFile file;
    file.SetNativePath(GText(Path(name).c_str()));
    return file;
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string fRoot;
};

// The UTF-16LE bytes of an ASCII text (no byte-order mark).
inline std::string Utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// A text's UTF-16 form as std::u16string, for comparisons.
inline std::u16string U16(const GText& text) {
  GText copy(text);
  copy.EnsureUnicode();
  return std::u16string(reinterpret_cast<const char16_t*>(copy.Data()), copy.Length() / 2);
}
