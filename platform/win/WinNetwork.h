// Winsock start and stop. The sockets themselves are the platform's own;
// this counts the starts as Windows does, so a stop without a start fails.
#pragma once

#include "platform/win/Windows.h"

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;
inline constexpr int SOCKET_ERROR = -1;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Versions 1.0 to 2.2 are offered; 0 on success, else the error.
int WSAStartup(WORD version, LPWSADATA data);
// 0, or SOCKET_ERROR (WSANOTINITIALISED) without a matching start.
int WSACleanup();
int WSAGetLastError();
