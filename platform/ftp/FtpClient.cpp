/*
 * Offers FTP downloads through integer connection handles, with its entry points looked up by
 * ordinal. A caller opens a connection, logs in, fetches files and closes it; a fetch before a
 * successful login is refused. Each handle names a Connection in a map guarded by a mutex, which
 * works either over libcurl or, when a local root is set, on a folder. Fetches write to a
 * temporary file that replaces the target only when complete. Failing calls return -1 and leave
 * their code in a per-thread variable.
 */
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpLocalFolder.h"

#include "platform/win/Windows.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace {

// Guards the connection map, the id counter and the loading and starting of libcurl. It is not
// held during logins and transfers, so those do not hold up other connections.
std::mutex gMutex;

// libcurl's calls, from the library loaded on the first connection: libcurl
// brings some twenty libraries of its own (TLS, Kerberos, LDAP...), and
// loading them with the plug-ins was a good part of every host start.
struct CurlCalls {
  CURLcode (*globalInit)(long);
  void (*globalCleanup)();
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  char* (*easyEscape)(CURL*, const char*, int);
  void (*free)(void*);
  void (*easyCleanup)(CURL*);
};
const CurlCalls* gCurl = nullptr;

// Loads libcurl once (under gMutex); null when it cannot be loaded. The
// library stays loaded: connections of other threads may still use it.
const CurlCalls* LoadCurl() {
  static CurlCalls calls;
  // A failed load leaves gCurl null, so the next connection tries again.
  if (gCurl) return gCurl;
  // Debian ships libcurl built over OpenSSL or over GnuTLS.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) library = dlopen("libcurl-gnutls.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  auto find = [&](auto& slot, const char* name) {
    // The slot's own type drives the cast, so each entry of the table keeps its exact signature.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
    return slot != nullptr;
  };
  // gCurl is set only after all eight symbols are found, so code that sees it non-null can call
  // any of them without a check.
  if (!(find(calls.globalInit, "curl_global_init") && find(calls.globalCleanup, "curl_global_cleanup") &&
        find(calls.easyInit, "curl_easy_init") && find(calls.easySetopt, "curl_easy_setopt") &&
        find(calls.easyPerform, "curl_easy_perform") && find(calls.easyEscape, "curl_easy_escape") &&
        find(calls.free, "curl_free") && find(calls.easyCleanup, "curl_easy_cleanup"))) {
    dlclose(library);
    return nullptr;
  }
  gCurl = &calls;
  return gCurl;
}

// State of one handle. The libcurl handle lives as long as the connection, so the options and the
// open session of a login carry over to later fetches. In local-folder mode `curl` stays null.
struct Connection {
  std::string host;
  int port = 21;
  long timeout = 30;
  CURL* curl = nullptr;
  bool loggedIn = false;
  FtpStatistics statistics{};
  uint32_t mask = 0;
  FtpEventProc procedure = nullptr;
  int32_t id = 0;
  uint32_t reported = 0;  // bytes done at the last event
  int fd = -1;            // the local file of the transfer under way
  bool writeFailed = false;
  std::string localRoot;  // the local-folder mode's folder, empty on the network
  ~Connection() {
    if (curl) gCurl->easyCleanup(curl);
  }
};

std::map<int32_t, std::unique_ptr<Connection>> gConnections;
int32_t gNextId = 1;
bool gCurlStarted = false;
std::atomic<int> gReleases{0};
thread_local int32_t tLastError = kFtpErrorNone;

int32_t Fail(int32_t code) {
  // Replaces a code of 0, so a failed call does not look like success to FtpGetLastError.
  // Successful calls do not reset the stored code.
  tLastError = code ? code : kFtpErrorServerUnknown;
  return -1;
}

// The lock covers only the lookup. The Connection keeps its address while other entries come and
// go, but the pointer is valid only until FtpClose erases the id.
Connection* Find(int32_t id) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gConnections.find(id);
  return it == gConnections.end() ? nullptr : it->second.get();
}

