/*
 * Keeps the user's community account and status in the preferences and updates the status on
 * demand or at idle time. CheckNow and PeriodicCheck both go through Check, where the derived
 * client's Configure and Fetch do the transfer and store the new status; Tell then broadcasts it,
 * so that the toolbar can follow. Changing the name or the password resets the status until a
 * check fetches a new one. Starts and stops are counted, so that several users can share one
 * network layer.
 */
#include "certification/shell/SVCommunityStatus.h"

#include <cctype>
#include <memory>
#include <string>

#include "certification/engine/SVCommunityWindows.h"
#include "certification/shell/SVPreferenceCipher.h"
#include "certification/shell/SVStatusFileService.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GDayTimeDays.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFtpSession.h"
#include "foundation/system/GPrefs.h"

namespace {
constexpr int32_t kAccountPageText = 320601;

const GStringTableEntry kCommunityStrings[] = {
    {10115000, "Could not connect to the SealvantHub server. Please check your internet connection."},
    {10115001, "Could not login to the SealvantHub server.  Please check your login and password."},
    {10115002, "Could not connect to the SealvantHub server.  The server might be down, please try again later."},
    {10115003, "Unknown problem with the SealvantHub server.  The server might be down, please try again later."},
    {10115004, "Could not access file on your computer.  Please make sure you have sufficient access rights."},
    {10120000, "The user has been disabled"},
};

// The button's help texts by status (0 is registered with the commands).
// The service's web pages: the community site and the account page, which
// asks for the password itself (an address never carries one: it would
// stay in the browser's history and the server's logs). The texts of the
// button's update failure.
const GStringTableEntry kCommunityPageStrings[] = {
    {21251, "SealvantHub unknown"},
    {21252, "SealvantHub unread"},
    {21253, "SealvantHub not confirmed"},
    {21254, "SealvantHub up to date"},
    {320020, "SealvantHub Update Error"},
    {320021, "An error occured while updating the SealvantHub status:\n%1"},
    {320600, "https://www.sealvanthub.com/"},
    {320601, "https://www.sealvanthub.com/goto.php?user=%1&action=1"},
};

int32_t gStarts = 0;
std::unique_ptr<SVCommunityStatusClient>& InstalledClient() {
  static std::unique_ptr<SVCommunityStatusClient> client;
  return client;
}

GBytes Section() { return GBytes(kCommunitySection); }

void StoreNow(int32_t key) {
  GDayTime now;
  now.SetNow();
  GBytes text;
  now.ToPDFString(text);
  GPrefs::Set(kUserPrefsStore, Section(), key, GText(text.CStr()));
}

// The date under the key; false when there is none or it does not read.
bool ReadDate(int32_t key, GDayTime& out) {
  // A date that does not read counts as none, which makes the periodic check due instead of
  // holding it back.
  GBytes text;
  GPrefs::Get(Section(), key).ConvertTo(text, ASCIIEncoding::Instance());
  return !text.IsEmpty() && out.FromPDFString(text) == GDayTime::kValid;
}

// The user name as a query value: everything but the unreserved characters
// percent-escaped, so that no name can add parameters to the address.
GText QueryValue(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string out;
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < bytes.Length(); ++i) {
    // The byte must be unsigned: isalnum is undefined for negative values other than EOF, and the
    // shift below has to give an index from 0 to 15. For example "&" is 0x26, so "a&b" becomes
    // "a%26b".
    const uint8_t c = bytes[i];
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return GText(out.c_str());
}

// The record points to a local variable, so a listener must read the status during the broadcast
// and not keep the pointer.
void Tell(int32_t channel) {
  const int32_t status = SVCommunityStatusClient::StoredStatus();
  GEventChannel::GetOrCreate(channel)->Broadcast(&status);
}
}  // namespace

GText ReadEncipheredPreference(int32_t key) { return DecipherPreference(GPrefs::Get(Section(), key)); }

void WriteEncipheredPreference(int32_t key, const GText& value) {
  GPrefs::Set(kUserPrefsStore, Section(), key, EncipherPreference(value));
}

SVCommunityStatusClient::SVCommunityStatusClient() {
  Subscribe(kIdleChannel);
  // These starting values go to the memory store, while SetStoredStatus and SetCheckInterval write
  // to the user's store. Interval 1 means a daily check.
  GPrefs::Set(kMemoryPrefsStore, Section(), kCommunityStatusKey, GText("0"));
  GPrefs::Set(kMemoryPrefsStore, Section(), kCommunityIntervalKey, GText("1"));
}

SVCommunityStatusClient::~SVCommunityStatusClient() {
  Unsubscribe(kIdleChannel);
  // The base leaves every other channel.
}

void SVCommunityStatusClient::OnEvent(int32_t id, const void*) {
  if (id == kIdleChannel && !fSuspended) PeriodicCheck();
}

int32_t SVCommunityStatusClient::StoredStatus() {
  return static_cast<int32_t>(GPrefs::Get(Section(), kCommunityStatusKey).ToInteger());
}

void SVCommunityStatusClient::SetStoredStatus(int32_t status) {
  GPrefs::Set(kUserPrefsStore, Section(), kCommunityStatusKey, GText(status));
}

