// The community status client of the plug-in: it fetches the user's status
// file from the service's FTP server through the status file service.
//
// Server settings: with the preference 20 set, host, port, account,
// account password and time-out come from the enciphered preferences
// 21-25; otherwise the service's host, port 21, account "sealvant" and a
// time-out of 3 seconds are taken. The account password is preference 24
// in both cases; while it holds nothing, the password of the settings
// shipped in the plug-in's Resources folder is taken: no password is built
// into the plug-in. Those settings are a preference file of their own,
// "SealvantHub Defaults.prefs" (section "SealvantHub", key 24), enciphered
// as the user's preferences are but with the key of the key file beside it,
// "SealvantHub Defaults.key".
#pragma once

#include "certification/shell/SVCommunityStatus.h"

class SVCommunityFtpClient : public SVCommunityStatusClient {
 public:
  void Configure(const GText& userName, const GText& password) override;
  // File results: 0 fails with text 10120000 ("The user has been
  // disabled"), 1 stores status 4, 2 status 2, 3 status 3. A failed
  // download fails with its exception's text.
  bool Fetch(GText& error, GProgressBase* progress) override;
};

// The service's FTP host of the built-in settings.
inline constexpr char kCommunityFtpHost[] = "ftp.sealvanthub.com";
// The plug-in's shipped settings of the service, in its Resources folder.
inline constexpr char kCommunityDefaultsFileName[] = "SealvantHub Defaults.prefs";
inline constexpr char kCommunityDefaultsKeyFileName[] = "SealvantHub Defaults.key";
