/*
 * Counts successful starts in one process-wide atomic and keeps the last error for each thread
 * apart.
 */
#include <atomic>
#include <cstring>

#include "platform/win/Windows.h"

namespace {
std::atomic<int> gStarts{0};
thread_local int tLastError = 0;
}  // namespace

int WSAStartup(WORD version, LPWSADATA data) {
  const BYTE major = static_cast<BYTE>(version & 0xFF);
  const BYTE minor = static_cast<BYTE>(version >> 8);
  if (major == 0 || major > 2 || !data) return tLastError = WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  // The major number sits in the low byte: 0x0902 asks for 2.9 and gets 2.2, while 1.1 is kept.
  data->wVersion = major == 2 && minor > 2 ? MAKEWORD(2, 2) : version;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  ++gStarts;
  return 0;
}

int WSACleanup() {
  int starts = gStarts.load();
  // A failed exchange reloads starts, so each round tests the fresh count and it cannot drop below
  // zero.
  while (starts > 0 && !gStarts.compare_exchange_weak(starts, starts - 1)) {
  }
  if (starts <= 0) {
    tLastError = WSANOTINITIALISED;
    return SOCKET_ERROR;
  }
  return 0;
}

int WSAGetLastError() { return tLastError; }
