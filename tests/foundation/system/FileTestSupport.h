// A temporary folder root for each test: the stand-in's folders move under
// it (DV_WIN_ROOT), and the file-node prototype and file-size service are
// installed as platform start installs them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GWinFileNode.h"
#include "tests/support/EncodingEnvironment.h"

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable string, which then holds
    // the real path.
    std::string pattern = (fs::temp_directory_path() / "dvfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    dir_ = root_ / "work";
    fs::create_directories(dir_);
    SetFileNodePrototype(new GWinFileNode);
    SetFileSizeService(new GWinFileSizeService);
  }
  void TearDown() override {
    // Takes the services away in the reverse order of SetUp, so that none stays installed for the
    // next test.
    SetFileSizeService(nullptr);
    SetFileNodePrototype(nullptr);
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    // A test may have taken permissions away, which would block the removal below. The iterator
    // enters a folder only when it advances, after the loop body has given the owner access to it.
    for (auto& e : fs::recursive_directory_iterator(root_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
  }


 public:
  // A text in UTF-8.
  static GText T(const std::string& s) { return GText(s.c_str(), UTF8Encoding::Instance()); }
  // Uses the byte length, so zeros inside the text survive; T stops at the first zero.
  static std::string S(const GText& t) {
    GBytes b;
    t.ConvertTo(b, UTF8Encoding::Instance());
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
  }
  static GFile Native(const fs::path& p) {
    GFile f;
    f.SetNativePath(T(p.string()));
    return f;
  }
  static std::string NativeOf(const GFile& f) {
    GText t;
    f.GetNativePath(t);
    return S(t);
  }
  static void Write(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << data;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The handles a listing of the folder gives, in order.
  static std::vector<GFile> Listed(const fs::path& folder, uint32_t report, uint32_t descend) {
    GFile f = Native(folder);
    std::vector<GFile> out;
    // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(f.BeginListing(report, descend));
    GFile entry;
    while (f.NextListed(entry)) out.push_back(entry);
    EXPECT_TRUE(entry.IsEmpty()) << "the end of a listing clears the handle";
    f.EndListing();
    return out;
  }

 protected:
  fs::path root_;
  fs::path dir_;
};
