// The main plug-in's start-up and shut-down, loaded in process: the libraries
// start in their order and stop in unload's, a library that cannot start
// takes the started ones down again and refuses the load, the built-in string
// tables are readable, and unload leaves nothing published.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/GProductInfo.h"
#include "binding/HostBinding.h"
#include "binding/PDModelCalls.h"
#include "color/XAColorSystem.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GInUseMarkers.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "panels/ProfileControlPanel.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocuments.h"
#include "plugin/GSupportInfo.h"
#include "plugin/PluginLifecycle.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/PluginFolders.h"
#include "plugin/services/SplashScreen.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/PageBoxTemplateList.h"
#include "profiles/ProfileStorage.h"
#include "report/ReportLibrary.h"
#include "session/ClipboardDocument.h"
#include "session/CoreLibrary.h"
#include "panels/inspector/ProgressFactory.h"
#include "session/ProgressFactorySlot.h"
#include "session/StartupMemory.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/PluginFolderFiles.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace fs = std::filesystem;

namespace {
// What the recording modules saw, in order: "init:<library>", "exit:<library>".
std::vector<std::string> gSeen;
// The library whose recording module throws at Init ("" none).
std::string gFailing;
// The colour system's use count when each recorder started.
std::vector<int32_t> gColorCounts;

class RecordingModule : public GModule {
 public:
  explicit RecordingModule(const char* library) : fLibrary(library) {}
  void Init() override {
    if (gFailing == fLibrary) throw std::runtime_error("no start");
    gSeen.push_back("init:" + fLibrary);
    gColorCounts.push_back(GetColorSystemUseCount());
    SetStarted(true);
  }
  void Exit() override {
    gSeen.push_back("exit:" + fLibrary);
    SetStarted(false);
  }

 private:
  std::string fLibrary;
};

// One recorder in each library with a module list; the report library has a
// second one after it, which is the one that fails, so that the first shows
// the library's own roll-back.
RecordingModule gCos("cos"), gEngine("engine"), gCore("core"), gReport("report"), gReportLate("report-late"),
    gOperations("operations"), gStorage("storage");
const bool gRegistered = [] {
  RegisterCosUtilitiesModule(&gCos);
  RegisterEngineModule(&gEngine);
  CoreLibrary::RegisterModule(&gCore);
  ReportLibraryAddModule(&gReport);
  ReportLibraryAddModule(&gReportLate);
  RegisterEditModuleHook(&gOperations);
  ProfileStorageAddModule(&gStorage);
  return true;
}();

// An operation class of the checks group, to see init register prototypes.
class TestCheck : public XAVOperation {
 public:
  XAVOperation* Clone() const override { return new TestCheck; }
  int32_t GetTypeCode() const override { return 987654; }
};
const bool gCheckAdded = [] {
  AddOperationMaker(OperationGroup::kChecks, "TestCheck", [] { return static_cast<XAVOperation*>(new TestCheck); });
  return true;
}();

int LibraryCountSum() {
  return CosUtilitiesStartCount() + EngineStartCount() + CoreLibrary::StartCount() + ReportLibraryStartCount() +
         OperationLibraryStartCount() + ProfileStorageStartCount();
}

class ShellStart : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    ASSERT_TRUE(gRegistered && gCheckAdded);
    gSeen.clear();
    gColorCounts.clear();
    gFailing.clear();
  }
  void TearDown() override {
    gFailing.clear();
    WinRootTest::TearDown();
  }
  // Loads the main plug-in into the host and starts it; a plug-in that did
  // not load is not started, and its failure says why.
  static LoadedPlugin& LoadAndStart(Host& host) {
    LoadedPlugin& plugin = host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr);
    if (plugin.loaded) host.Plugins().StartAll();
    return plugin;
  }
  // The events of one kind ("init:" or "exit:"), in order.
  static std::vector<std::string> Seen(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& s : gSeen)
      if (s.rfind(kind, 0) == 0) out.push_back(s.substr(kind.size()));
    return out;
  }
};

using Order = std::vector<std::string>;

