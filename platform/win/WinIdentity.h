// Who and where: the user's logon name, the computer's name and the
// machine's network adapters, answered from this system's own facts.
#pragma once

#include "platform/win/Windows.h"

inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
inline constexpr DWORD ERROR_NO_DATA = 232;

// The logon name of the process's user, in the system code page. On success
// *size is the characters written with the terminating zero; when the
// buffer is too small, FALSE with ERROR_INSUFFICIENT_BUFFER and *size the
// characters needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// The computer's name (this system's host name). On success *size is the
// characters written without the terminating zero; when the buffer is too
// small, FALSE with ERROR_BUFFER_OVERFLOW and *size the characters needed
// with it.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

inline constexpr UINT MAX_ADAPTER_NAME_LENGTH = 256;
inline constexpr UINT MAX_ADAPTER_ADDRESS_LENGTH = 8;
// One network adapter with a physical address; loopback interfaces are not
// adapters here, as on Windows.
struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
};
// The adapters, by interface index, as a chain in the caller's buffer.
// Answers ERROR_SUCCESS, ERROR_BUFFER_OVERFLOW (then *size is the bytes
// needed), ERROR_INVALID_PARAMETER without a size, or ERROR_NO_DATA when the
// machine has none.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapters, ULONG* size);
