/*
 * Keeps the host's path names, open files, streams and texts in four maps and hands out their keys
 * in the form of pointers. One counter, next_, numbers all four kinds, so handles of different
 * kinds do not share a number short of a wrap. HostFile does positioned reads and writes and holds
 * the file position itself, which lets its descriptor be exchanged under a handle that stays the
 * same when a save replaces the file. Erasing a map entry destroys its object, which for a file
 * closes the descriptor.
 */
#include "platform/host/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host/HostExceptions.h"

namespace {
// Narrowing to 32 bits loses nothing for a handle made by Handle, as that started as a 32-bit key.
// Numbering starts at 1, which leaves key 0 to the null handle.
template <class T>
ASUns32 Key(T handle) {
  return static_cast<ASUns32>(reinterpret_cast<uintptr_t>(handle));
}
template <class T>
T Handle(ASUns32 key) {
  return reinterpret_cast<T>(static_cast<uintptr_t>(key));
}
}  // namespace

// The base versions raise, so a stream class overrides only the directions it supports.
ASInt32 HostStream::Read(char*, ASInt32) { HostExceptions::Raise(kErrFileRead); }
ASInt32 HostStream::Write(const char*, ASInt32) { HostExceptions::Raise(kErrFileWrite); }

ASInt32 HostBufferStream::Read(char* buffer, ASInt32 n) {
  if (n <= 0 || pos_ >= bytes_.size()) return 0;
  size_t take = std::min(static_cast<size_t>(n), bytes_.size() - pos_);
  std::memcpy(buffer, bytes_.data() + pos_, take);
  pos_ += take;
  return static_cast<ASInt32>(take);
}

HostPathKind HostPathKindOf(const std::string& path, struct stat* status) {
  struct stat st {};
  // stat follows links, so its failure alone cannot tell an empty place from a link without a
  // reachable target; lstat looks at the link itself. The caller's status is written only for a
  // regular file.
  if (::stat(path.c_str(), &st) != 0) {
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? HostPathKind::kDanglingLink
                                                                       : HostPathKind::kMissing;
  }
  if (!S_ISREG(st.st_mode)) return HostPathKind::kOther;
  if (status) *status = st;
  return HostPathKind::kRegular;
}

HostFileIdentity HostFileIdentity::Of(const struct stat& status) {
  HostFileIdentity id;
  id.device = status.st_dev;
  id.inode = status.st_ino;
  id.size = status.st_size;
  id.modified = status.st_mtim;
  return id;
}

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

ASInt32 HostFile::ReadAt(ASFilePos pos, char* buffer, ASInt32 n) {
  if (n <= 0) return 0;
  ASInt32 done = 0;
  while (done < n) {
    // pread takes its own offset, so ReadAt leaves pos_ alone. One call may deliver less than
    // asked; the loop goes on until n bytes or the end of the file, where the count is short.
    ssize_t got = ::pread(fd_, buffer + done, static_cast<size_t>(n - done), pos + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) HostExceptions::Raise(kErrFileRead);
    if (got == 0) break;
    done += static_cast<ASInt32>(got);
  }
  return done;
}

ASInt32 HostFile::Read(char* buffer, ASInt32 n) {
  ASInt32 got = ReadAt(pos_, buffer, n);
  // Moved only once ReadAt has returned, so a read that raises leaves the position where it was.
  pos_ += got;
  return got;
}

ASInt32 HostFile::WriteAt(ASFilePos pos, const char* buffer, ASInt32 n) {
  if (!writable_) HostExceptions::Raise(kErrFileReadOnly);
  if (n <= 0) return 0;
  ASInt32 done = 0;
  while (done < n) {
    ssize_t put = ::pwrite(fd_, buffer + done, static_cast<size_t>(n - done), pos + done);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, since retrying it could loop without end.
    if (put <= 0) HostExceptions::Raise(kErrFileWrite);
    done += static_cast<ASInt32>(put);
  }
  return done;
}

ASInt32 HostFile::Write(const char* buffer, ASInt32 n) {
  ASInt32 put = WriteAt(pos_, buffer, n);
  pos_ += put;
  return put;
}

ASFilePos HostFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) HostExceptions::Raise(kErrFileRead);
  return static_cast<ASFilePos>(st.st_size);
}

ASErrorCode HostFile::SetMode(ASUns16 mode) {
  if (mode == kASFileModeWrite) {
    if (!openedWritable_ && !writable_) {
      // Opened before the old descriptor is closed, so a refusal leaves the file usable for
      // reading as before. pos_ lives in the object and survives the exchange.
      int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) return kErrFileReadOnly;
      ::close(fd_);
      fd_ = fd;
      openedWritable_ = true;
    }
    writable_ = true;
    return 0;
  }
  if (mode == kASFileModeRead) {
    // Only the flag changes; the descriptor keeps its access, and WriteAt refuses by the flag.
    writable_ = false;
    return 0;
  }
  return kErrBadParameter;
}

