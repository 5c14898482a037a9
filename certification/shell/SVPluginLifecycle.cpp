#include "certification/shell/SVPluginLifecycle.h"

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "certification/engine/SVCommunityWindows.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/engine/SVEditLogNavigator.h"
#include "certification/engine/SVEditLogWriter.h"
#include "certification/engine/SVHistoryDialog.h"
#include "certification/engine/SVSessionInfoDialog.h"
#include "certification/shell/SVChangeNotices.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVCommunityFtpClient.h"
#include "certification/shell/SVCompareModes.h"
#include "certification/shell/SVCompareVerdict.h"
#include "certification/shell/SVNotifications.h"
#include "certification/shell/SVLinkHighlight.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVPrefsDialog.h"
#include "certification/shell/SVPrivateLinkServer.h"
#include "certification/shell/SVPrivateTable.h"
#include "certification/shell/SVPublicTable.h"
#include "certification/shell/SVPreflightSaveDialog.h"
#include "certification/shell/SVProfileChoice.h"
#include "certification/shell/SVStartWorkflow.h"
#include "certification/shell/SVStartWorkflowDialog.h"
#include "certification/shell/SVStatusDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "certification/shell/SVStateCheck.h"
#include "certification/shell/SVStringTables.h"
#include "certification/shell/SVVerifyOriginalDialog.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/XAVPluginRole.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportLibrary.h"
#include "session/StartupMemory.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The settings file of the workflow's earlier version, read once by the
// migration of its preferences.
constexpr int32_t kWorkflowSettingsFileKind = 15;
constexpr const char kWorkflowSettingsFileName[] = "SealvantWorkflow Preferences.ini";
// The version and digit count of the language and layout files.
constexpr int32_t kResourceVersion = 2000;
constexpr int32_t kResourceDigits = 4;

bool gFoundationStarted = false, gCoreStarted = false, gCosStarted = false, gInitRan = false, gStorageStarted = false, gToolkitStarted = false;
bool gReportStarted = false;

GProductInfo* NewSealvantProductInfo() {
  return new GProductInfo("Tarlemo Sealvant PDF", "SealvantPDF", "QV", 2, 330, kBuildRelease, 0, 304, GText(), 2);
}
}  // namespace

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  return AtHost(ASBool(false), [data]() -> ASBool {
    data->extensionName = ASAtomFromString(kSealvantExtensionName);
    data->exportHFTsCallback = MakeHostCallback(&SVPluginExportHFTs);
    data->importReplaceAndRegisterCallback = MakeHostCallback(&SVPluginImportReplaceAndRegister);
    data->initCallback = MakeHostCallback(&SVPluginInit);
    data->unloadCallback = MakeHostCallback(&SVPluginUnload);
    return true;
  });
}

ASBool SVPluginExportHFTs() {
  AtHost([] {
    ModuleHandle::Store();
    // This plug-in's copy of the shared code edits without undo.
    SetPluginRole(XAVPluginRole::kCertification);
    gFoundationStarted = GFoundationStart();
    SetupPluginFolders();
    GProductInfo::Set(NewSealvantProductInfo());
    RegisterCommandStrings();
    RegisterStartWorkflowStrings();
    gCoreStarted = StartCoreLibrary();
    SetEngineLink(new SVLocalEngineLink());
    ServePublicHft();
    SVPrivateLinkServer::Install(new SVPrivateLinkServer());
    SVRequestServer::Install(new SVRequestServer());
    SetEngineNotifier(new SVLocalEngineNotifier());
    ServePrivateHft();
  });
  return true;
}

// Unlike the main plug-in, this plug-in replaces no host entry and starts
// nothing here.
ASBool SVPluginImportReplaceAndRegister() { return true; }