TEST_F(ShellStart, LibrariesStartInInitsOrderAndStopInUnloadsOrder) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  EXPECT_EQ(Seen("init:"), (Order{"cos", "engine", "core", "report", "report-late", "operations", "storage"}));
  // Colour starts between the Cos utilities and the page-model engine.
  ASSERT_GE(gColorCounts.size(), 2u);
  EXPECT_EQ(gColorCounts[1], gColorCounts[0] + 1);
  EXPECT_TRUE(Seen("exit:").empty());
  for (int count : {CosUtilitiesStartCount(), EngineStartCount(), CoreLibrary::StartCount(),
                    ReportLibraryStartCount(), OperationLibraryStartCount(), ProfileStorageStartCount()})
    EXPECT_GE(count, 1);
  // The prototypes of the operation classes are registered after the start.
  XAVOperation* check = CreateOperationByType(987654);
  ASSERT_NE(check, nullptr);
  delete check;

  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.failure.empty()) << plugin.failure;
  // Storage first, then the libraries in unload's own order (not the reverse
  // of init: operations before report, the engine after the core library).
  EXPECT_EQ(Seen("exit:"), (Order{"storage", "operations", "report", "report-late", "core", "engine", "cos"}));
  EXPECT_EQ(LibraryCountSum(), 0);
  EXPECT_FALSE(PrototypeRegistry::Exists());
}

TEST_F(ShellStart, ALibraryThatCannotStartStopsTheStartedOnesAndRefusesTheLoad) {
  gFailing = "report-late";
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  EXPECT_FALSE(plugin.initialised);
  EXPECT_NE(plugin.failure.find("init failed"), std::string::npos) << plugin.failure;
  // The report library undid its own first module, then the ones before it
  // were stopped in reverse; nothing after it was started.
  EXPECT_EQ(Seen("init:"), (Order{"cos", "engine", "core", "report"}));
  EXPECT_EQ(Seen("exit:"), (Order{"report", "core", "engine", "cos"}));
  EXPECT_EQ(LibraryCountSum(), 0);
  EXPECT_EQ(GetInUseMarkers(), nullptr);
  EXPECT_EQ(DatabaseRegistry::Instance(), nullptr);

  // The host still unloads the plug-in; nothing is stopped twice.
  gSeen.clear();
  host.Plugins().UnloadAll();
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(LibraryCountSum(), 0);
  EXPECT_EQ(GProductInfo::Get(), nullptr);
  EXPECT_EQ(GetUIToolkitStartCount(), 0);
}

TEST_F(ShellStart, BuiltInStringTablesAreReadableAfterImport) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  const struct {
    const char* language;
    uint32_t id;
    const char* text;
  } cases[] = {
      {"Neutral", 2976, "Dorvane 4 Profiles DB.pdf"},
      {"Neutral", 2700, "PDFProfileDB"},
      // The Help menu's names come after the menu names: the first text stands.
      {"Neutral", 3050, "KWEL:Dorvane_HelpDiv1"},
      {"enUS", 3538, "New..."},
      {"enUS", 1200, "Can't Undo"},
      {"enUS", 1203, "Redo "},
      {"enUS", 11090, "Font Licensing Restrictions"},
      {"enUS", 79501, "Font %1 can not be embedded."},
      {"enUS", 11004,
       "Please allocate more memory to Acrobat. It is recommended to allocate at least %2 MB to run %1. More may "
       "be needed if you run additional plugins."},
      // Registered at import, before any command or dialog ran once.
      {"Neutral", 2600, "Splash.bmp"},
      {"Neutral", 2601, "SplashMask.bmp"},
      {"enUS", 400, "Development"},
      {"enUS", 445, "cairo"},
      {"enUS", 2417, "Thanks to everyone who sent us their documents and their comments."},
      {"enUS", 3950, "Version %1"},
      {"Neutral", 5207, "KWEL:Dorvane_SelectionServer"},
      {"Neutral", 5602, "The PDF/X Output Intent as specified in the document does not contain an ICC profile"},
      {"Neutral", 5605, "%1..."},
      {"enUS", 7041, "No valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane"},
      {"enUS", 3713, "The documentation file '%1' is missing"},
      {"enUS", 7030, "New Document"},
      {"enUS", 101082, "Open Path"},
      // The operation library's start: the registered PDF/X output conditions.
      {"Neutral", 500000, "CGATS TR 001"},
      {"Neutral", 500100, "http://www.color.org"},
      // The start of the user-interface modules.
      {"enUS", 60035, "Custom Size"},
      {"enUS", 95000, "Tarlemo PDF Profile Toolbar Setup"},
      {"enUS", 95500, "Tarlemo Action List Toolbar Setup"},
  };
  for (const auto& c : cases) {
    GText text;
    ASSERT_TRUE(FindLanguageText(GText(c.language), c.id, text)) << c.language << " " << c.id;
    EXPECT_EQ(text, GText(c.text)) << c.language << " " << c.id;
  }
  host.Plugins().UnloadAll();
}

