/*
 * Answers the Windows calls for errors, time, system facts, key state and MulDiv from POSIX
 * sources and a few settable values. Wall time comes from NowTicks, which adds monotonic time and
 * the test offset to a single reading of the real clock; GetTickCount reads another clock but adds
 * the same offset, so StandInAdvanceClock moves both. Version, language, beep count and offset
 * live in this process behind a mutex or atomics, the last error in each thread. Key state lives
 * in a file instead, read anew at each query.
 */
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

namespace {
thread_local DWORD tLastError = 0;

// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 116444736000000000LL;

std::atomic<int64_t> gClockOffsetMs{0};
std::atomic<int> gBeeps{0};

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct ClockBase {
  int64_t wallTicks;  // file time at the first reading
  int64_t monoNs;
};
// The static is set once, even with several threads calling; later changes to the real clock no
// longer show in NowTicks.
const ClockBase& Base() {
  static const ClockBase base = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ClockBase{kEpochDelta + static_cast<int64_t>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100,
                     MonotonicNs()};
  }();
  return base;
}

// Nanoseconds / 100 and milliseconds * 10000 both give 100-ns ticks: an offset of 1000 ms adds
// 10,000,000 ticks, one second.
int64_t NowTicks() {
  const ClockBase& base = Base();
  return base.wallTicks + (MonotonicNs() - base.monoNs) / 100 + gClockOffsetMs.load() * 10000;
}

// Years are counted from 1 March, so a leap day falls at the end and January and February belong
// to the year before. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4
// * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era = 4, doe = 135080, yoe = 369, doy = 306 and mp =
// 10, which is 1 January of 1969 + 1 = 1970.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

void TicksToSystemTime(int64_t ticks, SYSTEMTIME* out) {
  const int64_t ms = ticks / 10000;
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  // Days since 1601-01-01; 1601-01-01 is day -134774 of the Unix epoch.
  days -= 134774;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  // Day 0 gives 11 % 7 = 4, Thursday; day -1 gives 10 % 7 = 3. For days before 1970 the inner %
  // can be negative, and the added 11 makes up for that.
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->wHour = static_cast<WORD>(rest / 3600000);
  out->wMinute = static_cast<WORD>(rest / 60000 % 60);
  out->wSecond = static_cast<WORD>(rest / 1000 % 60);
  out->wMilliseconds = static_cast<WORD>(rest % 1000);
}

OSVERSIONINFOEXA DefaultVersion() {
  OSVERSIONINFOEXA v{};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = 5;
  v.dwMinorVersion = 1;
  v.dwBuildNumber = 2600;
  v.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strcpy(v.szCSDVersion, "Service Pack 3");
  v.wServicePackMajor = 3;
  v.wSuiteMask = 0x100;  // single-user terminal services
  v.wProductType = VER_NT_WORKSTATION;
  return v;
}

std::mutex gVersionMutex;
OSVERSIONINFOEXA gVersion = DefaultVersion();
std::atomic<LANGID> gLanguage{0x0409};

// The key must be followed by a space, tab or colon, and the first line that fits decides. The
// answer is -1 when the file cannot be opened, no line fits or no number follows the colon.
int CpuInfoValue(const char* key) {
  FILE* f = std::fopen("/proc/cpuinfo", "r");
  if (!f) return -1;
  char line[512];
  int value = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, n) == 0 && (line[n] == ' ' || line[n] == '\t' || line[n] == ':')) {
      const char* colon = std::strchr(line, ':');
      if (colon) std::sscanf(colon + 1, "%d", &value);
      break;
    }
  }
  std::fclose(f);
  return value;
}
}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (!time) return;
  const uint64_t ticks = static_cast<uint64_t>(NowTicks());
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

