/*
 * Brings the process-wide services up and down by use counts. The first GFoundationStart checks
 * the Windows version, starts the platform layer, builds the encoding tables and instances, then
 * registers strings, preferences, folders and file types; the last GFoundationStop saves the
 * preferences and frees what was set up, with the platform layer last. The service slots own their
 * objects, and their getters answer null while nothing is installed. The counts are plain integers
 * without a lock, so starts and stops must not overlap on different threads.
 */
#include "foundation/system/GFoundation.h"

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GTextUtils.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GDebugSettings.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GProgress.h"
#include "foundation/system/GSystemInfoService.h"
#include "foundation/system/GTextBytes.h"
#include "foundation/system/GWinFileNode.h"
#include "platform/win/Windows.h"

namespace {

int32_t gFoundationCount = 0;
int32_t gPlatformCount = 0;
// Whether the platform start's COM initialisation succeeded: only then does
// the stop owe COM its uninitialisation.
bool gComInitialized = false;

GMemoryInfoService* gMemoryInfo = nullptr;
GClipboardService* gClipboard = nullptr;
GSystemInfoService* gSystemInfo = nullptr;
GPoolTrimListener* gPoolTrim = nullptr;

const GStringTableEntry kUnitStrings[] = {
    {1300, "Points"}, {1301, "Picas"}, {1302, "Inches"}, {1303, "Centimeters"}, {1304, "Millimeters"},
};

// Gives the slot the new object before deleting the old one, so that a destructor that looks at
// the slot does not find the object being destroyed. The object passed must not be the one already
// held, since that one is deleted.
template <class T>
void Replace(T*& slot, T* object) {
  T* old = slot;
  slot = object;
  delete old;
}

void FreeFoundation() {
  try {
    // Saving comes first, while the encodings, the folder table and the platform's file services
    // are still in place.
    SavePrefsAtStop();
  } catch (const GException&) {
    // A store that cannot be saved keeps its file as it was; the stop goes on.
  }
  FreeFileTypes();
  FreeLocalization();
  SetDebugSettings(nullptr);
  SetProgressTracker(nullptr);
  WinAnsiEncoding::SetInstance(nullptr);
  UTF8Encoding::SetInstance(nullptr);
  UnicodeEncoding::SetInstance(nullptr);
  PDFDocEncoding::SetInstance(nullptr);
  MacRomanEncoding::SetInstance(nullptr);
  ASCIIEncoding::SetInstance(nullptr);
  Replace(gPoolTrim, static_cast<GPoolTrimListener*>(nullptr));
  FreeFolderTable();
  FreeKeyedObjects();
  FreeDelimiterTable();
  MacRomanEncoding::FreeTables();
  PDFDocEncoding::FreeTables();
  WinAnsiEncoding::FreeTables();
  FreeSingleByteReverseMaps();
  GPlatformStop();
}

}  // namespace

bool GFoundationStart() {
  if (gFoundationCount++ != 0) return true;
  // A start that fails gives its count back, so that a later start does the
  // work instead of answering success over nothing.
  if (!CheckWindowsVersion()) {
    gFoundationCount = 0;
    return false;
  }
  if (!GPlatformStart()) {
    gFoundationCount = 0;
    return false;
  }
  BuildSingleByteReverseMaps();
  WinAnsiEncoding::BuildTables();
  PDFDocEncoding::BuildTables();
  MacRomanEncoding::BuildTables();
  InitWhitespaceSet();

  Replace(gPoolTrim, new GPoolTrimListener);
  // The encodings are installed before the strings below, which are registered under the name of
  // one.
  ASCIIEncoding::SetInstance(new ASCIIEncoding);
  MacRomanEncoding::SetInstance(new MacRomanEncoding);
  PDFDocEncoding::SetInstance(new PDFDocEncoding);
  UnicodeEncoding::SetInstance(new UnicodeEncoding);
  UTF8Encoding::SetInstance(new UTF8Encoding);
  WinAnsiEncoding::SetInstance(new WinAnsiEncoding);
  SetProgressTracker(new GNestedProgress);
  SetDebugSettings(new GDebugSettings);

  InitLocalization();
  RegisterDateStrings();
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kUnitStrings,
                      static_cast<int32_t>(sizeof kUnitStrings / sizeof kUnitStrings[0]));
  RegisterFoundationStrings();

  GPrefs::Init();
  // A missing folder does not undo the start: the answer is false, but the count stays at 1 and
  // everything stays installed, unlike the two early returns above.
  const bool allFolders = RegisterSpecialFolders();
  RegisterFileTypes();
  return allFolders;
}

