// The FTP client library's local-folder mode: servers are folders under the
// setting's root, logins must match the server's account file, and remote
// names cannot reach outside the server's folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ftp/FtpClient.h"

namespace {

// The callback is a plain function and cannot reach the fixture, so events are gathered here and
// cleared before a transfer.
std::vector<uint32_t> gFolderEvents;
void Record(int32_t, uint32_t event, uint32_t, uint32_t) { gFolderEvents.push_back(event); }

class FtpLocalFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvftplocal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folder's name is the server name that the tests pass to FtpOpen.
    std::filesystem::create_directories(root_ / "served" / "hub.local");
    std::filesystem::create_directories(root_ / "local");
    // The user name stands on the first line and the password on the second.
    std::ofstream(root_ / "served" / "hub.local" / ".account") << "svc\nsecret\n";
    // This file lies one level above the server's folder, so a name starting with ../ has a real
    // target and its refusal is not just a missing file.
    std::ofstream(root_ / "served" / "outside.txt") << "not served";
    std::ofstream(root_ / "served" / "hub.local" / "status.txt", std::ios::binary) << "status=2\n";
    // Set before any test opens a connection, since it is what turns a server name into a folder.
    setenv("DV_FTP_LOCAL_ROOT", (root_ / "served").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so leaving the setting in place would affect
    // tests that run later.
    unsetenv("DV_FTP_LOCAL_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Local(const char* name) const { return (root_ / "local" / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path root_;
};

TEST_F(FtpLocalFolderTest, AServerFolderServesItsFilesAfterALogin) {
  const int32_t c = FtpOpen("hub.local", 21, 3);
  ASSERT_GT(c, 0);
  EXPECT_EQ(FtpGetFile(c, Local("a.txt").c_str(), "status.txt", 0), -1);  // not logged in
  EXPECT_EQ(FtpGetLastError(), kFtpErrorNotLoggedIn);
  ASSERT_EQ(FtpLogin(c, "svc", "secret", 0), 0);
  gFolderEvents.clear();
  ASSERT_EQ(FtpSetEventCallback(c, kFtpEventProgress, &Record, 0), 0);
  ASSERT_EQ(FtpGetFile(c, Local("a.txt").c_str(), "status.txt", 0), 0) << FtpGetLastError();
  EXPECT_EQ(Read(Local("a.txt")), "status=2\n");
  FtpStatistics statistics{};
  ASSERT_EQ(FtpGetStatistics(c, &statistics), 0);
  // The file holds eight characters and a line feed, 9 bytes in all.
  EXPECT_EQ(statistics.total, 9u);
  EXPECT_EQ(statistics.done, 9u);
  // A file this small reports its progress in exactly one event.
  EXPECT_EQ(gFolderEvents, std::vector<uint32_t>{kFtpEventProgress});
  // A missing file leaves the local file as it was.
  EXPECT_EQ(FtpGetFile(c, Local("a.txt").c_str(), "gone.txt", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorRemoteFileUnavailable);
  EXPECT_EQ(Read(Local("a.txt")), "status=2\n");
  EXPECT_EQ(FtpClose(c), 0);
}

TEST_F(FtpLocalFolderTest, LoginsAndNamesAreChecked) {
  // An openError other than 0 means that FtpOpen itself must fail and no login is tried; with 0
  // the open succeeds and loginError is expected. The password "secre" catches a comparison that
  // stops at the shorter length. The server name ".." is refused as unknown, while "a/b" is
  // refused for its form.
  struct {
    const char* server;
    const char* user;
    const char* password;
    int32_t openError;
    int32_t loginError;
  } logins[] = {
      {"hub.local", "svc", "wrong", 0, kFtpErrorLogin},
      {"hub.local", "svc", "secre", 0, kFtpErrorLogin},
      {"hub.local", "other", "secret", 0, kFtpErrorLogin},
      {"hub.local", "", "", 0, kFtpErrorLogin},
      {"nowhere.local", "svc", "secret", kFtpErrorResolve, 0},
      {"..", "svc", "secret", kFtpErrorResolve, 0},
      {"a/b", "svc", "secret", kFtpErrorInvalidServerName, 0},
  };
  for (const auto& l : logins) {
    const int32_t c = FtpOpen(l.server, 21, 3);
    if (l.openError) {
      EXPECT_EQ(c, -1) << l.server;
      EXPECT_EQ(FtpGetLastError(), l.openError) << l.server;
      // No handle was given out, so there is nothing to log in to or close.
      continue;
    }
    ASSERT_GT(c, 0);
    EXPECT_EQ(FtpLogin(c, l.user, l.password, 0), -1) << l.user << "/" << l.password;
    EXPECT_EQ(FtpGetLastError(), l.loginError);
    FtpClose(c);
  }
  // A server without an account file refuses every login.
  std::filesystem::create_directories(root_ / "served" / "open.local");
  // Opening succeeds because the folder exists; the account is looked at only when logging in.
  const int32_t open = FtpOpen("open.local", 21, 3);
  ASSERT_GT(open, 0);
  EXPECT_EQ(FtpLogin(open, "anonymous", "", 0), -1);
  FtpClose(open);

  const int32_t c = FtpOpen("hub.local", 21, 3);
  ASSERT_EQ(FtpLogin(c, "svc", "secret", 0), 0);
  // The login is good, so each refusal is due to the name. The first two name files that exist:
  // one above the server's folder, and the account file with its password. The last is a served
  // file's name with a control character added.
  for (const char* name : {"../outside.txt", ".account", "sub/status.txt", "..", "status.txt\x01"}) {
    EXPECT_EQ(FtpGetFile(c, Local("b.txt").c_str(), name, 0), -1) << name;
    // A refused name must not leave even an empty local file. All the names share one target, so a
    // file created by one would make the later checks fail as well.
    EXPECT_FALSE(std::filesystem::exists(Local("b.txt"))) << name;
  }
  FtpClose(c);
}

}  // namespace
