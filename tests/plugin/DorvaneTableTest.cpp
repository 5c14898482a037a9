// The main plug-in file loaded by the host as Acrobat loads it, next to a
// plug-in of the tests that imports the table "KWEL_Dorvane" and calls its
// entries; and what the plug-in leaves on disk between its import and unload.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binding/HostCalls.h"
#include "plugin/DorvaneHft.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/plugin/TestPlugin.h"

namespace fs = std::filesystem;

namespace {
class DorvaneTableTest : public HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    if (HasFatalFailure()) return;
    host_ = std::make_unique<Host>();
    dorvane_ = &host_->Plugins().LoadFile(DV_DORVANE_API);
    ASSERT_TRUE(dorvane_->loaded) << dorvane_->failure;
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    host_->Plugins().StartAll();
    ASSERT_TRUE(dorvane_->initialised) << dorvane_->failure;
  }
  void TearDown() override {
    host_.reset();
    HostRootTest::TearDown();
  }
  static HFT Import(ASVersion version) { return ASExtensionMgrGetHFT(ASAtomFromString(kDorvaneHftName), version); }
  fs::path Temporary() const { return HostRootTest::Temporary("Dorvane 4 Temporary Folder"); }

  std::unique_ptr<Host> host_;
  LoadedPlugin* dorvane_ = nullptr;
};
}  // namespace

TEST_F(DorvaneTableTest, EveryVersionGetsTheOneTableAndItsEntriesAnswer) {
  HFT table = Import(1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Import(2), table);
  EXPECT_EQ(Import(99), table);
  EXPECT_TRUE(HFTIsValid(table));

  ASInt32 major = -1, minor = -1;
  HostEntry<HftGetProductVersionProc>(table, kDorvaneSel_GetProductVersion)(&major, &minor);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 530);
  minor = -1;
  HostEntry<HftGetProductVersionProc>(table, kDorvaneSel_GetProductVersion)(nullptr, &minor);
  EXPECT_EQ(minor, 530);

  // No service is registered under these numbers.
  for (ASInt32 service : {0, -4, 12345}) {
    EXPECT_EQ(HostEntry<HftCallServiceProc>(table, kDorvaneSel_CallService)(service, 8), 0);
    ASInt32 handle = 77;
    char data[4] = {};
    EXPECT_EQ(HostEntry<HftOpenServiceSessionProc>(table, kDorvaneSel_OpenServiceSession)(&handle, service, data,
                                                                                       nullptr),
              0);
    EXPECT_EQ(handle, 0);
  }
  ASInt32 found = 5;
  char buffer[4] = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(HostEntry<HftReadServiceSessionProc>(table, kDorvaneSel_ReadServiceSession)(3, &found, buffer, 4), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(std::string(buffer, 4), "keep");
  EXPECT_EQ(HostEntry<HftCloseServiceSessionProc>(table, kDorvaneSel_CloseServiceSession)(3), 0);
}

TEST_F(DorvaneTableTest, StartUpMakesItsFoldersAndUnloadTakesTheTableAndTemporaryFolderAway) {
  ASSERT_NE(Import(1), nullptr);
  EXPECT_TRUE(fs::is_directory(Temporary()));
  EXPECT_TRUE(fs::is_directory(root_ / "win" / "Program Files" / "Resource" / "CMap"));

  host_->Plugins().UnloadAll();
  EXPECT_TRUE(dorvane_->unloaded);
  EXPECT_EQ(Import(1), nullptr);
  EXPECT_FALSE(fs::exists(Temporary()));
  EXPECT_TRUE(fs::is_directory(Temporary().parent_path()));
  // The preference stores were written at the last stop, the first-run
  // marker with them.
  const fs::path store = root_ / "win" / "User" / "AppData" / "Roaming" / "Tarlemo Prefs Folder" / "Dorvane.uprefs";
  std::ifstream in(store, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), 2u) << store;
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::string section;  // "Dorvane" in UTF-16LE: the section of the marker
  for (char c : std::string("Dorvane")) section += std::string{c, '\0'};
  EXPECT_NE(bytes.find(section), std::string::npos);
}
