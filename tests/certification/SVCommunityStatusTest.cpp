// The community status client against the FTP client library's local-folder
// mode: the account kept enciphered, the status files the service serves
// (good, malformed, missing, and changed since the last check), the check
// schedule, and the reading and naming of status files.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "certification/shell/GHexDecodeStream.h"
#include "certification/shell/SVCommunityFtpClient.h"
#include "certification/shell/SVPreferenceCipher.h"
#include "certification/shell/SVStatusFileService.h"
#include "foundation/base/GBlankBytes.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GDayTimeDays.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GProgress.h"
#include "foundation/system/GStream.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/FtpTestServer.h"

namespace {

// Drives the status client from end to end: a fixture plants preferences and status files, the
// client fetches one of them, and the tests read back the stored status, the error text and the
// channel broadcasts. The name of a status file is derived from the user name and password, so the
// served file must be made for the same account that the client holds. Server settings, account
// and stored status live in shared preferences, so tests set them before a check and reset the
// status between cases. Two tests leave the local folder and use an FTP server on loopback.
// Further tests call the file reader, naming, error mapping, trimming and hex decoding directly.
std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}
GText T(const char* utf8) { return GText(utf8, UTF8Encoding::Instance()); }

// Records what a channel is told.
class ChannelLog : public GEventListener {
 public:
  explicit ChannelLog(int32_t id) { Subscribe(id); }
  // The record is read as an int32_t without a null check, so this log fits only channels that
  // broadcast a pointer to one. The idle channel, which the schedule test broadcasts with nullptr,
  // must not be logged with it.
  void OnEvent(int32_t, const void* record) override { told.push_back(*static_cast<const int32_t*>(record)); }
  std::vector<int32_t> told;
};

// Gives each test a served folder with one host and one service account. The client starts without
// a user name or password, so a test calls UseServer and SetAccount before it expects a check to
// fetch anything.
class SVCommunityStatusTest : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    served_ = root_ / "ftp";
    // Local-folder mode finds a server as a subfolder named after its host. A host without a
    // subfolder, such as nowhere.local below, therefore counts as unknown.
    std::filesystem::create_directories(served_ / kHost);
    setenv("DV_FTP_LOCAL_ROOT", served_.c_str(), 1);
    // The account file holds the user name on its first line and the password on the second, the
    // pair UseServer("service-secret") logs in with. The temporary stream closes at the end of the
    // statement, so the file is complete before the client is used.
    std::ofstream(served_ / kHost / ".account") << "sealvant\nservice-secret\n";
    client_ = GetCommunityStatusClient();
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable has to go or later tests would
    // still be pointed at this test's folder.
    unsetenv("DV_FTP_LOCAL_ROOT");
    SealvantHostTest::TearDown();
  }
  // The server settings of preferences 20-25, enciphered like the account.
  void UseServer(const char* accountPassword) {
    // This switch is stored as plain text, unlike the five values below. With "1" those values are
    // used; with "0" the client falls back to its built-in settings, as the server failure test
    // shows.
    GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityServerSettingsKey, GText("1"));
    WriteEncipheredPreference(kCommunityHostKey, GText(kHost));
    WriteEncipheredPreference(kCommunityPortKey, GText("21"));
    WriteEncipheredPreference(kCommunityAccountKey, GText("sealvant"));
    WriteEncipheredPreference(kCommunityAccountPasswordKey, GText(accountPassword));
    WriteEncipheredPreference(kCommunityTimeoutKey, GText("3"));
  }
  void SetAccount(const char* user, const char* password) {
    // The order shows on the status channel: after the user name alone the status is still 0, and
    // only the password makes it 1. Calling this again also puts a status left by an earlier check
    // back to 1.
    client_->SetUserName(T(user));
    client_->SetPassword(T(password));
  }
  // Serves the status file of the account.
  void Serve(const char* user, const char* password, const std::string& contents) {
    // The name comes from the same function the client's naming is tested with, so the helper
    // follows any change of the scheme. That function gives no extension, hence the added ".txt".
    const std::string name = Utf8(SVCommunityStatusFileName(T(user), T(password))) + ".txt";
    // Binary mode keeps control bytes and line ends exactly as the case table gives them.
    std::ofstream(served_ / kHost / name, std::ios::binary) << contents;
  }
  static std::string Pref(int32_t key) { return Utf8(GPrefs::Get(GBytes(kCommunitySection), key)); }
  // Key 1 as a PDF date so many hours ago.
  static void LastAttemptHoursAgo(int hours) {
    GDayTime then;
    then.SetNow();
    // Works in seconds, so 25 hours ago is 90000 seconds before now, whatever day boundary lies
    // between.
    const std::time_t t = std::time(nullptr) - hours * 3600;
    std::tm utc{};
    gmtime_r(&t, &utc);
    // SetFields takes the day first, then month and year. The tm struct counts months from 0 and
    // years from 1900, so March 2024 arrives as 2 and 124 and is passed as 3 and 2024.
    then.SetFields({utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec, 1});
    GBytes text;
    then.ToPDFString(text);
    GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityLastAttemptKey, GText(text.CStr()));
  }
  static constexpr const char* kHost = "hub.local";
  std::filesystem::path served_;
  SVCommunityStatusClient* client_ = nullptr;
};

