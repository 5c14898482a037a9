/*
 * Implements Win32 file, search and drive calls, plus C runtime stream opening, on Linux system
 * calls. The exported A and W functions convert their strings to UTF-8 and pass them to one shared
 * implementation, which mostly reports failure through SetLastError; the stream functions use
 * errno instead. File and search handles are pointers to KernelObject subclasses, checked by
 * AsFile and AsFind before use. Share modes are imitated with flock: an opener that shares nothing
 * takes an exclusive lock, others a shared one, and delete, move and copy probe for such locks
 * first. Attributes and times that Linux cannot store directly are kept in extended attributes on
 * the file.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win/WinHandles.h"
#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace winimpl {

// Linux file modes have no hidden bit, so the flag is an extended attribute. AttributesOf takes a
// file as hidden only if the value starts with "1".
constexpr const char* kHiddenAttribute = "user.dv.hidden";
// Holds a creation time as decimal FILETIME ticks. SetFileTime writes it and CreationTicks prefers
// it over what the file system reports.
constexpr const char* kCreatedAttribute = "user.dv.created";
// The tick count of the Unix epoch: TicksFromTimespec gives exactly this value for a timespec of
// zero.
constexpr uint64_t kEpochDelta = 116444736000000000ULL;

// Closing the descriptor also drops the flock taken in CreateFileImpl. A negative fd belongs to an
// object whose open failed or was never reached.
FileObject::~FileObject() {
  if (fd >= 0) close(fd);
}

// Null and INVALID_HANDLE_VALUE must be ruled out before magic is read, because that read
// dereferences the handle. A search handle fails on its kind, so it cannot be used for file calls.
// On failure the last error is already set and callers just return.
FileObject* AsFile(HANDLE handle) {
  auto* object = static_cast<KernelObject*>(handle);
  if (!handle || handle == INVALID_HANDLE_VALUE || object->magic != KernelObject::kMagic ||
      object->kind != KernelObject::Kind::kFile) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<FileObject*>(object);
}

// Converts to 100 ns units, so nanoseconds below 100 are dropped: 1 s and 250 ns become 10000002
// ticks plus kEpochDelta. Times too early for the unsigned result are clamped to 0.
uint64_t TicksFromTimespec(const timespec& ts) {
  const int64_t ticks = static_cast<int64_t>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 +
                        static_cast<int64_t>(kEpochDelta);
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

timespec TimespecFromTicks(uint64_t ticks) {
  const int64_t unix100 = static_cast<int64_t>(ticks) - static_cast<int64_t>(kEpochDelta);
  int64_t seconds = unix100 / 10000000;
  int64_t rest = unix100 % 10000000;
  // C++ division rounds toward zero, while tv_nsec must not be negative. One tick before the Unix
  // epoch gives seconds 0 and rest -1, which becomes seconds -1 and rest 9999999, or 999999900 ns.
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

FILETIME FileTimeFromTicks(uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

uint64_t TicksFromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool IsShortcutName(const std::string& name) {
  return name.size() >= 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".lnk");
}

// Describes what a path stands for. Ordinary symlinks are followed, so callers see the target; a
// link named *.lnk is reported as the link itself, and so is a link whose target cannot be
// reached. After success, S_ISLNK on the result therefore means one of those two cases.
bool StatEntry(const std::string& path, struct stat* st) {
  if (lstat(path.c_str(), st) != 0) return false;
  if (!S_ISLNK(st->st_mode)) return true;
  std::string leaf = path;
  while (leaf.size() > 1 && leaf.back() == '/') leaf.pop_back();
  leaf = leaf.substr(leaf.find_last_of('/') + 1);
  if (IsShortcutName(leaf)) return true;
  struct stat target {};
  if (stat(path.c_str(), &target) == 0) *st = target;
  return true;
}

// Expects st from StatEntry, so that a link in st is one to be treated as a link. Files count as
// read-only when no class of user has a write bit; directories are never reported read-only.
DWORD AttributesOf(const std::string& path, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  }
  // A value longer than this buffer makes getxattr fail, and the entry then counts as not hidden.
  char value[4];
  if (!S_ISLNK(st.st_mode) && getxattr(path.c_str(), kHiddenAttribute, value, sizeof value) > 0 &&
      value[0] == '1')
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

// Tries three sources in order: the stored attribute, the file system's birth time, then the
// status change time. With a valid fd the path is not used; pass -1 to go by path.
uint64_t CreationTicks(const std::string& path, int fd, const struct stat& st) {
  char text[32] = {};
  // One byte less than the buffer is requested so that the terminator always fits. The longest
  // 64-bit number has 20 digits, well within the 31 available.
  const ssize_t n = fd >= 0 ? fgetxattr(fd, kCreatedAttribute, text, sizeof text - 1)
                            : (S_ISLNK(st.st_mode) ? -1
                                                   : getxattr(path.c_str(), kCreatedAttribute, text,
                                                              sizeof text - 1));
  if (n > 0) {
    text[n] = '\0';
    return std::strtoull(text, nullptr, 10);
  }
  struct statx sx {};
  const int r = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx)
                        : statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx);
  // statx can succeed without supplying a birth time, so the returned mask decides whether the
  // field means anything.
  if (r == 0 && (sx.stx_mask & STATX_BTIME))
    return TicksFromTimespec(timespec{static_cast<time_t>(sx.stx_btime.tv_sec),
                                      static_cast<long>(sx.stx_btime.tv_nsec)});
  return TicksFromTimespec(st.st_ctim);
}

// Tests for a lock by trying to take an exclusive one without waiting. flock belongs to the open
// file description, so a handle opened by this same process counts as another holder too; call
// this before opening the file yourself. A file that cannot be opened is reported as not held.
bool HeldByOther(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace winimpl

namespace {

// State of one search, owned by the handle until FindClose. A null dir marks a search for an exact
// name, which has nothing left after its first result.
struct FindObject : KernelObject {
  FindObject() : KernelObject(Kind::kFind) {}
  ~FindObject() override {
    if (dir) closedir(dir);
  }
  DIR* dir = nullptr;
  std::string folder;  // with a trailing "/"
  std::string pattern;
};

// One entry as the find calls report it.
struct FoundEntry {
  DWORD attributes = 0;
  uint64_t creation = 0, access = 0, write = 0;
  uint64_t size = 0;
  std::string name;
};

// The path is used for lookup and name only for the report. Fails if the entry cannot be examined,
// for instance because it vanished after readdir returned it. Directories are given size 0.
bool DescribeEntry(const std::string& path, const std::string& name, FoundEntry* out) {
  struct stat st {};
  if (!StatEntry(path, &st)) return false;
  out->attributes = AttributesOf(path, st);
  out->creation = CreationTicks(path, -1, st);
  out->access = TicksFromTimespec(st.st_atim);
  out->write = TicksFromTimespec(st.st_mtim);
  out->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  out->name = name;
  return true;
}

// Serves both record types: the width of a cFileName element picks ANSI or UTF-16 at compile time.
// A false result means the name could not be copied into MAX_PATH units; the other fields are
// filled by then.
template <typename Data>
bool FillFindData(const FoundEntry& entry, Data* data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = entry.attributes;
  data->ftCreationTime = FileTimeFromTicks(entry.creation);
  data->ftLastAccessTime = FileTimeFromTicks(entry.access);
  data->ftLastWriteTime = FileTimeFromTicks(entry.write);
  // The size is split in two halves: 5368709120 bytes gives high 1 and low 1073741824.
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size);
  if constexpr (sizeof(data->cFileName[0]) == 1)
    return CopyOut(Utf8ToAnsi(entry.name), data->cFileName, MAX_PATH) > 0;
  else
    return CopyOut(Utf8ToUtf16(entry.name), data->cFileName, MAX_PATH) > 0;
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The next matching entry of an open search that fits the find record.
template <typename Data>
bool NextMatch(FindObject* find, Data* data) {
  // Entries that do not match, have vanished or have a name that does not fit are skipped rather
  // than ending the search. The names "." and ".." get no special treatment and appear if the
  // pattern matches them.
  while (dirent* d = readdir(find->dir)) {
    const std::string name = d->d_name;
    if (!MatchesWildcard(find->pattern, name)) continue;
    FoundEntry entry;
    if (!DescribeEntry(find->folder + name, name, &entry)) continue;
    if (FillFindData(entry, data)) return true;
  }
  return false;
}

template <typename Data>
HANDLE FindFirst(const std::string& pattern, Data* data) {
  if (!data || pattern.empty()) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  const size_t slash = pattern.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (leaf.empty()) return SetLastError(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
  // A plain name is looked up directly instead of scanning the folder. If it is missing, the
  // folder is checked as well, because callers are told apart a missing file from a missing path.
  if (!HasWildcards(leaf)) {
    FoundEntry entry;
    if (!DescribeEntry(pattern, leaf, &entry)) {
      struct stat st {};
      const bool folderThere = folder.empty() || stat(folder.c_str(), &st) == 0;
      SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    if (!FillFindData(entry, data)) return SetLastError(ERROR_FILENAME_EXCED_RANGE), INVALID_HANDLE_VALUE;
    return new FindObject();  // a search without further entries
  }
  // The unique_ptr closes the directory on the failing returns below; ownership passes to the
  // caller's handle only at release.
  auto find = std::make_unique<FindObject>();
  find->folder = folder;
  find->pattern = leaf;
  find->dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!find->dir) return SetLastError(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
  if (!NextMatch(find.get(), data)) return SetLastError(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
  return find.release();
}

// The counterpart of AsFile for search handles, with the same order of checks.
FindObject* AsFind(HANDLE handle) {
  auto* object = static_cast<KernelObject*>(handle);
  if (!handle || handle == INVALID_HANDLE_VALUE || object->magic != KernelObject::kMagic ||
      object->kind != KernelObject::Kind::kFind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<FindObject*>(object);
}

template <typename Data>
BOOL FindNext(HANDLE handle, Data* data) {
  FindObject* find = AsFind(handle);
  if (!find || !data) return FALSE;
  // An exact-name search has no dir and ends here on its first continuation.
  if (!find->dir || !NextMatch(find, data)) return SetLastError(ERROR_NO_MORE_FILES), FALSE;
  return TRUE;
}

// A path without a slash lies in the current folder, and one whose only slash comes first lies in
// the root; both are taken as present. For "a/b" it is "a" that must be a directory.
bool ParentExists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st {};
  return stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Win32 distinguishes a missing file in an existing folder from a missing folder, while Linux
// reports ENOENT for both. This tells them apart after the fact.
DWORD MissingError(const std::string& path) {
  return ParentExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Checks the disposition against what exists, opens the descriptor, takes the share lock, and only
// then empties the file if asked. The unique_ptr closes the descriptor on a failing return. The
// flags word carries both open flags and the attributes for a new file.
HANDLE CreateFileImpl(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                      DWORD flags) {
  if (path.empty()) return SetLastError(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
  // The five dispositions are consecutive numbers, so a range check covers them.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  auto file = std::make_unique<FileObject>();
  file->path = path;
  if (exists && S_ISDIR(st.st_mode)) {
    // A directory can only be opened, with OPEN_EXISTING or OPEN_ALWAYS, and only if the caller
    // passes the backup flag. The descriptor is read-only, since Linux refuses to open directories
    // for writing. No share lock is taken.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW ||
        disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)
      return SetLastError(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    file->fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file->fd < 0) return SetLastErrorFromErrno(), INVALID_HANDLE_VALUE;
    file->folder = true;
    SetLastError(ERROR_SUCCESS);
    return file.release();
  }
  if (exists && disposition == CREATE_NEW) return SetLastError(ERROR_FILE_EXISTS), INVALID_HANDLE_VALUE;
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return SetLastError(MissingError(path)), INVALID_HANDLE_VALUE;
  const bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  // Emptying a file needs a writable descriptor, so CREATE_ALWAYS and TRUNCATE_EXISTING imply
  // write even if the caller asked only to read.
  const bool write = (access & (GENERIC_WRITE | 0x2 /* FILE_WRITE_DATA */)) || truncate;
  const bool read = access & (GENERIC_READ | 0x1 /* FILE_READ_DATA */);
  // Checked by hand because a privileged process could open the file for writing in spite of its
  // mode.
  if (exists && write && (st.st_mode & 0222) == 0)
    return SetLastError(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
  int oflags = O_CLOEXEC | (write ? (read || truncate ? O_RDWR : O_WRONLY) : O_RDONLY);
  // O_EXCL makes CREATE_NEW fail if the file has appeared since the stat above. O_TRUNC is left
  // out on purpose: truncation has to wait for the lock.
  if (!exists) oflags |= O_CREAT | (disposition == CREATE_NEW ? O_EXCL : 0);
  // A new read-only file can still be written through this descriptor, as the mode applies to
  // later opens.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  file->fd = open(path.c_str(), oflags, mode);
  if (file->fd < 0) {
    SetLastError(errno == ENOENT ? MissingError(path) : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // Share 0 asks for sole use. Any other share value takes a shared lock, so such openers coexist
  // whatever exact flags they gave.
  if (flock(file->fd, (share == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return SetLastError(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
  // Done under the lock, so a file that another opener holds exclusively is not emptied.
  if (truncate && exists && ftruncate(file->fd, 0) != 0) return SetLastErrorFromErrno(), INVALID_HANDLE_VALUE;
  if (!exists && (flags & FILE_ATTRIBUTE_HIDDEN)) fsetxattr(file->fd, kHiddenAttribute, "1", 1, 0);
  // The last error carries information on success too: ERROR_ALREADY_EXISTS tells the caller that
  // CREATE_ALWAYS or OPEN_ALWAYS met an existing file.
  SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return file.release();
}

DWORD GetAttributes(const std::string& path) {
  struct stat st {};
  if (path.empty() || !StatEntry(path, &st)) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : MissingError(path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(path, st);
}

// Only read-only and hidden have an effect; other bits are ignored. The hidden state is set or
// cleared on each successful call for a file or directory, so callers must pass the full set they
// want to keep.
BOOL SetAttributes(const std::string& path, DWORD attributes) {
  struct stat st {};
  if (path.empty() || !StatEntry(path, &st)) return SetLastError(MissingError(path)), FALSE;
  if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
    // Setting read-only clears the write bits of all classes, 0644 to 0444. Clearing it gives back
    // only the owner's bit, 0444 to 0644, so a former 0666 is not restored.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~0222)
                                                                : (st.st_mode | S_IWUSR);
    // chmod is skipped when nothing changes, so a caller who does not own the file is not refused
    // needlessly.
    if ((mode & 07777) != (st.st_mode & 07777) && chmod(path.c_str(), mode & 07777) != 0)
      return SetLastErrorFromErrno(), FALSE;
  }
  // Linux does not allow user attributes on symlinks, so hiding one is refused; other requests on
  // a link succeed without effect.
  if (S_ISLNK(st.st_mode)) return (attributes & FILE_ATTRIBUTE_HIDDEN) ? (SetLastError(ERROR_NOT_SUPPORTED), FALSE) : TRUE;
  if (attributes & FILE_ATTRIBUTE_HIDDEN) {
    // Below, ENODATA means the flag was not set and ENOTSUP that the file system cannot hold it.
    // Either way the file is not hidden, which is what was asked.
    if (setxattr(path.c_str(), kHiddenAttribute, "1", 1, 0) != 0) return SetLastErrorFromErrno(), FALSE;
  } else if (removexattr(path.c_str(), kHiddenAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
    return SetLastErrorFromErrno(), FALSE;
  }
  return TRUE;
}

// Removes a link itself, not its target. unlink looks at the folder's permissions and ignores the
// file's own mode and locks, so the read-only and sharing rules have to be enforced before it.
BOOL DeleteImpl(const std::string& path) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return SetLastError(MissingError(path)), FALSE;
  if (S_ISDIR(st.st_mode)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  if (!S_ISLNK(st.st_mode)) {
    if ((st.st_mode & 0222) == 0) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    if (HeldByOther(path)) return SetLastError(ERROR_SHARING_VIOLATION), FALSE;
  }
  if (unlink(path.c_str()) != 0) return SetLastErrorFromErrno(), FALSE;
  return TRUE;
}

BOOL CreateFolder(const std::string& path) {
  if (path.empty()) return SetLastError(ERROR_PATH_NOT_FOUND), FALSE;
  if (mkdir(path.c_str(), 0777) != 0) {
    // The new folder itself cannot be the missing part, so ENOENT from mkdir points to its parent.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveFolder(const std::string& path) {
  if (path.empty() || rmdir(path.c_str()) != 0) {
    SetLastError(errno == ENOENT ? MissingError(path)
                 : errno == ENOTDIR ? 267 /* ERROR_DIRECTORY */
                                    : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Copies the data of from into a new file beside to and moves it into
// place, so a target is replaced whole or not at all.
BOOL CopyImpl(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat src {};
  // stat follows links, so copying a link copies the data it leads to.
  if (from.empty() || stat(from.c_str(), &src) != 0) return SetLastError(MissingError(from)), FALSE;
  if (S_ISDIR(src.st_mode)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  struct stat dst {};
  // These checks give the precise error before any data is copied; the final rename guards again
  // against a target created meanwhile.
  if (!to.empty() && stat(to.c_str(), &dst) == 0) {
    if (failIfExists) return SetLastError(ERROR_FILE_EXISTS), FALSE;
    if (S_ISDIR(dst.st_mode) || (dst.st_mode & 0222) == 0) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    if (HeldByOther(to)) return SetLastError(ERROR_SHARING_VIOLATION), FALSE;
  }
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return SetLastErrorFromErrno(), FALSE;
  // Fails if someone has the source open without sharing. The lock lasts until in is closed.
  if (flock(in, LOCK_SH | LOCK_NB) != 0) {
    close(in);
    return SetLastError(ERROR_SHARING_VIOLATION), FALSE;
  }
  // Being in the target's own folder keeps the temporary file on the same file system, which
  // rename requires. mkstemp replaces the X characters in place, so temp then holds the real name.
  std::string temp = to + ".dvcopy-XXXXXX";
  const int out = mkstemp(temp.data());
  if (out < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    close(in);
    return FALSE;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // write may accept fewer bytes than offered; the loop continues from the first unwritten one.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  // Saved at once, because the calls that follow can overwrite errno.
  int error = ok ? 0 : errno;
  if (ok) {
    // Times are set after the last write, which would otherwise move the modification time. They
    // come from the stat made before the source was read. A stored creation time is not carried
    // over.
    const timespec times[2] = {src.st_atim, src.st_mtim};
    futimens(out, times);
    char hidden[4];
    // The hidden flag goes on before fchmod: setting a user attribute needs write permission,
    // which a read-only source's mode would take away.
    if (fgetxattr(in, kHiddenAttribute, hidden, sizeof hidden) > 0) fsetxattr(out, kHiddenAttribute, "1", 1, 0);
    // mkstemp creates the file for its owner alone, so the source's permissions must be applied
    // explicitly.
    if (fchmod(out, src.st_mode & 07777) != 0) ok = false, error = errno;
  }
  close(in);
  // Some file systems report a failed write only at close, so its result decides whether the
  // target may be replaced.
  if (close(out) != 0 && ok) ok = false, error = errno;
  if (ok) {
    if (failIfExists) {
      if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // The kernel or file system may not know RENAME_NOREPLACE. link also refuses an existing
        // name, so the no-overwrite rule still holds.
        if (errno == EINVAL || errno == ENOSYS) {
          if (link(temp.c_str(), to.c_str()) != 0) ok = false, error = errno;
        } else {
          ok = false, error = errno;
        }
      }
    } else if (rename(temp.c_str(), to.c_str()) != 0) {
      ok = false, error = errno;
    }
  }
  // Needed after a failure, and after link, which leaves the data under both names.
  unlink(temp.c_str());  // gone already after a rename
  if (!ok) {
    SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

// Renames where possible and falls back to copy and delete across file systems. Links are moved as
// links. Without MOVEFILE_REPLACE_EXISTING an existing target is an error; with it, files can be
// replaced but directories neither replace nor are replaced.
BOOL MoveImpl(const std::string& from, const std::string& to, DWORD flags) {
  struct stat src {};
  if (from.empty() || lstat(from.c_str(), &src) != 0) return SetLastError(MissingError(from)), FALSE;
  if (to.empty()) return SetLastError(ERROR_PATH_NOT_FOUND), FALSE;
  if (!S_ISDIR(src.st_mode) && !S_ISLNK(src.st_mode) && HeldByOther(from))
    return SetLastError(ERROR_SHARING_VIOLATION), FALSE;
  struct stat dst {};
  const bool targetExists = lstat(to.c_str(), &dst) == 0;
  if (targetExists) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return SetLastError(ERROR_ALREADY_EXISTS), FALSE;
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    // rename would replace a read-only file without complaint, so the Win32 refusal is made here.
    if (!S_ISLNK(dst.st_mode) && (dst.st_mode & 0222) == 0) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  }
  int r;
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    r = rename(from.c_str(), to.c_str());
  } else {
    r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = rename(from.c_str(), to.c_str());
  }
  if (r == 0) return TRUE;
  // rename cannot cross file systems. Only regular files are copied instead, and only with the
  // caller's consent. The source is removed after the copy is complete, so a failed copy leaves it
  // intact; if the removal fails, both files remain.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(src.st_mode)) {
    if (!CopyImpl(from, to, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    if (unlink(from.c_str()) != 0) return SetLastErrorFromErrno(), FALSE;
    return TRUE;
  }
  SetLastError(errno == EXDEV ? 17 /* ERROR_NOT_SAME_DEVICE */
               : errno == EEXIST ? ERROR_ALREADY_EXISTS
               : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                 : ErrorFromErrno(errno));
  return FALSE;
}

// Classifies by the file system type of the path, with an empty path meaning the current folder.
// Types not listed, including those of removable media, count as fixed.
UINT DriveType(const std::string& path) {
  struct statfs fs {};
  if (statfs(path.empty() ? "." : path.c_str(), &fs) != 0) return DRIVE_NO_ROOT_DIR;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x65735546:  // FUSE, as sshfs and other network mounts
    case 0x01021997:  // 9P
      return DRIVE_REMOTE;
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return DRIVE_CDROM;
    default:
      return DRIVE_FIXED;
  }
}

// Text mode of the C runtime: CR LF reads as LF, LF writes as CR LF.
struct TextCookie {
  int fd = -1;
  int pending = -1;  // a byte read ahead after a CR
};

// Turns "a\r\nb" into "a\n" on one call and "b" on the next. A CR not followed by LF is kept, and
// the byte read after it waits in pending. Reading single bytes keeps the descriptor at most one
// byte ahead of what was returned, which TextSeek relies on.
ssize_t TextRead(void* c, char* buffer, size_t size) {
  auto* cookie = static_cast<TextCookie*>(c);
  size_t out = 0;
  while (out < size) {
    unsigned char byte;
    if (cookie->pending >= 0) {
      byte = static_cast<unsigned char>(cookie->pending);
      cookie->pending = -1;
    } else {
      const ssize_t n = read(cookie->fd, &byte, 1);
      // Bytes already converted are handed over first; an error is returned only when there are
      // none.
      if (n < 0) return out ? static_cast<ssize_t>(out) : -1;
      if (n == 0) break;
    }
    if (byte == '\r') {
      unsigned char next;
      const ssize_t n = read(cookie->fd, &next, 1);
      if (n == 1 && next == '\n') {
        byte = '\n';
      } else if (n == 1) {
        cookie->pending = next;
      }
    }
    buffer[out++] = static_cast<char>(byte);
    if (byte == '\n') break;  // one line at a time keeps the read-ahead small
  }
  return static_cast<ssize_t>(out);
}

// Returns the caller's byte count, not the expanded one: for "a\nb" it writes 4 bytes and returns
// 3, since stdio compares the result with what it passed in.
ssize_t TextWrite(void* c, const char* buffer, size_t size) {
  auto* cookie = static_cast<TextCookie*>(c);
  std::string data;
  data.reserve(size + size / 16);
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n') data += '\r';
    data += buffer[i];
  }
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = write(cookie->fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

int TextSeek(void* c, off64_t* offset, int whence) {
  auto* cookie = static_cast<TextCookie*>(c);
  // With a byte pending, the descriptor is one past the reader's position. At descriptor offset
  // 10, a relative seek by 0 must land on 9. Absolute seeks need no correction. Offsets count raw
  // file bytes, CRs included.
  if (cookie->pending >= 0 && whence == SEEK_CUR) *offset -= 1;
  cookie->pending = -1;
  const off64_t r = lseek64(cookie->fd, *offset, whence);
  if (r < 0) return -1;
  *offset = r;
  return 0;
}

// Runs from fclose. Closing the descriptor also releases the share lock.
int TextClose(void* c) {
  auto* cookie = static_cast<TextCookie*>(c);
  const int r = close(cookie->fd);
  delete cookie;
  return r;
}

// Opens the descriptor itself so that locking comes before stdio, then wraps it: with "b" in the
// mode as a plain stream, otherwise through the converting cookie. Failures are reported through
// errno, as the C runtime does.
FILE* OpenStream(const std::string& path, const std::string& mode, int share) {
  if (path.empty() || mode.empty()) return errno = EINVAL, nullptr;
  const char kind = mode[0];
  const bool plus = mode.find('+') != std::string::npos;
  const bool binary = mode.find('b') != std::string::npos;
  int oflags = O_CLOEXEC;
  switch (kind) {
    case 'r': oflags |= plus ? O_RDWR : O_RDONLY; break;
    // O_TRUNC is absent here, and O_APPEND is set on the descriptor because the cookie functions
    // write to it directly.
    case 'w': oflags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT; break;
    case 'a': oflags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return errno = EINVAL, nullptr;
  }
  const int fd = open(path.c_str(), oflags, 0666);
  if (fd < 0) return nullptr;
  // The lock comes before any truncation, so a file someone holds is never
  // emptied by a second opener.
  if (flock(fd, (share == _SH_DENYRW ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return errno = EACCES, nullptr;
  }
  if (kind == 'w' && ftruncate(fd, 0) != 0) {
    // close can change errno, so the cause is saved across it.
    const int e = errno;
    close(fd);
    return errno = e, nullptr;
  }
  // Rebuilt from the letters understood here, so "r+t" reaches stdio as "r+" and Windows-only
  // letters do not.
  std::string clean(1, kind);
  if (plus) clean += '+';
  if (binary) {
    FILE* f = fdopen(fd, clean.c_str());
    if (!f) close(fd);
    return f;
  }
  auto* cookie = new TextCookie{fd, -1};
  FILE* f = fopencookie(cookie, clean.c_str(), cookie_io_functions_t{TextRead, TextWrite, TextSeek, TextClose});
  // The close function is not called when fopencookie fails, so descriptor and cookie are released
  // by hand.
  if (!f) {
    close(fd);
    delete cookie;
  }
  return f;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) { return GetAttributes(Utf16ToUtf8(path)); }
DWORD GetFileAttributesA(LPCSTR path) { return GetAttributes(AnsiToUtf8(path)); }
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) { return SetAttributes(Utf16ToUtf8(path), attributes); }
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) { return SetAttributes(AnsiToUtf8(path), attributes); }

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) { return FindFirst(Utf16ToUtf8(pattern), data); }
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) { return FindFirst(AnsiToUtf8(pattern), data); }
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) { return FindNext(find, data); }
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) { return FindNext(find, data); }

// Deleting the object also closes its directory stream. File handles are refused by AsFind and
// belong to CloseHandle.
BOOL FindClose(HANDLE handle) {
  FindObject* find = AsFind(handle);
  if (!find) return FALSE;
  find->magic = 0;
  delete find;
  return TRUE;
}

// The two unnamed parameters, security attributes and template handle, are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void*, DWORD disposition, DWORD flags, HANDLE) {
  return CreateFileImpl(Utf16ToUtf8(path), access, share, disposition, flags);
}
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void*, DWORD disposition, DWORD flags, HANDLE) {
  return CreateFileImpl(AnsiToUtf8(path), access, share, disposition, flags);
}

// Repeats short reads until count bytes have arrived or the file ends. End of file is a success
// with *read below count, possibly 0. After an error, *read still tells how many bytes came in.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, void*) {
  if (read) *read = 0;
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  if (file->folder) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read) *read = done;
      // EBADF on a valid handle means that it was opened without read access.
      SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, void*) {
  if (written) *written = 0;
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  if (file->folder) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // As in ReadFile, the bytes written before a failure are reported.
    if (n <= 0) {
      if (written) *written = done;
      SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
  FileObject* file = AsFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR
                     : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
  // With a high word, both halves form one signed 64-bit distance: high 1 and low 0 give
  // 4294967296. The low half goes through uint32_t so its sign does not spill into the high half.
  // Without a high word, distance alone is signed, so -10 moves back.
  const int64_t offset = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                              static_cast<uint32_t>(distance))
                                      : static_cast<int64_t>(distance);
  const off_t base = whence == SEEK_SET ? 0 : lseek(file->fd, 0, whence);
  if (base + offset < 0) return SetLastError(131 /* ERROR_NEGATIVE_SEEK */), INVALID_SET_FILE_POINTER;
  const off_t r = lseek(file->fd, static_cast<off_t>(offset), whence);
  if (r < 0) return SetLastErrorFromErrno(), INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(r) >> 32);
  // The low word of a valid position can equal INVALID_SET_FILE_POINTER, so the last error is
  // cleared to let callers tell the cases apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(r);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  FileObject* file = AsFile(handle);
  struct stat st {};
  if (!file || fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
  const uint64_t size = file->folder ? 0 : static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A size of 4294967295 has the same low word as INVALID_FILE_SIZE; the cleared last error marks
  // it as a real size.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

// Cuts or extends the file to the current position; the extension reads as zeros.
BOOL SetEndOfFile(HANDLE handle) {
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  const off_t here = lseek(file->fd, 0, SEEK_CUR);
  if (here < 0 || ftruncate(file->fd, here) != 0) {
    // ftruncate gives EINVAL or EBADF for a descriptor not open for writing, which Win32 callers
    // know as access denied.
    SetLastError(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  // fsync gives EINVAL for objects that cannot be synced; that counts as success.
  return fsync(file->fd) == 0 || errno == EINVAL ? TRUE : (SetLastErrorFromErrno(), FALSE);
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* access, FILETIME* write) {
  FileObject* file = AsFile(handle);
  struct stat st {};
  if (!file) return FALSE;
  if (fstat(file->fd, &st) != 0) return SetLastErrorFromErrno(), FALSE;
  if (creation) *creation = FileTimeFromTicks(CreationTicks(file->path, file->fd, st));
  if (access) *access = FileTimeFromTicks(TicksFromTimespec(st.st_atim));
  if (write) *write = FileTimeFromTicks(TicksFromTimespec(st.st_mtim));
  return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  if (access || write) {
    timespec times[2];
    // UTIME_OMIT leaves a time unchanged when the caller passed null for it.
    times[0] = access ? TimespecFromTicks(TicksFromFileTime(*access)) : timespec{0, UTIME_OMIT};
    times[1] = write ? TimespecFromTicks(TicksFromFileTime(*write)) : timespec{0, UTIME_OMIT};
    if (futimens(file->fd, times) != 0) return SetLastErrorFromErrno(), FALSE;
  }
  if (creation) {
    // Linux offers no call to set a birth time, so the value is stored as text for CreationTicks.
    // This step comes last; if it fails, the other two times have already been changed.
    const std::string text = std::to_string(TicksFromFileTime(*creation));
    if (fsetxattr(file->fd, kCreatedAttribute, text.data(), text.size(), 0) != 0)
      return SetLastErrorFromErrno(), FALSE;
  }
  return TRUE;
}

// Accepts file handles only; search handles end through FindClose. The destructor closes the
// descriptor and with it gives up the share lock.
BOOL CloseHandle(HANDLE handle) {
  FileObject* file = AsFile(handle);
  if (!file) return FALSE;
  file->magic = 0;
  delete file;
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) { return DeleteImpl(Utf16ToUtf8(path)); }
BOOL DeleteFileA(LPCSTR path) { return DeleteImpl(AnsiToUtf8(path)); }
BOOL CreateDirectoryW(LPCWSTR path, void*) { return CreateFolder(Utf16ToUtf8(path)); }
BOOL CreateDirectoryA(LPCSTR path, void*) { return CreateFolder(AnsiToUtf8(path)); }
BOOL RemoveDirectoryW(LPCWSTR path) { return RemoveFolder(Utf16ToUtf8(path)); }
BOOL RemoveDirectoryA(LPCSTR path) { return RemoveFolder(AnsiToUtf8(path)); }
// The plain move may cross file systems by copying but never asks to replace an existing target.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveImpl(Utf16ToUtf8(from), Utf16ToUtf8(to), MOVEFILE_COPY_ALLOWED); }
BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveImpl(AnsiToUtf8(from), AnsiToUtf8(to), MOVEFILE_COPY_ALLOWED); }
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) { return MoveImpl(Utf16ToUtf8(from), Utf16ToUtf8(to), flags); }
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) { return MoveImpl(AnsiToUtf8(from), AnsiToUtf8(to), flags); }
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) { return CopyImpl(Utf16ToUtf8(from), Utf16ToUtf8(to), failIfExists); }
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyImpl(AnsiToUtf8(from), AnsiToUtf8(to), failIfExists); }
// A null path becomes an empty string, which DriveType takes as the current folder.
UINT GetDriveTypeW(LPCWSTR path) { return DriveType(path ? Utf16ToUtf8(path) : std::string()); }
UINT GetDriveTypeA(LPCSTR path) { return DriveType(path ? AnsiToUtf8(path) : std::string()); }

// _SH_DENYNO leads to a shared lock, so this still fails on a file that someone has locked
// exclusively.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode) { return _wfsopen(path, mode, _SH_DENYNO); }
FILE* _wfsopen(LPCWSTR path, LPCWSTR mode, int share) {
  if (!path || !mode) return errno = EINVAL, nullptr;
  return OpenStream(Utf16ToUtf8(path), Utf16ToUtf8(mode), share);
}
FILE* _fsopen(LPCSTR path, LPCSTR mode, int share) {
  if (!path || !mode) return errno = EINVAL, nullptr;
  return OpenStream(AnsiToUtf8(path), mode, share);
}
