/*
 * Takes the plug-in's entry point through handshake, start and unload in an in-process host, and
 * checks the host's record of the plug-in after each stage. A second test asks for handshake data
 * of other versions directly. In both, the temporary root is declared before the host, so
 * DV_WIN_ROOT is set before the host is built and cleared only after it is destroyed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "binding/HostBinding.h"
#include "platform/host/Host.h"
#include "plugin/PluginLifecycle.h"

namespace {
// The stand-in's folders under a temporary root of the test's own.
class TemporaryRoot {
 public:
  TemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvlifecycle-XXXXXX").string();
    // mkdtemp() fills in the X's inside pattern itself. If it fails, root_ stays empty, and the
    // destructor tests for that before it removes anything.
    if (mkdtemp(pattern.data())) root_ = pattern;
    setenv("DV_WIN_ROOT", root_.c_str(), 1);
  }
  ~TemporaryRoot() {
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

 private:
  std::string root_;
};
}  // namespace

TEST(PluginLifecycle, HandshakeDataNamesTheExtensionAndItsFourCallbacksInOrder) {
  TemporaryRoot root;
  Host host;
  LoadedPlugin& plugin = host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr);
  ASSERT_TRUE(plugin.loaded) << plugin.failure;
  EXPECT_EQ(plugin.extensionName, kDorvaneExtensionName);
  EXPECT_EQ(plugin.data.exportHFTsCallback, reinterpret_cast<void*>(&PluginExportHFTs));
  EXPECT_EQ(plugin.data.importReplaceAndRegisterCallback, reinterpret_cast<void*>(&PluginImportReplaceAndRegister));
  EXPECT_EQ(plugin.data.initCallback, reinterpret_cast<void*>(&PluginInit));
  EXPECT_EQ(plugin.data.unloadCallback, reinterpret_cast<void*>(&PluginUnload));

  host.Plugins().StartAll();
  EXPECT_TRUE(plugin.initialised) << plugin.failure;
  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.unloaded);
}

TEST(PluginLifecycle, HandshakeDataOfAnotherVersionIsRefusedAndLeavesTheRecord) {
  TemporaryRoot root;
  Host host;
  ASSERT_TRUE(host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr).loaded);
  for (ASUns32 version : {0x10000u, 0x30000u}) {
    // 0x1234 is a marker: it must still be there after the refusal, which shows that the name was
    // not written.
    PIHandshakeData record{0x1234, nullptr, nullptr, nullptr, nullptr};
    EXPECT_FALSE(PluginHandshakeData(version, &record));
    EXPECT_EQ(record.extensionName, 0x1234);
    EXPECT_EQ(record.exportHFTsCallback, nullptr);
  }
}
