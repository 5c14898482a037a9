/*
 * Fills the memory status from sysconf and /proc/meminfo, reading the file anew for each value.
 * The available physical memory can be replaced by a set figure, which then also shifts the load
 * and the available page file.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/win/Windows.h"

namespace {
// Zero means no override, so setting 0 returns to the system's own figure.
SIZE_T gAvailableOverride = 0;

// The kernel's estimate of the memory available without swapping, in bytes.
SIZE_T MemInfoValue(const char* key) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  unsigned long long kb = 0;
  const size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    // The colon test demands the whole key, not just a matching start. A key that is not found
    // leaves 0.
    if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
      std::sscanf(line + keyLength + 1, "%llu", &kb);
      break;
    }
  }
  std::fclose(f);
  return static_cast<SIZE_T>(kb) * 1024;
}
}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  status->dwTotalPhys = pages > 0 && pageSize > 0 ? static_cast<SIZE_T>(pages) * pageSize : 0;
  status->dwAvailPhys = gAvailableOverride ? gAvailableOverride : MemInfoValue("MemAvailable");
  // With 16 GB in all and 4 GB available the load is 100 - 25 = 75. An available figure above the
  // total leaves the load at 0, as the unsigned subtraction would wrap.
  if (status->dwTotalPhys > 0 && status->dwAvailPhys <= status->dwTotalPhys) {
    status->dwMemoryLoad =
        static_cast<DWORD>(100 - status->dwAvailPhys * 100 / status->dwTotalPhys);
  }
  status->dwTotalPageFile = MemInfoValue("SwapTotal") + status->dwTotalPhys;
  status->dwAvailPageFile = MemInfoValue("SwapFree") + status->dwAvailPhys;
  status->dwTotalVirtual = static_cast<SIZE_T>(1) << 47;
  status->dwAvailVirtual = status->dwTotalVirtual;
}

void StandInSetAvailablePhysicalMemory(SIZE_T bytes) { gAvailableOverride = bytes; }