TEST_F(SVCommunityStatusTest, TheAccountIsStoredEncipheredAndSetsTheStatus) {
  EXPECT_EQ(client_->GetStatus(), 0);
  ChannelLog changes(kCommunityStatusChannel);
  SetAccount("jane.doe", "pa55word");
  EXPECT_EQ(client_->GetStatus(), 1);
  // One broadcast for each setter: 0 while the password is still missing, then 1 once both halves
  // are there.
  EXPECT_EQ(changes.told, (std::vector<int32_t>{0, 1}));
  GText user, password;
  client_->GetUserName(user);
  client_->GetPassword(password);
  EXPECT_EQ(Utf8(user), "jane.doe");
  EXPECT_EQ(Utf8(password), "pa55word");
  // Neither the preference nor the user store's file holds them in the clear.
  EXPECT_EQ(Pref(kCommunityPasswordKey).find("pa55word"), std::string::npos);
  // The preferences must be written out first, or the scan below would read files that do not yet
  // hold the account.
  GPrefs::SaveAll();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "win")) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = Read(entry.path());
    EXPECT_EQ(bytes.find("pa55word"), std::string::npos) << entry.path();
    // Looks for the password as two-byte characters as well. The count of 15 is needed because the
    // text contains zero bytes: 8 letters with 7 zeros between them. The literal is split before
    // each 5 so that "\0" and the digit do not merge into one octal escape.
    EXPECT_EQ(bytes.find("p\0a\0""5\0""5\0w\0o\0r\0d", 0, 15), std::string::npos) << entry.path();
  }
  // A damaged or foreign value reads as empty, and so does the account.
  GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityPasswordKey, GText("00ff17"));
  EXPECT_TRUE(DecipherPreference(GText("00ff17")).IsEmpty());
  EXPECT_TRUE(DecipherPreference(GText("not hex at all")).IsEmpty());
  // The user name is still intact here; an unreadable password alone is enough to bring the status
  // back to 0.
  EXPECT_EQ(client_->GetStatus(), 0);
}

