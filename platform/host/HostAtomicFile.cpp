#include "platform/host/HostAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/host/HostErrorText.h"
#include "platform/host/HostExceptions.h"
#include "platform/hostapi/PDModel.h"

namespace {
constexpr const char kSavingMark[] = ".saving-";
constexpr size_t kUniqueLength = 6;  // the XXXXXX of mkstemp

// The signals that stop the program, after the new file a save is writing
// is removed.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds those signals back while a file is written over in place, so that
// one that comes meanwhile stops the program only once the file is whole
// again, new or as it was.
class HeldStopSignals {
 public:
  HeldStopSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kStopSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldStopSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldStopSignals(const HeldStopSignals&) = delete;
  HeldStopSignals& operator=(const HeldStopSignals&) = delete;

 private:
  sigset_t before_;
};

// The new file a save is writing, for the signal handler to remove.
char gUnfinished[PATH_MAX + 1];
volatile sig_atomic_t gHasUnfinished = 0;

void NoteUnfinished(const std::string& path) {
  gHasUnfinished = 0;
  if (path.size() >= sizeof gUnfinished) return;
  std::memcpy(gUnfinished, path.c_str(), path.size() + 1);
  gHasUnfinished = 1;
}

void RemoveUnfinishedAndStop(int signal) {
  if (gHasUnfinished) ::unlink(gUnfinished);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool WriteAll(int fd, const char* data, size_t size, off_t at = -1) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = at < 0 ? ::write(fd, data + done, size - done)
                               : ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Up to size bytes at an offset; the count read, -1 on an error.
ssize_t ReadAt(int fd, char* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool IsFullDisk(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// A file in the system's temporary folder that no name leads to.
int AnonymousTemporaryFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plughost-save-XXXXXX").string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}
}  // namespace

void HostAtomicFile::HandleSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = &RemoveUnfinishedAndStop;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

std::string HostAtomicFile::Untouched(const std::string& why) const {
  return why + (exists_ ? "; the file is as it was" : "; no file was made");
}

void HostAtomicFile::Refuse(int code, const std::string& why) {
  HostNoteError(path_ + ": " + why);
  HostExceptions::Raise(code);
}

HostAtomicFile::HostAtomicFile(const std::string& path, const Plan& plan) : path_(path), target_(path) {
  switch (HostPathKindOf(path, &old_)) {
    case HostPathKind::kDanglingLink:
      Refuse(kErrPDSaveFailed, "the link leads to no file, so nothing is saved through it");
    case HostPathKind::kOther:
      Refuse(kErrPDSaveFailed, "not a regular file (a folder, a device or a pipe), which a save never replaces");
    case HostPathKind::kRegular:
      exists_ = true;
      break;
    case HostPathKind::kMissing:
      break;
  }
  bool ownFile = false;
  if (exists_) {
    // A link keeps pointing at the file: the file it leads to is replaced.
    std::error_code linkError;
    const std::filesystem::path resolved = std::filesystem::canonical(path, linkError);
    if (!linkError) target_ = resolved.string();
    // A file no one may write is read-only for root too, who could.
    if ((old_.st_mode & 0222) == 0) Refuse(kErrPDSaveReadOnly, "its permissions let no one write it");
    // What stands in the way: the user's rights, or for anyone (root too)
    // a read-only file system or a file marked immutable.
    if (::access(target_.c_str(), W_OK) != 0)
      Refuse(kErrPDSaveReadOnly, errno == EACCES ? std::string("the user may not write it") : std::strerror(errno));
    ownFile = plan.readFrom.Known() && plan.readFrom.SameFile(HostFileIdentity::Of(old_));
    if (old_.st_nlink > 1) {
      otherNames_ = old_.st_nlink - 1;
      // Only a revision appended to the document's own file leaves the
      // file's bytes as they are.
      keepLinks_ = ownFile && plan.appends;
    }
  }
  RemoveLeftovers();
  temp_ = TemporaryName();
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    if (error == ENOENT || error == ENOTDIR) Refuse(kErrPDSaveFailed, "the folder it would go in does not exist");
    if (!exists_ || (error != EACCES && error != EPERM)) Refuse(kErrPDSaveFailed, Untouched(std::strerror(error)));
    if (ownFile && !plan.appends)
      Refuse(kErrPDSaveFailed,
             "no new file can be made in its folder, and the document cannot be written whole over the file it "
             "is read from; save it to another folder");
    StageInPlace("no new file can be made in its folder");
    return;
  }
  // Held while it is written: a leftover that nobody holds is a killed save's.
  ::flock(fd_, LOCK_EX);
  NoteUnfinished(temp_);
  struct stat made {};
  if (exists_ && ::fstat(fd_, &made) == 0 && (made.st_uid != old_.st_uid || made.st_gid != old_.st_gid) &&
      ::fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
    // The file keeps its owner only when it is written where it is.
    ::close(fd_);
    ::unlink(temp_.c_str());
    gHasUnfinished = 0;
    fd_ = -1;
    temp_.clear();
    if (ownFile && !plan.appends)
      Refuse(kErrPDSaveFailed,
             "a new file cannot keep the owner of this one, and the document cannot be written whole over the "
             "file it is read from; save it to another file");
    StageInPlace("a new file cannot keep the owner of this one");
  }
}

HostAtomicFile::~HostAtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    gHasUnfinished = 0;
  }
}