TEST_F(ShellStart, InitStartsTheUserInterfaceModulesAndUnloadStopsThem) {
  // The palettes', panels' and dialogs' modules: Inspector, Global Change,
  // Navigator, Preferences, Action List panel, New Document, Image Matching,
  // the two list toolbar setup dialogs, the profile template chooser, the
  // upgrade question, the panels' texts for an unreadable database, the
  // colour picker, spot colour picker, spot colour editor and repository
  // dialogs that the Inspector's colour page opens, and the font picker
  // that its text page opens.
  GModuleRegistry& registry = GModuleRegistry::Get();
  ASSERT_EQ(registry.Count(), 17);
  for (int i = 0; i < registry.Count(); ++i) EXPECT_FALSE(registry.At(i)->IsStarted()) << i;
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  for (int i = 0; i < registry.Count(); ++i) EXPECT_TRUE(registry.At(i)->IsStarted()) << i;

  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.failure.empty()) << plugin.failure;
  for (int i = 0; i < registry.Count(); ++i) EXPECT_FALSE(registry.At(i)->IsStarted()) << i;
}

TEST_F(ShellStart, InitPublishesWhatUnloadTakesAway) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;

  EXPECT_NE(GetSupportInfo(), nullptr);
  // The plug-in's own factory makes the wait cursor and the host's bar.
  EXPECT_NE(dynamic_cast<ProgressFactory*>(GetProgressFactory()), nullptr);
  EXPECT_NE(DatabaseRegistry::Instance(), nullptr);
  EXPECT_EQ(DatabaseRegistry::Instance()->OpenCount(), 0);
  EXPECT_NE(GetProfileControlPanel(), nullptr);
  ASSERT_NE(PageBoxTemplateList::Instance(), nullptr);
  EXPECT_FALSE(PageBoxTemplateList::Instance()->IsSelected());  // an empty template folder
  EXPECT_TRUE(SplashScreen::IsShown());
  EXPECT_GE(GetUIToolkitStartCount(), 1);
  UIViewObject* preview = CreateControlByClassCode(kClassPDFPreview, nullptr, 7);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetClassCode(), kClassPDFPreview);
  delete preview;
  UIViewObject* field = CreateControlByClassCode(kClassColorField, nullptr, 8);
  ASSERT_NE(field, nullptr);
  delete field;
  // The markers of both databases are held in the preferences folder.
  ASSERT_NE(GetInUseMarkers(), nullptr);
  const fs::path prefs = NativePathOf(GetFolder(kPreferencesFolderKind));
  const std::vector<std::string> held = InUseMarkerFiles(prefs);
  ASSERT_EQ(held.size(), 2u) << prefs;
  EXPECT_TRUE((held[0].rfind("PDFProfileDB_", 0) == 0) != (held[1].rfind("PDFProfileDB_", 0) == 0));
  // A clipboard document made by a copy.
  const PDDoc clipboard = PDDocCreate();
  SetClipboardDocument(clipboard);
  auto listed = [&host](PDDoc doc) {
    for (PDDoc d : host.Documents().Documents())
      if (d == doc) return true;
    return false;
  };
  ASSERT_TRUE(listed(clipboard));

  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.failure.empty()) << plugin.failure;
  EXPECT_EQ(GetSupportInfo(), nullptr);
  EXPECT_EQ(GetProgressFactory(), nullptr);
  EXPECT_EQ(DatabaseRegistry::Instance(), nullptr);
  EXPECT_EQ(GetProfileControlPanel(), nullptr);
  EXPECT_EQ(PageBoxTemplateList::Instance(), nullptr);
  EXPECT_EQ(GProductInfo::Get(), nullptr);
  EXPECT_EQ(GetInUseMarkers(), nullptr);
  EXPECT_TRUE(InUseMarkerFiles(prefs).empty());
  EXPECT_EQ(GetClipboardDocument(), nullptr);
  EXPECT_FALSE(listed(clipboard));
  EXPECT_FALSE(SplashScreen::IsShown());
  EXPECT_EQ(GetUIToolkitStartCount(), 0);
  EXPECT_EQ(LibraryCountSum(), 0);
}
TEST_F(ShellStart, LanguageFilesOfThePluginFolderAreLoadedAndTheLanguageChosen) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  // A plug-in folder with one language file of the product's code and
  // version, and one of another version, which is not read.
  const fs::path lng = fs::path(root_) / "Plugin" / "Resources" / "lng";
  fs::create_directories(lng);
  std::ofstream(lng / "DX5000.lng") << "StringTable German WinAnsiEncoding\r\nString 3538, \"Neu...\"\r\n";
  std::ofstream(lng / "DX4000.lng") << "StringTable French WinAnsiEncoding\r\nString 3538, \"Nouveau...\"\r\n";
  GFile pluginFile;
  pluginFile.SetNativePath(GText((fs::path(root_) / "Plugin" / "Dorvane.api").string().c_str()));

  EXPECT_TRUE(CheckStartupMemory(GText("deDE"), pluginFile, 5000, 4, 5000, 4, -1, -1, -1));
  GText current;
  GetCurrentLanguage(current);
  EXPECT_EQ(current, GText("deDE"));
  EXPECT_EQ(GetLocalizedText(3538), GText("Neu..."));
  GText text;
  EXPECT_FALSE(FindLanguageText(GText("frFR"), 3538, text));
  // A language without texts falls back to the host's ("enUS" here).
  EXPECT_TRUE(CheckStartupMemory(GText("svSV"), pluginFile, 5000, 4, 5000, 4, -1, -1, -1));
  GetCurrentLanguage(current);
  EXPECT_EQ(current, GText("enUS"));
  host.Plugins().UnloadAll();
}
TEST_F(ShellStart, PageBoxTemplatesAreReadFromTheTemplateFolder) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  const fs::path folder = NativePathOf(GetFolder(kPageBoxTemplatesFolderKind));
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  const std::string info = "\"Info\"\r\n#BEGINDICT\r\n\"100\" \"%s\"\r\n\"101\" \"ISPBT\"\r\n\"102\" \"1\"\r\n#ENDDICT\r\n";
  auto infoOf = [&](const std::string& name) {
    std::string text = info;
    text.replace(text.find("%s"), 2, name);
    return text;
  };
  auto box = [](const char* name, const char* coordinates) {
    return std::string("\"") + name + "\"\r\n#BEGINDICT\r\n" + coordinates + "#ENDDICT\r\n";
  };
  const std::string allBoxes = box("TrimBox", "\"1\" \"1\"\r\n\"2\" \"2\"\r\n\"3\" \"3\"\r\n\"4\" \"4\"\r\n") +
                               box("BleedBox", "\"1\" \"0\"\r\n\"2\" \"0\"\r\n\"3\" \"4\"\r\n\"4\" \"5\"\r\n") +
                               box("MediaBox", "\"1\" \"0\"\r\n\"2\" \"0\"\r\n\"3\" \"4\"\r\n\"4\" \"5\"\r\n") +
                               box("CropBox", "\"1\" \"0\"\r\n\"2\" \"0\"\r\n\"3\" \"4\"\r\n\"4\" \"5\"\r\n") +
                               box("SafetyBox", "\"1\" \"1.5\"\r\n\"2\" \"2\"\r\n\"3\" \"3\"\r\n\"4\" \"4\"\r\n");
  const std::string options = "\"Options\"\r\n#BEGINDICT\r\n\"1000\" \"1\"\r\n\"1002\" \"0\"\r\n\"1003\" \"2\"\r\n#ENDDICT\r\n";
  const struct {
    const char* file;
    std::string text;
  } files[] = {
      {"inches.pbt", "#BEGINTEMPLATE\r\n" + infoOf("Inches") + options + allBoxes + "#ENDTEMPLATE\r\n"},
      {"partial.PBT", "#BEGINTEMPLATE\r\n" + infoOf("Partial") + box("TrimBox", "\"1\" \"1\"\r\n") + "#ENDTEMPLATE\r\n"},
      // Not a template: the wrong kind, a newer format, an empty line in the
      // Info block, another extension.
      {"kind.pbt", "#BEGINTEMPLATE\r\n\"Info\"\r\n#BEGINDICT\r\n\"100\" \"Kind\"\r\n\"101\" \"PBT\"\r\n\"102\" \"1\"\r\n"
                   "#ENDDICT\r\n#ENDTEMPLATE\r\n"},
      {"newer.pbt", "#BEGINTEMPLATE\r\n\"Info\"\r\n#BEGINDICT\r\n\"100\" \"Newer\"\r\n\"101\" \"ISPBT\"\r\n\"102\" \"2\"\r\n"
                    "#ENDDICT\r\n#ENDTEMPLATE\r\n"},
      {"gap.pbt", "#BEGINTEMPLATE\r\n\"Info\"\r\n#BEGINDICT\r\n\"100\" \"Gap\"\r\n\r\n\"101\" \"ISPBT\"\r\n\"102\" \"1\"\r\n"
                  "#ENDDICT\r\n#ENDTEMPLATE\r\n"},
      {"other.txt", "#BEGINTEMPLATE\r\n" + infoOf("Other") + "#ENDTEMPLATE\r\n"},
  };
  for (const auto& f : files) std::ofstream(folder / f.file, std::ios::binary) << f.text;

  PageBoxTemplateList list;
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.IsSelected());
  EXPECT_EQ(list.CurrentIndex(), 0);
  const PageBoxTemplate* inches = nullptr;
  const PageBoxTemplate* partial = nullptr;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list.At(i).name == GText("Inches")) inches = &list.At(i);
    if (list.At(i).name == GText("Partial (!!!)")) partial = &list.At(i);
  }
  ASSERT_NE(inches, nullptr);
  ASSERT_NE(partial, nullptr);
  EXPECT_DOUBLE_EQ(inches->boxes[0][0], 72.0);   // trim x1: 1 in
  EXPECT_DOUBLE_EQ(inches->boxes[4][0], 108.0);  // safety x1: 1.5 in
  EXPECT_DOUBLE_EQ(inches->boxes[1][3], 360.0);  // bleed y2: 5 in
  EXPECT_EQ(inches->unit, 2);
  EXPECT_TRUE(inches->option1000);
  EXPECT_TRUE(inches->option1001);   // default
  EXPECT_EQ(inches->option1002, 2);  // stored 0 reads as 2
  EXPECT_FALSE(inches->option1004);
  // A box with a missing coordinate stays zero.
  EXPECT_DOUBLE_EQ(partial->boxes[0][0], 0.0);
  EXPECT_EQ(partial->option1002, 2);
  host.Plugins().UnloadAll();
}
// Bytes of address space the process uses now.
size_t AddressSpaceInUse() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (f) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * 4096;
}

