#include "platform/host/HostRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// What a file that is not a regular one is, for messages.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "not a regular file but a folder";
  if (S_ISFIFO(mode)) return "not a regular file but a FIFO";
  if (S_ISCHR(mode)) return "not a regular file but a character device";
  if (S_ISBLK(mode)) return "not a regular file but a block device";
  if (S_ISSOCK(mode)) return "not a regular file but a socket";
  return "not a regular file";
}
}  // namespace

bool HostIsRegularFile(const std::string& path, std::string* why) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  if (why) *why = KindOf(info.st_mode);
  return false;
}

int HostOpenRegularFile(const std::string& path, std::string* why) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the
  // descriptor could be looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (why) *why = S_ISREG(info.st_mode) ? std::strerror(errno) : KindOf(info.st_mode);
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