void GetSystemTime(SYSTEMTIME* time) {
  if (time) TicksToSystemTime(NowTicks(), time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  const int64_t ticks = NowTicks();
  const time_t seconds = static_cast<time_t>((ticks - kEpochDelta) / 10000000);
  tm local{};
  localtime_r(&seconds, &local);
  // Shifting the ticks by the zone's offset, instead of taking the fields of local, keeps the
  // milliseconds. At UTC+2 tm_gmtoff is 7200, so 72,000,000,000 ticks are added.
  TicksToSystemTime(ticks + static_cast<int64_t>(local.tm_gmtoff) * 10000000, time);
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  if (!zone) return 0xFFFFFFFF;
  std::memset(zone, 0, sizeof *zone);
  const time_t now = static_cast<time_t>((NowTicks() - kEpochDelta) / 10000000);
  tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts east of UTC and Bias the other way, so UTC+2 gives -120. During daylight time
  // this already includes the extra hour, which is why DaylightBias is then 0 and StandardBias 60.
  zone->Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
  for (int i = 0; i < 31 && tzname[0] && tzname[0][i]; ++i)
    zone->StandardName[i] = static_cast<WCHAR>(tzname[0][i]);
  for (int i = 0; i < 31 && tzname[1] && tzname[1][i]; ++i)
    zone->DaylightName[i] = static_cast<WCHAR>(tzname[1][i]);
  if (local.tm_isdst > 0) {
    zone->DaylightBias = 0;
    zone->StandardBias = 60;
    return TIME_ZONE_ID_DAYLIGHT;
  }
  return daylight ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file) {
  // The year limit keeps the tick count below 2^63, the range that FileTimeToSystemTime accepts.
  // wDayOfWeek is not looked at.
  if (!system || !file || system->wMonth < 1 || system->wMonth > 12 || system->wDay < 1 ||
      system->wDay > 31 || system->wHour > 23 || system->wMinute > 59 || system->wSecond > 59 ||
      system->wMilliseconds > 999 || system->wYear < 1601 || system->wYear > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t days = DaysFromCivil(system->wYear, system->wMonth, system->wDay) + 134774;
  const int64_t ms = days * 86400000LL + system->wHour * 3600000LL + system->wMinute * 60000LL +
                     system->wSecond * 1000LL + system->wMilliseconds;
  const uint64_t ticks = static_cast<uint64_t>(ms) * 10000;
  file->dwLowDateTime = static_cast<DWORD>(ticks);
  file->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system) {
  if (!file || !system) return FALSE;
  const uint64_t ticks = (static_cast<uint64_t>(file->dwHighDateTime) << 32) | file->dwLowDateTime;
  if (ticks >= 0x8000000000000000ULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TicksToSystemTime(static_cast<int64_t>(ticks), system);
  return TRUE;
}

// The system's tick count moves in steps of the timer interrupt, as the
// coarse clock does; that clock is read without asking the clock source,
// which matters to loops that poll the count at every element of a page.
DWORD GetTickCount() {
  const auto coarseNs = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  };
  // Set at the first call, so the count starts there. The cast to DWORD makes it wrap at 2^32
  // milliseconds.
  static const int64_t start = coarseNs();
  return static_cast<DWORD>((coarseNs() - start) / 1000000 + gClockOffsetMs.load());
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void Sleep(DWORD milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  // A signal ends nanosleep early and leaves the remaining time in ts, so the next round sleeps
  // for just that.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
#if defined(__aarch64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#endif
  const long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFULL);
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
  // Four processors give 0xF. At 64 the shift would reach the width of a 64-bit DWORD_PTR, which
  // C++ leaves undefined, so all bits are set directly.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = 8664;  // PROCESSOR_AMD_X8664
  info->dwAllocationGranularity = 65536;
  // The processor family and, as on Windows for x86, model and stepping.
  const int family = CpuInfoValue("cpu family");
  const int model = CpuInfoValue("model");
  const int stepping = CpuInfoValue("stepping");
  info->wProcessorLevel = static_cast<WORD>(family > 0 ? family : 6);
  // Model in the high byte, stepping in the low one: model 85 and stepping 7 give 0x5507. Unknown
  // values (-1) count as 0.
  info->wProcessorRevision =
      static_cast<WORD>(((model > 0 ? model : 0) & 0xFF) << 8 | ((stepping > 0 ? stepping : 0) & 0xFF));
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXA v;
  {
    std::lock_guard<std::mutex> lock(gVersionMutex);
    v = gVersion;
  }
  v.dwOSVersionInfoSize = info->dwOSVersionInfoSize;
  // Both structures begin with the same fields, so copying as many bytes as the size field says
  // fills either one. The check above admits only their two sizes.
  std::memcpy(info, &v, info->dwOSVersionInfoSize);
  return TRUE;
}

LANGID GetUserDefaultLangID() { return gLanguage.load(); }

BOOL MessageBeep(UINT) {
  ++gBeeps;
  return TRUE;
}

void StandInSetWindowsVersion(const OSVERSIONINFOEXA& version) {
  std::lock_guard<std::mutex> lock(gVersionMutex);
  gVersion = version;
  gVersion.dwOSVersionInfoSize = sizeof gVersion;
}

void StandInResetWindowsVersion() {
  std::lock_guard<std::mutex> lock(gVersionMutex);
  gVersion = DefaultVersion();
}

void StandInSetUserLanguage(LANGID language) { gLanguage = language; }
void StandInAdvanceClock(DWORD milliseconds) { gClockOffsetMs += milliseconds; }
int StandInBeepCount() { return gBeeps.load(); }

namespace {
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::string KeysFile() { return StandInFolderPath(StandInFolder::kInput) + "/keys"; }

// A missing or short file leaves all zeros, meaning no key down or toggled, so callers can use
// keys without looking at the result.
bool ReadKeys(BYTE (&keys)[256]) {
  std::memset(keys, 0, sizeof keys);
  FILE* f = std::fopen(KeysFile().c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(keys, 1, sizeof keys, f);
  std::fclose(f);
  if (n != sizeof keys) std::memset(keys, 0, sizeof keys);
  return n == sizeof keys;
}

bool WriteKeys(const BYTE (&keys)[256]) {
  if (!winimpl::MakeFolders(StandInFolderPath(StandInFolder::kInput))) return false;
  const std::string path = KeysFile();
  // Written beside the real file and renamed over it, so a reader in another process finds either
  // the old or the new state in full. The process id keeps the temporary files of two processes
  // apart.
  const std::string temp = path + ".new" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(keys, 1, sizeof keys, f) == sizeof keys;
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

BYTE KeyByte(int key) {
  if (key < 0 || key > 255) return 0;
  BYTE keys[256];
  ReadKeys(keys);
  return keys[key];
}
}  // namespace

SHORT GetAsyncKeyState(int key) { return (KeyByte(key) & kDown) ? static_cast<SHORT>(0x8000) : 0; }

SHORT GetKeyState(int key) {
  const BYTE state = KeyByte(key);
  return static_cast<SHORT>(((state & kDown) ? 0x8000 : 0) | ((state & kToggled) ? 1 : 0));
}

bool StandInSetKeyState(int key, bool down) {
  if (key < 0 || key > 255) return false;
  BYTE keys[256];
  ReadKeys(keys);
  const bool wasDown = keys[key] & kDown;
  // Only a change from up to down toggles; a repeated press does not. Starting at 0x00, press,
  // release, press, release give 0x81, 0x01, 0x80, 0x00.
  if (down && !wasDown) keys[key] ^= kToggled;
  keys[key] = static_cast<BYTE>(down ? (keys[key] | kDown) : (keys[key] & ~kDown));
  return WriteKeys(keys);
}

void StandInResetKeys() {
  const BYTE keys[256] = {};
  WriteKeys(keys);
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t magnitude = (product < 0 ? -product : product);
  // Widened before the negation, since the negative of the smallest int does not fit an int.
  const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Adding half the divisor to the magnitude rounds halves away from zero: 5 * 1 / 2 gives (5 + 1)
  // / 2 = 3, and -5 * 1 / 2 gives -3 once the sign is back.
  magnitude = (magnitude + divisor / 2) / divisor;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}
