#include "certification/shell/SVPluginLifecycle.h"

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "certification/engine/SVEditLogNavigator.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/engine/SVTemporaryCopies.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVCommunityFtpClient.h"
#include "certification/engine/SVCommunityWindows.h"
#include "certification/shell/SVCompareModes.h"
#include "certification/shell/SVCompareVerdict.h"
#include "certification/shell/SVLinkHighlight.h"
#include "certification/shell/SVNotifications.h"
#include "certification/shell/SVPrivateLinkServer.h"
#include "certification/shell/SVPrivateTable.h"
#include "certification/shell/SVPublicTable.h"
#include "certification/shell/SVResourceTables.h"
#include "certification/shell/SVStateCheck.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "certification/shell/SVWorkflowContext.h"
#include "color/XAColorSystem.h"
#include "fonts/GFFontSystem.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GFtpSession.h"
#include "foundation/system/GInUseMarkers.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPluginRole.h"
#include "panels/inspector/ProgressFactory.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/GSupportReport.h"
#include "plugin/services/PluginFolders.h"
#include "plugin/services/SplashScreen.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportLibrary.h"
#include "session/ClipboardDocument.h"
#include "session/ProgressFactorySlot.h"
#include "session/StartupMemory.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The settings file of the workflow's earlier version, read once by the
// migration of its preferences.
constexpr int32_t kWorkflowSettingsFileKind = 15;
// The version and digit count of the language and layout files.
constexpr int32_t kResourceVersion = 2000;
constexpr int32_t kResourceDigits = 4;
// The in-use markers of the main plug-in's databases, which this plug-in
// reads too.
constexpr int32_t kProfileDatabaseMarker = 1;
constexpr int32_t kActionListDatabaseMarker = 2;

// What export and init started, so that unload stops exactly that (also
// when init never ran) and a second load starts from nothing.
struct Started {
  bool foundation = false, core = false, toolkit = false, splash = false, temporary = false, storage = false,
       network = false, modules = false;
};
Started gStarted;

// The reference-counted libraries init starts, in their order; unload
// stops the operation and report libraries early, the others after the
// core library, in reverse.
struct Library {
  bool (*start)();
  void (*stop)();
  bool started;
};
void StopCos() { StopCosUtilities(); }
Library gLibraries[] = {
    {&GSystemServicesStart, &GSystemServicesStop, false}, {&StartCosUtilities, &StopCos, false},
    {&GFFontSystemStart, &GFFontSystemStop, false},       {&XAColorSystemStart, &XAColorSystemStop, false},
    {&StartEngine, &StopEngine, false},                   {&ReportLibraryStart, &ReportLibraryStop, false},
    {&InitOperationLibrary, &TermOperationLibrary, false},
};
enum { kSystemServices, kCosUtilities, kFonts, kColor, kEngine, kReport, kOperations };

void StopLibrary(int index) {
  Library& library = gLibraries[index];
  if (library.started) library.stop();
  library.started = false;
}

GProductInfo* NewSealvantProductInfo() {
  return new GProductInfo("Tarlemo Sealvant PDF", "SealvantPDF", "QV", 2, 330, kBuildRelease, 0, 304, GText(), 2);
}

void StartLibraries() {
  for (Library& library : gLibraries) library.started = library.start();
}

