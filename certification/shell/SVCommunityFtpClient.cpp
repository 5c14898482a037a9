/*
 * Prepares the shared status file service from the preferences and turns its download result into
 * a stored status. Configure has to run before Fetch, because Fetch passes on only the progress
 * object and relies on the server and user data left in the service; the base class's Check calls
 * them in that order. Failures come back as an error text and false.
 */
#include "certification/shell/SVCommunityFtpClient.h"

#include <cstdio>

#include "certification/shell/SVPreferenceCipher.h"
#include "certification/shell/SVStatusFileService.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"

namespace {
constexpr int32_t kUserDisabledText = 10120000;

GBytes Ascii(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  return bytes;
}

int32_t Integer(const GText& text) { return static_cast<int32_t>(text.ToInteger()); }

// An empty GFile stands for a Resources folder that was not found, so callers test IsEmpty before
// using the result.
GFile ResourceFile(const char* name) {
  GFile file;
  if (!GetFolderCopy(kResourcesFolderKind, file)) return GFile();
  file.SetFileName(GText(name));
  return file;
}

// The service account's password of the plug-in's shipped settings;
// empty when they are missing or cannot be deciphered.
GText ShippedAccountPassword() {
  const GFile settings = ResourceFile(kCommunityDefaultsFileName);
  const GFile key = ResourceFile(kCommunityDefaultsKeyFileName);
  if (settings.IsEmpty() || !settings.Exists() || key.IsEmpty()) return GText();
  const GPrefsFile shipped(settings, UnicodeEncoding::Instance());
  // Twelve characters hold any 32-bit key: a sign, ten digits and the closing zero.
  char number[12];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(kCommunityAccountPasswordKey));
  return DecipherPreference(shipped.Get(GBytes(kCommunitySection), GBytes(number)), key);
}
}  // namespace

void SVCommunityFtpClient::Configure(const GText& userName, const GText& password) {
  SVStatusFileService& service = SVStatusFileService::Instance();
  GText servicePassword = ReadEncipheredPreference(kCommunityAccountPasswordKey);
  // The shipped settings are read only when the preferences give no password, and may yield an
  // empty one too.
  if (servicePassword.IsEmpty()) servicePassword = ShippedAccountPassword();
  const GBytes accountPassword = Ascii(servicePassword);
  if (GPrefs::Get(GBytes(kCommunitySection), kCommunityServerSettingsKey).ToInteger() != 0) {
    service.SetServer(Ascii(ReadEncipheredPreference(kCommunityHostKey)),
                      Integer(ReadEncipheredPreference(kCommunityPortKey)),
                      Ascii(ReadEncipheredPreference(kCommunityAccountKey)), accountPassword,
                      Integer(ReadEncipheredPreference(kCommunityTimeoutKey)));
  } else {
    service.SetServer(GBytes(kCommunityFtpHost), 21, GBytes("sealvant"), accountPassword, 3);
  }
  service.SetUserName(userName);
  service.SetPassword(password);
}

bool SVCommunityFtpClient::Fetch(GText& error, GProgressBase* progress) {
  try {
    switch (SVStatusFileService::Instance().DownloadStatusFile(progress)) {
      case 1: SetStoredStatus(4); return true;
      case 2: SetStoredStatus(2); return true;
      case 3: SetStoredStatus(3); return true;
      default: error = GetLocalizedText(kUserDisabledText); return false;
    }
  } catch (const GException& e) {
    // The message is taken over before the exception ends with this block; the caller gets false
    // and the text instead of a GException.
    error = *e.GetMessageText();
    return false;
  }
}
