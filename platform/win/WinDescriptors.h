// The descriptor table of a thread and reads of a process's memory, which
// 32-bit code of the Windows 9x family uses to reach 16-bit modules. This
// platform has no segments: GetThreadSelectorEntry finds no descriptor
// (ERROR_NOT_SUPPORTED, as 64-bit Windows answers), and ReadProcessMemory
// of the current process copies memory that is mapped and fails
// (ERROR_PARTIAL_COPY) where it is not, without a fault.
#pragma once

#include "platform/win/Windows.h"

inline constexpr DWORD ERROR_PARTIAL_COPY = 299;

struct LDT_ENTRY {
  WORD LimitLow;
  WORD BaseLow;
  BYTE BaseMid;
  BYTE Flags1;  // type, privilege level, present
  BYTE Flags2;  // limit bits 16-19, granularity (0x80: 4 KB units)
  BYTE BaseHi;
};

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
BOOL GetThreadSelectorEntry(HANDLE thread, DWORD selector, LDT_ENTRY* entry);
BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read);
