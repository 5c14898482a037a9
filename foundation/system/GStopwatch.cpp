/*
 * Measures elapsed seconds as the difference between two readings of the system time.
 */
#include "foundation/system/GStopwatch.h"

#include "platform/win/Windows.h"

double GStopwatch::Now() {
  FILETIME time{};
  GetSystemTimeAsFileTime(&time);
  // The high half is widened first, since shifting a 32-bit value by 32 is undefined.
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<double>(ticks) * 1e-7;
}

void GStopwatch::Start() {
  if (fRunning) return;
  fRunning = true;
  fStart = Now();
}

void GStopwatch::Reset() {
  fAccumulated = 0;
  fRunning = false;
}

double GStopwatch::Elapsed() const { return fRunning ? Now() - fStart + fAccumulated : fAccumulated; }
