// The FTP client library's calls ("CSFTPL32.dll", imported by ordinal), over
// libcurl. Where the server offers TLS (AUTH TLS) the login and the data go
// encrypted, and the server's certificate must verify against the system's
// certificate authorities (the setting DV_FTP_CA_FILE names a file of others
// to trust instead); a server that offers no TLS is spoken to in plain FTP.
// The password is never logged, shown or kept by this library beyond the
// transfer handle that needs it.
//
// With the setting DV_FTP_LOCAL_ROOT the calls serve a local folder instead
// of the network (FtpLocalFolder.h).
//
// Every call that fails answers -1 (or null) and sets a non-zero last error
// code (FtpGetLastError), so a failure can always be told from success.
#pragma once

#include <cstdint>

// The library's ordinals.
inline constexpr unsigned kFtpOrdinalOpen = 12;
inline constexpr unsigned kFtpOrdinalClose = 16;
inline constexpr unsigned kFtpOrdinalGetFile = 25;
inline constexpr unsigned kFtpOrdinalLastError = 29;
inline constexpr unsigned kFtpOrdinalLogin = 43;
inline constexpr unsigned kFtpOrdinalRelease = 69;
inline constexpr unsigned kFtpOrdinalStatistics = 95;
inline constexpr unsigned kFtpOrdinalEventCallback = 105;

// Error codes of the library.
inline constexpr int32_t kFtpErrorNone = 0;
inline constexpr int32_t kFtpErrorInvalidHandle = 25701;
inline constexpr int32_t kFtpErrorOutOfMemory = 25706;
inline constexpr int32_t kFtpErrorInvalidServerName = 25708;
inline constexpr int32_t kFtpErrorConnect = 25711;
inline constexpr int32_t kFtpErrorResolve = 25712;
inline constexpr int32_t kFtpErrorRead = 25715;
inline constexpr int32_t kFtpErrorWrite = 25716;
inline constexpr int32_t kFtpErrorTimeout = 25722;
inline constexpr int32_t kFtpErrorServerClosed = 25724;
inline constexpr int32_t kFtpErrorServerUnknown = 25727;
inline constexpr int32_t kFtpErrorCancelled = 25731;
inline constexpr int32_t kFtpErrorCreateLocalFile = 25737;
inline constexpr int32_t kFtpErrorWriteLocalFile = 25740;
inline constexpr int32_t kFtpErrorLogin = 25741;
inline constexpr int32_t kFtpErrorRemoteFileUnavailable = 25743;
inline constexpr int32_t kFtpErrorNotLoggedIn = 25749;
inline constexpr int32_t kFtpErrorInvalidFileName = 25753;
inline constexpr int32_t kFtpErrorUnexpectedReply = 25754;
inline constexpr int32_t kFtpErrorInvalidLocalPath = 25764;

// The transfer-progress event.
inline constexpr uint32_t kFtpEventProgress = 256;

// Transfer statistics: bytes in all and bytes moved so far.
struct FtpStatistics {
  uint32_t total;
  uint32_t done;
};

// The event procedure: (connection, event code, and two words this library
// sets to 0).
using FtpEventProc = void (*)(int32_t connection, uint32_t event, uint32_t, uint32_t);

// 12: checks that the server answers on the port (port 0: 21) and answers a
// connection handle; the option is the time-out in seconds for connecting
// and for each stall of a transfer (0 or less: 30).
int32_t FtpOpen(const char* server, int32_t port, int32_t option);
// 43: logs in. The last argument is reserved (0).
int32_t FtpLogin(int32_t connection, const char* user, const char* password, int32_t reserved);
// 25: fetches the remote file (its name bytes as given; a name holding a
// line break or a zero is refused) into the local file (a path in the file
// system's encoding). The local file is replaced only when the whole file
// arrived; after a failure it is as it was.
int32_t FtpGetFile(int32_t connection, const char* localPath, const char* remoteName, int32_t reserved);
// 16: closes the connection; its handle is invalid afterwards.
int32_t FtpClose(int32_t connection);
// 95: the statistics of the current or last transfer.
int32_t FtpGetStatistics(int32_t connection, FtpStatistics* statistics);
// 105: installs (or, with a null procedure, removes) the event procedure
// for the events of the mask. The last argument is reserved (0).
int32_t FtpSetEventCallback(int32_t connection, uint32_t mask, FtpEventProc procedure, int32_t reserved);
// 29: the code of the last failed call of this thread, 0 when none failed.
int32_t FtpGetLastError();
// 69: releases what the library holds for the process.
void FtpRelease();

// The library's entry of an ordinal; null for an ordinal it lacks.
void (*FtpProcByOrdinal(unsigned ordinal))();

// The library is also served under its Windows name: LoadLibraryA
// ("CSFTPL32.dll") and GetProcAddress by ordinal answer the calls above. The
// name is registered when the library is first used; this registers it
// before that.
void StandInRegisterFtpLibrary();

// Stand-in control: how often FtpRelease was called in this process.
int StandInFtpReleaseCount();
