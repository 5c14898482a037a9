#include "platform/win/WinDescriptors.h"

#include <sys/uio.h>
#include <unistd.h>

namespace {
// The pseudo handles Windows gives for the current process and thread.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL GetThreadSelectorEntry(HANDLE, DWORD, LDT_ENTRY*) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read) {
  if (read) *read = 0;
  if (process != kCurrentProcess || !buffer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The kernel copies and reports unmapped memory instead of faulting.
  iovec local{buffer, size};
  iovec remote{const_cast<void*>(address), size};
  const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (read && n > 0) *read = static_cast<SIZE_T>(n);
  if (n < 0 || static_cast<SIZE_T>(n) != size) {
    SetLastError(ERROR_PARTIAL_COPY);
    return FALSE;
  }
  return TRUE;
}