// Answers 0 when the name or the password is missing, whatever status is stored. StoredStatus
// gives the bare preference value.
int32_t SVCommunityStatusClient::GetStatus() const {
  GText user, password;
  GetUserName(user);
  if (user.IsEmpty()) return 0;
  GetPassword(password);
  return password.IsEmpty() ? 0 : StoredStatus();
}

void SVCommunityStatusClient::GetUserName(GText& out) const { out = ReadEncipheredPreference(kCommunityUserKey); }
void SVCommunityStatusClient::GetPassword(GText& out) const { out = ReadEncipheredPreference(kCommunityPasswordKey); }

void SVCommunityStatusClient::SetUserName(const GText& userName) {
  WriteEncipheredPreference(kCommunityUserKey, userName);
  RecomputeStatus();
}

void SVCommunityStatusClient::SetPassword(const GText& password) {
  WriteEncipheredPreference(kCommunityPasswordKey, password);
  RecomputeStatus();
}

// Any change of the account drops an earlier result: the status becomes 1 when both name and
// password are there, else 0. Setting both one after the other therefore broadcasts twice.
void SVCommunityStatusClient::RecomputeStatus() {
  GText user, password;
  GetUserName(user);
  GetPassword(password);
  SetStoredStatus(user.IsEmpty() || password.IsEmpty() ? 0 : 1);
  Tell(kCommunityStatusChannel);
}

int32_t SVCommunityStatusClient::GetCheckInterval() const {
  return static_cast<int32_t>(GPrefs::Get(Section(), kCommunityIntervalKey).ToInteger());
}

void SVCommunityStatusClient::SetCheckInterval(int32_t interval) {
  GPrefs::Set(kUserPrefsStore, Section(), kCommunityIntervalKey, GText(interval));
}

bool SVCommunityStatusClient::GetLastSuccessTime(GDayTime& out) const {
  return ReadDate(kCommunityLastSuccessKey, out);
}

void SVCommunityStatusClient::Resume() {
  fSuspended = false;
  Tell(kCommunityStatusChannel);
}

// With a stored status of 0 nothing is fetched, yet the check counts as done and the checked
// channel is told as well.
bool SVCommunityStatusClient::CheckNow(GText& error, GProgressBase* progress) {
  const bool ok = Check(error, progress);
  if (ok) Tell(kCommunityCheckedChannel);
  return ok;
}

bool SVCommunityStatusClient::Check(GText& error, GProgressBase* progress) {
  bool result = true;
  if (StoredStatus() != 0) {
    SVStatusFileService::Instance();
    GText user, password;
    GetUserName(user);
    GetPassword(password);
    Configure(user, password);
    // Fetch stores the new status itself, so it has to come before Tell, which broadcasts the
    // stored value. After a failure the old status stays and nothing is told.
    result = Fetch(error, progress);
    if (result) {
      StoreNow(kCommunityLastSuccessKey);
      Tell(kCommunityStatusChannel);
    }
  }
  // The attempt is dated after a failure too, so that a server out of reach is not asked again at
  // every idle event.
  StoreNow(kCommunityLastAttemptKey);
  fCheckedThisRun = true;
  return result;
}

// Interval 0 checks once per run, 1 daily, 2 weekly, and other values not at all. If the last
// attempt was 1 day ago, interval 1 goes on (1 < 1 is false) and interval 2 returns (1 < 7).
void SVCommunityStatusClient::PeriodicCheck() {
  const int32_t interval = GetCheckInterval();
  if (interval == 0) {
    if (fCheckedThisRun) return;
    fCheckedThisRun = true;
  } else if (interval == 1 || interval == 2) {
    GDayTime last, now;
    now.SetNow();
    if (ReadDate(kCommunityLastAttemptKey, last) && DaysBetween(now, last) < (interval == 1 ? 1 : 7)) return;
  } else {
    return;
  }
  // The error text of a periodic check is dropped, so a failure at idle time raises no alert here.
  GText error;
  Check(error, nullptr);
}

bool StartCommunityStatus() {
  if (gStarts++ == 0) {
    // The windows' texts are there even without the network layer.
    RegisterCommunityWindowStrings();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kCommunityPageStrings,
                        static_cast<int32_t>(sizeof kCommunityPageStrings / sizeof kCommunityPageStrings[0]));
    if (!GNetStart()) return false;
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kCommunityStrings,
                        static_cast<int32_t>(sizeof kCommunityStrings / sizeof kCommunityStrings[0]));
  }
  return true;
}

void StopCommunityStatus() {
  // Only the stop that matches the first start closes the window and then the network layer.
  // Surplus stops are ignored, since the count does not go below 0.
  if (gStarts > 0 && --gStarts == 0) {
    DestroyCommunityStatusDialog();
    GNetStop();
  }
}

// Takes ownership: the client installed before is deleted, and null leaves none installed.
// Pointers from GetCommunityStatusClient do not outlive the next call.
void SetCommunityStatusClient(SVCommunityStatusClient* client) { InstalledClient().reset(client); }
SVCommunityStatusClient* GetCommunityStatusClient() { return InstalledClient().get(); }

void SVCommunityAccountUrl() {
  GText address = GetLocalizedText(kAccountPageText);
  if (address.IsEmpty()) return;
  // The name is escaped before it goes into the address, so a user called "a b" gives
  // "user=a%20b".
  address.Format1(QueryValue(ReadEncipheredPreference(kCommunityUserKey)));
  GOpenInShell(address);
}
