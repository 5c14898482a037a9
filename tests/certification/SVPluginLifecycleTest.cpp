// The certification plug-in's entry and life cycle: its handshake, and what
// its init starts and installs and its unload stops and removes again, in
// process beside the main plug-in's file loaded as the host loads it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostBinding.h"
#include "certification/engine/SVCommunityWindows.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/shell/SVCommunityStatus.h"
#include "certification/shell/SVPluginLifecycle.h"
#include "color/XAColorSystem.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GFtpSession.h"
#include "foundation/system/GInUseMarkers.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "panels/inspector/ProgressFactory.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "platform/host/Host.h"
#include "platform/host/HostAlerts.h"
#include "platform/host/HostApplication.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/GSupportReport.h"
#include "plugin/services/PluginFolders.h"
#include "plugin/services/SplashScreen.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportLibrary.h"
#include "session/ClipboardDocument.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/PluginFolderFiles.h"
#include "ui/toolkit/UIToolkit.h"

namespace fs = std::filesystem;

namespace {
// A module object of the plug-in's registry: init starts it, unload stops it.
int gLifecycleModuleStarts = 0, gLifecycleModuleStops = 0;
GPluginModule gLifecycleModule([] { ++gLifecycleModuleStarts; }, [] { ++gLifecycleModuleStops; });

// The counts of everything the plug-in starts by reference.
std::vector<int> LifecycleStartCounts() {
  return {GetSystemServicesUseCount(), CosUtilitiesStartCount(),  GetColorSystemUseCount(),
          EngineStartCount(),          ReportLibraryStartCount(), OperationLibraryStartCount(),
          ProfileStorageStartCount(),  GetNetUseCount(),          GetUIToolkitStartCount()};
}

size_t LifecycleAddressSpace() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * 4096;
}

using SVPluginLifecycleTest = HostRootTest;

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

// Both plug-ins loaded, started and unloaded twice, the certification
// plug-in loaded first and then last: each round starts from nothing and
// leaves nothing started, held or on disk.
TEST_F(SVPluginLifecycleTest, BothPluginsStartAndUnloadTwiceInEitherOrder) {
  const std::vector<int> before = LifecycleStartCounts();
  for (const bool certificationFirst : {true, false, true, false}) {
    SCOPED_TRACE(certificationFirst ? "certification plug-in first" : "main plug-in first");
    const int starts = gLifecycleModuleStarts, stops = gLifecycleModuleStops;
    auto host = std::make_unique<Host>();
    auto loadCertification = [&] { return &host->Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr); };
    LoadedPlugin* certification = certificationFirst ? loadCertification() : nullptr;
    LoadedPlugin& main = host->Plugins().LoadFile(DV_DORVANE_API);
    if (!certification) certification = loadCertification();
    ASSERT_TRUE(certification->loaded && main.loaded) << certification->failure << main.failure;
    host->Plugins().StartAll();
    ASSERT_TRUE(certification->initialised) << certification->failure;
    ASSERT_TRUE(main.initialised) << main.failure;

    EXPECT_EQ(gLifecycleModuleStarts, starts + 1);
    EXPECT_EQ(gLifecycleModuleStops, stops);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_GT(LifecycleStartCounts()[i], before[i]) << "count " << i;
    EXPECT_TRUE(SplashScreen::IsShown());
    GTextArray prototypes;
    ListOperationsOfKind(-1, prototypes);
    EXPECT_GT(prototypes.Count(), 0);
    EXPECT_NE(dynamic_cast<ProgressFactory*>(GetProgressFactory()), nullptr);
    EXPECT_NE(DatabaseRegistry::Instance(), nullptr);
    ASSERT_NE(GetInUseMarkers(), nullptr);
    // Both plug-ins keep their markers in one preference folder: the main
    // plug-in holds its two, and the certification plug-in sees them.
    const fs::path prefs = NativePathOf(GetInUseMarkers()->Folder());
    EXPECT_EQ(prefs, NativePathOf(GetFolder(kPreferencesFolderKind)));
    EXPECT_EQ(InUseMarkerFiles(prefs).size(), 2u) << prefs;
    EXPECT_TRUE(GetInUseMarkers()->FindMarker(true, kAnyMarkerId));
    // The earlier workflow version's settings, migrated from the same folder.
    EXPECT_EQ(NativePathOf(GetFolder(15)), prefs / "SealvantWorkflow Preferences.ini");
    // Each plug-in has a temporary folder of its own.
    const fs::path temporary = Temporary("SealvantWF 1 Temporary Folder");
    ASSERT_TRUE(fs::is_directory(temporary)) << NativePathOf(GetFolder(kTempFolderKind));
    EXPECT_TRUE(fs::equivalent(NativePathOf(GetFolder(kTempFolderKind)), temporary));
    EXPECT_TRUE(fs::is_directory(Temporary("Dorvane 4 Temporary Folder")));
    std::ofstream(temporary / "left.tmp") << "x";
    EXPECT_NE(GetCommunityStatusClient(), nullptr);
    // A status window left open goes with the plug-in.
    CommunityStatusDialog().Show();
    EXPECT_TRUE(CommunityStatusDialog().HasWindow());

    host->Plugins().UnloadAll();
    EXPECT_TRUE(certification->unloaded && main.unloaded);
    EXPECT_EQ(gLifecycleModuleStops, stops + 1);
    EXPECT_EQ(LifecycleStartCounts(), before);
    EXPECT_FALSE(SplashScreen::IsShown());
    EXPECT_FALSE(PrototypeRegistry::Exists());
    EXPECT_EQ(GetProgressFactory(), nullptr);
    EXPECT_EQ(DatabaseRegistry::Instance(), nullptr);
    EXPECT_EQ(GetInUseMarkers(), nullptr);
    EXPECT_TRUE(InUseMarkerFiles(prefs).empty());
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(Temporary("Dorvane 4 Temporary Folder")));
    EXPECT_EQ(GetCommunityStatusClient(), nullptr);
    EXPECT_EQ(GetClipboardDocument(), nullptr);
    EXPECT_EQ(GProductInfo::Get(), nullptr);
    EXPECT_EQ(GetEngineLink(), nullptr);
  }
}

