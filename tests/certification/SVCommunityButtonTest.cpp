// The community button on the host's toolbar, pressed with the
// certification plug-in loaded and the status served by an FTP server on
// loopback: the status window while the status is fetched, the message of
// the new status, the account page opened without the password, the update
// error alert, and the button's help text following the status. The FTP
// client takes TLS where the server offers it: a server that takes logins
// over TLS only is reached when its certificate verifies, and refused (the
// login never sent) when it does not.
#include <string>
#include <vector>

#include "certification/engine/SVCommunityWindows.h"
#include "certification/shell/SVCommunityStatus.h"
#include "certification/shell/SVPrefsDialog.h"
#include "certification/shell/SVStatusFileService.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GPrefs.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostToolbars.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinStandIn.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/ToolOutput.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIModalDriver.h"

namespace {

std::string CommunityButtonUtf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}
GText CommunityButtonText(const char* utf8) { return GText(utf8, UTF8Encoding::Instance()); }

// The modal dialogs the button runs: their definitions and, for alerts,
// their messages; a status message is answered Yes or No.
struct CommunityButtonScript {
  bool visit = false;
  std::vector<int32_t> definitions;
  std::vector<std::string> alerts;
};

int32_t CommunityButtonAnswer(UIModalDialog& dialog, void* data) {
  auto* script = static_cast<CommunityButtonScript*>(data);
  const int32_t d = dialog.GetDefinitionId();
  script->definitions.push_back(d);
  if (d == kAlertDefinitionId) {
    GText message;
    dialog.GetControlText(kAlertMessageControl, message);
    script->alerts.push_back(CommunityButtonUtf8(message));
    return kAlertDefaultButton;
  }
  return d + (script->visit ? 3 : 2);
}

class SVCommunityButtonTest : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    served_ = root_ / "served";
    std::filesystem::create_directories(served_);
    client_ = GetCommunityStatusClient();
    ASSERT_NE(client_, nullptr);
    StandInClearShellRequests();
  }
  void TearDown() override {
    InstallStandInModalDriver();
    unsetenv("DV_FTP_CA_FILE");
    server_.Stop();
    SealvantHostTest::TearDown();
  }
  // Starts the server (over TLS with the key and certificate file, when
  // given) and points the client's server settings at it.
  void Serve(const std::string& tlsPem = "") {
    ASSERT_TRUE(server_.Start(served_.string(), "sealvant", "service-secret", tlsPem)) << "no FTP server";
    GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityServerSettingsKey, GText("1"));
    WriteEncipheredPreference(kCommunityHostKey, GText("127.0.0.1"));
    WriteEncipheredPreference(kCommunityPortKey, GText(server_.Port()));
    WriteEncipheredPreference(kCommunityAccountKey, GText("sealvant"));
    WriteEncipheredPreference(kCommunityAccountPasswordKey, GText("service-secret"));
    WriteEncipheredPreference(kCommunityTimeoutKey, GText("10"));
    client_->SetUserName(CommunityButtonText("jane.doe"));
    client_->SetPassword(CommunityButtonText("pa55word"));
  }
  void ServeStatus(const std::string& contents) {
    const std::string name =
        CommunityButtonUtf8(SVCommunityStatusFileName(CommunityButtonText("jane.doe"), CommunityButtonText("pa55word")));
    std::ofstream(served_ / (name + ".txt")) << contents;
  }
  HostToolButton& Button() { return *host_->App().Toolbars().FindButton("KWEL:SealvantDotHubButton"); }
  void Press(CommunityButtonScript& script) {
    UIModalDialog::SetDriver(&CommunityButtonAnswer, &script);
    std::string failure;
    host_->App().Toolbars().Execute(Button(), &failure);
    EXPECT_EQ(failure, "");
  }
  // A key and a self-signed certificate for 127.0.0.1 in one file.
  std::string MakeCertificate() {
    const std::string key = (root_ / "key.pem").string(), cert = (root_ / "cert.pem").string();
    int status = -1;
    ToolOutput("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
               "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' 2>/dev/null",
               &status);
    EXPECT_EQ(status, 0) << "openssl could not make a certificate";
    const std::filesystem::path both = root_ / "server.pem";
    std::ofstream(both) << Read(key) << Read(cert);
    return both.string();
  }

  std::filesystem::path served_;
  FtpTestServer server_;
  SVCommunityStatusClient* client_ = nullptr;
};

