/*
 * Answers registry calls from four in-memory hives, each backed by a text file. A call that looks
 * at a hive takes gMutex, turns its handle into a hive index and a path, and lets Refresh reload
 * the hive if the file's size or time has changed. Calls that change something also take the
 * folder lock before that reload and hold it until Save has replaced the file, so they build on
 * the latest contents. Texts are held as UTF-16LE and turned into ANSI only when answered.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

// An opened key, made by the open and create calls and freed by RegCloseKey. It holds a hive index
// and a path rather than a pointer to a Key, because Refresh may rebuild the map while the handle
// is open.
struct WinRegistryKey {
  static constexpr uint32_t kMagic = 0x5245474B;
  uint32_t magic = kMagic;
  int hive = 0;
  std::string path;  // without the root key's name
  REGSAM access = 0;
};

namespace {

// The order must match the root handles: 0x80000002 less 0x80000000 is index 2,
// HKEY_LOCAL_MACHINE. The names also form the file names and the headings inside the files.
const char* const kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS"};
constexpr int kHives = 4;

// An empty name is the key's default value, written as @ in the file.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;  // texts in UTF-16LE with their terminating zero
};

struct Key {
  // Keeps the letter case for writing; the map holding the key is indexed by the lower-case form.
  std::string path;
  std::vector<Value> values;
};

// One root key's contents, with the size and time of the file they were last read from or written
// to.
struct Hive {
  std::map<std::string, Key> keys;  // by lower-case path
  bool loaded = false;
  struct timespec mtime {};
  // -1 records that there was no file at the last look, which differs from an empty file of size
  // 0.
  off_t size = -1;
  // Set when a line could not be read; it makes the next Save keep a backup first.
  bool damaged = false;
};

// Guards gHives. It is taken before the FolderLock in every call that needs both, and that order
// must stay the same to avoid a deadlock.
std::mutex gMutex;
Hive gHives[kHives];

std::string HiveFile(int hive) {
  return StandInFolderPath(StandInFolder::kRegistry) + "/" + kHiveNames[hive] + ".reg";
}

// The root key's index, or -1; an opened key gives its hive.
int HiveOf(HKEY root, std::string* base) {
  const auto value = reinterpret_cast<uintptr_t>(root);
  // Root handles are plain numbers, not pointers, so they must be sorted out before the magic is
  // read through the handle.
  if (value >= 0x80000000 && value <= 0x80000003) {
    base->clear();
    return static_cast<int>(value - 0x80000000);
  }
  if (!root || root->magic != WinRegistryKey::kMagic) return -1;
  *base = root->path;
  return root->hive;
}

// Backslashes around the sub path are dropped: "SOFTWARE" and "\App\" give "SOFTWARE\App". A null
// or empty sub path names the base key itself.
std::string JoinPath(const std::string& base, const char* sub) {
  std::string path = base;
  std::string tail = sub ? sub : "";
  while (!tail.empty() && tail.front() == '\\') tail.erase(tail.begin());
  while (!tail.empty() && tail.back() == '\\') tail.pop_back();
  if (!tail.empty()) path = path.empty() ? tail : path + "\\" + tail;
  return path;
}

std::vector<BYTE> Utf16Bytes(const std::u16string& text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// Takes the low byte first and ignores an odd last byte.
std::u16string FromUtf16Bytes(const std::vector<BYTE>& data) {
  std::u16string out;
  for (size_t i = 0; i + 1 < data.size(); i += 2)
    out += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  return out;
}

// Refresh calls this before it reads the file, so a line there for the same value replaces this
// one. Since the key lies in the ordinary map, Save writes it out too.
void BuiltIns(Hive& hive, int index) {
  if (index != 2) return;
  Key key{"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", {}};
  key.values.push_back(Value{"ProductType", REG_SZ, Utf16Bytes(std::u16string(u"WinNT") + u'\0')});
  hive.keys[ToLowerAscii(key.path)] = key;
}

// Texts in the file: "..." with \\ and \" escaped.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Starts at an opening quote and on success leaves pos just past the closing one, where ParseValue
// expects the '=' or the end of the line. A backslash makes the next character literal. Without a
// closing quote the result is false and pos is unchanged.
bool Unquote(const std::string& line, size_t* pos, std::string* out) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  out->clear();
  for (size_t i = *pos + 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      *out += line[++i];
    } else if (line[i] == '"') {
      *pos = i + 1;
      return true;
    } else {
      *out += line[i];
    }
  }
  return false;
}

// A REG_SZ is written as a quoted text when it is one plain text with its
// zero; anything else as hex, so every value reads back byte for byte.
bool PlainText(const Value& v, std::string* text) {
  if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2) return false;
  std::u16string wide = FromUtf16Bytes(v.data);
  // Reading a quoted text adds a zero, so data that lacks one must go out as hex or it would come
  // back two bytes longer.
  if (wide.back() != u'\0') return false;
  wide.pop_back();
  // A line break would split the entry, as the file is read line by line. Inner zeros and
  // surrogates also go to the hex form.
  for (char16_t c : wide)
    if (c == 0 || c == u'\n' || c == u'\r' || (c >= 0xD800 && c < 0xE000)) return false;
  *text = Utf16ToUtf8(wide.data(), wide.size());
  return true;
}

std::string FormatValue(const Value& v) {
  std::string out = v.name.empty() ? "@" : Quote(v.name);
  out += '=';
  std::string text;
  if (PlainText(v, &text)) return out + Quote(text);
  // The bytes 0a 00 00 00 become dword:0000000a. A REG_DWORD of another length falls through to
  // hex(4): and keeps its exact bytes.
  if (v.type == REG_DWORD && v.data.size() == 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x",
                  v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<unsigned>(v.data[3]) << 24);
    return out + buf;
  }
  char buf[16];
  if (v.type == REG_BINARY) {
    out += "hex:";
  } else {
    // The type goes into the brackets in hex, so REG_EXPAND_SZ gives hex(2): and a REG_SZ that is
    // not plain text gives hex(1):.
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out += buf;
  }
  for (size_t i = 0; i < v.data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
    out += buf;
  }
  return out;
}

// Reverses FormatValue. On false, v may be partly filled and must not be used.
bool ParseValue(const std::string& line, Value* v) {
  size_t pos = 0;
  if (line[0] == '@') {
    v->name.clear();
    pos = 1;
  } else if (!Unquote(line, &pos, &v->name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  const std::string rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    std::string text;
    // Anything after the closing quote makes the whole line unreadable.
    if (!Unquote(rest, &p, &text) || p != rest.size()) return false;
    v->type = REG_SZ;
    v->data = Utf16Bytes(Utf8ToUtf16(text) + u'\0');
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(rest.c_str() + 6, &end, 16);
    // 14 is the 6 characters of "dword:" plus exactly 8 digits; the check on end refuses
    // characters that are not hex.
    if (rest.size() != 14 || *end) return false;
    v->type = REG_DWORD;
    v->data = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
               static_cast<BYTE>(n >> 24)};
    return true;
  }
  size_t colon;
  if (rest.compare(0, 4, "hex:") == 0) {
    v->type = REG_BINARY;
    // colon is the index of the ':' before the bytes. For "hex:" that is 3; for "hex(2):" the
    // search finds the bracket at 5 and the step below moves on to 6.
    colon = 3;
  } else if (rest.compare(0, 4, "hex(") == 0 && (colon = rest.find("):")) != std::string::npos) {
    char* end = nullptr;
    v->type = static_cast<DWORD>(std::strtoul(rest.c_str() + 4, &end, 16));
    // The type's digits must run right up to the closing bracket.
    if (end != rest.c_str() + colon) return false;
    colon += 1;
  } else {
    return false;
  }
  v->data.clear();
  // Reads two digits and then a comma each round. Nothing after the colon is valid and gives a
  // value with no data.
  for (size_t i = colon + 1; i < rest.size();) {
    if (i + 2 > rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i])) ||
        !std::isxdigit(static_cast<unsigned char>(rest[i + 1])))
      return false;
    v->data.push_back(static_cast<BYTE>(std::stoul(rest.substr(i, 2), nullptr, 16)));
    i += 2;
    if (i < rest.size()) {
      if (rest[i] != ',') return false;
      ++i;
    }
  }
  return true;
}

// Replaces a value in place, so its position for RegEnumValueA stays; the name takes the new
// spelling.
void SetValue(Key& key, const Value& v) {
  for (Value& old : key.values)
    if (EqualsIgnoreCase(old.name, v.name)) {
      old = v;
      return;
    }
  key.values.push_back(v);
}

// Reads the hive's file when it changed since it was last read.
void Refresh(int index) {
  // Call with gMutex held. A reload empties the map, so Key pointers got before this call must not
  // be used after it.
  Hive& hive = gHives[index];
  struct stat st {};
  const std::string file = HiveFile(index);
  const bool exists = stat(file.c_str(), &st) == 0;
  // Nothing is read again while a missing file is still missing, or while size and time match to
  // the nanosecond. Save stores both after its own write, so that write causes no reload.
  if (hive.loaded && ((!exists && hive.size < 0) ||
                      (exists && st.st_size == hive.size && st.st_mtim.tv_sec == hive.mtime.tv_sec &&
                       st.st_mtim.tv_nsec == hive.mtime.tv_nsec)))
    return;
  hive.keys.clear();
  hive.damaged = false;
  BuiltIns(hive, index);
  hive.loaded = true;
  hive.size = exists ? st.st_size : -1;
  hive.mtime = st.st_mtim;
  FILE* f = exists ? std::fopen(file.c_str(), "r") : nullptr;
  if (!f) return;
  std::string line, logical;
  Key* current = nullptr;
  const std::string prefix = std::string(kHiveNames[index]) + "\\";
  char buf[4096];
  bool first = true;
  while (std::fgets(buf, sizeof buf, f)) {
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && line.back() == '\\' && line.find('=') != std::string::npos &&
        line.find("=\"") == std::string::npos) {
      line.pop_back();  // a hex value continued on the next line
      logical += line;
      continue;
    }
    while (!logical.empty() && !line.empty() && line.front() == ' ') line.erase(line.begin());
    line = logical + line;
    logical.clear();
    if (first) {
      // The heading of the format is accepted only as the first line. A first line that is
      // something else is handled like any other.
      first = false;
      if (line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4") continue;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string path = line.substr(1, line.size() - 2);
      // [HKEY_USERS] in that hive's file gives the empty path, the root itself, and
      // [HKEY_USERS\App] gives "App".
      if (EqualsIgnoreCase(path, kHiveNames[index])) {
        path.clear();
      } else if (path.size() > prefix.size() && EqualsIgnoreCase(path.substr(0, prefix.size()), prefix)) {
        path = path.substr(prefix.size());
      } else {
        // The heading belongs to another root or is malformed. With current cleared, the values
        // below it are skipped as well instead of landing in the key before.
        hive.damaged = true;
        current = nullptr;
        continue;
      }
      // A heading that appears twice, or names a built-in key, adds to the same Key. The pointer
      // stays valid while more keys are added, since std::map does not move its elements.
      Key& key = hive.keys[ToLowerAscii(path)];
      key.path = path;
      current = &key;
      continue;
    }
    // A value above the first heading has no key to go to and counts as unreadable.
    Value v;
    if (current && ParseValue(line, &v))
      SetValue(*current, v);
    else
      hive.damaged = true;
  }
  std::fclose(f);
  if (hive.damaged)
    std::fprintf(stderr, "registry: lines of %s could not be read and are skipped\n", file.c_str());
}

// Writes the hive to a new file and moves it over the old one.
LONG Save(int index) {
  // Call with gMutex held and after a Refresh under the FolderLock, because the whole hive is
  // written and replaces whatever the file holds.
  Hive& hive = gHives[index];
  const std::string file = HiveFile(index);
  if (!MakeFolders(StandInFolderPath(StandInFolder::kRegistry))) return ERROR_ACCESS_DENIED;
  if (hive.damaged) {
    const std::string backup = file + ".bak";
    struct stat st {};
    // A hard link is enough: the rename below gives the file's name to new contents, while the old
    // ones live on under the backup name. An existing backup is left alone, so the earliest one is
    // kept.
    if (stat(backup.c_str(), &st) != 0) link(file.c_str(), backup.c_str());  // the old contents stay there
    hive.damaged = false;
  }
  std::string text = "Windows Registry Editor Version 5.00\n";
  // The map's order puts the root first and each parent ahead of its subkeys, as "a" sorts before
  // "a\b".
  for (const auto& [lower, key] : hive.keys) {
    text += "\n[" + std::string(kHiveNames[index]) + (key.path.empty() ? "" : "\\" + key.path) + "]\n";
    for (const Value& v : key.values) text += FormatValue(v) + "\n";
  }
  // The process id keeps two processes from writing the same temporary file. It lies in the same
  // folder, so the rename swaps it in as one step and readers see either the old file or the
  // complete new one.
  const std::string temp = file + ".new" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return ERROR_ACCESS_DENIED;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed on every path, and because buffered data may
  // fail to be written only then. The rename is reached only after a complete write.
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return ERROR_WRITE_FAULT;
  }
  struct stat st {};
  if (stat(file.c_str(), &st) == 0) {
    hive.size = st.st_size;
    hive.mtime = st.st_mtim;
  }
  return ERROR_SUCCESS;
}

// Between processes: changes are made under the lock of the registry folder.
struct FolderLock {
  int fd = -1;
  FolderLock() {
    if (MakeFolders(StandInFolderPath(StandInFolder::kRegistry))) {
      // A separate file carries the lock, since Save replaces the hive files and a lock on one
      // would stay with the old contents. flock waits until another holder lets go.
      fd = open((StandInFolderPath(StandInFolder::kRegistry) + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd >= 0) flock(fd, LOCK_EX);
    }
  }
  ~FolderLock() {
    // Closing the descriptor releases the lock; the .lock file itself stays.
    if (fd >= 0) close(fd);
  }
};

// Gives null for root keys as well as for bad handles, so callers that accept root keys ask HiveOf
// next.
WinRegistryKey* AsKey(HKEY key) {
  return key && reinterpret_cast<uintptr_t>(key) > 0x80000003 && key->magic == WinRegistryKey::kMagic ? key : nullptr;
}

// The key of a handle: an opened key or a root key.
Key* FindKey(HKEY handle, int* hiveOut) {
  std::string base;
  const int hive = HiveOf(handle, &base);
  // hiveOut is left untouched for a bad handle. Callers start it at -1 and can so tell a bad
  // handle from a valid one whose key has no entry. The pointer returned holds until the next
  // reload or removal.
  if (hive < 0) return nullptr;
  Refresh(hive);
  *hiveOut = hive;
  auto it = gHives[hive].keys.find(ToLowerAscii(base));
  if (it == gHives[hive].keys.end() && base.empty()) {
    // A root key exists even when nothing is stored for it, so its entry is made on demand.
    Key& root = gHives[hive].keys[""];
    return &root;
  }
  return it == gHives[hive].keys.end() ? nullptr : &it->second;
}

// A key also exists when only something below it is stored: with "a\b" in the map, "a" exists. The
// added backslash keeps "ab" from counting as a subkey of "a".
bool KeyExists(int hive, const std::string& path) {
  if (path.empty()) return true;
  const std::string lower = ToLowerAscii(path) + "\\";
  for (const auto& [k, key] : gHives[hive].keys)
    if (k == lower.substr(0, lower.size() - 1) || k.compare(0, lower.size(), lower) == 0) return true;
  return false;
}

// A value's bytes as the ANSI calls give them.
std::vector<BYTE> AnsiData(const Value& v) {
  if (v.type != REG_SZ && v.type != REG_EXPAND_SZ && v.type != REG_MULTI_SZ) return v.data;
  const std::u16string wide = FromUtf16Bytes(v.data);
  std::vector<BYTE> out;
  // Converts each piece between zeros on its own and puts the zeros back, so the several texts of
  // a REG_MULTI_SZ survive: A, 0, B, 0, 0 comes out as the same five bytes. The round at
  // wide.size() handles a last piece without a zero.
  size_t start = 0;
  for (size_t i = 0; i <= wide.size(); ++i) {
    if (i == wide.size() || wide[i] == u'\0') {
      const std::string part = Utf8ToAnsi(Utf16ToUtf8(wide.data() + start, i - start));
      out.insert(out.end(), part.begin(), part.end());
      if (i < wide.size()) out.push_back(0);
      start = i + 1;
    }
  }
  return out;
}

LONG Answer(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD size) {
  const DWORD needed = static_cast<DWORD>(bytes.size());
  // With neither buffer nor size the call only tells whether the value exists.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace

// Clears *key early, so a later failure leaves it null. The access is stored in the handle
// unchecked; RegSetValueExA and RegDeleteValueA look at it later.
LONG RegOpenKeyExA(HKEY root, LPCSTR path, DWORD, REGSAM access, PHKEY key) {
  if (!key) return ERROR_INVALID_PARAMETER;
  *key = nullptr;
  std::lock_guard<std::mutex> lock(gMutex);
  std::string base;
  const int hive = HiveOf(root, &base);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  Refresh(hive);
  const std::string full = JoinPath(base, path);
  if (!KeyExists(hive, full)) return ERROR_FILE_NOT_FOUND;
  *key = new WinRegistryKey{WinRegistryKey::kMagic, hive, full, access};
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY root, LPCSTR path, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY key,
                     LPDWORD disposition) {
  if (!key) return ERROR_INVALID_PARAMETER;
  *key = nullptr;
  std::lock_guard<std::mutex> lock(gMutex);
  std::string base;
  const int hive = HiveOf(root, &base);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  // Taken before Refresh so that the test for the key and the write see the same file, with no
  // other lock holder creating it in between.
  FolderLock folderLock;
  Refresh(hive);
  const std::string full = JoinPath(base, path);
  const bool existed = KeyExists(hive, full);
  // A key implied by a stored subkey counts as existing, so no entry is made for it and the file
  // is not written.
  if (!existed) {
    Key& k = gHives[hive].keys[ToLowerAscii(full)];
    k.path = full;
    const LONG saved = Save(hive);
    if (saved != ERROR_SUCCESS) return saved;
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *key = new WinRegistryKey{WinRegistryKey::kMagic, hive, full, access};
  return ERROR_SUCCESS;
}

// Root keys are not allocated and cannot be closed; AsKey gives null for them and the answer is
// ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key) {
  WinRegistryKey* k = AsKey(key);
  if (!k) return ERROR_INVALID_HANDLE;
  k->magic = 0;
  delete k;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  std::lock_guard<std::mutex> lock(gMutex);
  int hive = -1;
  Key* k = FindKey(key, &hive);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  const std::string wanted = name ? AnsiToUtf8(name) : std::string();
  if (k)
    for (const Value& v : k->values)
      if (EqualsIgnoreCase(v.name, wanted)) {
        // Set before the size is judged, so a caller told ERROR_MORE_DATA still learns the type.
        if (type) *type = v.type;
        return Answer(AnsiData(v), data, size);
      }
  // Reached for a valid handle when the value is absent or the key has no entry of its own.
  return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  WinRegistryKey* k = AsKey(key);
  std::string base;
  // Root handles carry no access mask, so the KEY_SET_VALUE test below applies to opened keys
  // only.
  if (!k && HiveOf(key, &base) < 0) return ERROR_INVALID_HANDLE;
  if (k && !(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (size && !data) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = name ? AnsiToUtf8(name) : std::string();
  v.type = type;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // The caller's ANSI text, its zeros kept, stored as UTF-16.
    std::u16string wide;
    size_t start = 0;
    // The extra round at i == size takes the text after the last zero. "ab" with size 2 and "ab"
    // plus its zero with size 3 both end up as the bytes 61 00 62 00 00 00.
    for (size_t i = 0; i <= size; ++i) {
      if (i == size || data[i] == 0) {
        wide += Utf8ToUtf16(AnsiToUtf8(std::string(reinterpret_cast<const char*>(data) + start, i - start).c_str()));
        if (i < size) wide += u'\0';
        start = i + 1;
      }
    }
    // A text sent without its final zero gets one; an empty text becomes a single zero, two bytes.
    if (wide.empty() || wide.back() != u'\0') wide += u'\0';
    v.data = Utf16Bytes(wide);
  } else {
    v.data.assign(data, data + size);
  }
  std::lock_guard<std::mutex> lock(gMutex);
  FolderLock folderLock;
  int hive = -1;
  Key* target = FindKey(key, &hive);
  // The handle was checked above, so hive is valid here and only the entry is missing, as for a
  // key known just through its subkeys. It is made now to hold the value.
  if (!target) {
    const std::string path = k ? k->path : std::string();
    target = &gHives[hive].keys[ToLowerAscii(path)];
    target->path = path;
  }
  SetValue(*target, v);
  return Save(hive);
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  WinRegistryKey* k = AsKey(key);
  std::string base;
  if (!k && HiveOf(key, &base) < 0) return ERROR_INVALID_HANDLE;
  if (k && !(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> lock(gMutex);
  FolderLock folderLock;
  int hive = -1;
  Key* target = FindKey(key, &hive);
  const std::string wanted = name ? AnsiToUtf8(name) : std::string();
  if (target)
    for (auto it = target->values.begin(); it != target->values.end(); ++it)
      if (EqualsIgnoreCase(it->name, wanted)) {
        // Erasing invalidates the iterator, so the loop must not go on. When no name matches, the
        // file is not rewritten.
        target->values.erase(it);
        return Save(hive);
      }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteKeyA(HKEY root, LPCSTR path) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::string base;
  const int hive = HiveOf(root, &base);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  FolderLock folderLock;
  Refresh(hive);
  const std::string full = JoinPath(base, path);
  // An empty path is the root key itself, which cannot be deleted.
  if (full.empty()) return ERROR_ACCESS_DENIED;
  const std::string lower = ToLowerAscii(full);
  auto& keys = gHives[hive].keys;
  // While "a\b" is stored, "a" is refused; "ab" does not block it because the backslash is part of
  // the comparison.
  for (const auto& [k, key] : keys)
    if (k.compare(0, lower.size() + 1, lower + "\\") == 0) return ERROR_ACCESS_DENIED;  // has subkeys
  // A key without an entry of its own is reported as missing, and nothing is written.
  if (!keys.erase(lower)) return ERROR_FILE_NOT_FOUND;
  return Save(hive);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  std::lock_guard<std::mutex> lock(gMutex);
  int hive = -1;
  Key* k = FindKey(key, &hive);
  if (hive < 0) return ERROR_INVALID_HANDLE;
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  // Callers count index up from 0 until this answer. Deleting a value moves the later ones down by
  // one, so an index holds only while the key is unchanged.
  if (!k || index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  const std::string ansiName = Utf8ToAnsi(v.name);
  // The buffer needs room for the zero: "ProductType" has 11 characters and needs 12, so 11 is
  // refused and 11 is given back as the length.
  if (*nameSize < ansiName.size() + 1) {
    *nameSize = static_cast<DWORD>(ansiName.size());
    if (dataSize) *dataSize = static_cast<DWORD>(AnsiData(v).size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, ansiName.c_str(), ansiName.size() + 1);
  *nameSize = static_cast<DWORD>(ansiName.size());
  if (type) *type = v.type;
  // The name and type are already filled in here, even if the data turns out too large for its
  // buffer.
  return Answer(AnsiData(v), data, dataSize);
}