// Folds libcurl's many results into the few codes of this interface; a result without a case of
// its own becomes the unknown server error.
int32_t ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return kFtpErrorNone;
    case CURLE_OUT_OF_MEMORY: return kFtpErrorOutOfMemory;
    case CURLE_URL_MALFORMAT: return kFtpErrorInvalidServerName;
    case CURLE_COULDNT_RESOLVE_HOST: return kFtpErrorResolve;
    case CURLE_COULDNT_CONNECT: return kFtpErrorConnect;
    case CURLE_OPERATION_TIMEDOUT: return kFtpErrorTimeout;
    case CURLE_LOGIN_DENIED: return kFtpErrorLogin;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED: return kFtpErrorRemoteFileUnavailable;
    case CURLE_WRITE_ERROR: return kFtpErrorWriteLocalFile;
    case CURLE_RECV_ERROR: return kFtpErrorRead;
    case CURLE_SEND_ERROR: return kFtpErrorWrite;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return kFtpErrorServerClosed;
    case CURLE_ABORTED_BY_CALLBACK: return kFtpErrorCancelled;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION: return kFtpErrorConnect;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT: return kFtpErrorUnexpectedReply;
    default: return kFtpErrorServerUnknown;
  }
}

// A server name is a host name or an address: no blanks, separators or
// control characters that could change the address built from it.
bool ValidServer(const char* server) {
  if (!server || !*server || std::strlen(server) > 253) return false;
  for (const char* p = server; *p; ++p)
    if (static_cast<unsigned char>(*p) <= ' ' || std::strchr("/@?#\\[]\"'%", *p)) return false;
  return true;
}

// Whether the server accepts a connection on the port within the time-out.
int32_t Probe(const std::string& host, int port, long timeout) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return kFtpErrorResolve;
  int32_t result = kFtpErrorConnect;
  // Tries the resolved addresses in turn until one accepts. The time-out applies to each address,
  // so a host with several can take a multiple of it.
  for (addrinfo* a = found; a && result != kFtpErrorNone; a = a->ai_next) {
    // Non-blocking, so that connect returns at once and poll can enforce the time-out.
    const int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) continue;
    if (connect(s, a->ai_addr, a->ai_addrlen) == 0) {
      result = kFtpErrorNone;
    } else if (errno == EINPROGRESS) {
      pollfd p{s, POLLOUT, 0};
      const int r = poll(&p, 1, static_cast<int>(timeout * 1000));
      int error = 0;
      socklen_t length = sizeof error;
      if (r == 0) {
        result = kFtpErrorTimeout;
      } else if (r > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        result = kFtpErrorNone;
      }
    }
    close(s);
  }
  freeaddrinfo(found);
  return result;
}

std::string BaseUrl(const Connection& c) {
  const bool v6 = c.host.find(':') != std::string::npos;
  return "ftp://" + (v6 ? "[" + c.host + "]" : c.host) + ":" + std::to_string(c.port) + "/";
}