std::string HostAtomicFile::TemporaryName() const {
  const std::filesystem::path target(target_);
  std::string name = target.filename().string();
  // ".NAME.saving-XXXXXX" within the folder's limit of a name's length: a
  // long name is cut, never inside a character.
  long limit = ::pathconf(FolderOf(target_).c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const size_t room = static_cast<size_t>(limit) - 1 - (sizeof kSavingMark - 1) - kUniqueLength;
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return (target.parent_path() / ("." + name + kSavingMark + std::string(kUniqueLength, 'X'))).string();
}

void HostAtomicFile::RemoveLeftovers() const {
  const std::string pattern = std::filesystem::path(TemporaryName()).filename().string();
  const std::string stem = pattern.substr(0, pattern.size() - kUniqueLength);
  const std::string folder = FolderOf(target_);
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != pattern.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A save under way holds its file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(listing);
}

void HostAtomicFile::StageInPlace(const std::string& why) {
  // The content is made in the system's temporary folder, then written over
  // the file where it differs.
  fd_ = AnonymousTemporaryFile();
  if (fd_ < 0)
    Refuse(kErrPDSaveFailed, Untouched(why + ", and none in the temporary folder: " + std::strerror(errno)));
  inPlace_ = true;
  inPlaceWhy_ = why;
}

void HostAtomicFile::Write(const std::string& bytes) {
  if (ok_ && !WriteAll(fd_, bytes.data(), bytes.size())) {
    ok_ = false;
    error_ = errno;
  }
}

void HostAtomicFile::Finish() {
  if (ok_ && !inPlace_) {
    // A replaced file keeps its permissions; a new one follows the umask.
    const mode_t mode = exists_ ? (old_.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
      ok_ = false;
      error_ = errno;
    }
  }
  if (!ok_) Refuse(IsFullDisk(error_) ? kErrPDSaveDiskFull : kErrPDSaveFailed, Untouched(std::strerror(error_)));
  finished_ = true;
}

int HostAtomicFile::OpenNewFile() const {
  if (fd_ < 0) return -1;
  // A descriptor of its own: the lock this one holds goes with the save,
  // not with the document, whose file is in no one's use.
  return temp_.empty() ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : ::open(temp_.c_str(), O_RDWR | O_CLOEXEC);
}

void HostAtomicFile::Commit() {
  if (!finished_) Finish();
  if (inPlace_) {
    CommitInPlace();
    return;
  }
  // What was written into the new file since it was finished (a stamp)
  // reaches the disk before the file takes the path's place.
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (keepLinks_ && error == 0) {
    // The complete new file is the source of the bytes the file gets.
    CommitInPlace();
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    temp_.clear();
    gHasUnfinished = 0;
    inPlace_ = true;
    return;
  }
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) Refuse(IsFullDisk(error) ? kErrPDSaveDiskFull : kErrPDSaveFailed, Untouched(std::strerror(error)));
  temp_.clear();
  gHasUnfinished = 0;
  // The rename itself reaches the disk before the save counts as done.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  if (otherNames_ > 0)
    std::fprintf(stderr,
                 "host: %s: the document was written whole, so it is a new file under this name; the %lu other "
                 "name%s of the old file (hard link%s) still show%s the old document\n",
                 path_.c_str(), static_cast<unsigned long>(otherNames_), otherNames_ == 1 ? "" : "s",
                 otherNames_ == 1 ? "" : "s", otherNames_ == 1 ? "s" : "");
}

