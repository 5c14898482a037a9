#include <gtest/gtest.h>

#include "binding/HostBinding.h"
#include "certification/shell/SVPluginLifecycle.h"
#include "platform/host/Host.h"

TEST(SVPluginLifecycle, HandshakeDataNamesTheCertificationExtension) {
  Host host;
  LoadedPlugin& plugin = host.Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr);
  ASSERT_TRUE(plugin.loaded) << plugin.failure;
  EXPECT_EQ(plugin.extensionName, kSealvantExtensionName);
  EXPECT_EQ(plugin.data.exportHFTsCallback, reinterpret_cast<void*>(&SVPluginExportHFTs));
  EXPECT_EQ(plugin.data.importReplaceAndRegisterCallback,
            reinterpret_cast<void*>(&SVPluginImportReplaceAndRegister));
  EXPECT_EQ(plugin.data.initCallback, reinterpret_cast<void*>(&SVPluginInit));
  EXPECT_EQ(plugin.data.unloadCallback, reinterpret_cast<void*>(&SVPluginUnload));

  PIHandshakeData record{};
  EXPECT_FALSE(PluginHandshakeData(0x30000, &record));
}