size_t WriteData(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Connection*>(user);
  const size_t n = size * count;
  // write may take fewer bytes than offered, so the rest is offered again; an interrupted call is
  // simply repeated.
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(c->fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      c->writeFailed = true;
      // Any count other than the one offered makes libcurl end the transfer; writeFailed records
      // that the local file was the cause.
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  return n;
}

void Report(Connection* c) {
  // Sends an event only when the byte count has changed since the last one, since libcurl also
  // calls Progress while nothing moves.
  if (c->procedure && (c->mask & kFtpEventProgress) && c->statistics.done != c->reported) {
    c->reported = c->statistics.done;
    c->procedure(c->id, kFtpEventProgress, 0, 0);
  }
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* c = static_cast<Connection*>(user);
  // libcurl passes 0 while the size is unknown; the total is then left as it was.
  if (total > 0) c->statistics.total = static_cast<uint32_t>(total);
  c->statistics.done = static_cast<uint32_t>(now);
  Report(c);
  // Zero lets the transfer go on; another value would generally abort it.
  return 0;
}

// Options every request of a connection shares.
void Common(Connection* c) {
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a process with
  // several threads.
  gCurl->easySetopt(c->curl, CURLOPT_NOSIGNAL, 1L);
  gCurl->easySetopt(c->curl, CURLOPT_PROTOCOLS_STR, "ftp");
  gCurl->easySetopt(c->curl, CURLOPT_CONNECTTIMEOUT, c->timeout);
  gCurl->easySetopt(c->curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, c->timeout);
  // Together with the next option this ends a transfer that stays below 1 byte per second for the
  // whole time-out. A slow but moving transfer has no overall limit.
  gCurl->easySetopt(c->curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  gCurl->easySetopt(c->curl, CURLOPT_LOW_SPEED_TIME, c->timeout);
  gCurl->easySetopt(c->curl, CURLOPT_FTP_USE_EPSV, 1L);
  // TLS (AUTH TLS, then protected data) whenever the server offers it; a
  // server that refuses AUTH is spoken to in plain FTP. A certificate that
  // does not verify ends the connection before the login is sent.
  gCurl->easySetopt(c->curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  gCurl->easySetopt(c->curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  if (const char* authorities = std::getenv("DV_FTP_CA_FILE"); authorities && *authorities)
    gCurl->easySetopt(c->curl, CURLOPT_CAINFO, authorities);
}

// A fetch of the local-folder mode: the same replace-when-complete and
// progress as a network transfer.
int32_t LocalGetFile(Connection* c, const char* localPath, const char* remoteName) {
  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the target in one step. mkstemp fills in the X characters in place.
  std::string temp = std::string(localPath) + ".ftp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(kFtpErrorCreateLocalFile);
  c->statistics = FtpStatistics{};
  c->reported = 0;
  uint32_t bytes = 0;
  int32_t error = FtpLocalFetch(c->localRoot, c->host, remoteName, fd, bytes);
  // Delayed write errors can surface at close, so its result counts, but it does not hide an
  // earlier error.
  if (close(fd) != 0 && error == kFtpErrorNone) error = kFtpErrorWriteLocalFile;
  if (error == kFtpErrorNone && std::rename(temp.c_str(), localPath) != 0) error = kFtpErrorWriteLocalFile;
  if (error != kFtpErrorNone) {
    unlink(temp.c_str());
    return Fail(error);
  }
  c->statistics.total = c->statistics.done = bytes;
  Report(c);
  return 0;
}

}  // namespace

int32_t FtpOpen(const char* server, int32_t port, int32_t option) {
  if (!ValidServer(server)) return Fail(kFtpErrorInvalidServerName);
  if (port == 0) port = 21;
  if (port < 0 || port > 65535) return Fail(kFtpErrorConnect);
  // A local root decides the mode of the connection for its whole life: libcurl is not loaded for
  // it and no network probe is made.
  if (const std::string root = FtpLocalRoot(); !root.empty()) {
    if (const int32_t error = FtpLocalOpen(root, server)) return Fail(error);
    auto c = std::make_unique<Connection>();
    c->host = server;
    c->port = port;
    c->localRoot = root;
    std::lock_guard<std::mutex> lock(gMutex);
    c->id = gNextId++;
    if (gNextId <= 0) gNextId = 1;
    const int32_t id = c->id;
    gConnections[id] = std::move(c);
    return id;
  }
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Also true again after FtpRelease has shut libcurl down; LoadCurl then returns the kept table
    // and only the global initialisation is repeated. The lock ends with this block, so the probe
    // below does not hold up other threads.
    if (!gCurlStarted) {
      if (!LoadCurl()) return Fail(kFtpErrorConnect);
      if (gCurl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Fail(kFtpErrorOutOfMemory);
      gCurlStarted = true;
    }
  }
  auto c = std::make_unique<Connection>();
  c->host = server;
  c->port = port;
  // The option is the time-out in seconds; zero or a negative value gives 30.
  c->timeout = option > 0 ? option : 30;
  // libcurl connects only when a request is performed, which first happens at login. The probe
  // makes an unknown or unreachable server fail here instead.
  if (const int32_t error = Probe(c->host, c->port, c->timeout)) return Fail(error);
  c->curl = gCurl->easyInit();
  if (!c->curl) return Fail(kFtpErrorOutOfMemory);
  std::lock_guard<std::mutex> lock(gMutex);
  c->id = gNextId++;
  if (gNextId <= 0) gNextId = 1;
  const int32_t id = c->id;
  gConnections[id] = std::move(c);
  return id;
}

int32_t FtpLogin(int32_t connection, const char* user, const char* password, int32_t) {
  Connection* c = Find(connection);
  if (!c) return Fail(kFtpErrorInvalidHandle);
  // Cleared first, so a failed second login leaves the connection logged out.
  c->loggedIn = false;
  if (!c->localRoot.empty()) {
    if (const int32_t error = FtpLocalLogin(c->localRoot, c->host, user, password)) return Fail(error);
    c->loggedIn = true;
    return 0;
  }
  Common(c);
  // libcurl copies string options, so the temporary string may end with the statement.
  gCurl->easySetopt(c->curl, CURLOPT_URL, BaseUrl(*c).c_str());
  gCurl->easySetopt(c->curl, CURLOPT_USERNAME, user && *user ? user : "anonymous");
  gCurl->easySetopt(c->curl, CURLOPT_PASSWORD, password ? password : "");
  // Logging in and asking for the start folder, nothing transferred; the
  // connection stays open for the fetches that follow.
  gCurl->easySetopt(c->curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = gCurl->easyPerform(c->curl);
  if (code != CURLE_OK) return Fail(ErrorOf(code));
  c->loggedIn = true;
  return 0;
}

int32_t FtpGetFile(int32_t connection, const char* localPath, const char* remoteName, int32_t) {
  Connection* c = Find(connection);
  if (!c) return Fail(kFtpErrorInvalidHandle);
  if (!c->loggedIn) return Fail(kFtpErrorNotLoggedIn);
  if (!localPath || !*localPath) return Fail(kFtpErrorInvalidLocalPath);
  // Line breaks are refused because the name ends up in FTP commands, which are lines of text.
  if (!remoteName || !*remoteName || std::strpbrk(remoteName, "\r\n")) return Fail(kFtpErrorInvalidFileName);
  if (!c->localRoot.empty()) return LocalGetFile(c, localPath, remoteName);
  // The path, each part escaped, so the name reaches the server as given.
  std::string path;
  std::string name = remoteName;
  size_t start = 0;
  // Only the parts between slashes are escaped, so the slashes still separate folders: "a b/c"
  // becomes "a%20b/c".
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    char* escaped = gCurl->easyEscape(c->curl, part.c_str(), static_cast<int>(part.size()));
    if (!escaped) return Fail(kFtpErrorOutOfMemory);
    path += escaped;
    gCurl->free(escaped);
    if (slash == std::string::npos) break;
    path += '/';
    start = slash + 1;
  }
  std::string temp = std::string(localPath) + ".ftp-XXXXXX";
  c->fd = mkstemp(temp.data());
  if (c->fd < 0) return Fail(kFtpErrorCreateLocalFile);
  c->writeFailed = false;
  c->statistics = FtpStatistics{};
  c->reported = 0;
  Common(c);
  // Undoes the setting left by the login; otherwise no file data would be transferred. User name
  // and password are still set on the handle.
  gCurl->easySetopt(c->curl, CURLOPT_NOBODY, 0L);
  gCurl->easySetopt(c->curl, CURLOPT_URL, (BaseUrl(*c) + path).c_str());
  gCurl->easySetopt(c->curl, CURLOPT_WRITEFUNCTION, WriteData);
  gCurl->easySetopt(c->curl, CURLOPT_WRITEDATA, c);
  // libcurl calls the progress function only while this option is off.
  gCurl->easySetopt(c->curl, CURLOPT_NOPROGRESS, 0L);
  gCurl->easySetopt(c->curl, CURLOPT_XFERINFOFUNCTION, Progress);
  gCurl->easySetopt(c->curl, CURLOPT_XFERINFODATA, c);
  const CURLcode code = gCurl->easyPerform(c->curl);
  // With progress off again, a later login on this handle leaves the statistics of this fetch
  // alone.
  gCurl->easySetopt(c->curl, CURLOPT_NOPROGRESS, 1L);
  gCurl->easySetopt(c->curl, CURLOPT_WRITEFUNCTION, nullptr);
  int32_t error = c->writeFailed ? kFtpErrorWriteLocalFile : ErrorOf(code);
  if (close(c->fd) != 0 && error == kFtpErrorNone) error = kFtpErrorWriteLocalFile;
  c->fd = -1;
  if (error == kFtpErrorNone) {
    // Only now is an existing file at localPath replaced; after any earlier failure it is still
    // intact and the temporary file is removed.
    if (std::rename(temp.c_str(), localPath) != 0) error = kFtpErrorWriteLocalFile;
  }
  if (error != kFtpErrorNone) {
    unlink(temp.c_str());
    return Fail(error);
  }
  // The server may not have told the size, so the bytes received become the total.
  if (c->statistics.total == 0) c->statistics.total = c->statistics.done;
  Report(c);
  return 0;
}

int32_t FtpClose(int32_t connection) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Erasing the entry destroys the Connection, whose destructor frees the libcurl handle and with
  // it the session to the server.
  if (!gConnections.erase(connection)) return Fail(kFtpErrorInvalidHandle);
  return 0;
}

int32_t FtpGetStatistics(int32_t connection, FtpStatistics* statistics) {
  Connection* c = Find(connection);
  if (!c) return Fail(kFtpErrorInvalidHandle);
  if (!statistics) return Fail(kFtpErrorServerUnknown);
  *statistics = c->statistics;
  return 0;
}

int32_t FtpSetEventCallback(int32_t connection, uint32_t mask, FtpEventProc procedure, int32_t) {
  Connection* c = Find(connection);
  if (!c) return Fail(kFtpErrorInvalidHandle);
  // Without a procedure the mask is cleared too, so no events are considered wanted.
  c->mask = procedure ? mask : 0;
  c->procedure = procedure;
  return 0;
}

int32_t FtpGetLastError() { return tLastError; }

void FtpRelease() {
  // Counts every call, including those that shut nothing down.
  ++gReleases;
  std::lock_guard<std::mutex> lock(gMutex);
  // The global cleanup must wait until no libcurl handle is left, so open connections postpone it
  // to a later call. The loaded library and gCurl stay, ready for the next FtpOpen.
  if (gCurlStarted && gConnections.empty()) {
    gCurl->globalCleanup();
    gCurlStarted = false;
  }
}

// All entries are returned under one common function type; the caller must cast back to the real
// signature before calling. An unknown ordinal gives null.
void (*FtpProcByOrdinal(unsigned ordinal))() {
  using Proc = void (*)();
  switch (ordinal) {
    case kFtpOrdinalOpen: return reinterpret_cast<Proc>(&FtpOpen);
    case kFtpOrdinalClose: return reinterpret_cast<Proc>(&FtpClose);
    case kFtpOrdinalGetFile: return reinterpret_cast<Proc>(&FtpGetFile);
    case kFtpOrdinalLastError: return reinterpret_cast<Proc>(&FtpGetLastError);
    case kFtpOrdinalLogin: return reinterpret_cast<Proc>(&FtpLogin);
    case kFtpOrdinalRelease: return reinterpret_cast<Proc>(&FtpRelease);
    case kFtpOrdinalStatistics: return reinterpret_cast<Proc>(&FtpGetStatistics);
    case kFtpOrdinalEventCallback: return reinterpret_cast<Proc>(&FtpSetEventCallback);
    default: return nullptr;
  }
}

int StandInFtpReleaseCount() { return gReleases.load(); }

void StandInRegisterFtpLibrary() {
  StandInRegisterLibrary(StandInLibrary{"CSFTPL32.dll", nullptr, [](unsigned ordinal) { return FtpProcByOrdinal(ordinal); }});
}

namespace {
// Served from the start wherever this library is linked in.
const bool gRegistered = (StandInRegisterFtpLibrary(), true);
}  // namespace
