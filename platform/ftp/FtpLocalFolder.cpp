/*
 * Serves FTP calls from folders on disk: a server is a subfolder, its account file decides logins,
 * and a fetch copies one of its files to an open descriptor. Nothing is remembered between calls,
 * so each takes the root and server again, and the order of open, login and fetch is the caller's
 * to keep.
 */
#include "platform/ftp/FtpLocalFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ftp/FtpClient.h"

namespace {
std::filesystem::path ServerFolder(const std::string& root, const std::string& server) {
  return std::filesystem::path(root) / server;
}

// Compares without stopping at the first difference, so that the time a
// refusal takes tells nothing about the password.
bool SameSecret(const std::string& given, const std::string& known) {
  // Unequal lengths start at 1, since the loop covers only the shorter one: "abc" against "abcd"
  // finds no differing byte, yet must not match.
  unsigned char difference = given.size() == known.size() ? 0 : 1;
  const size_t n = std::min(given.size(), known.size());
  for (size_t i = 0; i < n; ++i) difference |= static_cast<unsigned char>(given[i] ^ known[i]);
  return difference == 0;
}

bool PlainName(const char* name) {
  // The leading-dot test refuses ".." and also keeps ".account" from being fetched.
  if (!name || !*name || name[0] == '.') return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20) return false;
  return true;
}
}  // namespace

std::string FtpLocalRoot() {
  const char* root = std::getenv("DV_FTP_LOCAL_ROOT");
  return root && *root ? root : "";
}

int32_t FtpLocalOpen(const std::string& root, const std::string& server) {
  if (server.empty() || server[0] == '.') return kFtpErrorResolve;
  // With the error code the check does not throw; a failed check counts as an unknown server.
  std::error_code ec;
  return std::filesystem::is_directory(ServerFolder(root, server), ec) ? kFtpErrorNone : kFtpErrorResolve;
}

int32_t FtpLocalLogin(const std::string& root, const std::string& server, const char* user, const char* password) {
  std::ifstream account(ServerFolder(root, server) / ".account");
  std::string knownUser, knownPassword;
  // The password line may be empty but must exist. getline keeps a carriage return, so the file
  // needs plain line feeds.
  if (!account || !std::getline(account, knownUser) || !std::getline(account, knownPassword) ||
      knownUser.empty())
    return kFtpErrorLogin;
  // Both comparisons run before they are combined, so a wrong user name does not skip the second.
  const bool userMatches = SameSecret(user ? user : "", knownUser);
  const bool passwordMatches = SameSecret(password ? password : "", knownPassword);
  return userMatches && passwordMatches ? kFtpErrorNone : kFtpErrorLogin;
}

int32_t FtpLocalFetch(const std::string& root, const std::string& server, const char* remoteName, int fd,
                      uint32_t& bytes) {
  bytes = 0;
  if (!PlainName(remoteName)) return kFtpErrorRemoteFileUnavailable;
  std::ifstream in(ServerFolder(root, server) / remoteName, std::ios::binary);
  if (!in) return kFtpErrorRemoteFileUnavailable;
  char buffer[4096];
  // The last short read fails but still delivers bytes, hence gcount: 5000 bytes come as 4096,
  // then 904, then 0 ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const std::streamsize n = in.gcount();
    // write may take only part of the buffer, so the rest is offered again.
    for (std::streamsize done = 0; done < n;) {
      const ssize_t w = write(fd, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return kFtpErrorWriteLocalFile;
      done += w;
    }
    bytes += static_cast<uint32_t>(n);
  }
  return in.bad() ? kFtpErrorRead : kFtpErrorNone;
}
