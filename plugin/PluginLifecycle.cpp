#include "plugin/PluginLifecycle.h"

#include <cstdio>

#include "foundation/base/GException.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GPrefs.h"
#include "plugin/AboutBox.h"
#include "plugin/AlternateImageHook.h"
#include "plugin/Notifications.h"
#include "plugin/AttributeSamples.h"
#include "plugin/CachedPrefs.h"
#include "plugin/DorvaneHft.h"
#include "plugin/EngineLink.h"
#include "plugin/EngineNotifierProxy.h"
#include "plugin/EngineSession.h"
#include "plugin/GModuleRegistry.h"
#include "plugin/GProductInfo.h"
#include "plugin/GServiceRegistry.h"
#include "plugin/HostCalls.h"
#include "plugin/Menus.h"
#include "plugin/PluginFolders.h"
#include "plugin/PreferencesStartup.h"

namespace {
// Runs a callback's steps; nothing they throw reaches the host. The callback
// still answers true: a step that fails is handled inside its own code.
template <class Steps>
ASBool AtHostBoundary(const char* callback, Steps&& steps) {
  char message[128];
  try {
    steps();
    return true;
  } catch (const GException& e) {
    std::snprintf(message, sizeof message, "%s: stopped by an error with message %d\n", callback,
                  static_cast<int>(e.GetMessageId()));
  } catch (...) {
    std::snprintf(message, sizeof message, "%s: stopped by an error\n", callback);
  }
  OutputDebugStringA(message);
  return true;
}
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  try {
    data->extensionName = ASAtomFromString(kDorvaneExtensionName);
    data->exportHFTsCallback = MakeHostCallback(&PluginExportHFTs);
    data->importReplaceAndRegisterCallback = MakeHostCallback(&PluginImportReplaceAndRegister);
    data->initCallback = MakeHostCallback(&PluginInit);
    data->unloadCallback = MakeHostCallback(&PluginUnload);
  } catch (...) {
    return false;  // the host could not make the atom or a callback
  }
  return true;
}

// The subsystems these callbacks start, register and release join them as
// they are built, in the order of start-up and shut-down.
ASBool PluginImportReplaceAndRegister() {
  return AtHostBoundary("import", [] {
    ModuleHandle::Store();
    GFoundationStart();
    SetupPluginFolders();
    RegisterFileNameTable();
    AttributeSamples::RegisterStrings();
    RegisterMenuStrings();
    SetupWorkFolders(kWorkAllFolders, true);
    GProductInfo::Set(NewDorvaneProductInfo());
    GServiceRegistry::Reset();
    AlternateImageHook::Install();
  });
}

ASBool PluginInit() {
  return AtHostBoundary("init", [] {
    GText shortName;
    if (const GProductInfo* info = GProductInfo::Get()) info->GetShortName(shortName);
    InitPrefsStores(shortName);
    RegisterPreferenceFolders();
    GSystemServicesStart();
    InitPreferences();
    // The certification engine's links, requests and session; each runs
    // without the certification plug-in.
    SetEngineLink(new EngineLink());
    EnginePrivateLink::Set(new EnginePrivateLink());
    SetCertificationHooks(new EngineCertificationHooks());
    SetEngineNotifier(new EngineNotifierProxy());
    EngineSession::Create();
    CachedPrefs::Init();
    GModuleRegistry::Get().StartAll();
    AboutModule::Init();
    Notifications::Install();
    RegisterUI();
  });
}

ASBool PluginUnload() {
  return AtHostBoundary("unload", [] {
    // First, so that no other plug-in calls into what unload takes down.
    WithdrawDorvaneHft();
    AlternateImageHook::Remove();
    UnregisterUI();
    Notifications::Unregister();
    GModuleRegistry::Get().StopAll();
    AboutModule::Exit();
    GSystemServicesStop();
    // The links go after the libraries, the session first.
    EngineSession::Destroy();
    SetEngineNotifier(nullptr);
    SetCertificationHooks(nullptr);
    EnginePrivateLink::Set(nullptr);
    SetEngineLink(nullptr);
    CachedPrefs::Shutdown();
    TemporaryFolder::Remove();
    GProductInfo::Set(nullptr);
    GFoundationStop();
  });
}
