/*
 * Converts text between operating system code pages and Unicode, and keeps one encoding object per
 * code page. Glyph names take a detour through the Unicode encoding, from code to UTF-16 to name
 * and back. The services object owns the cache of encodings and is itself owned by one
 * process-wide slot, which must be filled before GetShiftJISEncoding can answer an encoding.
 */
#include "foundation/base/GPlatformEncoding.h"

#include <cstdio>

#include "foundation/base/GHashTable.h"
#include "foundation/base/UnicodeEncoding.h"
#include "platform/win/Windows.h"

// ---- GPlatformEncoding

int GPlatformEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  return GenericConvert(src, srcEncoding, out);
}

// Leaves the name empty when no reading of the code gives exactly one UTF-16 unit.
void GPlatformEncoding::CodeToName(const GCharCode& code, GBytes& name) {
  name.SetLength(0);
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (code.IsEmpty() || unicode == nullptr) return;
  const uint32_t v = code.Value();
  // k is the fewest bytes that hold the value: 0x41 needs 1, 0x82A0 needs 2. Zero still takes one
  // byte.
  int k = 1;
  if (v & 0xFF000000u) {
    k = 4;
  } else if (v & 0x00FF0000u) {
    k = 3;
  } else if (v & 0x0000FF00u) {
    k = 2;
  }
  // Try the widest reading first: the code's value in 4, 3, ... k bytes.
  GBytes utf16;
  bool found = false;
  for (int w = 4; w >= k && !found; --w) {
    uint8_t bytes[4];
    for (int i = 0; i < w; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * (w - 1 - i)));
    const int status = ConvertToUnicode(GBytes(bytes, w), unicode, utf16);
    // Two bytes of UTF-16 mean the whole reading was one character. Wider readings must also
    // convert without complaint; the narrowest is the last chance and is accepted whatever its
    // status.
    if (utf16.Length() == 2 && (status == kConverted || w == k)) found = true;
  }
  if (!found) return;
  GCharCode wide;
  wide.FromBytes(utf16);
  unicode->CodeToName(wide, name);
}

// The code stays cleared unless the name maps to a single UTF-16 unit and that unit converts
// exactly; a substituted character is not taken as the code.
void GPlatformEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  code.Clear();
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (unicode == nullptr) return;
  GCharCode wide;
  unicode->NameToCode(name, wide);
  if (wide.Length() != 2) return;
  GBytes utf16;
  wide.ToUnicodeBytes(utf16);
  GBytes bytes;
  if (unicode->ConvertToGeneric(utf16, this, bytes) == kConverted) code.AssignBytes(bytes);
}

// ---- WinPlatformEncoding

WinPlatformEncoding::WinPlatformEncoding(uint32_t codePage) : fCodePage(codePage) {
  char name[64];
  std::snprintf(name, sizeof name, "WinPlatformEncoding_CodePage%u", codePage);
  fName.AssignCString(name);
}

// Converts strictly first, so that kConverted means no byte was invalid. When that fails, a
// second, lenient pass still fills out with what could be read, but the answer remains kFailed.
// The buffer allows one UTF-16 unit per source byte.
int WinPlatformEncoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  const int n = own.Length();
  out.SetLength(0);
  if (n == 0) return kConverted;
  GBytes units;
  units.SetLength(2 * n);
  char16_t* buffer = reinterpret_cast<char16_t*>(units.TerminatedData());
  const char* src = reinterpret_cast<const char*>(own.Data());
  int count = MultiByteToWideChar(fCodePage, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, src, n,
                                  buffer, n);
  if (count > 0) {
    units.SetLength(2 * count);
    out = units;
    return kConverted;
  }
  count = MultiByteToWideChar(fCodePage, MB_PRECOMPOSED, src, n, buffer, n);
  if (count > 0) {
    units.SetLength(2 * count);
    out = units;
  }
  return kFailed;
}

