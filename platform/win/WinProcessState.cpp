/*
 * Keeps a pointer in an environment variable as decimal process id, colon and hex address, so code
 * linked more than once into a process can share one object.
 */
#include "platform/win/WinProcessState.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace winimpl {

void* FindProcessState(const char* anchor) {
  const char* text = std::getenv(anchor);
  if (!text) return nullptr;
  long owner = 0;
  unsigned long long address = 0;
  // A child process inherits the variable but has another id, so the parent's address is refused
  // there.
  if (std::sscanf(text, "%ld:%llx", &owner, &address) != 2 || owner != static_cast<long>(::getpid()) || address == 0)
    return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

void PublishProcessState(const char* anchor, void* state) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld:%llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(state)));
  ::setenv(anchor, text, 1);
}

}  // namespace winimpl
