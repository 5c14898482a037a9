// A test whose stand-in folders lie under a temporary root and for which the
// foundation is started as the plug-in starts it, and stopped afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GOSVersion.h"

class StartedFoundation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvstarted-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    host_ = root_ / "win" / "Program Files" / "Host" / "Acrobat.exe";
    std::filesystem::create_directories(host_.parent_path() / "Resources");
    std::ofstream(host_) << "MZ";
    setenv("DV_WIN_HOST_EXE", host_.c_str(), 1);
    SetModuleInstance(nullptr);
    ASSERT_TRUE(GFoundationStart());
  }
  void TearDown() override {
    while (GetFoundationUseCount() > 0) GFoundationStop();
    unsetenv("DV_WIN_HOST_EXE");
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  static GText T(const std::string& s) { return GText(s.c_str(), UTF8Encoding::Instance()); }
  static std::string S(const GText& t) {
    GBytes b;
    t.ConvertTo(b, UTF8Encoding::Instance());
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
  }
  static GFile Native(const std::filesystem::path& p) {
    GFile f;
    f.SetNativePath(T(p.string()));
    return f;
  }
  static std::string NativeOf(const GFile& f) {
    GText t;
    f.GetNativePath(t);
    return S(t);
  }
  static void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path root_;
  std::filesystem::path host_;
};
