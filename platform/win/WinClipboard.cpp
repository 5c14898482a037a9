/*
 * Emulates the Win32 clipboard with POSIX files and global memory handles with heap blocks, so
 * that separate processes can exchange data. OpenClipboard takes a file lock, and the calls that
 * close, empty, fill or read the clipboard first ask IsOpen whether it is held; asking which
 * formats exist needs no opening. Placing copies a block into its format's file, and getting
 * copies the file into a new block. Both kinds of block collect in gOwnedBlocks until a later
 * opening or emptying frees them. gMutex orders the clipboard calls of this process's threads; the
 * Global functions do not take it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace {

struct GlobalBlock {
  static constexpr uint32_t kMagic = 0x474D454D;
  uint32_t magic = kMagic;
  SIZE_T size = 0;
  int locks = 0;
  unsigned char* data = nullptr;
};

GlobalBlock* AsBlock(HGLOBAL memory) {
  auto* block = static_cast<GlobalBlock*>(memory);
  if (!block || block->magic != GlobalBlock::kMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return block;
}

std::mutex gMutex;
int gLockFd = -1;                    // held while this process has the clipboard open
pid_t gLockPid = 0;                  // a child made by fork does not have it open
std::vector<HGLOBAL> gOwnedBlocks;   // blocks placed or handed out by the clipboard

std::string Folder() { return StandInFolderPath(StandInFolder::kClipboard); }
std::string FormatFile(UINT format) { return Folder() + "/" + std::to_string(format) + ".bin"; }

// Call with gMutex held. Pointers obtained from these blocks dangle afterwards.
void FreeOwned() {
  for (HGLOBAL block : gOwnedBlocks) GlobalFree(block);
  gOwnedBlocks.clear();
}

// Call with gMutex held. A forked child inherits the value of gLockFd while gLockPid still names
// the parent, so the child counts as not open and has to call OpenClipboard itself.
bool IsOpen() {
  if (gLockFd >= 0 && gLockPid != getpid()) gLockFd = -1;  // the parent's, not ours to close
  if (gLockFd < 0) SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return gLockFd >= 0;
}

// A missing list reads as an empty clipboard. Callers may read without the folder lock because
// WriteFormats swaps the list in by rename, so a half-written one is not seen.
std::vector<UINT> Formats() {
  std::vector<UINT> formats;
  FILE* f = std::fopen((Folder() + "/formats").c_str(), "r");
  if (!f) return formats;
  unsigned format;
  while (std::fscanf(f, "%u", &format) == 1) formats.push_back(format);
  std::fclose(f);
  return formats;
}

// The list of formats in the order they were placed, written whole.
bool WriteFormats(const std::vector<UINT>& formats) {
  const std::string path = Folder() + "/formats";
  const std::string temp = path + ".new";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  for (UINT format : formats) std::fprintf(f, "%u\n", format);
  // Buffered output may fail only when it is flushed here, so the close is checked before the new
  // list replaces the old one.
  if (std::fclose(f) != 0) return false;
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size) {
  auto* block = new GlobalBlock();
  block->size = size;
  // A size of 0 still gets one byte, so null data can only mean that memory ran out; GlobalSize
  // goes on answering 0.
  block->data = static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1)
                                                                    : std::malloc(size ? size : 1));
  if (!block->data) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return block;
}

LPVOID GlobalLock(HGLOBAL memory) {
  GlobalBlock* block = AsBlock(memory);
  if (!block) return nullptr;
  ++block->locks;
  return block->data;
}

// FALSE has two meanings, told apart by the last error. After two locks the first unlock answers
// TRUE (one left), the second FALSE with ERROR_SUCCESS, and a third FALSE with 158.
BOOL GlobalUnlock(HGLOBAL memory) {
  GlobalBlock* block = AsBlock(memory);
  if (!block) return FALSE;
  if (block->locks == 0) {
    SetLastError(158);  // ERROR_NOT_LOCKED
    return FALSE;
  }
  --block->locks;
  SetLastError(ERROR_SUCCESS);
  return block->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  GlobalBlock* block = AsBlock(memory);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  GlobalBlock* block = AsBlock(memory);
  if (!block) return memory;
  block->magic = 0;
  std::free(block->data);
  delete block;
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Openings are not counted: a repeated one keeps the blocks handed out so far, and a single
  // CloseClipboard ends them all.
  if (IsOpen()) return TRUE;  // this process has it open already
  if (!MakeFolders(Folder())) return SetLastErrorFromErrno(), FALSE;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the lock
  // with it.
  const int fd = open((Folder() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return SetLastErrorFromErrno(), FALSE;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    SetLastError(5);  // another program has it open: access denied, as Windows says
    return FALSE;
  }
  gLockFd = fd;
  gLockPid = getpid();
  // Done only once the lock is won, so a failed opening leaves earlier blocks usable.
  FreeOwned();
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!IsOpen()) return FALSE;
  // The lock belongs to the open file, so no separate unlock is made. The owned blocks stay, and
  // data fetched before closing can still be read.
  close(gLockFd);
  gLockFd = -1;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!IsOpen()) return FALSE;
  // The old list names the files to remove, so it must be read before WriteFormats empties it.
  for (UINT format : Formats()) std::remove(FormatFile(format).c_str());
  FreeOwned();
  return WriteFormats({}) ? TRUE : (SetLastErrorFromErrno(), FALSE);
}

// The contents are copied to the file now, so later changes to the block do not reach the
// clipboard. Each failing return comes before the block joins gOwnedBlocks, which leaves it with
// the caller.
HANDLE SetClipboardData(UINT format, HANDLE memory) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!IsOpen()) return nullptr;
  GlobalBlock* block = AsBlock(memory);
  if (!block) return nullptr;
  const std::string path = FormatFile(format);
  const std::string temp = path + ".new";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return SetLastErrorFromErrno(), nullptr;
  const bool written = std::fwrite(block->data, 1, block->size, f) == block->size;
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  // The data file is in place before its format is listed. A format placed again keeps its
  // position: with 13, 1 listed, placing 13 leaves 13, 1.
  std::vector<UINT> formats = Formats();
  bool listed = false;
  for (UINT f2 : formats) listed = listed || f2 == format;
  if (!listed) {
    formats.push_back(format);
    WriteFormats(formats);
  }
  gOwnedBlocks.push_back(memory);
  return memory;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!IsOpen()) return nullptr;
  FILE* f = std::fopen(FormatFile(format).c_str(), "rb");
  if (!f) return SetLastError(ERROR_FILE_NOT_FOUND), nullptr;
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  if (!bytes.empty()) std::memcpy(static_cast<GlobalBlock*>(memory)->data, bytes.data(), bytes.size());
  gOwnedBlocks.push_back(memory);
  return memory;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (UINT f : Formats())
    if (f == format) return TRUE;
  return FALSE;
}

// The caller's order decides, not the order of placing: with 1, 13 on the clipboard and {13, 1}
// asked for, the answer is 13.
int GetPriorityClipboardFormat(UINT* formats, int count) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::vector<UINT> present = Formats();
  if (present.empty()) return 0;
  for (int i = 0; formats && i < count; ++i)
    for (UINT f : present)
      if (f == formats[i]) return static_cast<int>(f);
  return -1;
}
