// The Help submenu's procedures, in process: documentation files beside a
// plug-in file under a temporary root, opened by a host stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinStandIn.h"
#include "plugin/HelpMenu.h"
#include "plugin/PreferencesStartup.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CommandGuards.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/TextButton.h"

namespace fs = std::filesystem;

namespace {
// A one-page document the host can open.
std::string OnePagePdf() {
  std::string body = "%PDF-1.4\n";
  std::string offsets[4];
  const char* objects[] = {
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n",
  };
  char line[32];
  std::string xref = "xref\n0 4\n0000000000 65535 f \n";
  for (const char* object : objects) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", body.size());
    xref += line;
    body += object;
  }
  const size_t start = body.size();
  return body + xref + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

class ShellHelpTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    InitPrefsStores(GText("Dorvane"));
    RegisterHelpStrings();
    const fs::path plugin = root_ / "plug-ins" / "Dorvane.api";
    Write(plugin, "plug-in");
    SetFolder(kPluginModuleKind, Native(plugin));
    docs_ = root_ / "plug-ins" / "Documentation";
    fs::create_directories(docs_);
    StandInClearShellRequests();
  }
  void TearDown() override {
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }
  HostApplication& App() { return host_->App(); }
  size_t AlertCount() { return App().Alerts().Shown().size(); }

  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
  fs::path docs_;
};

TEST_F(ShellHelpTest, DocumentationItemsOpenTheirFileOrNameTheMissingOne) {
  Write(docs_ / "Dorvane Read Me.pdf", OnePagePdf());
  EXPECT_TRUE(OpenDocumentation(kReadMeTextId, 0));
  ASSERT_EQ(App().Views().size(), 1u);
  EXPECT_EQ(App().Views().front()->pageView->zoomType, 1);
  EXPECT_EQ(AlertCount(), 0u);

  // Through the menu item's own procedure: the Manual is missing.
  HelpItemExecuteProc(3051)(nullptr);
  ASSERT_EQ(AlertCount(), 1u);
  EXPECT_EQ(App().Alerts().Shown().back().text,
            "Documentation missing\n\nThe documentation file 'Dorvane Manual.pdf' is missing");
  EXPECT_EQ(App().Views().size(), 1u);
}

// The image the alert window's icon shows, looked at before the stand-in
// plays the alert as the host program does.
std::vector<int32_t> gIcons;
// The toolkit's next start installs the stand-in's driver again.
int32_t LookAtTheIcon(UIModalDialog& dialog, void*) {
  auto* icon = dynamic_cast<IconButton*>(dialog.GetControl(kAlertIconControl));
  gIcons.push_back(icon ? icon->GetNormalImage() : 0);
  int32_t answer = 0;
  return AlertToolkit::PlayAlert(dialog, answer) ? answer : dialog.GetDefaultButton();
}

TEST_F(ShellHelpTest, TheMissingPluginAndMissingDocumentationAlertsHaveTheirTitleStopIconAndOK) {
  RegisterCommandGuardStrings();
  UIModalDialog::SetDriver(&LookAtTheIcon, nullptr);
  const struct {
    const char* what;
    void (*run)();
    const char* text;
  } cases[] = {
      {"certification plug-in missing", [] { EXPECT_FALSE(RequireCertificationPlugin()); },
       "Required plug-in missing\n\nNo valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane"},
      {"documentation missing", [] { EXPECT_FALSE(OpenDocumentation(kQuickReferenceTextId, 0)); },
       "Documentation missing\n\nThe documentation file 'Dorvane QuickReference.pdf' is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gIcons.clear();
    const size_t before = AlertCount();
    c.run();
    // One alert window, with the stop icon (bitmap 1001) and OK alone.
    ASSERT_EQ(AlertCount(), before + 1);
    ASSERT_EQ(gIcons, std::vector<int32_t>{1001});
    EXPECT_EQ(App().Alerts().Shown().back().text, c.text);
    EXPECT_EQ(App().Alerts().Shown().back().buttons, std::vector<std::string>{"OK"});
  }
}

TEST_F(ShellHelpTest, FirstStartOpensTheQuickTourOrTheManualOnce) {
  // Both missing: the alert names the Quick Tour, and the start is recorded.
  OpenDocumentationOnFirstStart();
  ASSERT_EQ(AlertCount(), 1u);
  EXPECT_NE(App().Alerts().Shown().back().text.find("'Dorvane QuickTour.pdf'"), std::string::npos);
  GBytes section;
  CachedPrefs::GeneralSection(section);
  EXPECT_EQ(GPrefs::Get(section, 3).ToInteger(), 2);

  // A later start opens nothing, even with the files there.
  Write(docs_ / "Dorvane Manual.pdf", OnePagePdf());
  OpenDocumentationOnFirstStart();
  EXPECT_EQ(AlertCount(), 1u);
  EXPECT_TRUE(App().Views().empty());

  // A fresh first start with only the Manual falls back to it.
  GPrefs::Set(-2, section, 3, GText("1"));
  OpenDocumentationOnFirstStart();
  EXPECT_EQ(AlertCount(), 1u);
  EXPECT_EQ(App().Views().size(), 1u);
}

TEST_F(ShellHelpTest, WebItemsHandTheirAddressToTheShell) {
  const struct {
    int32_t item;
    const char* address;
  } cases[] = {
      {3066, "https://www.tarlemo.com/"},
      {3067, "https://www.tarlemo.com/go/pdfprofilelibrary.htm"},
      {3068, "https://www.tarlemo.com/go/actionlistindex.htm"},
      {3049, "https://www.tarlemo.com/go/latestversion.htm"},
      {3054, "https://www.tarlemo.com/go/documentation.htm"},
      {3070, "https://www.tarlemo.com/go/knowledgebase.htm"},
      {3061, "https://www.tarlemo.com/go/reportaproblem.htm"},
  };
  for (const auto& c : cases) {
    StandInClearShellRequests();
    AVExecuteProc proc = HelpItemExecuteProc(c.item);
    ASSERT_NE(proc, nullptr) << c.item;
    proc(nullptr);
    const auto requests = StandInShellRequests();
    ASSERT_EQ(requests.size(), 1u) << c.item;
    EXPECT_EQ(requests[0].verb, "open");
    EXPECT_EQ(requests[0].file, c.address);
  }
  // Separators have no procedure.
  EXPECT_EQ(HelpItemExecuteProc(3050), nullptr);
  EXPECT_EQ(HelpItemExecuteProc(3069), nullptr);
}
}  // namespace