int WinPlatformEncoding::FromUnicode(const GBytes& utf16, GBytes& out) {
  out.SetLength(0);
  // An odd last byte is dropped. A source of one byte leaves 0 units, which the system call
  // refuses, so the answer is kFailed and not kConverted.
  const int units = utf16.Length() / 2;
  if (utf16.Length() == 0) return kConverted;
  GBytes copy(utf16);  // owned, aligned units
  const char16_t* src = reinterpret_cast<const char16_t*>(copy.TerminatedData());
  const char substitute[2] = {static_cast<char>(GetSubstituteChar()), 0};
  // Room for every character the code page can write (UTF-8 needs up to three
  // bytes a unit); at least the n bytes of the source.
  int size = WideCharToMultiByte(fCodePage, 0, src, units, nullptr, 0, substitute, nullptr);
  if (size < utf16.Length()) size = utf16.Length();
  GBytes bytes;
  bytes.SetLength(size);
  // The system sets this when a character had no counterpart in the code page and the substitute
  // was written instead.
  BOOL used = FALSE;
  const int count = WideCharToMultiByte(fCodePage, 0, src, units,
                                        reinterpret_cast<char*>(bytes.TerminatedData()), size,
                                        substitute, &used);
  if (count <= 0) return kFailed;
  bytes.SetLength(count);
  out = bytes;
  return used ? kSubstituted : kConverted;
}

// ---- WinPlatformServices

struct WinPlatformServices::CodePageCache {
  GIntMap map;  // code page -> encoding
};

WinPlatformServices::WinPlatformServices() : fCache(new CodePageCache) {}

// Gives back the two held encodings before the cache releases its own reference on each entry.
WinPlatformServices::~WinPlatformServices() {
  GEncoding::Assign(fSystem, nullptr);
  GEncoding::Assign(fJapanese, nullptr);
  for (GIntMap::Iterator it(fCache->map); it.Next();) static_cast<GEncoding*>(it.Value())->Release();
  delete fCache;
}

// The reference taken here belongs to the cache, so a caller that keeps the pointer beyond the
// services' life needs one of its own.
GEncoding* WinPlatformServices::GetCodePageEncoding(uint32_t codePage) {
  const int32_t key = static_cast<int32_t>(codePage);
  if (void* const* cached = fCache->map.FindValue(key)) return static_cast<GEncoding*>(*cached);
  GEncoding* encoding = new WinPlatformEncoding(codePage);
  encoding->AddRef();
  fCache->map.Set(key, encoding);
  return encoding;
}

GEncoding* WinPlatformServices::GetJapaneseEncoding() {
  if (fJapanese == nullptr) GEncoding::Assign(fJapanese, GetCodePageEncoding(932));
  return fJapanese;
}

GEncoding* WinPlatformServices::GetSystemEncoding() {
  // Text and number start at zero, so a failed locale query ends up as code page 0, which Windows
  // takes as the default ANSI code page.
  char text[20] = {};
  GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text);
  unsigned codePage = 0;
  std::sscanf(text, "%u", &codePage);
  // The remembered page starts at -1, so the first call goes on to fetch an encoding. It is
  // updated only after the fetch, so an exception there leaves the next call to try again.
  if (static_cast<int32_t>(codePage) == fLastSystemCodePage) return fSystem;
  GEncoding* encoding = GetCodePageEncoding(codePage);
  fLastSystemCodePage = static_cast<int32_t>(codePage);
  GEncoding::Assign(fSystem, encoding);
  return fSystem;
}

// ---- The services slot

namespace {
GPlatformServices* gPlatformServices = nullptr;
}  // namespace

// Takes ownership of the new object. The slot changes before the old object is deleted, so its
// destructor already finds the new one there. Setting the same object again deletes nothing, and
// null empties the slot.
void SetPlatformServices(GPlatformServices* services) {
  GPlatformServices* old = gPlatformServices;
  gPlatformServices = services;
  if (old != services) delete old;
}

GPlatformServices* GetPlatformServices() { return gPlatformServices; }

GEncoding* GetShiftJISEncoding() {
  return gPlatformServices ? gPlatformServices->GetJapaneseEncoding() : nullptr;
}