ASBool SVPluginInit() {
  AtHost([] {
    GText shortName;
    if (const GProductInfo* info = GProductInfo::Get()) info->GetShortName(shortName);
    InitPrefsStores(shortName);
    // The main plug-in's preference folder and databases, and the earlier
    // workflow version's settings file in it.
    RegisterFileNameTable();
    SetupWorkFolders(kWorkUserPrefsFolder | kWorkSharedPrefsFolder, false);
    RegisterPreferenceFolders();
    GFile settings(GetFolder(kPreferencesFolderKind));
    settings.SetFileName(GText(kWorkflowSettingsFileName));
    SetFolder(kWorkflowSettingsFileKind, settings);
    gInitRan = GSystemServicesStart();
    // The Cos utilities also learn the host's version, which the save
    // handling asks.
    gCosStarted = StartCosUtilities();
    // The workflow's PDF Profiles are read and copied with the main
    // plug-in's profile storage.
    gStorageStarted = ProfileStorageStart();
    // The workflow's dialogs are built by the toolkit.
    GBytes toolkitName;
    shortName.ConvertTo(toolkitName, GetSystemEncoding());
    gToolkitStarted = InitUIToolkit(toolkitName.CStr());
    if (gToolkitStarted) {
      RegisterPersonalInfoStrings();
      RegisterVerifyOriginalStrings();
      RegisterChangeNoticeStrings();
      RegisterWorkflowCommandStrings();
      RegisterPreflightSaveStrings();
      RegisterStartWorkflowDialogStrings();
      RegisterStatusDialogStrings();
      SVProfileChoice::RegisterStrings();
      RegisterHistoryStrings();
      RegisterSessionInfoStrings();
      RegisterEditLogNavigatorStrings();
      RegisterPrefsDialogResources();
    }
    // The interface language's texts, read as the main plug-in reads its
    // own (this plug-in's resource files are numbered 2000); running short
    // of memory only warns.
    GFile pluginFolder;
    pluginFolder.SetFolderOf(GetFolder(kPluginModuleKind));
    CheckStartupMemory(GPrefs::Get(GBytes("General"), 1), pluginFolder, kResourceVersion, kResourceDigits,
                       kResourceVersion, kResourceDigits, -1, -1, -1);
    MigrateWorkflowPreferences();
    SVFileDigestService::Install(new SVFileDigestService());
    SVWorkflowContext::Instance().PersonalInfo().Assign(LoadPersonalInfo());
    SVSystemIdentity identity;
    LoadSystemIdentity(identity);
    SVWorkflowContext::Instance().SystemIdentity().Assign(identity);
    SetSessionEnvSource(&CurrentWorkflowSessionEnv);
    // The user's PDF Profile databases, shared with the main plug-in's
    // files; the compare modes of their profiles.
    DatabaseRegistry::SetInstance(new JobProfileDatabaseRegistry());
    // The host's notifications, the idle procedure and the edit log's link
    // handler, then the commands in the host's menus and toolbar, the
    // community status client, and the definition of its status window.
    SVInstallNotifications();
    InstallWorkflowMenus(SVCommandManager::Instance());
    // The edit log's texts, its links back into the certified document and
    // the highlights they show there.
    RegisterEditLogStrings();
    InstallLinkHighlights();
    // The report writer lays the edit log out.
    gReportStarted = ReportLibraryStart();
    // Without the network layer the client still exists; its checks fail.
    StartCommunityStatus();
    SetCommunityStatusClient(new SVCommunityFtpClient());
    RegisterWorkflowStrings();
    SVCompareModes::Load();
    SVProfileJudge::Install(new SVShellProfileJudge());
    // The Sealify PDF State check is evaluated here, against the state of
    // the certified documents.
    InstallSealvantStateEvaluation(true);
  });
  return true;
}

ASBool SVPluginUnload() {
  AtHost([] {
    SetCommunityStatusClient(nullptr);
    StopCommunityStatus();
    RemoveLinkHighlights();
    DestroyEditLogNavigator();
    if (gReportStarted) ReportLibraryStop();
    gReportStarted = false;
    SVProfileJudge::Install(nullptr);
    InstallSealvantStateEvaluation(false);
    SVCompareModes::SaveAtUnload();
    SVCompareModes::Clear();
    SVRemoveNotifications();
    if (SVCommandManager::Exists()) SVCommandManager::Instance().Shutdown();
    SVCommandManager::Destroy();
    DatabaseRegistry::SetInstance(nullptr);
    // First, so that no client reaches what unload takes down.
    WithdrawPrivateHft();
    WithdrawPublicHft();
    SVPrivateLinkServer::Install(nullptr);
    SetEngineNotifier(nullptr);
    SVRequestServer::Install(nullptr);
    SetEngineLink(nullptr);
    if (gCoreStarted) StopCoreLibrary();
    gCoreStarted = false;
    if (gToolkitStarted) TermUIToolkit();
    gToolkitStarted = false;
    if (gStorageStarted) ProfileStorageStop();
    gStorageStarted = false;
    if (gCosStarted) StopCosUtilities();
    gCosStarted = false;
    if (gInitRan) GSystemServicesStop();
    gInitRan = false;
    SetSessionEnvSource(nullptr);
    SVWorkflowContext::Destroy();
    SVFileDigestService::Install(nullptr);
    GProductInfo::Set(nullptr);
    if (gFoundationStarted) GFoundationStop();
    gFoundationStarted = false;
    SetPluginRole(XAVPluginRole::kEditing);
  });
  return true;
}
