/*
 * Answers the system, temporary, shell and working folder calls from a directory tree under one
 * root. StandInFolderPath turns a folder's number into UTF-8 text; AnswerFolder and FolderPath
 * then check or create it on disk, and the A and W entry points convert the result and copy it to
 * the caller's buffer. The state kept between calls is a mutex-guarded set of shell folders made
 * to fail, a counter for temporary names, and the process number that names the input folder.
 * StandInStartInput clears that input folder at the start of a run and StandInEndInput removes it
 * at the end.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace {
// An unset variable and an empty one both come back as empty text, so callers need a single test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

std::string UserDataHome() {
  // A relative value is no folder at all by the base directory rules: it
  // would name another folder from each working folder.
  std::string data = Env("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data;
  std::string home = Env("HOME");
  // Without a home folder the data goes under /tmp. HOME=/home/u gives /home/u/.local/share.
  return (home.empty() ? std::string("/tmp") : home) + "/.local/share";
}

// Reads the environment on each call, so a changed DV_WIN_ROOT moves the folders from the next
// call on. Trailing slashes go because callers append "/Windows" and the like: "/data/w//" becomes
// "/data/w".
std::string Root() {
  std::string root = Env("DV_WIN_ROOT");
  if (root.empty()) root = UserDataHome() + "/dorvane-win";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::mutex gMissingMutex;
// Holds low-byte identifiers only. Insert, erase and lookup must mask with 0xFF alike, or a folder
// asked for with CSIDL_FLAG_CREATE would miss its entry.
std::set<int> gMissingShellFolders;

// Creates the folder before naming it, so that a caller can use the path at once. Zero is kept for
// failure; a buffer that is too small gets the needed size instead.
template <typename Char>
UINT AnswerFolder(const std::string& path, Char* buffer, UINT size, bool slash) {
  if (!MakeFolders(path)) {
    SetLastErrorFromErrno();
    return 0;
  }
  std::string text = path + (slash ? "/" : "");
  DWORD needed = 0;
  DWORD n;
  // Decided at compile time, because a char buffer and UTF-16 text could not be compiled into one
  // CopyOut call.
  if constexpr (sizeof(Char) == 1) {
    n = CopyOut(Utf8ToAnsi(text), buffer, size, &needed);
  } else {
    n = CopyOut(Utf8ToUtf16(text), buffer, size, &needed);
  }
  return n ? n : needed;
}

// Answers false and leaves the path alone for an identifier it does not know; FolderPath turns
// that into E_INVALIDARG.
bool ShellFolder(int csidl, std::string* path) {
  switch (csidl) {
    case CSIDL_PERSONAL: *path = StandInFolderPath(StandInFolder::kDocuments); return true;
    case CSIDL_DESKTOPDIRECTORY: *path = StandInFolderPath(StandInFolder::kDesktop); return true;
    case CSIDL_FONTS: *path = StandInFolderPath(StandInFolder::kFonts); return true;
    case CSIDL_APPDATA: *path = StandInFolderPath(StandInFolder::kAppData); return true;
    case CSIDL_LOCAL_APPDATA: *path = StandInFolderPath(StandInFolder::kRoot) + "/User/AppData/Local"; return true;
    case CSIDL_COMMON_APPDATA: *path = StandInFolderPath(StandInFolder::kCommonAppData); return true;
    case CSIDL_WINDOWS: *path = StandInFolderPath(StandInFolder::kWindows); return true;
    case CSIDL_SYSTEM: *path = StandInFolderPath(StandInFolder::kSystem); return true;
    case CSIDL_PROGRAM_FILES: *path = StandInFolderPath(StandInFolder::kProgramFiles); return true;
    default: return false;
  }
}

// The missing set is asked first, so a folder marked missing fails even when the caller wants it
// created. The result is written only on success.
HRESULT FolderPath(int folder, std::string* out) {
  // The flags sit above the low byte: 0x801A is CSIDL_FLAG_CREATE with 0x1A, CSIDL_APPDATA.
  const int csidl = folder & 0xFF;
  std::string path;
  {
    // The lock covers the lookup alone and is released before the disk is touched.
    std::lock_guard<std::mutex> lock(gMissingMutex);
    if (gMissingShellFolders.count(csidl)) return E_FAIL;
  }
  if (!ShellFolder(csidl, &path)) return E_INVALIDARG;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // Whatever makes stat fail counts as missing here, not only an absent entry.
    if (!(folder & CSIDL_FLAG_CREATE)) return static_cast<HRESULT>(0x80070002);  // file not found
    if (!MakeFolders(path)) return E_FAIL;
  } else if (!S_ISDIR(st.st_mode)) {
    return E_FAIL;
  }
  *out = path;
  return S_OK;
}

// Gives successive calls in one process different starting numbers, so they seldom have to step
// over each other's files.
std::atomic<unsigned> gTempCounter{0};

// With a number given, the name is only put together and the disk is not looked at. With 0, a free
// name is searched for and its file created.
UINT TempFileName(const std::string& folder, const std::string& prefix, UINT unique,
                  std::string* name) {
  const std::string base =
      folder.empty() ? std::string("./") : folder.back() == '/' ? folder : folder + "/";
  // The first three characters of the prefix, as Windows takes them.
  std::string pre;
  size_t count = 0;
  for (size_t i = 0; i < prefix.size() && count < 3; ++i) {
    pre += prefix[i];
    if ((static_cast<unsigned char>(prefix[i]) & 0xC0) != 0x80 &&
        (i + 1 >= prefix.size() || (static_cast<unsigned char>(prefix[i + 1]) & 0xC0) != 0x80))
      ++count;
  }
  char hex[16];
  if (unique != 0) {
    // The name takes the low 16 bits while the answer stays the caller's number: 0x12345 makes
    // "2345" and returns 0x12345.
    std::snprintf(hex, sizeof hex, "%X", unique & 0xFFFF);
    *name = base + pre + hex + ".tmp";
    return unique;
  }
  struct stat st {};
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // The process number spreads the starting points of processes running side by side. The
  // arithmetic is unsigned, so overflow simply wraps.
  const unsigned seed = static_cast<unsigned>(getpid()) * 7919u + gTempCounter.fetch_add(1);
  for (unsigned i = 0; i < 0xFFFF; ++i) {
    // Keeps the number within 1 to 0xFFFF, since 0 would read as failure: 65534 gives 0xFFFF and
    // 65535 gives 1.
    const unsigned number = ((seed + i) % 0xFFFF) + 1;
    std::snprintf(hex, sizeof hex, "%X", number);
    const std::string candidate = base + pre + hex + ".tmp";
    // O_EXCL makes the test and the creation one step, so two processes trying the same number
    // cannot both get the file.
    const int fd = open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      *name = candidate;
      return number;
    }
    // Only a name already taken is worth another number; an error such as a folder without write
    // permission would come back for the next one too.
    if (errno != EEXIST) {
      SetLastErrorFromErrno();
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
}  // namespace

// Builds text only and creates nothing; callers that need the folder on disk make it themselves.
std::string StandInFolderPath(StandInFolder folder) {
  const std::string root = Root();
  switch (folder) {
    case StandInFolder::kRoot: return root;
    case StandInFolder::kWindows: return root + "/Windows";
    case StandInFolder::kSystem: return root + "/Windows/System32";
    case StandInFolder::kFonts: return root + "/Windows/Fonts";
    case StandInFolder::kColor: return root + "/Windows/System32/spool/drivers/color";
    case StandInFolder::kTemp: return root + "/Temp";
    case StandInFolder::kCommonAppData: return root + "/ProgramData";
    case StandInFolder::kProgramFiles: return root + "/Program Files";
    case StandInFolder::kAppData: return root + "/User/AppData/Roaming";
    case StandInFolder::kDesktop: return root + "/User/Desktop";
    case StandInFolder::kDocuments: return root + "/User/Documents";
    case StandInFolder::kRegistry: return root + "/Registry";
    case StandInFolder::kClipboard: return root + "/Clipboard";
    // Each run scripts and records what it shows in a folder of its own:
    // two runs side by side in one root never take each other's answers.
    // The plug-ins, loaded into the process, share it, and so does a child
    // the process forks (its number is the one it had at the first use).
    case StandInFolder::kInput: {
      static const pid_t run = getpid();
      return root + "/Input/" + std::to_string(run);
    }
    case StandInFolder::kTrash:
      // Without a root of its own the trash is the one in the user's data folder; with DV_WIN_ROOT
      // set, deleted files stay inside that root.
      return Env("DV_WIN_ROOT").empty() ? UserDataHome() + "/Trash" : root + "/Trash";
  }
  // Reached only by a value that has no case above.
  return root;
}

// Empties this process's input folder, then removes those whose process has ended. Errors are
// ignored, so a folder that cannot be removed does not stop the start.
void StandInStartInput() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string own = StandInFolderPath(StandInFolder::kInput);
  fs::remove_all(own, ec);
  // A process killed before it could remove its folder leaves it; a later
  // process of the same number finds it emptied above.
  for (fs::directory_iterator it(fs::path(own).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only names that can be process numbers are considered; nine digits at most keep the value
    // within a 32-bit pid_t.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) continue;
    // Signal 0 delivers nothing and only tests that the process exists. ESRCH alone means it is
    // gone: EPERM belongs to a live process of another user. The error is cleared so that a failed
    // removal does not end the loop.
    if (::kill(static_cast<pid_t>(std::stol(name)), 0) != 0 && errno == ESRCH) fs::remove_all(it->path(), ec), ec.clear();
  }
}

// A forked child can share the folder, so this belongs after the whole run has finished with it.
void StandInEndInput() {
  std::error_code ec;
  std::filesystem::remove_all(StandInFolderPath(StandInFolder::kInput), ec);
}

// Affects only the SHGetFolderPath calls; the disk and the other folder calls are untouched.
void StandInSetShellFolderMissing(int csidl, bool missing) {
  std::lock_guard<std::mutex> lock(gMissingMutex);
  if (missing)
    gMissingShellFolders.insert(csidl & 0xFF);
  else
    gMissingShellFolders.erase(csidl & 0xFF);
}

// With the root "/w" the text is "/w/Windows", 10 characters: a buffer of 11 takes it, and one of
// 10 gets the answer 11.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kWindows), buffer, size, false);
}
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kWindows), buffer, size, false);
}
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kSystem), buffer, size, false);
}
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kSystem), buffer, size, false);
}
DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kTemp), buffer, size, true);
}
DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  return AnswerFolder(StandInFolderPath(StandInFolder::kTemp), buffer, size, true);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  // With a null buffer the C library allocates one of the right size, which has to be freed here.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return SetLastErrorFromErrno(), 0;
  const std::string path = cwd;
  std::free(cwd);
  DWORD needed = 0;
  const DWORD n = CopyOut(Utf8ToAnsi(path), buffer, size, &needed);
  return n ? n : needed;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return SetLastErrorFromErrno(), 0;
  const std::string path = cwd;
  std::free(cwd);
  DWORD needed = 0;
  const DWORD n = CopyOut(Utf8ToUtf16(path), buffer, size, &needed);
  return n ? n : needed;
}

// The working folder belongs to the whole process, so this changes what relative paths mean in its
// other threads as well.
BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path || chdir(AnsiToUtf8(path).c_str()) != 0) return SetLastErrorFromErrno(), FALSE;
  return TRUE;
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  if (!path || chdir(Utf16ToUtf8(path).c_str()) != 0) return SetLastErrorFromErrno(), FALSE;
  return TRUE;
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
  if (!path || !buffer) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  std::string name;
  const UINT n = TempFileName(AnsiToUtf8(path), prefix ? AnsiToUtf8(prefix) : "", unique, &name);
  if (!n) return 0;
  if (!CopyOut(Utf8ToAnsi(name), buffer, MAX_PATH)) {
    // Only a call with unique 0 has created a file; it goes again, as the caller never learns its
    // name. With a given number, a file of that name would be somebody else's.
    if (unique == 0) unlink(name.c_str());
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  return n;
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer) {
  if (!path || !buffer) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  std::string name;
  const UINT n = TempFileName(Utf16ToUtf8(path), prefix ? Utf16ToUtf8(prefix) : "", unique, &name);
  if (!n) return 0;
  if (!CopyOut(Utf8ToUtf16(name), buffer, MAX_PATH)) {
    // As in the ANSI form, only a file created by this call is removed.
    if (unique == 0) unlink(name.c_str());
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  return n;
}

// The window, the token and the flags are ignored, so the current and the default path are the
// same. The buffer is emptied first, so that a failed lookup leaves an empty text.
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = '\0';
  std::string out;
  const HRESULT hr = FolderPath(folder, &out);
  if (FAILED(hr)) return hr;
  return CopyOut(Utf8ToAnsi(out), path, MAX_PATH) ? S_OK : E_FAIL;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = u'\0';
  std::string out;
  const HRESULT hr = FolderPath(folder, &out);
  if (FAILED(hr)) return hr;
  // A path that does not fit MAX_PATH with its zero is a failure; no needed size is reported here.
  return CopyOut(Utf8ToUtf16(out), path, MAX_PATH) ? S_OK : E_FAIL;
}