ASErrorCode HostFile::Repoint(const std::string& path) {
  int fd = ::open(path.c_str(), (writable_ ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return kErrFileOpen;
  ::close(fd_);
  fd_ = fd;
  path_ = path;
  pos_ = 0;
  // The new descriptor has just the access of the current mode, so a file in reading mode must be
  // reopened by SetMode before it can be written.
  openedWritable_ = writable_;
  return 0;
}

void HostFile::Adopt(int fd, const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  pos_ = 0;
  // With this set, a later SetMode for writing only flips the flag. Opening path_ there could
  // reach the old file, as the adopted one may not have taken its place yet.
  openedWritable_ = true;
}

ASErrorCode HostFile::Reopen() {
  const ASFilePos pos = pos_;
  ASErrorCode error = Repoint(path_);
  // Repoint sets the position to 0 on success, so it is put back here; on failure it was not
  // touched.
  if (error == 0) pos_ = pos;
  return error;
}

HostFiles::HostFiles() = default;
HostFiles::~HostFiles() = default;

ASPathName HostFiles::NewPath(const std::string& path) {
  ASUns32 key = next_++;
  // The map's nodes do not move when it grows, so a reference from Path stays good until that path
  // is released.
  paths_.emplace(key, path);
  return Handle<ASPathName>(key);
}

const std::string& HostFiles::Path(ASPathName path) const {
  auto it = paths_.find(Key(path));
  if (it == paths_.end()) HostExceptions::Raise(kErrBadPath);
  return it->second;
}

void HostFiles::ReleasePath(ASPathName path) { paths_.erase(Key(path)); }

ASErrorCode HostFiles::Open(const std::string& path, ASUns16 mode, ASFile* file) {
  if (file) *file = nullptr;
  if (path.empty() || !(mode & (ASFILE_READ | ASFILE_WRITE))) return kErrBadParameter;
  int flags = O_CLOEXEC;
  if ((mode & ASFILE_READ) && (mode & ASFILE_WRITE))
    flags |= O_RDWR;
  else if (mode & ASFILE_WRITE)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (mode & ASFILE_CREATE) flags |= O_CREAT;
  // Without O_TRUNC an existing file keeps its contents, even with ASFILE_CREATE. The process's
  // umask narrows 0666.
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return errno == ENOENT ? kErrFileNotFound : kErrFileOpen;
  struct stat st {};
  // A folder can be opened for reading, so the open call alone does not rule it out.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrFileOpen;
  }
  ASFile f = AddFile(std::make_unique<HostFile>(fd, path, (mode & ASFILE_WRITE) != 0));
  if (file) *file = f;
  return 0;
}

ASFile HostFiles::AddFile(std::unique_ptr<HostFile> file) {
  ASUns32 key = next_++;
  files_.emplace(key, std::move(file));
  return Handle<ASFile>(key);
}

HostFile* HostFiles::FindFile(ASFile file) const {
  auto it = files_.find(Key(file));
  return it == files_.end() ? nullptr : it->second.get();
}

// Raises for an unknown handle, where FindFile answers null for callers that can go on without the
// file.
HostFile& HostFiles::File(ASFile file) const {
  HostFile* f = FindFile(file);
  if (!f) HostExceptions::Raise(kErrBadParameter);
  return *f;
}

ASErrorCode HostFiles::Close(ASFile file) { return files_.erase(Key(file)) ? 0 : kErrBadParameter; }

void HostFiles::FollowReplaced(const std::string& path, ASFile except) {
  for (auto& [key, file] : files_)
    if (file->Path() == path && key != Key(except)) file->Reopen();
}

ASStm HostFiles::AddStream(std::unique_ptr<HostStream> stream) {
  ASUns32 key = next_++;
  streams_.emplace(key, std::move(stream));
  return Handle<ASStm>(key);
}

HostStream& HostFiles::Stream(ASStm stm) const {
  auto it = streams_.find(Key(stm));
  if (it == streams_.end()) HostExceptions::Raise(kErrStreamClosed);
  return *it->second;
}

void HostFiles::CloseStream(ASStm stm) { streams_.erase(Key(stm)); }

ASText HostFiles::NewText(std::u16string text) {
  ASUns32 key = next_++;
  texts_.emplace(key, std::move(text));
  return Handle<ASText>(key);
}

const std::u16string& HostFiles::Text(ASText text) const {
  auto it = texts_.find(Key(text));
  if (it == texts_.end()) HostExceptions::Raise(kErrBadParameter);
  return it->second;
}

void HostFiles::DestroyText(ASText text) { texts_.erase(Key(text)); }

namespace {
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::string HostDIPathFromPath(const std::string& path, const std::string& relativeTo) {
  std::string p = path;
  // A Windows path "C:\a\b.pdf" becomes "/C/a/b.pdf".
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') {
    std::string out = "/";
    out += p[0];
    for (size_t i = 2; i < p.size(); ++i) out += p[i] == '\\' ? '/' : p[i];
    // A bare "C:" gives "/C", which needs the slash to become the root "/C/".
    if (out.size() == 2) out += '/';
    return out;
  }
  if (!relativeTo.empty()) {
    std::filesystem::path base = std::filesystem::path(relativeTo).parent_path();
    // Worked out from the text alone: "/d/x/a.pdf" relative to "/d/m.pdf" gives "x/a.pdf". The
    // result is empty when no relative form exists, as between an absolute and a relative path,
    // and the path is then returned unchanged.
    std::filesystem::path rel = std::filesystem::path(p).lexically_relative(base);
    if (!rel.empty()) return rel.generic_string();
  }
  return p;
}

std::string HostPathFromDIPath(const std::string& diPath, const std::string& relativeTo) {
  if (diPath.empty()) return {};
  if (diPath[0] == '/' || relativeTo.empty()) return diPath;
  // "../b.pdf" relative to "/d/m/a.pdf" is joined as "/d/m/../b.pdf" and becomes "/d/b.pdf"; links
  // on the disk are not consulted.
  return (std::filesystem::path(relativeTo).parent_path() / diPath).lexically_normal().string();
}