// The same preference folder and marker names as the main plug-in's, so
// that both see each other's use of the databases.
void CreateDatabaseMarkers() {
  GInUseMarkers* markers = CreateInUseMarkers();
  if (!markers) return;
  markers->SetFolder(GetFolder(kPreferencesFolderKind));
  markers->RegisterName(kProfileDatabaseMarker, GetLocalizedText(kPDFProfileMarkerTextId));
  markers->RegisterName(kActionListDatabaseMarker, GetLocalizedText(kActionListMarkerTextId));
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
    gStarted.foundation = GFoundationStart();
    SetupPluginFolders();
    GProductInfo::Set(NewSealvantProductInfo());
    // The system information the main plug-in's support report asks for.
    SetSupportReport(new GSupportReport());
    RegisterBasicStringTables();
    gStarted.core = StartCoreLibrary();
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
    GBytes toolkitName;
    shortName.ConvertTo(toolkitName, GetSystemEncoding());
    gStarted.toolkit = InitUIToolkit(toolkitName.CStr());
    if (gStarted.toolkit) RegisterWorkflowDialogs();
    gStarted.splash = SplashScreen::Show();
    // The workflow's own temporary folder, emptied of what an earlier run
    // left.
    SetupWorkFolders(kWorkTemporaryFolder, true);
    gStarted.temporary = true;
    InitPrefsStores(shortName);
    // The interface language's texts, read as the main plug-in reads its
    // own (this plug-in's resource files are numbered 2000); running short
    // of memory only warns.
    GFile pluginFolder;
    pluginFolder.SetFolderOf(GetFolder(kPluginModuleKind));
    CheckStartupMemory(GPrefs::Get(GBytes("General"), 1), pluginFolder, kResourceVersion, kResourceDigits,
                       kResourceVersion, kResourceDigits, -1, -1, -1);
    // The main plug-in's preference folder and databases, and the earlier
    // workflow version's settings file in it.
    SetupWorkFolders(kWorkUserPrefsFolder | kWorkSharedPrefsFolder, false);
    RegisterPreferenceFolders();
    GFile settings(GetFolder(kPreferencesFolderKind));
    settings.SetFileName(GetLocalizedText(kInstallDefaultsFileTextId));
    SetFolder(kWorkflowSettingsFileKind, settings);
    // The wait cursor and the host's progress bar of long edits.
    SetProgressFactory(new ProgressFactory());
    SVFileDigestService::Install(new SVFileDigestService());
    // The Cos utilities also learn the host's version, which the save
    // handling asks; the report library lays the edit log out.
    StartLibraries();
    RegisterOperationPrototypeGroups();
    MigrateWorkflowPreferences();
    // Without the network layer the community status client still exists;
    // its checks fail.
    gStarted.network = GNetStart();
    SVWorkflowContext::Instance().PersonalInfo().Assign(LoadPersonalInfo());
    SVSystemIdentity identity;
    LoadSystemIdentity(identity);
    SVWorkflowContext::Instance().SystemIdentity().Assign(identity);
    SetSessionEnvSource(&CurrentWorkflowSessionEnv);
    // The user's PDF Profile databases, shared with the main plug-in's
    // files, read and copied with its profile storage.
    DatabaseRegistry::SetInstance(new JobProfileDatabaseRegistry());
    CreateDatabaseMarkers();
    gStarted.storage = ProfileStorageStart();
    GModuleRegistry::Get().StartAll();
    gStarted.modules = true;
    // The host's notifications, the idle procedure and the edit log's link
    // handler with the highlights its links show, then the commands in the
    // host's menus and toolbar, the community status client, and the
    // definition of its status window.
    SVInstallNotifications();
    InstallLinkHighlights();
    InstallWorkflowMenus(SVCommandManager::Instance());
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
    SVCompareModes::SaveAtUnload();
    SVCompareModes::Clear();
    if (SVCommandManager::Exists()) SVCommandManager::Instance().Shutdown();
    SVCommandManager::Destroy();
    InstallSealvantStateEvaluation(false);
    SVProfileJudge::Install(nullptr);
    SVRemoveNotifications();
    RemoveLinkHighlights();
    DestroyEditLogNavigator();
    if (gStarted.modules) GModuleRegistry::Get().StopAll();
    gStarted.modules = false;
    DatabaseRegistry::SetInstance(nullptr);
    DestroyInUseMarkers();
    if (gStarted.storage) ProfileStorageStop();
    gStarted.storage = false;
    if (gStarted.network) GNetStop();
    gStarted.network = false;
    FreeClipboardDocument();
    StopLibrary(kOperations);
    StopLibrary(kReport);
    // So that no client reaches what unload takes down.
    WithdrawPrivateHft();
    WithdrawPublicHft();
    SVPrivateLinkServer::Install(nullptr);
    SetEngineNotifier(nullptr);
    SVRequestServer::Install(nullptr);
    SetEngineLink(nullptr);
    if (gStarted.core) StopCoreLibrary();
    gStarted.core = false;
    for (int library : {kEngine, kColor, kFonts, kCosUtilities, kSystemServices}) StopLibrary(library);
    SetSessionEnvSource(nullptr);
    SVWorkflowContext::Destroy();
    SVFileDigestService::Install(nullptr);
    SetProgressFactory(nullptr);
    RemoveShownReportCopies();
    RemoveTemporaryCopies();
    if (gStarted.temporary) TemporaryFolder::Remove();
    gStarted.temporary = false;
    if (gStarted.splash) SplashScreen::Close();
    gStarted.splash = false;
    if (gStarted.toolkit) TermUIToolkit();
    gStarted.toolkit = false;
    SetSupportReport(nullptr);
    GProductInfo::Set(nullptr);
    SetCommunityStatusClient(nullptr);
    StopCommunityStatus();
    if (gStarted.foundation) GFoundationStop();
    gStarted.foundation = false;
    SetPluginRole(XAVPluginRole::kEditing);
  });
  return true;
}
