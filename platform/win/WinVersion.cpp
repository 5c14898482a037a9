/*
 * Finds a version block inside a file by scanning its bytes, hands the caller a copy, and answers
 * queries against that copy without going back to the file. The size call and the copy call both
 * go through Locate and ReadBlock, so each searches the file anew. A query takes the filled
 * buffer, and Find descends it name by name through ReadNode. The ANSI query also writes into the
 * buffer, using the second half that the doubled size reserves. Callers therefore ask for the
 * size, allocate that much, fill it, and then query.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace {

// "VS_VERSION_INFO" in UTF-16LE with its zero.
const char kKey[] = "V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0";
constexpr size_t kKeyBytes = sizeof kKey - 1;  // 32
// 6 + 32 is 38, rounded up to 40, where the fixed information starts. With its 52 bytes the
// smallest block accepted is 92 bytes long.
constexpr size_t kFixedOffset = 6 + 32 + 2;     // header, key, padding to 4

// Putting the bytes together singly, low byte first, lets p be unaligned: 34 00 gives 0x34, which
// is 52.
WORD Word(const unsigned char* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
// The top byte needs its cast because, shifted as an int, a value of 0x80 or more would reach the
// sign bit.
DWORD Dword(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

// The version block inside the file: its bytes, found by its signature; the
// file is mapped for reading only.
bool ReadBlock(const std::string& path, std::string* block) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SetLastErrorFromErrno(), false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kFixedOffset + 52)) {
    close(fd);
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping outlives the descriptor, so closing here covers both outcomes of mmap.
  close(fd);
  if (map == MAP_FAILED) return SetLastErrorFromErrno(), false;
  const auto* bytes = static_cast<const unsigned char*>(map);
  bool found = false;
  // The search starts at 6 because the block's six header bytes lie before the key. A hit that
  // fails the checks is passed over and the scan resumes two bytes further on.
  for (size_t from = 6; from + kKeyBytes <= size && !found;) {
    const void* hit = memmem(bytes + from, size - from, kKey, kKeyBytes);
    if (!hit) break;
    const size_t keyAt = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
    from = keyAt + 2;
    if (keyAt < 6) continue;
    const unsigned char* start = bytes + keyAt - 6;
    const size_t length = Word(start);
    // The key may also occur as plain data, so the header has to fit as well: at least 92 bytes
    // long, ending inside the file, a binary value of 52 bytes, and the signature at offset 40.
    if (length < kFixedOffset + 52 || keyAt - 6 + length > size || Word(start + 2) != 52 ||
        Word(start + 4) != 0 || Dword(start + kFixedOffset) != VS_FFI_SIGNATURE)
      continue;
    block->assign(reinterpret_cast<const char*>(start), length);
    found = true;
  }
  munmap(map, size);
  if (!found) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return found;
}

// A bare name is looked for where Windows would look for a module file.
std::string Locate(const std::string& name) {
  // A name with a slash is taken as it stands. A bare name found nowhere comes back unchanged, so
  // that the open in ReadBlock fails and sets the last error.
  if (name.find('/') != std::string::npos) return name;
  struct stat st {};
  if (stat(name.c_str(), &st) == 0) return name;
  for (StandInFolder f : {StandInFolder::kSystem, StandInFolder::kWindows}) {
    const std::string candidate = StandInFolderPath(f) + "/" + name;
    if (stat(candidate.c_str(), &st) == 0) return candidate;
  }
  return name;
}

DWORD InfoSize(const std::string& path, LPDWORD handle) {
  if (handle) *handle = 0;
  std::string block;
  if (path.empty() || !ReadBlock(Locate(path), &block)) return 0;
  // Room behind the block for the ANSI copies of its texts.
  return static_cast<DWORD>(block.size() * 2);
}

BOOL Info(const std::string& path, DWORD size, LPVOID data) {
  std::string block;
  if (!data || path.empty() || !ReadBlock(Locate(path), &block)) return FALSE;
  std::memset(data, 0, size);
  std::memcpy(data, block.data(), block.size() < size ? block.size() : size);
  return TRUE;
}

// Offsets count from the block's start. valueLength counts UTF-16 units when type is 1 and bytes
// otherwise.
struct Node {
  size_t offset = 0;  // from the block's start
  size_t length = 0;
  size_t valueOffset = 0;
  WORD valueLength = 0;
  WORD type = 0;
  std::u16string key;
};

// Refuses an entry that passes limit. One shorter than its own six-byte header is refused too,
// which keeps Find's walk by length moving forward.
bool ReadNode(const unsigned char* base, size_t offset, size_t limit, Node* node) {
  if (offset + 6 > limit) return false;
  node->offset = offset;
  node->length = Word(base + offset);
  node->valueLength = Word(base + offset + 2);
  node->type = Word(base + offset + 4);
  if (node->length < 6 || offset + node->length > limit) return false;
  node->key.clear();
  size_t p = offset + 6;
  for (; p + 1 < offset + node->length && Word(base + p); p += 2) node->key += static_cast<char16_t>(Word(base + p));
  p += 2;
  // Values begin on a multiple of four from the block's start: a key ending at 38 puts its value
  // at 40.
  node->valueOffset = (p + 3) & ~size_t{3};
  const size_t valueBytes = node->type == 1 ? node->valueLength * 2u : node->valueLength;
  return node->valueOffset + valueBytes <= offset + node->length || valueBytes == 0;
}

bool KeyEquals(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Walks the path ("\\StringFileInfo\\040904B0\\FileVersion") to its node.
bool Find(const unsigned char* base, const std::u16string& path, Node* out) {
  const size_t limit = Word(base);
  Node node;
  if (!ReadNode(base, 0, limit, &node)) return false;
  size_t i = 0;
  // Runs of backslashes count as one separator, so a path of a single backslash ends the loop at
  // the root entry.
  while (i < path.size()) {
    while (i < path.size() && path[i] == u'\\') ++i;
    if (i >= path.size()) break;
    size_t end = path.find(u'\\', i);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string part = path.substr(i, end - i);
    i = end;
    const size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;
    // Children follow the value, aligned again: a value at 40 with 52 bytes puts the first child
    // at 92.
    size_t child = (node.valueOffset + valueBytes + 3) & ~size_t{3};
    bool found = false;
    while (child + 6 <= node.offset + node.length) {
      Node c;
      if (!ReadNode(base, child, node.offset + node.length, &c)) break;
      if (KeyEquals(c.key, part)) {
        node = c;
        found = true;
        break;
      }
      // A child's length leaves out the padding before its sibling: 92 plus a length of 70 is 162,
      // so the next one is read at 164.
      child = (child + c.length + 3) & ~size_t{3};
    }
    if (!found) return false;
  }
  *out = node;
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) { return InfoSize(path ? AnsiToUtf8(path) : "", handle); }
DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle) { return InfoSize(Utf16ToUtf8(path), handle); }
BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data) { return Info(path ? AnsiToUtf8(path) : "", size, data); }
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD, DWORD size, LPVOID data) { return Info(Utf16ToUtf8(path), size, data); }

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length) {
  if (!block || !subBlock || !value) return FALSE;
  auto* base = static_cast<const unsigned char*>(block);
  Node node;
  std::u16string path;
  for (const char16_t* p = subBlock; *p; ++p) path += *p;
  if (!Find(base, path, &node) || (node.valueLength == 0 && node.offset != 0)) return FALSE;
  *value = const_cast<unsigned char*>(base + node.valueOffset);
  if (length) *length = node.valueLength;
  return node.valueLength != 0;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length) {
  if (!block || !subBlock || !value) return FALSE;
  auto* base = static_cast<const unsigned char*>(const_cast<void*>(block));
  Node node;
  if (!Find(base, Utf8ToUtf16(AnsiToUtf8(subBlock)), &node) || node.valueLength == 0) return FALSE;
  if (node.type != 1) {
    *value = const_cast<unsigned char*>(base + node.valueOffset);
    if (length) *length = node.valueLength;
    return TRUE;
  }
  // A text: its ANSI form goes into the room behind the block, at the same
  // offset, where it fits because it takes no more bytes than its UTF-16.
  std::u16string text;
  for (size_t i = 0; i < node.valueLength; ++i) {
    const char16_t c = static_cast<char16_t>(Word(base + node.valueOffset + 2 * i));
    if (!c) break;
    text += c;
  }
  const std::string ansi = Utf8ToAnsi(Utf16ToUtf8(text.data(), text.size()));
  // Word(base) is the block's own length: in a block of 1000 bytes, a text at offset 200 gets its
  // ANSI copy at 1200. Asking for the same text again rewrites the same place.
  auto* spare = const_cast<unsigned char*>(base) + Word(base) + node.valueOffset;
  std::memcpy(spare, ansi.c_str(), ansi.size() + 1);
  *value = spare;
  if (length) *length = static_cast<UINT>(ansi.size() + 1);
  return TRUE;
}
