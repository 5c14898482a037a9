/*
 * Fetches an account's status file over FTP and reduces it to a number from 0 to 3. The server,
 * user name and password have to be set first; DownloadStatusFile then derives the remote name
 * from the user name and password, connects, fetches into a temporary file and parses that. The
 * server account logs in, while the user's own name and password only determine which file is
 * asked for. Session failures are translated into a smaller set of message ids on the way out.
 */
#include "certification/shell/SVStatusFileService.h"

#include <string>

#include "fonts/GFType1Reader.h"
#include "foundation/base/GBlankBytes.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFtpSessionHolder.h"

namespace {
// The scrambling of the status file name, as the service defines it.
constexpr const char kNameSeparator[] = "#~#";
constexpr const char kNameAlphabet[] = "k7q2xm9vbw4zr0jt5hc8ny1fp3gd6sleuaoi";
constexpr const char kNameKey[] =
    "SvHb-2004:Qx7Lm9Rt3Wk5Zp8Nc2Vb6Jh4Gf1Dy0Ts"
    "Ae3Ui7Oo9Pl2Kj5Hg8Fd1Sa4Qw6Er0Ty3Ui5Op7As9Df2Gh4Jk6Ll8";
static_assert(sizeof kNameKey - 1 == 96, "the key text has 96 characters");
static_assert(sizeof kNameAlphabet - 1 == 36, "the alphabet has 36 characters");
static_assert(sizeof kNameSeparator - 1 == 3, "the separator has 3 characters");

constexpr int32_t kTextFileType = 14;
constexpr int32_t kLocalFileFailure = 10111023;  // "Unable to open the local file"

enum : int32_t {
  kCannotConnect = 10115000,
  kCannotLogin = 10115001,
  kServerDown = 10115002,
  kServerProblem = 10115003,
  kLocalFileProblem = 10115004,
};

GBytes Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes;
}

// The empty temporary file the status file is downloaded into; deleted
// with this object, whatever happened.
class TemporaryStatusFile {
 public:
  // fMade becomes true only when both the folder and the unique file were obtained, so the
  // destructor never deletes a file this object did not create.
  TemporaryStatusFile() {
    GFile folder;
    const GFileType* type = GFileType::Find(kTextFileType);
    fMade = GetTempFolder(folder) &&
            folder.CreateUniqueFile(GText("SealvantdothubTemp_XXX.txt"), type, type != nullptr, fFile);
  }
  ~TemporaryStatusFile() {
    if (fMade) fFile.Delete();
  }
  TemporaryStatusFile(const TemporaryStatusFile&) = delete;
  TemporaryStatusFile& operator=(const TemporaryStatusFile&) = delete;
  bool IsMade() const { return fMade; }
  const GFile& File() const { return fFile; }

 private:
  GFile fFile;
  bool fMade = false;
};
}  // namespace

int32_t SVCommunityStatusFile::Read(GStream* stream) {
  constexpr int32_t kStatus = 1, kAccount = 2;
  // The zero byte is appended separately and the first part has an explicit length of 7, so the
  // separator set holds eight characters.
  GFType1Reader reader(stream, {{"status", kStatus}, {"account", kAccount}},
                       std::string("\x09\x08\x0B\x0D\x0A\x20=", 7) + std::string(1, '\0'));
  int32_t result = 0;
  // The token after a key is consumed as its value whatever it is, so in "account status 2" the
  // word "status" belongs to the account and the result stays 0. "status=2 status=7" gives 2,
  // because an out-of-range number leaves the earlier result alone.
  for (int32_t token = reader.ReadToken(); token != GFType1Reader::kEnd; token = reader.ReadToken()) {
    if (token != kStatus && token != kAccount) continue;
    int32_t next = reader.ReadToken();
    while (next == GFType1Reader::kSeparator) next = reader.ReadToken();
    if (next == GFType1Reader::kEnd) break;
    if (token == kStatus && next == GFType1Reader::kInteger && reader.Integer() >= 0 && reader.Integer() <= 3)
      result = reader.Integer();
  }
  return result;
}

int32_t SVCommunityStatusFile::ReadFile(const GFile& file) {
  GFileStream stream(file);
  return Read(&stream);
}

GText SVCommunityStatusFileName(const GText& userName, const GText& password) {
  // Each text is trimmed in place before joining; afterwards, blanks next to the separator would
  // no longer be at an end and would change the name.
  GBytes input = Utf8(userName);
  TrimRightBlanks(TrimLeftBlanks(input));
  input.AppendCString(kNameSeparator);
  GBytes passwordBytes = Utf8(password);
  input.Append(TrimRightBlanks(TrimLeftBlanks(passwordBytes)));
  std::string out;
  for (int32_t k = 0; k < input.Length(); ++k) {
    int s = input[k] + static_cast<uint8_t>(kNameKey[k % 96]);
    // The wrap to one byte affects the name: a sum of 316 becomes 60 and picks index 24, while 316
    // itself would pick 28.
    if (s > 255) s -= 256;
    out.push_back(kNameAlphabet[s % 36]);
  }
  return GText(out.c_str());
}

int32_t MapDownloadError(int32_t id) {
  // For example, 10111023 has offset 23 and becomes 10115004. Offsets 2 and 10 give 0, just as ids
  // outside the range do.
  if (id < 10111000 || id > 10111053) return 0;
  switch (id - 10111000) {
    case 2:
    case 10: return 0;
    case 0: case 1: case 3: case 4: case 5: case 21: case 26: case 44: case 45: case 48: return kCannotConnect;
    case 6: case 7: case 8: case 19: case 27: case 35: case 37: return kCannotLogin;
    case 12: case 13: case 14: return kServerDown;
    case 22: case 23: case 24: case 25: case 47: return kLocalFileProblem;
    default: return kServerProblem;
  }
}

SVStatusFileService& SVStatusFileService::Instance() {
  static SVStatusFileService service;
  return service;
}

void SVStatusFileService::SetServer(const GBytes& host, int32_t port, const GBytes& account,
                                    const GBytes& accountPassword, int32_t timeout) {
  fHost = host;
  fPort = port;
  fAccount = account;
  fAccountPassword = accountPassword;
  fTimeout = timeout;
}

GBytes SVStatusFileService::StatusFileRemoteName() const {
  GBytes name = Utf8(SVCommunityStatusFileName(fUserName, fPassword));
  name.AppendCString(".txt");
  return name;
}

int32_t SVStatusFileService::DownloadStatusFile(GProgressBase* progress) {
  try {
    GFtpSessionHolder session;
    // Timeout comes before port here, the reverse of SetServer; both are int32_t, so a swap would
    // compile unnoticed.
    session.Connect(fHost, fAccount, fAccountPassword, fTimeout, fPort);
    TemporaryStatusFile local;
    if (!local.IsMade()) throw GNException(kLocalFileFailure);
    session.GetFile(StatusFileRemoteName(), local.File(), progress);
    return SVCommunityStatusFile::ReadFile(local.File());
  } catch (const GException& e) {
    if (const int32_t text = MapDownloadError(e.GetMessageId())) throw GDException(text);
    throw;
  }
}
