// The user's status at the community service SealvantHub: the account
// (enciphered in the preferences), the check schedule and the stored status
// that the toolbar button shows. A check fetches the user's status file
// from the service; the concrete client decides how (SVCommunityFtpClient).
//
// Status values: 0 not registered (user name or password empty), 1 unknown
// (account set, not checked since), 2 new messages, 3 messages not
// confirmed, 4 up to date.
#pragma once

#include <cstdint>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GModule.h"
#include "foundation/base/GText.h"

class GDayTime;
class GProgressBase;

// Told with the stored status (int32_t) when it changed or after a check.
inline constexpr int32_t kCommunityStatusChannel = 800;
// Told with the stored status after a successful check on demand.
inline constexpr int32_t kCommunityCheckedChannel = 801;

// The preference section and its keys.
inline constexpr char kCommunitySection[] = "SealvantHub";
enum : int32_t {
  kCommunityLastSuccessKey = 0,
  kCommunityLastAttemptKey = 1,
  kCommunityIntervalKey = 6,
  kCommunityUserKey = 7,
  kCommunityPasswordKey = 8,
  kCommunityStatusKey = 9,
  kCommunityServerSettingsKey = 20,
  kCommunityHostKey = 21,
  kCommunityPortKey = 22,
  kCommunityAccountKey = 23,
  kCommunityAccountPasswordKey = 24,
  kCommunityTimeoutKey = 25,
};

class SVCommunityStatusClient : public GEventListener {
 public:
  // Joins the idle broadcast and gives the stored status (0) and the
  // interval (1, every day) their defaults.
  SVCommunityStatusClient();
  ~SVCommunityStatusClient() override;

  // The idle broadcast: the periodic check, unless suspended.
  void OnEvent(int32_t id, const void* record) override;

  // Hands the account to the service; opens no connection.
  virtual void Configure(const GText& userName, const GText& password) = 0;
  // Fetches and stores the status; false with the error text on failure.
  virtual bool Fetch(GText& error, GProgressBase* progress) = 0;

  // 0 while the user name or the password is empty, else the stored status.
  int32_t GetStatus() const;
  void GetUserName(GText& out) const;
  void GetPassword(GText& out) const;
  void SetUserName(const GText& userName);
  void SetPassword(const GText& password);
  // Stored status 0 or 1 by the account; told on channel 800.
  void RecomputeStatus();
  int32_t GetCheckInterval() const;
  void SetCheckInterval(int32_t interval);
  // True when the time of the last successful check is readable.
  bool GetLastSuccessTime(GDayTime& out) const;
  void Suspend() { fSuspended = true; }
  void Resume();
  bool IsSuspended() const { return fSuspended; }

  // A check, told on channel 801 when it succeeded.
  bool CheckNow(GText& error, GProgressBase* progress);
  // Contacts the service only for an account (stored status not 0); the
  // attempt is recorded in every case.
  bool Check(GText& error, GProgressBase* progress);
  // The check the schedule asks for: once per start (interval 0), daily
  // (1) or weekly (2) after the last attempt; never for other intervals.
  void PeriodicCheck();

  static int32_t StoredStatus();
  static void SetStoredStatus(int32_t status);

 private:
  bool fSuspended = false;
  bool fCheckedThisRun = false;
};

// Reference-counted start and stop of the network layer and the texts of
// the community status; false when the network layer did not start.
bool StartCommunityStatus();
void StopCommunityStatus();
// Installs the one client (owned), deleting the one before; null removes it.
void SetCommunityStatusClient(SVCommunityStatusClient* client);
SVCommunityStatusClient* GetCommunityStatusClient();

// Opens the account's page at the service in the user's web browser. The
// address names the user; the page asks for the password.
void SVCommunityAccountUrl();

// A preference of the section, read or written through the cipher.
GText ReadEncipheredPreference(int32_t key);
void WriteEncipheredPreference(int32_t key, const GText& value);
