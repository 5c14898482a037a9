/*
 * Collects facts about the machine and its libraries as text. The report methods query Windows and
 * append tab-separated label and value lines to the caller's text, each closing its section with
 * an empty pair, so several reports can follow one another in one text. FindLibrary and
 * GetFileVersionText instead replace their output: one locates a DLL, the other reads the version
 * of a given file. Paths go through the system encoding because the ANSI Windows functions are
 * called.
 */
#include "foundation/system/GSystemInfoService.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GOSVersion.h"
#include "platform/win/Windows.h"

namespace {

void AppendAscii(GText& out, const char* s) { out.Append(GText(s, ASCIIEncoding::Instance())); }

// A line with a signed decimal value. The figures are 64-bit, so memory
// counts above 2 GB stay positive.
void AppendLine(GText& out, const char* label, int64_t value) {
  // snprintf cuts a longer line to 127 characters, which would also lose the line break, so labels
  // must stay short.
  char line[128];
  std::snprintf(line, sizeof line, "%s\t%" PRId64 "\n", label, value);
  AppendAscii(out, line);
}

void AppendEnd(GText& out) { AppendAscii(out, "\t\n"); }

// Exists and is a file, not a folder.
bool IsExistingFile(const GFile& file) {
  if (!file.IsFilePath()) return false;
  GText native;
  file.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  const DWORD attributes = GetFileAttributesA(path.CStr());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Leaves out untouched unless the file exists, so FindLibrary can try one folder after another
// with the same object.
bool TryLibraryIn(const GFile& folder, const GText& name, GFile& out) {
  if (folder.IsEmpty()) return false;
  GFile candidate(folder);
  candidate.SetName(name);
  candidate.SetExtension(GText("dll", ASCIIEncoding::Instance()));
  if (!IsExistingFile(candidate)) return false;
  out = candidate;
  return true;
}

void AppendVersion(char* buf, size_t size, DWORD ms, DWORD ls) {
  std::snprintf(buf, size, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
}

}  // namespace

GSystemInfoService::~GSystemInfoService() = default;

void GWinSystemInfoService::ReportProcessor(GText& out) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  AppendLine(out, "Num Processors:", info.dwNumberOfProcessors);
  AppendLine(out, "Processor Level:", info.wProcessorLevel);
  AppendLine(out, "Processor Revision:", info.wProcessorRevision);
  AppendEnd(out);
}

void GWinSystemInfoService::ReportOperatingSystem(GText& out) {
  OSVERSIONINFOA info{};
  // Windows checks this size to recognise the structure, so it must be set before the call.
  info.dwOSVersionInfoSize = sizeof info;
  if (GetVersionExA(&info)) {
    AppendLine(out, "Windows Major Version:", info.dwMajorVersion);
    AppendLine(out, "Windows Minor Version:", info.dwMinorVersion);
    AppendLine(out, "Build number:", info.dwBuildNumber);
    AppendLine(out, "Platform ID:", info.dwPlatformId);
    AppendAscii(out, "OS Description:\t");
    info.szCSDVersion[sizeof info.szCSDVersion - 1] = 0;
    // This text comes from Windows in the system encoding, so it is not passed through
    // AppendAscii.
    out.Append(GText(info.szCSDVersion, GetSystemEncoding()));
    AppendAscii(out, "\n");
  }
  // Outside the condition, so the section is closed even when the query fails.
  AppendEnd(out);
}

void GWinSystemInfoService::ReportMemory(GText& out) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  // The call reports no failure, so there is no result to test. The figures are byte counts,
  // written unscaled.
  GlobalMemoryStatus(&status);
  AppendLine(out, "Memory Total physical:", static_cast<int64_t>(status.dwTotalPhys));
  AppendLine(out, "Memory Available physical:", static_cast<int64_t>(status.dwAvailPhys));
  AppendLine(out, "Memory Total pagefile:", static_cast<int64_t>(status.dwTotalPageFile));
  AppendLine(out, "Memory Available pagefile:", static_cast<int64_t>(status.dwAvailPageFile));
  AppendLine(out, "Memory Total virtual:", static_cast<int64_t>(status.dwTotalVirtual));
  AppendLine(out, "Memory Available virtual:", static_cast<int64_t>(status.dwAvailVirtual));
  AppendEnd(out);
}

// The first hit wins, in the order given folder, system folder, Windows folder; an empty given
// folder is passed over.
void GWinSystemInfoService::FindLibrary(GFile& out, const GFile& folder, const GText& name) {
  if (TryLibraryIn(folder, name, out)) return;
  char system[MAX_PATH + 2];
  const UINT n = GetSystemDirectoryA(system, sizeof system);
  // 0 means failure, and a too small buffer makes the call answer the size it needs, so a larger n
  // must not be used as a length.
  if (n > 0 && n <= MAX_PATH) {
    std::string path(system, n);
    if (path.back() != GetPathSeparator()) path += GetPathSeparator();
    GFile systemFolder;
    systemFolder.SetNativePath(GText(path.c_str(), GetSystemEncoding()));
    if (TryLibraryIn(systemFolder, name, out)) return;
  }
  GFile windows;
  if (GetWindowsFolder(windows) && TryLibraryIn(windows, name, out)) return;
  // Clears whatever the caller passed in, so an empty file means not found.
  out = GFile();
}

void GWinSystemInfoService::GetFileVersionText(GText& out, const GFile& file) {
  // Cleared first, so that each early return leaves an empty text for a file without readable
  // version data.
  out.Clear();
  GText native;
  file.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.CStr(), &handle);
  if (size == 0) return;
  std::vector<uint8_t> data(size);
  if (!GetFileVersionInfoA(path.CStr(), handle, size, data.data())) return;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.data(), "\\", &value, &length) || value == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  VS_FIXEDFILEINFO info;
  // The value points into data, so it is copied while that buffer lives; memcpy also makes no
  // demand on its alignment.
  std::memcpy(&info, value, sizeof info);
  char text[96];
  AppendVersion(text, sizeof text, info.dwProductVersionMS, info.dwProductVersionLS);
  if (info.dwFileVersionMS != info.dwProductVersionMS ||
      info.dwFileVersionLS != info.dwProductVersionLS) {
    char file_version[48];
    AppendVersion(file_version, sizeof file_version, info.dwFileVersionMS, info.dwFileVersionLS);
    // strncat's limit leaves out the terminator it adds, hence the extra 1 subtracted.
    std::strncat(text, " / ", sizeof text - std::strlen(text) - 1);
    std::strncat(text, file_version, sizeof text - std::strlen(text) - 1);
  }
  out.Assign(text, ASCIIEncoding::Instance());
}
