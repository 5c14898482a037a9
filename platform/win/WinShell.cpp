/*
 * Keeps shell calls inside the process: a request to open something is checked and stored in a
 * list, while deletion and information calls work on real files. ShellExecute and SHGetFileInfo
 * come in A and W forms that turn their text into UTF-8 and share one helper each. The request
 * list is the state shared between calls, and gMutex guards recording, reading and clearing it.
 * Deletion goes path by path, either straight off the disk or through the trash, where the record
 * is written before the file moves.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/win/WinHandles.h"
#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace {

std::mutex gMutex;
std::vector<StandInShellRequest> gRequests;

// A scheme needs at least two characters before the colon, the first a letter. So a drive path
// such as "C:\a" (i = 1) counts as a file, while "mailto:ann" (i = 6) counts as an address.
bool IsAddress(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.'))
    ++i;
  return i >= 2 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

// Values of query parameters whose name holds "pass" are masked, so a
// password in an address never reaches the log.
std::string Masked(const std::string& text) {
  // "?user=ann&Password=x1" comes out as "?user=ann&Password=***". Each round copies up to and
  // including "=", then the value or the mask; i then stands on the separator that ended the
  // value, or at the end.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    size_t nameStart = text.find_last_of("?&;", eq);
    nameStart = nameStart == std::string::npos || nameStart < i ? i : nameStart + 1;
    const std::string name = ToLowerAscii(text.substr(nameStart, eq - nameStart));
    size_t end = text.find_first_of("&;# \t", eq + 1);
    if (end == std::string::npos) end = text.size();
    out += text.substr(i, eq + 1 - i);
    out += name.find("pass") != std::string::npos || name.find("pwd") != std::string::npos
               ? "***"
               : text.substr(eq + 1, end - eq - 1);
    i = end;
  }
  return out + text.substr(i);
}

// The checks run before anything is recorded, so a refused request leaves no trace in the list or
// the log. An empty verb is stored as "open".
HINSTANCE Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                  const std::string& directory) {
  auto answer = [](intptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
  if (!verb.empty() && !EqualsIgnoreCase(verb, "open")) return answer(31);  // SE_ERR_NOASSOC
  if (file.empty()) return answer(ERROR_FILE_NOT_FOUND);
  struct stat st {};
  if (!IsAddress(file) && stat(file.c_str(), &st) != 0) return answer(ERROR_FILE_NOT_FOUND);
  // Held through the log write, so that gRequests.back() is still this request and lines from two
  // threads do not mix.
  std::lock_guard<std::mutex> lock(gMutex);
  gRequests.push_back({verb.empty() ? "open" : verb, file, parameters, directory});
  if (const char* log = std::getenv("DV_WIN_SHELL_LOG"); log && *log) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s\t%s\t%s\n", gRequests.back().verb.c_str(), Masked(file).c_str(), Masked(parameters).c_str());
      std::fclose(f);
    }
  }
  return answer(42);
}

std::string UriEscape(const std::string& path) {
  std::string out;
  char buf[4];
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// Moves a file or folder into the trash: "files/<name>" and its record
// "info/<name>.trashinfo", the name made unique with ".2", ".3"...
int MoveToTrash(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string trash = StandInFolderPath(StandInFolder::kTrash);
  if (!MakeFolders(trash + "/files") || !MakeFolders(trash + "/info")) return ERROR_ACCESS_DENIED;
  // absolute() does not resolve symbolic links, so a link is moved itself, not what it points to.
  const fs::path absolute = fs::absolute(path, ec);
  std::string leaf = absolute.filename().string();
  if (leaf.empty()) return ERROR_INVALID_PARAMETER;
  std::string name = leaf;
  std::string info;
  for (int n = 2;; ++n) {
    info = trash + "/info/" + name + ".trashinfo";
    // "x" makes the creation fail when the record exists, which settles the name even between
    // processes. With "a.txt" taken, the next rounds try "a.txt.2" and "a.txt.3".
    FILE* f = std::fopen(info.c_str(), "wx");  // claims the name
    if (f) {
      char date[32];
      const time_t now = std::time(nullptr);
      tm local{};
      localtime_r(&now, &local);
      std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
      std::fprintf(f, "[Trash Info]\nPath=%s\nDeletionDate=%s\n", UriEscape(absolute.string()).c_str(), date);
      if (std::fclose(f) != 0) {
        std::remove(info.c_str());
        return ERROR_WRITE_FAULT;
      }
      break;
    }
    if (errno != EEXIST || n > 100000) return ERROR_ACCESS_DENIED;
    name = leaf + "." + std::to_string(n);
  }
  const std::string target = trash + "/files/" + name;
  fs::rename(absolute, target, ec);
  // A rename cannot cross file systems. The tree is then copied, links as links, and the source
  // removed only after a copy without error.
  if (ec && ec.value() == EXDEV) {
    fs::copy(absolute, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) fs::remove_all(absolute, ec);
  }
  if (ec) {
    std::remove(info.c_str());
    return ErrorFromErrno(ec.value());
  }
  return 0;
}

// Serves both structures, since it clears them whole and then sets only dwAttributes, which both
// have. lstat lets a link whose target is gone still count as existing.
template <typename Info>
DWORD_PTR FileInfo(const std::string& path, Info* info, UINT flags) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return 0;
  if (!info) return 1;
  std::memset(info, 0, sizeof *info);
  if (flags & SHGFI_ATTRIBUTES) {
    std::string leaf = path;
    while (leaf.size() > 1 && leaf.back() == '/') leaf.pop_back();
    // "/a/b/" gives "b". Without any "/" the search answers npos, and npos + 1 is 0, so the whole
    // text stays.
    leaf = leaf.substr(leaf.find_last_of('/') + 1);
    DWORD attributes = SFGAO_FILESYSTEM;
    if (S_ISLNK(st.st_mode) && IsShortcutName(leaf)) attributes |= SFGAO_LINK;
    struct stat target {};
    // A link to a folder counts as a folder too, unless it is a shortcut.
    if (S_ISDIR(st.st_mode) || (!(attributes & SFGAO_LINK) && stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
      attributes |= SFGAO_FOLDER;
    info->dwAttributes = attributes;
  }
  return 1;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
  return Execute(verb ? AnsiToUtf8(verb) : "", file ? AnsiToUtf8(file) : "", parameters ? AnsiToUtf8(parameters) : "",
                 directory ? AnsiToUtf8(directory) : "");
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int) {
  return Execute(Utf16ToUtf8(verb), Utf16ToUtf8(file), Utf16ToUtf8(parameters), Utf16ToUtf8(directory));
}

std::vector<StandInShellRequest> StandInShellRequests() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRequests;
}

void StandInClearShellRequests() {
  std::lock_guard<std::mutex> lock(gMutex);
  gRequests.clear();
}

int SHFileOperationA(SHFILEOPSTRUCTA* operation) {
  if (!operation || !operation->pFrom) return ERROR_INVALID_PARAMETER;
  if (operation->wFunc != FO_DELETE) return ERROR_CALL_NOT_IMPLEMENTED;
  operation->fAnyOperationsAborted = FALSE;
  // For "a\0b\0\0" p visits "a" and "b" and stops at the empty text. A failing path ends the loop,
  // and those before it stay deleted.
  for (const char* p = operation->pFrom; *p; p += std::strlen(p) + 1) {
    const std::string path = AnsiToUtf8(p);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && HeldByOther(path)) return ERROR_SHARING_VIOLATION;
    int result = 0;
    if (operation->fFlags & FOF_ALLOWUNDO) {
      result = MoveToTrash(path);
    } else {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
      if (ec) result = static_cast<int>(ErrorFromErrno(ec.value()));
    }
    if (result) return result;
  }
  return 0;
}

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD, SHFILEINFOA* info, UINT, UINT flags) {
  return FileInfo(path ? AnsiToUtf8(path) : "", info, flags);
}

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT, UINT flags) {
  return FileInfo(Utf16ToUtf8(path), info, flags);
}
