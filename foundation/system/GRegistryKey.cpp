/*
 * Opens a registry key and reads its values through the ANSI calls, as one text by name or as
 * typed objects in an enumeration. Names and texts pass through one shared encoding, which the
 * first key constructed sets up. BeginValues starts an enumeration, NextValue is called until
 * Ended answers true, and EndValues or the destructor drops its state.
 */
#include "foundation/system/GRegistryKey.h"

#include <cstring>

#include "foundation/base/UnicodeEncoding.h"

namespace {
GEncoding* gRegistryEncoding = nullptr;  // one reference while set
constexpr int32_t kCharWidth = 1;
constexpr DWORD kEnumBuffer = 1024;

// A text in the registry encoding as a C string.
GBytes RegistryBytes(const GText& text) {
  GBytes out;
  text.ConvertTo(out, gRegistryEncoding);
  out.AppendByte(0);
  return out;
}
}  // namespace

GEncoding* GetRegistryEncoding() { return gRegistryEncoding; }

GRegistryKey::GRegistryKey(HKEY root, const GText& path, REGSAM access)
    : fRoot(root), fPath(path), fAccess(access), fStatus(ERROR_FILE_NOT_FOUND) {
  // The encoding has to be in place before RegistryBytes converts the path below.
  if (!gRegistryEncoding) GEncoding::Assign(gRegistryEncoding, ASCIIEncoding::Instance());
  const GBytes bytes = RegistryBytes(path);
  fStatus = RegOpenKeyExA(root, reinterpret_cast<const char*>(bytes.Data()), 0, access, &fKey);
}

GRegistryKey::~GRegistryKey() {
  delete fValues;
  // The handle is valid only when the opening succeeded, so a failed key closes nothing.
  if (fStatus == 0) RegCloseKey(fKey);
  fStatus = 21;
  fKey = nullptr;
}

// length goes in as the first buffer size and comes out as the text's length without the
// terminator; on failure it is left alone. With 100 given and 151 bytes stored, the first call
// answers 151, the second reads them, and length becomes 150. type is handed back unchecked, so
// the caller must look at it to know that the bytes were a string.
bool GRegistryKey::QueryText(const GText& name, GText& out, int32_t& length, DWORD& type) {
  out.Clear();
  if (!IsOpen() || length < 0) return false;
  const GBytes valueName = RegistryBytes(name);
  const char* cname = reinterpret_cast<const char*>(valueName.Data());
  GBytes buffer;
  DWORD size = static_cast<DWORD>(length * kCharWidth);
  LONG result;
  // A value longer than the buffer answers the size it needs; it is read
  // again whole rather than taken cut.
  for (int attempt = 0; attempt < 4; ++attempt) {
    buffer.SetLength(static_cast<int32_t>(size));
    DWORD got = size;
    result = RegQueryValueExA(fKey, cname, nullptr, &type, buffer.TerminatedData(), &got);
    if (result == ERROR_MORE_DATA && got > size) {
      size = got;
      continue;
    }
    size = got;
    break;
  }
  if (result != ERROR_SUCCESS) return false;
  // The terminating zero is dropped when there is one.
  if (size >= static_cast<DWORD>(kCharWidth) && buffer.Data()[size - 1] == 0) size -= kCharWidth;
  out.AssignRange(buffer.Data(), static_cast<int32_t>(size), gRegistryEncoding);
  length = static_cast<int32_t>(size / kCharWidth);
  return true;
}

bool GRegistryKey::BeginValues() {
  if (!IsOpen()) return false;
  delete fValues;
  fValues = new Enumeration();
  return true;
}

// The returned object is new and not kept here, so it belongs to the caller. Null does not always
// mean the end: a type without a case below, such as REG_EXPAND_SZ, or a REG_DWORD under 4 bytes
// also gives null, with name filled and the index moved on. Ended tells the cases apart.
GRegistryValue* GRegistryKey::NextValue(GText& name) {
  name.Clear();
  if (!IsOpen() || !fValues || fValues->lastError != 0) return nullptr;
  Enumeration& e = *fValues;
  DWORD nameSize = kEnumBuffer, dataSize = kEnumBuffer;
  LONG result = ERROR_MORE_DATA;
  // Names and data longer than the buffers are read again with the sizes
  // the registry gives, so nothing comes back cut.
  for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
    // The extra byte is for the terminator, which the size passed in includes and the size handed
    // back leaves out.
    e.name.SetLength(static_cast<int32_t>(nameSize + 1));
    e.data.SetLength(static_cast<int32_t>(dataSize));
    DWORD n = nameSize + 1, d = dataSize;
    result = RegEnumValueA(fKey, e.index, reinterpret_cast<char*>(e.name.TerminatedData()), &n, nullptr, &e.type,
                           e.data.TerminatedData(), &d);
    if (result == ERROR_MORE_DATA) {
      // Either buffer may have been the short one, so each size only grows.
      nameSize = n > nameSize ? n : nameSize;
      dataSize = d > dataSize ? d : dataSize;
    } else {
      nameSize = n;
      dataSize = d;
    }
  }
  // The end of the values and a real failure are both kept here, and either stops the enumeration.
  e.lastError = result;
  if (result != ERROR_SUCCESS) return nullptr;
  name.AssignRange(e.name.Data(), static_cast<int32_t>(nameSize), gRegistryEncoding);
  ++e.index;
  const uint8_t* data = e.data.Data();
  switch (e.type) {
    case REG_NONE:
    case REG_BINARY:
      return new GRegistryBytes(e.type, GBytes(data, static_cast<int32_t>(dataSize)));
    case REG_SZ: {
      DWORD size = dataSize;
      if (size >= static_cast<DWORD>(kCharWidth) && data[size - 1] == 0) size -= kCharWidth;
      return new GRegistryText(GText(data, static_cast<int32_t>(size), gRegistryEncoding));
    }
    case REG_DWORD: {
      if (dataSize < 4) return nullptr;
      uint32_t value;
      // Copied because the byte buffer need not be aligned for a 32-bit read.
      std::memcpy(&value, data, 4);
      return new GRegistryNumber(value);
    }
    case REG_MULTI_SZ: {
      auto* texts = new GRegistryTexts();
      DWORD start = 0;
      // The bytes "ab", 0, "c", 0, 0 give "ab" at i = 2 and "c" at i = 4, then stop at i = 5,
      // which equals start. Running up to dataSize itself also takes a last string that has no
      // terminator.
      for (DWORD i = 0; i <= dataSize; ++i) {
        if (i < dataSize && data[i] != 0) continue;
        if (i == start) break;  // the empty string that ends the list
        texts->Texts().Append(GText(data + start, static_cast<int32_t>(i - start), gRegistryEncoding));
        start = i + 1;
      }
      return texts;
    }
    default:
      return nullptr;
  }
}

bool GRegistryKey::Ended() const { return !fValues || fValues->lastError != 0; }

void GRegistryKey::EndValues() {
  delete fValues;
  // Reset so that the destructor does not delete it again and NextValue answers null until the
  // next BeginValues.
  fValues = nullptr;
}