TEST_F(SVCommunityButtonTest, TheButtonFetchesTheStatusTellsItAndOpensTheAccountPageWithoutThePassword) {
  Serve();
  ServeStatus("status=2\naccount=5\n");
  EXPECT_EQ(Button().helpText, "SealvantHub unknown");
  CommunityButtonScript script;
  script.visit = true;
  Press(script);
  EXPECT_EQ(client_->GetStatus(), 2);
  EXPECT_EQ(Button().helpText, "SealvantHub unread");
  EXPECT_EQ(script.definitions, (std::vector<int32_t>{320200}));
  // The status window showed the transfer and is closed again.
  EXPECT_EQ(CommunityButtonUtf8(CommunityStatusDialog().StatusText()), "Updating the SealvantHub status");
  EXPECT_FALSE(CommunityStatusDialog().HasWindow());
  const std::vector<StandInShellRequest> opened = StandInShellRequests();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, "https://www.sealvanthub.com/goto.php?user=jane.doe&action=1");
  const std::string scrambled =
      CommunityButtonUtf8(SVCommunityStatusFileName(CommunityButtonText("jane.doe"), CommunityButtonText("pa55word")));
  for (const std::string& secret : {std::string("pass="), std::string("pa55word"), scrambled})
    EXPECT_EQ(opened[0].file.find(secret), std::string::npos) << secret;

  // Up to date, and the user does not visit.
  ServeStatus("status=1");
  CommunityButtonScript second;
  Press(second);
  EXPECT_EQ(client_->GetStatus(), 4);
  EXPECT_EQ(Button().helpText, "SealvantHub up to date");
  EXPECT_EQ(second.definitions, (std::vector<int32_t>{320400}));
  EXPECT_EQ(StandInShellRequests().size(), 1u);
}

TEST_F(SVCommunityButtonTest, AFailedUpdateIsToldAndKeepsTheStatus) {
  Serve();
  struct {
    const char* name;
    const char* file;  // null: not served
    int32_t text;
  } cases[] = {
      {"missing file", nullptr, 10115001},
      {"malformed file", "status=9 account=x", 10120000},
      {"empty file", "", 10120000},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(served_);
    std::filesystem::create_directories(served_);
    if (c.file) ServeStatus(c.file);
    CommunityButtonScript script;
    Press(script);
    // Still unknown: the alert, and no status message.
    EXPECT_EQ(client_->GetStatus(), 1) << c.name;
    EXPECT_EQ(Button().helpText, "SealvantHub unknown") << c.name;
    EXPECT_EQ(script.definitions, (std::vector<int32_t>{kAlertDefinitionId})) << c.name;
    ASSERT_EQ(script.alerts.size(), 1u) << c.name;
    EXPECT_NE(script.alerts[0].find("An error occured while updating the SealvantHub status:"), std::string::npos)
        << script.alerts[0];
    EXPECT_NE(script.alerts[0].find(CommunityButtonUtf8(GetLocalizedText(c.text))), std::string::npos)
        << c.name << ": " << script.alerts[0];
  }
}

TEST_F(SVCommunityButtonTest, AServerThatOffersTlsIsReachedOnlyWithACertificateThatVerifies) {
  Serve(MakeCertificate());
  ServeStatus("status=3");
  GText error;
  // Not trusted: the connection ends before the login.
  EXPECT_FALSE(client_->CheckNow(error, nullptr));
  EXPECT_EQ(CommunityButtonUtf8(error), CommunityButtonUtf8(GetLocalizedText(10115000)));
  EXPECT_EQ(client_->GetStatus(), 1);
  // Trusted: the login goes over TLS (the server refuses it otherwise).
  setenv("DV_FTP_CA_FILE", (root_ / "cert.pem").c_str(), 1);
  EXPECT_TRUE(client_->CheckNow(error, nullptr)) << CommunityButtonUtf8(error);
  EXPECT_EQ(client_->GetStatus(), 3);
}

// The preferences dialog suspends the automatic checks while it is open,
// checks after OK only when the community settings changed, and Cancel puts
// the account back.
TEST_F(SVCommunityButtonTest, ThePreferencesCheckAfterOkOnlyWhenTheCommunitySettingsChanged) {
  Serve();
  ServeStatus("status=2");
  InstallStandInModalDriver();
  const std::vector<GFile> databases{GFile()};
  ASSERT_TRUE(StandInScriptDialogAnswer("32003=0,90504"));
  EXPECT_TRUE(SVPrefsDialog::Run(databases, SVPrefsDialog::kGeneralPage));
  EXPECT_EQ(client_->GetStatus(), 1);
  GDayTime last;
  EXPECT_FALSE(client_->GetLastSuccessTime(last));

  ASSERT_TRUE(StandInScriptDialogAnswer("90813:guessed,90820=2,90505"));
  EXPECT_FALSE(SVPrefsDialog::Run(databases, SVPrefsDialog::kCommunityPage));
  GText password;
  client_->GetPassword(password);
  EXPECT_EQ(CommunityButtonUtf8(password), "pa55word");
  EXPECT_EQ(client_->GetCheckInterval(), 1);
  EXPECT_EQ(client_->GetStatus(), 1);
  EXPECT_FALSE(client_->IsSuspended());

  ASSERT_TRUE(StandInScriptDialogAnswer("90820=2,90504"));
  EXPECT_TRUE(SVPrefsDialog::Run(databases, SVPrefsDialog::kCommunityPage));
  EXPECT_EQ(client_->GetCheckInterval(), 2);
  EXPECT_EQ(client_->GetStatus(), 2);
  EXPECT_TRUE(client_->GetLastSuccessTime(last));
  EXPECT_EQ(Button().helpText, "SealvantHub unread");
}

}  // namespace
