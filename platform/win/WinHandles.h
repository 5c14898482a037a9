// Kernel objects behind the HANDLE values of the stand-in's file calls (not
// a Windows header).
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/win/Windows.h"

namespace winimpl {

struct KernelObject {
  static constexpr uint32_t kMagic = 0x4B4F424A;
  enum class Kind { kFile, kFind };
  explicit KernelObject(Kind k) : kind(k) {}
  virtual ~KernelObject() = default;
  uint32_t magic = kMagic;
  Kind kind;
};

struct FileObject : KernelObject {
  FileObject() : KernelObject(Kind::kFile) {}
  ~FileObject() override;
  int fd = -1;
  bool folder = false;
  std::string path;
};

// The handle's object of the given kind, or null (last error
// ERROR_INVALID_HANDLE).
FileObject* AsFile(HANDLE handle);

// 100-ns ticks since 1601 of a POSIX time, and back.
uint64_t TicksFromTimespec(const timespec& ts);
timespec TimespecFromTicks(uint64_t ticks);
FILETIME FileTimeFromTicks(uint64_t ticks);
uint64_t TicksFromFileTime(const FILETIME& time);

// Whether a name is a shortcut's (ends in ".lnk", any letter case).
bool IsShortcutName(const std::string& name);
// stat, except that a shortcut link is examined itself (lstat), and a
// broken link too. False when the path does not exist.
bool StatEntry(const std::string& path, struct stat* st);
// The Windows attributes of an entry.
DWORD AttributesOf(const std::string& path, const struct stat& st);
// The creation time: the one set through SetFileTime, else the birth time
// the file system keeps, else the last change.
uint64_t CreationTicks(const std::string& path, int fd, const struct stat& st);

// Whether another open handle holds the file (it cannot be locked
// exclusively).
bool HeldByOther(const std::string& path);

}  // namespace winimpl