TEST_F(SVCommunityStatusTest, ChecksAgainstTheServedStatusFiles) {
  UseServer("service-secret");
  SetAccount("jane.doe", "pa55word");
  ChannelLog checked(kCommunityCheckedChannel);
  // The order of the cases matters. The third leaves the status at 3, and each failing case after
  // it expects that 3, which proves that a failed check keeps the last known status. The stored
  // status is not always the number in the file: a served 1 becomes 4, while 2 and 3 stay as they
  // are.
  struct {
    const char* name;
    std::string file;  // empty name: not served
    bool served;
    bool ok;
    int32_t status;
    int32_t errorText;
  } cases[] = {
      {"new messages", "status=2\naccount=5\n", true, true, 2, 0},
      {"up to date", "status = 1", true, true, 4, 0},
      {"a later status wins", "status=1\nsomething else\nstatus=3\n", true, true, 3, 0},
      {"malformed: status out of range", "status=7\n", true, false, 3, 10120000},
      {"malformed: no status value", "status=\x01\x02 garbage account", true, false, 3, 10120000},
      {"empty file", "", true, false, 3, 10120000},
      {"missing file", "", false, false, 3, 10115001},
  };
  for (const auto& c : cases) {
    // Removes the file of the previous case, or the "missing file" case would find the one before
    // it. remove_all does not fail when there is nothing to remove, as in the first round.
    std::filesystem::remove_all(served_ / kHost / (Utf8(SVCommunityStatusFileName(T("jane.doe"), T("pa55word"))) + ".txt"));
    if (c.served) Serve("jane.doe", "pa55word", c.file);
    GText error;
    const size_t before = checked.told.size();
    EXPECT_EQ(client_->CheckNow(error, nullptr), c.ok) << c.name;
    EXPECT_EQ(client_->GetStatus(), c.status) << c.name;
    EXPECT_EQ(Utf8(error), c.errorText ? Utf8(GetLocalizedText(c.errorText)) : "") << c.name;
    // The checked channel is told only of successful checks, so its count grows by one or stays
    // the same.
    EXPECT_EQ(checked.told.size(), before + (c.ok ? 1 : 0)) << c.name;
    // The attempt is recorded for failed checks too, since the schedule counts from the last
    // attempt and not from the last success.
    EXPECT_FALSE(Pref(kCommunityLastAttemptKey).empty()) << c.name;
  }
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find("SealvantdothubTemp_"), std::string::npos) << entry.path();
}

TEST_F(SVCommunityStatusTest, ServerFailuresGiveTheServiceTexts) {
  SetAccount("jane.doe", "pa55word");
  // The file is there and says 2, so a login that wrongly succeeded would show as status 2 instead
  // of the expected 1.
  Serve("jane.doe", "pa55word", "status=2");
  struct {
    const char* name;
    const char* accountPassword;
    const char* host;
    int32_t errorText;
  } cases[] = {
      {"wrong account password", "guessed", kHost, 10115000},
      {"unknown server", "service-secret", "nowhere.local", 10115000},
  };
  for (const auto& c : cases) {
    UseServer(c.accountPassword);
    // Must follow UseServer, which writes kHost again in each round.
    WriteEncipheredPreference(kCommunityHostKey, GText(c.host));
    GText error;
    EXPECT_FALSE(client_->Check(error, nullptr)) << c.name;
    EXPECT_EQ(Utf8(error), Utf8(GetLocalizedText(c.errorText))) << c.name;
    EXPECT_EQ(client_->GetStatus(), 1) << c.name;
    EXPECT_TRUE(Pref(kCommunityLastSuccessKey).empty()) << c.name;
  }
  // Without preference 20 the built-in settings are used: the service's
  // host, which the local folder does not serve; no password is built in.
  GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityServerSettingsKey, GText("0"));
  // Configure passes the settings on to the shared status file service without contacting a
  // server, so its host, port, account and timeout can be read right after.
  client_->Configure(T("jane.doe"), T("pa55word"));
  EXPECT_EQ(std::string(SVStatusFileService::Instance().Host().CStr()), kCommunityFtpHost);
  EXPECT_EQ(SVStatusFileService::Instance().Port(), 21);
  EXPECT_EQ(std::string(SVStatusFileService::Instance().Account().CStr()), "sealvant");
  EXPECT_EQ(SVStatusFileService::Instance().Timeout(), 3);
}

