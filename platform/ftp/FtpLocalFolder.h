// The FTP client library's local-folder mode: when the setting
// DV_FTP_LOCAL_ROOT names a folder, connections are served from it instead
// of the network, so that the programs and tests run without a server.
// Each server is the subfolder of its name; its ".account" file holds the
// user name and the password on two lines, and a login must match both
// (no account file: every login is refused). Remote names are plain file
// names inside the server's folder: no path separators, no leading dot.
#pragma once

#include <cstdint>
#include <string>

// The folder of the setting, empty when it is not set.
std::string FtpLocalRoot();
// 0 or the library's error code.
int32_t FtpLocalOpen(const std::string& root, const std::string& server);
int32_t FtpLocalLogin(const std::string& root, const std::string& server, const char* user, const char* password);
// Copies the remote file into a new file beside the local path (the caller
// renames it); bytes gives its size.
int32_t FtpLocalFetch(const std::string& root, const std::string& server, const char* remoteName, int fd,
                      uint32_t& bytes);
