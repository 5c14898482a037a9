#include "plugin/PluginLifecycle.h"
#include "plugin/ProfileDatabaseService.h"
#include "plugin/ProfileEditService.h"
#include "plugin/RunAndReportService.h"

#include <cstdio>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GPrefs.h"
#include "panels/inspector/ProgressFactory.h"
#include "panels/ProfileControlPanel.h"
#include "plugin/PanelStepsService.h"
#include "plugin/AboutBox.h"
#include "plugin/AlternateImageHook.h"
#include "plugin/DorvaneHft.h"
#include "plugin/EngineNotifierProxy.h"
#include "plugin/EngineSession.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/GServiceRegistry.h"
#include "plugin/GSupportInfo.h"
#include "plugin/Menus.h"
#include "plugin/Notifications.h"
#include "plugin/PluginLibraries.h"
#include "plugin/PreferencesStartup.h"
#include "plugin/StartupSteps.h"
#include "plugin/StringTables.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/PluginFolders.h"
#include "plugin/services/SplashScreen.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/PageBoxTemplateList.h"
#include "profiles/ProfileStorage.h"
#include "session/ActionListRepositoryDocument.h"
#include "session/ClipboardDocument.h"
#include "session/ProgressFactorySlot.h"
#include "tools/EditingTools.h"
#include "tools/XAVRectSelection.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Runs a callback's steps through the host boundary's guard. The callback
// still answers true: a step that fails is handled inside its own code; the
// debugger output names the callback that stopped.
template <class Steps>
ASBool AtHostBoundary(const char* callback, Steps&& steps) {
  bool ran = false;
  AtHost([&] {
    steps();
    ran = true;
  });
  if (!ran) {
    char message[128];
    std::snprintf(message, sizeof message, "%s: stopped by an error\n", callback);
    OutputDebugStringA(message);
  }
  return true;
}
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  // False when the host could not make the atom or a callback.
  return AtHost(ASBool(false), [data]() -> ASBool {
    data->extensionName = ASAtomFromString(kDorvaneExtensionName);
    data->exportHFTsCallback = MakeHostCallback(&PluginExportHFTs);
    data->importReplaceAndRegisterCallback = MakeHostCallback(&PluginImportReplaceAndRegister);
    data->initCallback = MakeHostCallback(&PluginInit);
    data->unloadCallback = MakeHostCallback(&PluginUnload);
    return true;
  });
}

// The subsystems these callbacks start, register and release join them as
// they are built, in the order of start-up and shut-down.
ASBool PluginImportReplaceAndRegister() {
  return AtHostBoundary("import", [] {
    ModuleHandle::Store();
    GFoundationStart();
    SetupPluginFolders();
    RegisterBuiltinStringTables();
    AttributeSamples::RegisterStrings();
    SetupWorkFolders(kWorkAllFolders, true);
    GProductInfo::Set(NewDorvaneProductInfo());
    SetSupportInfo(GSupportInfo::Create());
    GServiceRegistry::Reset();
    AlternateImageHook::Install();
  });
}

ASBool PluginInit() {
  bool librariesStarted = true;
  const ASBool done = AtHostBoundary("init", [&librariesStarted] {
    GText shortName;
    if (const GProductInfo* info = GProductInfo::Get()) info->GetShortName(shortName);
    StartUserInterface(shortName);
    GFile pluginFolder;
    pluginFolder.SetFolderOf(GetFolder(kPluginModuleKind));
    SplashScreen::Show();
    InitPrefsStores(shortName);
    RegisterPreferenceFolders();
    GSystemServicesStart();
    InitPreferences();
    LoadInterfaceLanguage(pluginFolder);
    // The certification engine's links, requests and session; each runs
    // without the certification plug-in.
    SetEngineLink(new EngineLink());
    EnginePrivateLink::Set(new EnginePrivateLink());
    SetCertificationHooks(new EngineCertificationHooks());
    SetEngineNotifier(new EngineNotifierProxy());
    EngineSession::Create();
    SetProgressFactory(new ProgressFactory());
    // A library that cannot start refuses the load; the ones started before
    // it are stopped again.
    if (!StartPluginLibraries()) {
      librariesStarted = false;
      return;
    }
    StartInUseMarkers();
    RegisterOperationPrototypes();
    RegisterToolServices();
    RegisterEditingTools();
    CachedPrefs::Init();
    ProfileStorageStart();
    RegisterActionListRepository();
    DatabaseRegistry::SetInstance(new ActionListDatabaseRegistry());
    // The user's default profile database exists from the first start on:
    // acquiring it creates it (or sets a damaged one aside), the release
    // closes it again.
    DatabaseRegistry::Instance()->FindEntry(GFile());
    DatabaseRegistry::Instance()->Release(GFile());
    DatabaseRegistry::Instance()->FindEntry2(GFile());
    DatabaseRegistry::Instance()->Release2(GFile());
    RegisterProfileDatabaseService();
    RegisterRunAndReportService();
    RegisterPanelStepsService();
    RegisterProfileEditService();
    SetProfileControlPanel(new ProfileControlPanel());
    StartPageBoxTemplates();
    GModuleRegistry::Get().StartAll();
    AboutModule::Init();
    Notifications::Install();
    RegisterUI();
  });
  return done && librariesStarted;
}

ASBool PluginUnload() {
  return AtHostBoundary("unload", [] {
    // First, so that no other plug-in calls into what unload takes down.
    WithdrawDorvaneHft();
    ShutDownPanelsAndToolbars();
    AlternateImageHook::Remove();
    UnregisterUI();
    Notifications::Unregister();
    GModuleRegistry::Get().StopAll();
    UnregisterToolServices();
    UnregisterEditingTools();
    AboutModule::Exit();
    SetProfileControlPanel(nullptr);
    PageBoxTemplateList::SetInstance(nullptr);
    DatabaseRegistry::SetInstance(nullptr);
    ProfileStorageStop();
    FreeClipboardDocument();
    StopPluginLibraries();
    // The links go after the libraries, the session first.
    SetProgressFactory(nullptr);
    EngineSession::Destroy();
    SetEngineNotifier(nullptr);
    SetCertificationHooks(nullptr);
    EnginePrivateLink::Set(nullptr);
    SetEngineLink(nullptr);
    CachedPrefs::Shutdown();
    TemporaryFolder::Remove();
    SplashScreen::Close();
    TermUIToolkit();
    SetSupportInfo(nullptr);
    GProductInfo::Set(nullptr);
    GFoundationStop();
  });
}
