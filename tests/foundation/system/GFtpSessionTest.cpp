// FTP sessions through the network layer's factory against a plain FTP server
// that the test starts on loopback.
#include "foundation/system/GFtpSession.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GException.h"
#include "foundation/system/GProgress.h"
#include "platform/ftp/FtpClient.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/support/FtpTestServer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "tester";
constexpr const char* kPassword = "pw-Zr81q";

// Records every position it is moved to.
class RecordingProgress : public GProgressBase {
 public:
  // Keeps the position after each change, in order, so a test can check the steps and not just the
  // end.
  void OnPositionChanged() override { positions.push_back(Position()); }
  std::vector<int32_t> positions;
};

// Adds the network layer and a loopback server to the started foundation, with separate folders
// for served and fetched files.
class FtpSessionTest : public StartedFoundation {
 protected:
  void SetUp() override {
    // The base class goes first: it provides root_ and the running foundation that the steps below
    // use.
    StartedFoundation::SetUp();
    ASSERT_TRUE(GNetStart());
    fs::create_directories(root_ / "served");
    fs::create_directories(root_ / "local");
    ASSERT_TRUE(server_.Start((root_ / "served").string(), kUser, kPassword)) << "the FTP server did not start";
    port_ = server_.Port();
  }
  void TearDown() override {
    // Undoes the setup in reverse: the server, then every open network reference, then the
    // foundation beneath them.
    server_.Stop();
    while (GetNetUseCount() > 0) GNetStop();
    StartedFoundation::TearDown();
  }

  // The caller owns the session. The factory is checked with EXPECT, since a fatal ASSERT cannot
  // be used in a function that returns a value; without a factory the result is null.
  GFtpSession* NewSession() {
    GFtpSessionFactory* factory = GetFtpSessionFactory();
    EXPECT_NE(factory, nullptr);
    return factory ? factory->CreateSession() : nullptr;
  }
  void Connect(GFtpSession& session, const char* password = kPassword) {
    session.Connect(GBytes("127.0.0.1"), GBytes(kUser), GBytes(password), 10, port_);
  }
  // The message id of what the call throws; 0 when it throws nothing.
  template <class F>
  static int32_t ThrownId(F&& call) {
    // Exceptions of other types are not caught here and make the test fail in the framework.
    try {
      call();
    } catch (const GNException& e) {
      return e.GetMessageId();
    }
    return 0;
  }
  // A file that cannot be opened reads as an empty string, so a test for an empty file must check
  // separately that it exists.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  FtpTestServer server_;
  int port_ = 0;
};

TEST_F(FtpSessionTest, FetchesAFileAndAdvancesTheProgressByAHundred) {
  std::string content;
  // The first term runs through all 256 byte values, line ends included, and the second shifts the
  // pattern every 512 bytes: byte 0 is 0 and byte 512 is 1. Changed line ends or misplaced blocks
  // would show.
  for (int i = 0; i < 200000; ++i) content += static_cast<char>(i * 13 + (i >> 9));
  Write(root_ / "served" / "status.txt", content);
  std::unique_ptr<GFtpSession> session(NewSession());
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(session->IsConnected());
  Connect(*session);
  EXPECT_TRUE(session->IsConnected());
  RecordingProgress progress;
  // Starting at 40 shows that the transfer adds its hundred to the current position, ending at
  // 140, rather than setting it to 100.
  progress.Advance(40);
  // Drops the position recorded for the 40, so the check below sees the transfer's own steps.
  progress.positions.clear();
  const fs::path local = root_ / "local" / "status.tmp";
  session->GetFile(GBytes("status.txt"), Native(local), &progress);
  EXPECT_EQ(Read(local), content);
  EXPECT_EQ(progress.Position(), 140);
  // Strictly rising positions also mean that no position is reported twice.
  for (size_t i = 1; i < progress.positions.size(); ++i) {
    EXPECT_GT(progress.positions[i], progress.positions[i - 1]);
  }
  // A second connect throws and keeps the first connection.
  EXPECT_EQ(ThrownId([&] { Connect(*session); }), 10111002);
  EXPECT_TRUE(session->IsConnected());
  Write(root_ / "served" / "empty.txt", "");
  session->GetFile(GBytes("empty.txt"), Native(root_ / "local" / "empty.tmp"), nullptr);
  // No data arrives for an empty file, yet the local file must still be created. Passing no
  // progress object is allowed.
  EXPECT_TRUE(fs::exists(root_ / "local" / "empty.tmp"));
  session->Disconnect();
  EXPECT_FALSE(session->IsConnected());
  // A disconnected session has handle -1.
  EXPECT_EQ(session->Handle(), -1);
}