// An unload without init (the host stopped after export) stops only what
// export started.
TEST_F(SVPluginLifecycleTest, UnloadAfterExportAloneStopsWhatExportStarted) {
  const std::vector<int> before = LifecycleStartCounts();
  const int foundation = GetFoundationUseCount();
  const int stops = gLifecycleModuleStops;
  Host host;
  ASSERT_TRUE(host.Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr).loaded);
  EXPECT_TRUE(SVPluginExportHFTs());
  EXPECT_NE(GProductInfo::Get(), nullptr);
  EXPECT_NE(GetEngineLink(), nullptr);
  // The system-information reporter is made at export, with the product.
  ASSERT_NE(GetSupportReport(), nullptr);
  GText report;
  GetSupportReport()->BuildReport(report);
  GBytes bytes;
  report.ConvertTo(bytes, GetSystemEncoding());
  EXPECT_NE(std::string(bytes.CStr()).find("Application:\tTarlemo Sealvant PDF"), std::string::npos) << bytes.CStr();
  EXPECT_TRUE(SVPluginUnload());
  EXPECT_EQ(GProductInfo::Get(), nullptr);
  EXPECT_EQ(GetSupportReport(), nullptr);
  EXPECT_EQ(GetEngineLink(), nullptr);
  EXPECT_EQ(LifecycleStartCounts(), before);
  EXPECT_EQ(GetFoundationUseCount(), foundation);
  EXPECT_EQ(gLifecycleModuleStops, stops);
}
// The plug-in's start reads its language files with the memory check: a
// file larger than the memory left shows the memory message, and the start
// goes on.
TEST_F(SVPluginLifecycleTest, ALanguageFileBeyondTheMemoryLeftShowsTheMemoryMessageAndTheStartGoesOn) {
  {
    // A first start and unload, so that what the libraries keep mapped is
    // in place before the memory is limited.
    Host host;
    ASSERT_TRUE(host.Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr).loaded);
    host.Plugins().StartAll();
    host.Plugins().UnloadAll();
  }
  // The plug-in file's folder is the host program's here.
  const fs::path lng = root_ / "win" / "Program Files" / "Host" / "Resources" / "lng";
  fs::create_directories(lng);
  {
    std::ofstream out(lng / "QV2000.lng", std::ios::binary);
    out << "StringTable enUS WinAnsiEncoding\r\nString 21003, \"";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 48; ++i) out << block;
    out << "\"\r\n";
  }
  Host host;
  LoadedPlugin& plugin = host.Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr);
  ASSERT_TRUE(plugin.loaded);
  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = LifecycleAddressSpace() + (24u << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
  host.Plugins().StartAll();
  setrlimit(RLIMIT_AS, &saved);

  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  const auto& shown = host.App().Alerts().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.back().text,
            "Please allocate more memory to Acrobat. It is recommended to allocate at least 64 MB to run Tarlemo "
            "Sealvant PDF. More may be needed if you run additional plugins.");
  // The steps after the check ran.
  EXPECT_NE(GetCommunityStatusClient(), nullptr);
  EXPECT_NE(GetInUseMarkers(), nullptr);
  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.failure.empty()) << plugin.failure;
}
}  // namespace
