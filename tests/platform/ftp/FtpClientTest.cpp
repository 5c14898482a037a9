/*
 * Runs the FTP client calls against a test server on loopback that serves a temporary folder, and
 * compares both the bytes fetched and the error codes. The calls follow a fixed order: open gives
 * a handle, login makes it usable for transfers, and close ends it. A failing call returns -1 and
 * the reason is read with FtpGetLastError straight afterwards, before another call can change it.
 * Progress events go through a plain callback into globals, which the tests clear before use.
 */
#include "platform/ftp/FtpClient.h"

#include "platform/win/Windows.h"
#include "tests/support/FtpTestServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUser = "tester";
constexpr const char* kPassword = "pw-7Hq2";

// A plain FTP server on loopback serving the test's own folder.
class FtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvftp-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and the folder
    // name is valid only after the call succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/served/sub");
    std::filesystem::create_directories(folder_ + "/local");
    ASSERT_TRUE(server_.Start(folder_ + "/served", kUser, kPassword)) << "the FTP server did not start";
    port_ = server_.Port();
  }

  void TearDown() override {
    // The server stops before its folder is removed. The error_code overload keeps a failed
    // removal from throwing out of the teardown.
    server_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void Serve(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // client asks for it. A name under sub/ works because SetUp made that folder.
    std::ofstream(folder_ + "/served/" + name, std::ios::binary) << bytes;
  }
  std::string Local(const std::string& name) const { return folder_ + "/local/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Gives a logged-in handle that the caller has to close. It uses EXPECT because the ASSERT
  // macros cannot be used in a function that returns a value.
  int32_t Connected() {
    const int32_t c = FtpOpen("127.0.0.1", port_, 10);
    EXPECT_GT(c, 0);
    EXPECT_EQ(FtpLogin(c, kUser, kPassword, 0), 0) << FtpGetLastError();
    return c;
  }

  std::string folder_;
  FtpTestServer server_;
  int port_ = 0;
};

std::vector<FtpStatistics> gEvents;
int32_t gEventConnection = 0;
// Statistics are read from inside the callback, so FtpGetStatistics has to work while FtpGetFile
// has not yet returned.
void OnEvent(int32_t connection, uint32_t event, uint32_t, uint32_t) {
  EXPECT_EQ(event, kFtpEventProgress);
  FtpStatistics s{};
  FtpGetStatistics(connection, &s);
  gEventConnection = connection;
  gEvents.push_back(s);
}

TEST_F(FtpClientTest, FetchesAFileByteForByteWithProgress) {
  std::string content;
  // Multiplying by 7 runs through all 256 byte values, including null, CR and LF, and the second
  // term shifts the pattern every 256 bytes. A text-mode transfer or a misplaced block would
  // therefore change the content.
  for (int i = 0; i < 300000; ++i) content += static_cast<char>(i * 7 + (i >> 8));
  Serve("status.txt", content);
  const int32_t c = Connected();
  gEvents.clear();
  ASSERT_EQ(FtpSetEventCallback(c, kFtpEventProgress, OnEvent, 0), 0);
  ASSERT_EQ(FtpGetFile(c, Local("out.tmp").c_str(), "status.txt", 0), 0) << FtpGetLastError();
  EXPECT_EQ(Read(Local("out.tmp")), content);
  ASSERT_FALSE(gEvents.empty());
  EXPECT_EQ(gEventConnection, c);
  // Equal neighbours are allowed; the count just must not fall.
  for (size_t i = 1; i < gEvents.size(); ++i) EXPECT_GE(gEvents[i].done, gEvents[i - 1].done);
  EXPECT_EQ(gEvents.back().done, content.size());
  FtpStatistics s{};
  ASSERT_EQ(FtpGetStatistics(c, &s), 0);
  EXPECT_EQ(s.total, content.size());
  EXPECT_EQ(s.done, content.size());
  // Removed, the procedure hears nothing more; names reach the server as given.
  ASSERT_EQ(FtpSetEventCallback(c, kFtpEventProgress, nullptr, 0), 0);
  gEvents.clear();
  // The space and the percent sign would come out differently if the name were escaped or
  // unescaped as in a URL.
  Serve("sub/a b%.txt", "x");
  ASSERT_EQ(FtpGetFile(c, Local("second").c_str(), "sub/a b%.txt", 0), 0) << FtpGetLastError();
  EXPECT_EQ(Read(Local("second")), "x");
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(FtpClose(c), 0);
  // The first close ends the handle, so a second one is an error and not a silent success.
  EXPECT_EQ(FtpClose(c), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorInvalidHandle);
}

TEST_F(FtpClientTest, FailuresAnswerMinusOneWithACode) {
  Serve("keep.txt", "server");
  // Wrong password.
  int32_t c = FtpOpen("127.0.0.1", port_, 10);
  ASSERT_GT(c, 0);
  // The file exists on the server, so the refusal comes from the missing login alone.
  EXPECT_EQ(FtpGetFile(c, Local("x").c_str(), "keep.txt", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorNotLoggedIn);
  EXPECT_EQ(FtpLogin(c, kUser, "wrong", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorLogin);
  FtpClose(c);
  // A missing remote file leaves the local file as it was.
  c = Connected();
  std::ofstream(Local("old"), std::ios::binary) << "previous";
  EXPECT_EQ(FtpGetFile(c, Local("old").c_str(), "missing.txt", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorRemoteFileUnavailable);
  EXPECT_EQ(Read(Local("old")), "previous");
  // Only the old file may be in the folder, which also rules out a partial or temporary file left
  // by the failed transfer.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ + "/local"), {}), 1);
  // A name that would add commands is refused before anything is sent.
  EXPECT_EQ(FtpGetFile(c, Local("y").c_str(), "keep.txt\r\nDELE keep.txt", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorInvalidFileName);
  // The remote file is there but the local folder is not, so the failure belongs to the local
  // side.
  EXPECT_EQ(FtpGetFile(c, (folder_ + "/nofolder/z").c_str(), "keep.txt", 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorCreateLocalFile);
  FtpClose(c);
  // Nothing listens on a port just freed.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  // The port field is zero, so the system picks a free port and getsockname reads it back. The
  // socket never listens and is closed before the client tries the port.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  close(s);
  EXPECT_EQ(FtpOpen("127.0.0.1", ntohs(a.sin_port), 5), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorConnect);
  EXPECT_EQ(FtpOpen("bad host/name", 21, 5), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorInvalidServerName);
  EXPECT_EQ(FtpLogin(9999, kUser, kPassword, 0), -1);
  EXPECT_EQ(FtpGetLastError(), kFtpErrorInvalidHandle);
}

TEST_F(FtpClientTest, OrdinalsNameTheCalls) {
  // The functions have different signatures, so each is cast to the lookup's common pointer type,
  // here only to compare addresses.
  EXPECT_EQ(FtpProcByOrdinal(kFtpOrdinalOpen), reinterpret_cast<void (*)()>(&FtpOpen));
  EXPECT_EQ(FtpProcByOrdinal(kFtpOrdinalLogin), reinterpret_cast<void (*)()>(&FtpLogin));
  EXPECT_EQ(FtpProcByOrdinal(kFtpOrdinalGetFile), reinterpret_cast<void (*)()>(&FtpGetFile));
  EXPECT_EQ(FtpProcByOrdinal(kFtpOrdinalRelease), reinterpret_cast<void (*)()>(&FtpRelease));
  EXPECT_EQ(FtpProcByOrdinal(13), nullptr);
  // Bound at run time by the library's Windows name.
  StandInRegisterFtpLibrary();
  // The library has to be registered first, so that this load can find it by name.
  HMODULE library = LoadLibraryA("csftpl32.dll");
  ASSERT_NE(library, nullptr);
  // The macro carries the ordinal in the pointer argument, so the lookup goes by number. The same
  // lookup with a function's name as a string gives null below.
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(kFtpOrdinalLastError)),
            reinterpret_cast<FARPROC>(&FtpGetLastError));
  EXPECT_EQ(GetProcAddress(library, "FtpOpen"), nullptr);
  FreeLibrary(library);
  // The count is compared with its earlier value, because other tests in the process may have
  // released the library already.
  const int before = StandInFtpReleaseCount();
  FtpRelease();
  EXPECT_EQ(StandInFtpReleaseCount(), before + 1);
  // The library starts again after a release.
  const int32_t c = Connected();
  EXPECT_EQ(FtpClose(c), 0);
}

}  // namespace