void HostAtomicFile::CommitInPlace() {
  // Only the blocks that differ are written, each old block kept first in
  // the temporary folder, so that a write that fails puts the file back as
  // it was; bytes the new content keeps (an appended revision's) stay.
  const int target = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
  if (target < 0) Refuse(kErrPDSaveFailed, Untouched(std::strerror(errno)));
  struct stat oldStatus {}, newStatus {};
  const int backup = AnonymousTemporaryFile();
  if (backup < 0 || ::fstat(target, &oldStatus) != 0 || ::fstat(fd_, &newStatus) != 0) {
    const int error = errno;
    if (backup >= 0) ::close(backup);
    ::close(target);
    Refuse(kErrPDSaveFailed, Untouched(std::strerror(error)));
  }
  const off_t oldSize = oldStatus.st_size, newSize = newStatus.st_size;
  const HeldStopSignals held;
  constexpr size_t kBlock = 64 * 1024;
  std::vector<char> wanted(kBlock), present(kBlock);
  std::vector<std::pair<off_t, size_t>> kept;  // offset in the file, length; in the backup one after another
  off_t backupSize = 0;
  int error = 0;
  auto keep = [&](off_t at, size_t length) {
    if (length == 0) return true;
    if (ReadAt(target, present.data(), length, at) != static_cast<ssize_t>(length) ||
        !WriteAll(backup, present.data(), length, backupSize))
      return false;
    kept.emplace_back(at, length);
    backupSize += static_cast<off_t>(length);
    return true;
  };
  bool ok = true;
  for (off_t at = 0; ok && at < newSize; at += static_cast<off_t>(kBlock)) {
    const size_t length = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(kBlock), newSize - at));
    const size_t old = at < oldSize ? static_cast<size_t>(std::min<off_t>(static_cast<off_t>(length), oldSize - at)) : 0;
    ok = ReadAt(fd_, wanted.data(), length, at) == static_cast<ssize_t>(length) &&
         ReadAt(target, present.data(), old, at) == static_cast<ssize_t>(old);
    if (!ok || (old == length && std::memcmp(wanted.data(), present.data(), length) == 0)) continue;
    ok = keep(at, old) && WriteAll(target, wanted.data(), length, at);
  }
  // Bytes past the new end are kept too before they go.
  for (off_t at = newSize; ok && at < oldSize; at += static_cast<off_t>(kBlock))
    ok = keep(at, static_cast<size_t>(std::min<off_t>(static_cast<off_t>(kBlock), oldSize - at)));
  ok = ok && ::ftruncate(target, newSize) == 0 && ::fsync(target) == 0;
  if (!ok) {
    error = errno;
    bool restored = ::ftruncate(target, oldSize) == 0;
    off_t from = 0;
    for (const auto& [at, length] : kept) {
      restored = restored && ReadAt(backup, present.data(), length, from) == static_cast<ssize_t>(length) &&
                 WriteAll(target, present.data(), length, at);
      from += static_cast<off_t>(length);
    }
    restored = restored && ::fsync(target) == 0;
    ::close(backup);
    ::close(target);
    Refuse(IsFullDisk(error) ? kErrPDSaveDiskFull : kErrPDSaveFailed,
           std::string(std::strerror(error)) + (restored ? "; the file is as it was"
                                                         : "; the file could not be put back as it was"));
  }
  ::close(backup);
  ::close(target);
  if (!inPlaceWhy_.empty())
    std::fprintf(stderr, "host: %s: %s, so the file was written in place\n", path_.c_str(), inPlaceWhy_.c_str());
}