TEST_F(SVCommunityStatusTest, ChecksOverFtpWithAServerOnLoopback) {
  // SetUp turned on local-folder mode; with the variable still set the client would not go over
  // the network to the server started below.
  unsetenv("DV_FTP_LOCAL_ROOT");
  const std::filesystem::path served = root_ / "loopback";
  std::filesystem::create_directories(served);
  FtpTestServer server;
  ASSERT_TRUE(server.Start(served.string(), "sealvant", "service-secret")) << "the FTP server did not start";
  UseServer("service-secret");
  WriteEncipheredPreference(kCommunityHostKey, GText("127.0.0.1"));
  // The server's port is known only once Start has succeeded, so it replaces the 21 that UseServer
  // wrote.
  WriteEncipheredPreference(kCommunityPortKey, GText(server.Port()));
  WriteEncipheredPreference(kCommunityTimeoutKey, GText("10"));
  // The trailing blank is deliberate: the file below is named for "jane.doe", so the check
  // succeeds only if the client trims the user name before it builds the file name.
  SetAccount("jane.doe ", "pa55word");
  const std::string name = Utf8(SVCommunityStatusFileName(T("jane.doe"), T("pa55word"))) + ".txt";
  std::ofstream(served / name) << "account=12\nstatus=3\n";
  GProgressBase progress;
  GText error;
  // Runs once with a progress object and, further down, once with nullptr, as callers may pass
  // either.
  EXPECT_TRUE(client_->CheckNow(error, &progress)) << Utf8(error);
  EXPECT_EQ(client_->GetStatus(), 3);
  GDayTime last;
  EXPECT_TRUE(client_->GetLastSuccessTime(last));
  // The login still works after this, so the second check fails for the missing file alone and
  // gives text 10115001 rather than the login text 10115000. The status keeps the 3 of the first
  // check.
  std::filesystem::remove(served / name);
  EXPECT_FALSE(client_->CheckNow(error, nullptr));
  EXPECT_EQ(Utf8(error), Utf8(GetLocalizedText(10115001)));
  EXPECT_EQ(client_->GetStatus(), 3);
}

// The service account's password that the plug-in ships in its Resources
// folder (enciphered there, never in the sources).
constexpr const char kShippedServicePassword[] = "QmWnRbTvLkZpHdGc";

// While preference 24 holds nothing, the service account logs in with the
// password of the settings shipped with the plug-in; once it holds one, that
// one is taken. The server on loopback knows the shipped password only.
TEST_F(SVCommunityStatusTest, TheServiceAccountTakesTheShippedPasswordWhilePreference24HoldsNone) {
  unsetenv("DV_FTP_LOCAL_ROOT");
  const std::filesystem::path served = root_ / "loopback", empty = root_ / "no-resources";
  std::filesystem::create_directories(served);
  std::filesystem::create_directories(empty);
  FtpTestServer server;
  ASSERT_TRUE(server.Start(served.string(), "sealvant", kShippedServicePassword)) << "the FTP server did not start";
  UseServer("");
  WriteEncipheredPreference(kCommunityHostKey, GText("127.0.0.1"));
  WriteEncipheredPreference(kCommunityPortKey, GText(server.Port()));
  WriteEncipheredPreference(kCommunityTimeoutKey, GText("10"));
  SetAccount("jane.doe", "pa55word");
  std::ofstream(served / (Utf8(SVCommunityStatusFileName(T("jane.doe"), T("pa55word"))) + ".txt")) << "status=2\n";
  const std::filesystem::path shipped = std::filesystem::path(DV_SOURCE_DIR) / "certification/shell/Resources";
  const struct {
    const std::filesystem::path& resources;
    const char* preference24;
    bool loggedIn;
  } cases[] = {
      {shipped, "", true},
      {shipped, "another-secret", false},
      {empty, "", false},
      {empty, kShippedServicePassword, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resources.string() + " / " + c.preference24);
    GFile resources;
    resources.SetNativePath(T((c.resources.string() + "/").c_str()));
    // Redirects the folder table for this case; the client has to look up the resources again on
    // each check for the two folders to give different results.
    SetFolder(kResourcesFolderKind, resources);
    if (*c.preference24)
      WriteEncipheredPreference(kCommunityAccountPasswordKey, T(c.preference24));
    else
      GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityAccountPasswordKey, GText());
    SetAccount("jane.doe", "pa55word");  // status 1 again
    GText error;
    EXPECT_EQ(client_->CheckNow(error, nullptr), c.loggedIn) << Utf8(error);
    // A failed login leaves the 1 that SetAccount has just restored. Without that reset, the 2
    // from the first case would still stand in the second.
    EXPECT_EQ(client_->GetStatus(), c.loggedIn ? 2 : 1);
    EXPECT_EQ(error.IsEmpty(), c.loggedIn) << Utf8(error);
  }
}