void GFoundationStop() {
  // The old value decides: a count of 2 goes to 1 and frees nothing, 1 goes to 0 and runs
  // FreeFoundation, and 0 goes to -1, which the next line sets back to 0.
  if (gFoundationCount-- == 1) FreeFoundation();
  if (gFoundationCount < 0) gFoundationCount = 0;
  GetBlockPool()->ReleaseCached(-1);
}

bool GPlatformStart() {
  if (gPlatformCount++ != 0) return true;
  CreatePlatformServices();
  SetLineEndStyle(true, true);
  SetFileNodePrototype(new GWinFileNode);
  SetFileSizeService(new GWinFileSizeService);
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_OK and S_FALSE are both non-negative and both need a matching CoUninitialize; a failure such
  // as RPC_E_CHANGED_MODE is negative and must not get one. COM counts per thread, so the last
  // stop belongs on the thread of the first start.
  gComInitialized = hr >= 0;
  return true;
}

int32_t GPlatformStop() {
  if (gPlatformCount-- == 1) {
    if (gComInitialized) CoUninitialize();
    gComInitialized = false;
    SetFileNodePrototype(nullptr);
    SetFileSizeService(nullptr);
    SetSystemInfoService(nullptr);
    SetClipboardService(nullptr);
    SetMemoryInfoService(nullptr);
    SetPlatformServices(nullptr);
    SetFileTypeDescriptionService(nullptr);
    StandInCloseCodePages();
  }
  if (gPlatformCount < 0) gPlatformCount = 0;
  return gPlatformCount;
}

void CreatePlatformServices() {
  SetPlatformServices(new WinPlatformServices);
  SetFileTypeDescriptionService(new GWinFileTypeDescriptionService);
  SetMemoryInfoService(new GWinMemoryInfoService);
  SetClipboardService(new GWinClipboardService);
  SetSystemInfoService(new GWinSystemInfoService);
}

int32_t GetFoundationUseCount() { return gFoundationCount; }
int32_t GetPlatformUseCount() { return gPlatformCount; }

GMemoryInfoService::~GMemoryInfoService() = default;

void GWinMemoryInfoService::GetHostExecutable(GFile& out) {
  GFile file;
  // Windows 9x implements few of the wide calls, so the path is fetched in the system code page
  // there.
  if (IsOSVersion9x(GetOSVersionCode())) {
    char name[2600];
    const DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
    // A path that does not fit answers the buffer size, so n = 2600 ends the text at index 2599; a
    // failure answers 0 and gives an empty name.
    name[n < sizeof name ? n : sizeof name - 1] = 0;
    file.SetNativePath(GText(name, GetSystemEncoding()));
  } else {
    WCHAR name[2600];
    const DWORD n = GetModuleFileNameW(nullptr, name, 2600);
    name[n < 2600 ? n : 2599] = 0;
    file.SetNativePath(GText(name));
  }
  out = file;
}

uint64_t GWinMemoryInfoService::GetTotalPhysicalMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwTotalPhys;
}

uint64_t GWinMemoryInfoService::GetAvailablePhysicalMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys;
}

void SetMemoryInfoService(GMemoryInfoService* service) { Replace(gMemoryInfo, service); }
GMemoryInfoService* GetMemoryInfoService() { return gMemoryInfo; }
void SetClipboardService(GClipboardService* service) { Replace(gClipboard, service); }
GClipboardService* GetClipboardService() { return gClipboard; }
void SetSystemInfoService(GSystemInfoService* service) { Replace(gSystemInfo, service); }
GSystemInfoService* GetSystemInfoService() { return gSystemInfo; }

GPoolTrimListener::GPoolTrimListener() { Subscribe(kIdleChannel); }

// The listener subscribes to the idle channel alone, so it need not look at the id.
void GPoolTrimListener::OnEvent(int32_t, const void*) { GetBlockPool()->TrimCache(); }

GPoolTrimListener* GetPoolTrimListener() { return gPoolTrim; }

void GetLineEndText(GText& out) {
  // Both platform predicates hold on this system: line ends carry a carriage
  // return and a line feed.
  constexpr bool kLineEndCR = true;
  constexpr bool kLineEndLF = true;
  // Two line-end bytes and the terminator fill the array exactly; n ends at 2, so the terminator
  // is not part of the text.
  char bytes[3];
  int n = 0;
  if (kLineEndCR) bytes[n++] = 13;
  if (kLineEndLF) bytes[n++] = 10;
  bytes[n] = 0;
  out.AssignRange(bytes, n, ASCIIEncoding::Instance());
}
