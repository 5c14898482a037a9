// The host's file system, path names, open files, streams and host texts.
// Every handle is a small integer in a pointer type, so that it fits the
// 32-bit slots of the plug-ins' records.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/hostapi/ASExtra.h"
#include "platform/hostapi/AcroSupport.h"

// What stands at a path, links followed: only a regular file is opened as a
// document or replaced by a save.
enum class HostPathKind {
  kMissing,       // nothing
  kRegular,       // a regular file, or a link to one
  kDanglingLink,  // a link to nothing
  kOther,         // a folder, a FIFO, a device, a socket
};
// The kind of what stands at the path; for a regular file, its status.
HostPathKind HostPathKindOf(const std::string& path, struct stat* status = nullptr);

// A file as the host read it: another file moved over the path, or the file
// changed in place by another program, no longer matches.
struct HostFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;  // -1: not known
  struct timespec modified {};
  static HostFileIdentity Of(const struct stat& status);
  bool Known() const { return size >= 0; }
  bool SameFile(const HostFileIdentity& other) const { return device == other.device && inode == other.inode; }
  bool operator==(const HostFileIdentity& other) const {
    return SameFile(other) && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

// A byte stream: files, memory, a procedure, a Cos stream's bytes.
class HostStream {
 public:
  virtual ~HostStream() = default;
  // Up to n bytes; 0 at the end. Raises when the stream cannot be read.
  virtual ASInt32 Read(char* buffer, ASInt32 n);
  // Bytes written. Raises when the stream cannot be written.
  virtual ASInt32 Write(const char* buffer, ASInt32 n);
  // Back to the first byte; false when the stream cannot go back.
  virtual bool Rewind() { return false; }
};

// A stream over bytes it owns (a Cos stream's stored or decoded data).
class HostBufferStream : public HostStream {
 public:
  explicit HostBufferStream(std::string bytes) : bytes_(std::move(bytes)) {}
  ASInt32 Read(char* buffer, ASInt32 n) override;
  bool Rewind() override { pos_ = 0; return true; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// An open file: a descriptor, its path and the position of the file calls.
class HostFile {
 public:
  HostFile(int fd, std::string path, bool writable) : fd_(fd), path_(std::move(path)), writable_(writable) {}
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  const std::string& Path() const { return path_; }
  ASInt32 Read(char* buffer, ASInt32 n);
  ASInt32 ReadAt(ASFilePos pos, char* buffer, ASInt32 n);
  ASInt32 Write(const char* buffer, ASInt32 n);
  ASInt32 WriteAt(ASFilePos pos, const char* buffer, ASInt32 n);
  ASFilePos Pos() const { return pos_; }
  void SetPos(ASFilePos pos) { pos_ = pos < 0 ? 0 : pos; }
  ASFilePos Size() const;
  // Mode 3: writable from now on (reopens the file for writing when it was
  // opened for reading); 1: back to reading. 0 or an error code.
  ASErrorCode SetMode(ASUns16 mode);
  // The file now lies at another path (after a save to a new path).
  ASErrorCode Repoint(const std::string& path);
  // Reads and writes go to another descriptor from now on, open for reading
  // and writing (the new file of a save, before it takes the path's place),
  // at the path it will have. The file takes the descriptor.
  void Adopt(int fd, const std::string& path);
  // A new file replaced the one at the path: reads and writes go to it, at
  // the same position.
  ASErrorCode Reopen();

 private:
  int fd_;
  std::string path_;
  bool writable_;
  bool openedWritable_ = false;
  ASFilePos pos_ = 0;
};

class HostFiles {
 public:
  HostFiles();
  ~HostFiles();

  // The one file system: the platform's files, with POSIX paths.
  ASFileSys DefaultFileSys() const { return reinterpret_cast<ASFileSys>(uintptr_t{1}); }
  bool IsFileSys(ASFileSys fs) const { return fs == nullptr || fs == DefaultFileSys(); }

  ASPathName NewPath(const std::string& path);
  // The path text of a path name; raises for a released or unknown one.
  const std::string& Path(ASPathName path) const;
  void ReleasePath(ASPathName path);

  // Opens a file in a mode of ASFileSysOpenFile; answers 0 and the file, or
  // an error code and no file.
  ASErrorCode Open(const std::string& path, ASUns16 mode, ASFile* file);
  HostFile& File(ASFile file) const;
  HostFile* FindFile(ASFile file) const;
  // Registers an open file made by the host itself (a document's file).
  ASFile AddFile(std::unique_ptr<HostFile> file);
  ASErrorCode Close(ASFile file);
  // Every open file at the path but `except` follows a new file that
  // replaced it there.
  void FollowReplaced(const std::string& path, ASFile except = nullptr);

  ASStm AddStream(std::unique_ptr<HostStream> stream);
  HostStream& Stream(ASStm stm) const;
  void CloseStream(ASStm stm);
  size_t OpenStreamCount() const { return streams_.size(); }

  ASText NewText(std::u16string text);
  const std::u16string& Text(ASText text) const;
  void DestroyText(ASText text);

 private:
  ASUns32 next_ = 1;
  std::unordered_map<ASUns32, std::string> paths_;
  std::unordered_map<ASUns32, std::unique_ptr<HostFile>> files_;
  std::unordered_map<ASUns32, std::unique_ptr<HostStream>> streams_;
  std::unordered_map<ASUns32, std::u16string> texts_;
};

// Device-independent paths: "/C/a/b.pdf" for the Windows path "C:\a\b.pdf";
// on this platform a POSIX path is its own device-independent form.
std::string HostDIPathFromPath(const std::string& path, const std::string& relativeTo);
std::string HostPathFromDIPath(const std::string& diPath, const std::string& relativeTo);
