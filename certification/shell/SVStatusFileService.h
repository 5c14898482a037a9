// The community service's status file: its name on the service's FTP
// server, derived from the user's account; its download into a temporary
// file; and its reading. The file is data only: it is read for its
// "status" value and never run or kept.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GException.h"
#include "foundation/base/GText.h"

class GFile;
class GProgressBase;
class GStream;

// The download's failure for the user: one of the texts 10115000-10115004.
class GDException : public GException {
 public:
  explicit GDException(int32_t id) : GException(id) {}
};

// Results of a status file: 0 the user is disabled (or the file says
// nothing valid), 1 up to date, 2 new messages, 3 messages not confirmed.
class SVCommunityStatusFile {
 public:
  // Tokens separated by blanks and "="; "status" followed by an integer
  // 0-3 gives the result, a later one replacing an earlier one.
  static int32_t Read(GStream* stream);
  static int32_t ReadFile(const GFile& file);
};

// The status file's name (without extension) for the account: the same
// scrambling the service computes. Leading and trailing blanks of both
// texts do not count.
GText SVCommunityStatusFileName(const GText& userName, const GText& password);

// The text id a failure of the FTP session is shown with, or 0 when the
// session's own exception goes on unchanged.
int32_t MapDownloadError(int32_t messageId);

class SVStatusFileService {
 public:
  // The process's service, made on first use.
  static SVStatusFileService& Instance();

  // The FTP settings. The account password is kept only until the service
  // is set again and never logged or shown.
  void SetServer(const GBytes& host, int32_t port, const GBytes& account, const GBytes& accountPassword,
                 int32_t timeout);
  void SetUserName(const GText& userName) { fUserName = userName; }
  void SetPassword(const GText& password) { fPassword = password; }

  // The remote name: the status file name and ".txt".
  GBytes StatusFileRemoteName() const;
  // Downloads the status file into a temporary file (deleted again in
  // every case) and reads it. A failure of the FTP session is raised as a
  // GDException (MapDownloadError) or, for the ids it keeps, unchanged.
  int32_t DownloadStatusFile(GProgressBase* progress);

  const GBytes& Host() const { return fHost; }
  int32_t Port() const { return fPort; }
  const GBytes& Account() const { return fAccount; }
  int32_t Timeout() const { return fTimeout; }

 private:
  GText fUserName;
  GText fPassword;
  GBytes fHost;
  GBytes fAccount;
  GBytes fAccountPassword;
  int32_t fPort = 21;
  int32_t fTimeout = 3;
};