// No source file of the plug-ins holds the service password in the clear.
TEST(SVCommunityStatusFileTest, TheSourcesHoldNoClearServicePassword) {
  namespace fs = std::filesystem;
  // Counts the files actually searched, for the check after the loop.
  size_t read = 0;
  for (auto it = fs::recursive_directory_iterator(DV_SOURCE_DIR); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // The tests (which serve the password) and build trees (whose programs
    // hold the tests) are left out.
    if (it->is_directory() && (name == "tests" || name == ".git" || fs::exists(it->path() / "CMakeCache.txt"))) {
      // Stops the iterator from descending into this folder at its next step; continue alone would
      // skip the folder's own entry but still visit its contents.
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(kShippedServicePassword), std::string::npos) << it->path();
    ++read;
  }
  // A wrong or nearly empty source folder would pass every search above without proving anything,
  // so a minimum number of files is required.
  EXPECT_GT(read, 1000u);
}

TEST_F(SVCommunityStatusTest, WithoutAnAccountNothingIsFetchedButTheAttemptIsRecorded) {
  UseServer("service-secret");
  client_->SetPassword(T("pa55word"));  // user name still empty
  // With the folder gone, Check can return true only because it stops before the fetch. An
  // incomplete account is thus no error: the attempt time is written, while the success time stays
  // empty.
  std::filesystem::remove_all(served_);  // any contact would fail
  GText error;
  EXPECT_TRUE(client_->Check(error, nullptr));
  EXPECT_EQ(client_->GetStatus(), 0);
  EXPECT_FALSE(Pref(kCommunityLastAttemptKey).empty());
  EXPECT_TRUE(Pref(kCommunityLastSuccessKey).empty());
}

TEST_F(SVCommunityStatusTest, TheScheduleChecksOnIdleWhenTheIntervalHasPassed) {
  UseServer("service-secret");
  SetAccount("jane.doe", "pa55word");
  Serve("jane.doe", "pa55word", "status=2");
  // Stands in for the host's idle event. The status is read straight after each call, so the check
  // has to be finished when Broadcast returns.
  const auto idle = [] { GEventChannel::GetOrCreate(kIdleChannel)->Broadcast(nullptr); };
  // Interval 0: one check per start, none while suspended.
  client_->SetCheckInterval(0);
  // The served file says 2, so from here on a stored 1 means that no check ran and a 2 means that
  // one did.
  SVCommunityStatusClient::SetStoredStatus(1);
  // The idle event during suspension must not use up the single check of interval 0, since the
  // first one after Resume still has to run it.
  client_->Suspend();
  idle();
  EXPECT_EQ(client_->GetStatus(), 1);
  client_->Resume();
  idle();
  EXPECT_EQ(client_->GetStatus(), 2);
  // Puts the marker back to show that the second idle event does nothing: the one check for this
  // start has been made.
  SVCommunityStatusClient::SetStoredStatus(1);
  idle();
  EXPECT_EQ(client_->GetStatus(), 1);
  // Each interval is tried on both sides of its limit: 23 and 25 hours for daily, 144 and 192
  // hours for weekly. A date that can't be read counts as due, and interval 3 does not check even
  // after 30 days.
  struct {
    const char* name;
    int32_t interval;
    int hoursAgo;  // -1: an unreadable date
    bool checks;
  } cases[] = {
      {"daily, 23 hours ago", 1, 23, false},
      {"daily, 25 hours ago", 1, 25, true},
      {"weekly, 6 days ago", 2, 6 * 24, false},
      {"weekly, 8 days ago", 2, 8 * 24, true},
      {"weekly, unreadable last attempt", 2, -1, true},
      {"never", 3, 30 * 24, false},
  };
  for (const auto& c : cases) {
    client_->SetCheckInterval(c.interval);
    SVCommunityStatusClient::SetStoredStatus(1);
    // The last attempt is written anew in each round, because a check that ran in the previous
    // round has recorded the current time.
    if (c.hoursAgo < 0)
      GPrefs::Set(kUserPrefsStore, GBytes(kCommunitySection), kCommunityLastAttemptKey, GText("yesterday"));
    else
      LastAttemptHoursAgo(c.hoursAgo);
    idle();
    EXPECT_EQ(client_->GetStatus(), c.checks ? 2 : 1) << c.name;
  }
}