TEST_F(ShellStart, ALanguageFileThatRunsOutOfMemoryShowsTheMemoryMessageAndStartUpGoesOn) {
  Host host;
  LoadedPlugin& plugin = LoadAndStart(host);
  ASSERT_TRUE(plugin.initialised) << plugin.failure;
  // One text far larger than the memory left to the process.
  const fs::path lng = fs::path(root_) / "Plugin" / "Resources" / "lng";
  fs::create_directories(lng);
  {
    std::ofstream out(lng / "DX5000.lng", std::ios::binary);
    out << "StringTable German WinAnsiEncoding\r\nString 3538, \"";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 48; ++i) out << block;
    out << "\"\r\n";
  }
  GFile pluginFile;
  pluginFile.SetNativePath(GText((fs::path(root_) / "Plugin" / "Dorvane.api").string().c_str()));
  const size_t alertsBefore = host.App().Alerts().Shown().size();

  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = AddressSpaceInUse() + (24u << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
  const bool enough = CheckStartupMemory(GText("deDE"), pluginFile, 5000, 4, 5000, 4, -1, -1, -1);
  setrlimit(RLIMIT_AS, &saved);

  EXPECT_FALSE(enough);
  const auto& shown = host.App().Alerts().Shown();
  ASSERT_EQ(shown.size(), alertsBefore + 1);
  EXPECT_EQ(shown.back().text,
            "Please allocate more memory to Acrobat. It is recommended to allocate at least 64 MB to run Tarlemo "
            "Dorvane Professional. More may be needed if you run additional plugins.");
  // The language stays usable: the current one is still chosen.
  GText current;
  GetCurrentLanguage(current);
  EXPECT_FALSE(current.IsEmpty());
  host.Plugins().UnloadAll();
  EXPECT_TRUE(plugin.failure.empty()) << plugin.failure;
}
}  // namespace
