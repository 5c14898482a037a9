/*
 * Finds three version numbers for a module, first by asking a loaded copy, then by reading version
 * resources from up to four places. GetModuleVersion tries the variants of GetVersionFromResource
 * in order and stops at the first that succeeds. That function builds a path, gets the version
 * text through GetFileVersionString and splits it into numbers. The text passes through one static
 * buffer, so callers on several threads need their own locking.
 */
#include "foundation/system/GModuleVersion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {

char gVersionText[256];

// The version resource of a file; empty when it has none.
std::vector<uint8_t> ReadVersionBlock(const char* path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return {};
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return {};
  return block;
}

// Splits at the separator; three or more tokens give the first three
// numbers (read as the C runtime reads integers).
bool ThreeNumbers(const char* text, char separator, int32_t numbers[3]) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char* p = text; *p; ++p) {
    if (*p == separator) {
      // Empty pieces are dropped, so "6..1.2" gives 6, 1 and 2. "6.0" has only two pieces and
      // fails without writing to the numbers.
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) tokens.push_back(current);
  if (tokens.size() < 3) return false;
  for (int i = 0; i < 3; ++i) numbers[i] = static_cast<int32_t>(std::atoi(tokens[i].c_str()));
  return true;
}

}  // namespace

const char* GetFileVersionString(const char* path) {
  if (!path) return nullptr;
  const std::vector<uint8_t> block = ReadVersionBlock(path);
  if (block.empty()) return nullptr;
  char key[64];
  void* value = nullptr;
  UINT length = 0;
  // A length of 4 means exactly one language and code page pair; with none or several, the user's
  // default language is used below.
  if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length == 4) {
    const auto* pair = static_cast<const uint8_t*>(value);
    const unsigned language = pair[0] | (pair[1] << 8);
    const unsigned codePage = pair[2] | (pair[3] << 8);
    // The bytes 09 04 B0 04 give language 0x0409 and code page 0x04B0, and so the key part
    // "040904B0".
    std::snprintf(key, sizeof(key), "\\StringFileInfo\\%02X%02X%02X%02X\\FileVersion",
                  (language >> 8) & 0xFF, language & 0xFF, (codePage >> 8) & 0xFF, codePage & 0xFF);
  } else {
    // 04B0 is 1200 in hexadecimal, the code page number of UTF-16.
    std::snprintf(key, sizeof(key), "\\StringFileInfo\\%04X04B0\\FileVersion",
                  static_cast<unsigned>(GetUserDefaultLangID()));
  }
  value = nullptr;
  length = 0;
  if (!VerQueryValueA(block.data(), key, &value, &length) || !value) return nullptr;
  const char* text = static_cast<const char*>(value);
  const size_t n = strnlen(text, length ? length : sizeof(gVersionText));
  // A text of 256 or more characters is cut to 250; a shorter one is at most 255 long, so the
  // terminating zero fits the buffer. The copy is needed because the value points into the block,
  // which is freed on return.
  const size_t copy = n >= 256 ? 250 : n;
  std::memcpy(gVersionText, text, copy);
  gVersionText[copy] = 0;
  return gVersionText;
}

bool GetVersionFromResource(const char* name, int32_t variant, int32_t& major, int32_t& minor,
                            int32_t& build) {
  if (!name) return false;
  std::string path = name;
  char folder[MAX_PATH + 1] = {};
  UINT n = 0;
  // The calls return 0 on failure and the needed size when the buffer is too small. In both cases
  // the path stays the bare name, as for variant 3.
  switch (variant) {
    case 0: n = GetWindowsDirectoryA(folder, MAX_PATH); break;
    case 1: n = GetSystemDirectoryA(folder, MAX_PATH); break;
    case 2: n = GetCurrentDirectoryA(MAX_PATH, folder); break;
    default: break;
  }
  // Separator of this platform's native paths.
  if (n > 0 && n <= MAX_PATH) path = std::string(folder) + "/" + name;
  // Paths that do not fit the Windows buffers are refused, not cut.
  if (path.size() >= MAX_PATH) return false;
  if (ReadVersionBlock(path.c_str()).empty()) return false;
  const char* text = GetFileVersionString(path.c_str());
  if (!text) return false;
  int32_t numbers[3];
  // "10.0.19041.1" splits at the points into 10, 0 and 19041. "5, 1, 2600, 0" has no points, so
  // the commas are tried; atoi skips the blanks.
  if (!ThreeNumbers(text, '.', numbers) && !ThreeNumbers(text, ',', numbers)) return false;
  major = numbers[0];
  minor = numbers[1];
  build = numbers[2];
  return true;
}

bool GetModuleVersion(const char* name, int32_t& major, int32_t& minor, int32_t& build) {
  if (!name) return false;
  // Only a module that already runs in this process is asked through its
  // entry; loading a file to ask it would run the file's code.
  if (HMODULE module = GetModuleHandleA(name)) {
    auto proc = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
    if (proc) {
      DLLVERSIONINFO info{};
      // The entry expects the structure's size to be filled in before the call, as it tells which
      // form of the structure is passed.
      info.cbSize = sizeof(info);
      // A negative result is a failure; the search then goes on with the version resources.
      if (proc(&info) >= 0) {
        major = static_cast<int32_t>(info.dwMajorVersion);
        minor = static_cast<int32_t>(info.dwMinorVersion);
        build = static_cast<int32_t>(info.dwBuildNumber);
        return true;
      }
    }
  }
  bool found = false;
  for (int32_t variant = 0; variant < 4 && !found; ++variant) {
    found = GetVersionFromResource(name, variant, major, minor, build);
  }
  return found;
}