TEST(SVCommunityStatusFileTest, StatusFilesAreReadDefensively) {
  // The reader gives the last value from 1 to 3 that follows a "status" keyword, or 0 if there is
  // none. An invalid value does not displace an earlier good one: "status=3 status=9" gives 3. The
  // keyword is case-sensitive, zero bytes separate tokens like other filler, and a number too long
  // for an integer is simply not accepted.
  struct {
    std::string text;
    int32_t result;
  } cases[] = {
      {"status=2\naccount=5\n", 2},
      {"status=7", 0},
      {"", 0},
      {"status=1\r\nstatus=3", 3},
      {"status=3 status=9", 3},
      {"account=2", 0},
      {"Status=2", 0},
      {"status x=2", 0},  // the token after the keyword is taken even when it is no integer
      {std::string("\0status\0=\0002", 11), 2},
      {"status=-1 status=0", 0},
      {"status=99999999999999999999", 0},
      {std::string(100000, 'x') + " status=1", 1},
  };
  for (const auto& c : cases) {
    // Passes the length explicitly, because one case contains zero bytes that would end a C string
    // early.
    GBytes bytes(c.text.data(), static_cast<int32_t>(c.text.size()));
    GMemoryStream stream(&bytes);
    // Cuts the failure message to 40 characters, since one case is over 100000 long.
    EXPECT_EQ(SVCommunityStatusFile::Read(&stream), c.result) << c.text.substr(0, 40);
  }
}

TEST_F(SVCommunityStatusTest, FileNamesIgnoreSurroundingBlanks) {
  const std::string name = Utf8(SVCommunityStatusFileName(T("jane.doe"), T("pa55word")));
  // For this account the name has 8 + 3 + 8 = 19 characters.
  EXPECT_EQ(name.size(), std::string("jane.doe").size() + 3 + std::string("pa55word").size());
  // The dot in "jane.doe" must not appear in the name, so characters are converted rather than
  // copied. The cast is needed because isdigit and islower are undefined for negative char values.
  for (char c : name) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) << name;
  EXPECT_EQ(Utf8(SVCommunityStatusFileName(T(" jane.doe \t"), T("\npa55word "))), name);
  // Changing only the last letter of the password is enough to give another file name.
  EXPECT_NE(Utf8(SVCommunityStatusFileName(T("jane.doe"), T("pa55wore"))), name);
}

TEST(SVCommunityStatusFileTest, FtpFailuresMapToTheServiceTexts) {
  // A result of 0 means that the failure has no service text of its own. The last case, 2450, lies
  // outside the range of the other ids and gives 0 as well.
  struct {
    int32_t id;
    int32_t text;
  } cases[] = {{10111000, 10115000}, {10111001, 10115000}, {10111002, 0},        {10111005, 10115000},
               {10111008, 10115001}, {10111009, 10115003}, {10111010, 0},        {10111012, 10115002},
               {10111014, 10115002}, {10111023, 10115004}, {10111026, 10115000}, {10111027, 10115001},
               {10111047, 10115004}, {10111053, 10115003}, {10111054, 0},        {2450, 0}};
  for (const auto& c : cases) EXPECT_EQ(MapDownloadError(c.id), c.text) << c.id;
}