TEST_F(FtpSessionTest, FailuresThrowTheirMessagesAndLeaveNoCallback) {
  Write(root_ / "served" / "keep.txt", "server");
  std::unique_ptr<GFtpSession> session(NewSession());
  // A wrong password: the login's message, the session not connected, and
  // the password in no text.
  try {
    Connect(*session, "wrong-pw-Q");
    FAIL() << "the login did not fail";
  } catch (const GNException& e) {
    EXPECT_EQ(e.GetMessageId(), 10111026);
    EXPECT_EQ(S(*e.GetMessageText()), "Unable to login to the server");
  }
  EXPECT_FALSE(session->IsConnected());
  // Starts over with a new session instead of using the one whose login failed.
  session.reset(NewSession());
  Connect(*session);
  RecordingProgress progress;
  progress.Advance(10);
  const fs::path local = root_ / "local" / "old.txt";
  Write(local, "previous");
  EXPECT_EQ(ThrownId([&] { session->GetFile(GBytes("missing.txt"), Native(local), &progress); }),
            10111027);
  // The failed fetch must not empty or replace a local file that was already there.
  EXPECT_EQ(Read(local), "previous");
  // The callback went with the failed transfer: the next one does not move
  // the old progress object.
  session->GetFile(GBytes("keep.txt"), Native(local), nullptr);
  EXPECT_EQ(Read(local), "server");
  // Still 10 after a failed transfer with this object and a successful one without it.
  EXPECT_EQ(progress.Position(), 10);
  // A server that is not there.
  std::unique_ptr<GFtpSession> other(NewSession());
  // The name holds a space and a slash, so it cannot be a host name and the test depends on no
  // outside server.
  EXPECT_EQ(ThrownId([&] {
              other->Connect(GBytes("bad host/name"), GBytes(kUser), GBytes(kPassword), 5, 21);
            }),
            10111003);
  EXPECT_FALSE(other->IsConnected());
  // Called directly on a session whose last transfer succeeded, this still throws, with its own
  // general message.
  EXPECT_EQ(ThrownId([&] { session->ThrowNetworkError(); }), 10111000);
}

TEST_F(FtpSessionTest, AMinusOneWithoutAnErrorCodeIsStillAFailure) {
  // The library's last error is kept per thread: on a new thread nothing has
  // failed yet, so it is 0.
  int32_t lastError = -1, afterFailure = -1, afterSuccess = -1;
  std::thread([&] {
    // The results are only stored on this thread and are compared after the join, when the writes
    // are complete.
    lastError = FtpGetLastError();
    afterFailure = ThrownId([] { CheckFtpError(true); });
    afterSuccess = ThrownId([] { CheckFtpError(false); });
  }).join();
  // The case depends on there being no error code; any other value would make the next check
  // meaningless.
  ASSERT_EQ(lastError, 0);
  // With code 0 a failure still throws, using the message that codes 25707 and 25800 map to.
  EXPECT_EQ(afterFailure, 10111001);
  EXPECT_EQ(afterSuccess, 0);
}

TEST_F(FtpSessionTest, LibraryCodesMapToMessages) {
  const struct {
    int32_t code, id;
  } cases[] = {
      {25708, 10111003}, {25717, 10111053}, {25743, 10111027}, {25754, 10111038},
      {25755, 10111038}, {25796, 10111052}, {25800, 10111001}, {25707, 10111001},
  };
  // Several codes share a message, so the code is printed to tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(FtpErrorMessageId(c.code), c.id) << c.code;
}

TEST_F(FtpSessionTest, TheLastSessionReleasesTheLibraryOnce) {
  std::unique_ptr<GFtpSession> first(NewSession());
  std::unique_ptr<GFtpSession> second(NewSession());
  Connect(*first);
  Connect(*second);
  // The counter runs for the whole process and includes earlier tests, so the test compares with
  // its value here.
  const int before = StandInFtpReleaseCount();
  first.reset();
  // The second session still uses the library, so destroying the first must not release it.
  EXPECT_EQ(StandInFtpReleaseCount(), before);
  second.reset();
  EXPECT_EQ(StandInFtpReleaseCount(), before + 1);
}

}  // namespace
