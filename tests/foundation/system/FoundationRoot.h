// A test whose stand-in folders lie under a temporary root, with a host
// executable beside its "Resources" folder, as the plug-in finds them. The
// foundation is not started here; whatever a test left started is stopped
// afterwards, and the stand-in's Windows version and folders are reset.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/system/GFoundation.h"
#include "foundation/system/GOSVersion.h"
#include "platform/win/Windows.h"

class FoundationRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvfoundation-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    host_ = root_ / "win" / "Program Files" / "Host" / "Acrobat.exe";
    std::filesystem::create_directories(host_.parent_path() / "Resources");
    std::ofstream(host_) << "MZ";
    setenv("DV_WIN_HOST_EXE", host_.c_str(), 1);
    SetModuleInstance(nullptr);
  }
  void TearDown() override {
    while (GetFoundationUseCount() > 0) GFoundationStop();
    StandInResetWindowsVersion();
    StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, false);
    unsetenv("DV_WIN_HOST_EXE");
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The stand-in reports Windows NT 3.51, older than the foundation runs on
  // (TearDown goes back to the default).
  static void PretendOldWindows() {
    OSVERSIONINFOEXA old{};
    old.dwOSVersionInfoSize = sizeof old;
    old.dwMajorVersion = 3;
    old.dwMinorVersion = 51;
    old.dwPlatformId = VER_PLATFORM_WIN32_NT;
    StandInSetWindowsVersion(old);
  }

  std::filesystem::path root_;
  std::filesystem::path host_;
};