TEST(SVCommunityStatusFileTest, BlankBytesAndDays) {
  GBytes a("  ab "), b("  ab "), blanks("   "), empty;
  TrimLeftBlanks(a);
  TrimRightBlanks(b);
  EXPECT_EQ(std::string(a.CStr()), "ab ");
  EXPECT_EQ(std::string(b.CStr()), "  ab");
  // Both functions change their argument in place, and the left one returns it so that the calls
  // can be chained. A value made up only of blanks is left at its full length rather than emptied.
  TrimRightBlanks(TrimLeftBlanks(blanks));
  EXPECT_EQ(blanks.Length(), GBytes("   ").Length());
  TrimRightBlanks(TrimLeftBlanks(empty));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(IsBlankByte(0x08));
  // The set of blanks is not that of isspace: backspace (0x08) belongs to it, form feed (0x0C)
  // does not.
  EXPECT_FALSE(IsBlankByte(0x0C));
  EXPECT_FALSE(IsBlankByte(0x00));

  GDayTime a1, b1;
  a1.SetFields({10, 3, 2024, 12, 0, 0, 1});
  b1.SetFields({3, 3, 2024, 13, 0, 0, 1});
  // Seven days less one hour gives 6, because only whole days count. The reversed call gives -6
  // and not -7, so the result is cut toward zero.
  EXPECT_EQ(DaysBetween(a1, b1), 6);  // 6 days 23 hours
  EXPECT_EQ(DaysBetween(b1, a1), -6);
}

TEST(SVCommunityStatusFileTest, HexTextIsReadAsItsBytes) {
  // Each read of the text in turn: the bytes it gives, or -1 at the end.
  struct {
    const char* text;
    // A read may return fewer bytes than asked for: 5 bytes read 4 at a time come as 4, then 1,
    // then -1. Before the ">" end mark a single last digit is filled up with 0, so "414>" gives
    // 0x41 0x40; without the mark that digit is dropped and "414" gives 0x41 alone.
    std::vector<std::pair<int32_t, std::string>> reads;  // count, then the bytes ("-1": the end)
  } cases[] = {
      {"48 65 6C6c 6F>", {{4, "Hell"}, {4, "o"}, {4, "-1"}}},
      {"414>", {{8, std::string("\x41\x40", 2)}, {8, "-1"}}},
      {"414", {{8, "A"}, {8, "-1"}}},
      {"\t41\r\n42\x08 43", {{2, "AB"}, {2, "C"}}},
      {"", {{1, "-1"}}},
  };
  for (const auto& c : cases) {
    const GBytes source(c.text, static_cast<int32_t>(std::strlen(c.text)));
    GMemoryStream stream(&source);
    GHexDecodeStream hex(&stream);
    for (const auto& [count, expected] : c.reads) {
      GBytes out;
      const int32_t n = hex.Read(out, count);
      if (expected == "-1") {
        EXPECT_EQ(n, -1) << c.text;
      } else {
        EXPECT_EQ(n, static_cast<int32_t>(expected.size())) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), static_cast<size_t>(out.Length())), expected)
            << c.text;
      }
    }
    // A rewind starts over.
    hex.Rewind();
    GBytes again;
    if (std::strlen(c.text) > 0) {
      EXPECT_GT(hex.Read(again, 1), 0) << c.text;
    }
  }
  // The first pair is valid, yet the read throws at the G instead of returning the byte decoded
  // before it.
  const GBytes bad("41G2", 4);
  GMemoryStream badStream(&bad);
  GHexDecodeStream badHex(&badStream);
  GBytes out;
  try {
    badHex.Read(out, 8);
    ADD_FAILURE() << "no exception";
  } catch (const GException& e) {
    EXPECT_EQ(e.GetMessageId(), 2452);
  }
  // Upper and lower case may be mixed, and the first digit is the high one: 15 * 16 + 15 = 255.
  EXPECT_EQ(HexPairToByte('f', 'F'), 0xFF);
  EXPECT_EQ(HexPairToByte('0', 'a'), 0x0A);
  // A stored value with a character that is no digit reads as empty.
  EXPECT_TRUE(DecipherPreference(GText("zz")).IsEmpty());
}

}  // namespace
