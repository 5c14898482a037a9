#include <gtest/gtest.h>

#include "platform/host/Host.h"
#include "plugin/HostBinding.h"
#include "plugin/PluginLifecycle.h"

TEST(PluginLifecycle, HandshakeDataNamesTheExtensionAndItsFourCallbacksInOrder) {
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
  Host host;
  ASSERT_TRUE(host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr).loaded);
  for (ASUns32 version : {0x10000u, 0x30000u}) {
    PIHandshakeData record{0x1234, nullptr, nullptr, nullptr, nullptr};
    EXPECT_FALSE(PluginHandshakeData(version, &record));
    EXPECT_EQ(record.extensionName, 0x1234);
    EXPECT_EQ(record.exportHFTsCallback, nullptr);
  }
}
