// Code-page conversion over iconv, and the locale facts that name the
// system's default ANSI code page (1252 unless DV_SYSTEM_CODEPAGE names
// another; read on every call, so a test can change it).
#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {

constexpr UINT kDefaultCodePage = 1252;

// The whole text must be a decimal number from 1 to 65535. "932" is taken, while "932x", "0" and
// "70000" fall back to the default.
UINT ConfiguredCodePage() {
  const char* text = std::getenv("DV_SYSTEM_CODEPAGE");
  if (text == nullptr || *text == 0) return kDefaultCodePage;
  char* end = nullptr;
  const unsigned long cp = std::strtoul(text, &end, 10);
  if (*end != 0 || cp == 0 || cp > 65535) return kDefaultCodePage;
  return static_cast<UINT>(cp);
}

std::string IconvName(UINT codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 10000: return "MACINTOSH";
    case 20127: return "ASCII";
    case 20932: return "EUC-JP";
    case 50220: return "ISO-2022-JP";
    case 51949: return "EUC-KR";
  }
  // The offset gives the part number: 28591 becomes ISO-8859-1 and 28605 becomes ISO-8859-15.
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  // Any other number gets a name too; whether it exists is left to iconv_open.
  return "CP" + std::to_string(codePage);
}

// iconv_open reports failure as -1, not null, so a null test would not catch it.
bool Known(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// One converter per code page and direction, opened on first use and kept
// until StandInCloseCodePages; (iconv_t)-1 (remembered) when iconv does not
// know the code page.
std::map<std::pair<UINT, bool>, iconv_t>& Converters() {
  static std::map<std::pair<UINT, bool>, iconv_t> cache;
  return cache;
}

iconv_t Converter(UINT codePage, bool toWide) {
  auto& cache = Converters();
  const auto key = std::make_pair(codePage, toWide);
  const auto it = cache.find(key);
  iconv_t cd;
  if (it != cache.end()) {
    cd = it->second;
  } else {
    const std::string name = IconvName(codePage);
    // The byte order is spelled out because plain "UTF-16" may add a byte order mark, which would
    // count as an extra character.
    cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    cache[key] = cd;
  }
  if (!Known(cd)) return cd;
  // An earlier conversion may have stopped in the middle of its input, and its shift state would
  // otherwise leak into this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return cd;
}

// Runs iconv over the whole input; on a sequence it cannot convert calls
// onBad(in, left, out), which skips and substitutes or answers false to stop.
template <class OnBad>
bool RunIconv(iconv_t cd, const char* in, size_t inLeft, std::string& out, OnBad onBad) {
  char* src = const_cast<char*>(in);
  char buffer[1024];
  // Each round starts with an empty buffer, so E2BIG merely means another round. A sequence cut
  // off at the end of the input reaches onBad just as an illegal one does, so onBad must consume
  // something or stop, or the loop would not end.
  while (inLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &inLeft, &dst, &dstLeft);
    // Appended before the result is examined, because iconv may have converted good text ahead of
    // the place where it stopped.
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (!onBad(src, inLeft, out)) return false;
  }
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  // Stateful encodings such as ISO-2022-JP may need closing bytes to return to their initial
  // state.
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // flush a shift state
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return true;
}

struct LocaleCodePage {
  LCID lcid;
  UINT codePage;
};
// Searched in both directions, by code page and by locale. Each value occurs once; of two locales
// sharing a code page, GetSystemDefaultLCID would find only the first.
constexpr LocaleCodePage kLocales[] = {
    {0x0409, 1252}, {0x0411, 932},  {0x0804, 936},  {0x0412, 949},  {0x0404, 950},
    {0x0405, 1250}, {0x0419, 1251}, {0x0408, 1253}, {0x041F, 1254}, {0x040D, 1255},
    {0x0401, 1256}, {0x0425, 1257}, {0x042A, 1258}, {0x041E, 874},
};

}  // namespace

// Emptying the map also forgets failed lookups, so the next conversion opens its converter afresh.
// Failed entries hold nothing to close.
void StandInCloseCodePages() {
  for (const auto& [key, cd] : Converters()) {
    if (Known(cd)) iconv_close(cd);
  }
  Converters().clear();
}

// A dstUnits of 0 asks only for the size needed. The conversion goes to a string of its own first,
// so dst stays untouched on each failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, char16_t* dst,
                        int dstUnits) {
  if (src == nullptr || srcBytes == 0 || dstUnits < 0 || (dstUnits > 0 && dst == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (codePage == CP_ACP) codePage = ConfiguredCodePage();
  // A negative length takes in the terminator, and the result then counts it: "AB" gives 3 units
  // with -1 but 2, unterminated, with a length of 2.
  const size_t n = srcBytes < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes);
  const iconv_t cd = Converter(codePage, true);
  if (!Known(cd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string wide;
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  // iconv stops at the start of the bad sequence, so skipping a single byte gives the following
  // ones their own chance. In UTF-8 the bytes 41 FF 42 become 0041 FFFD 0042.
  const bool ok = RunIconv(cd, src, n, wide, [&](char*& in, size_t& left, std::string& out) {
    if (strict) return false;
    static const char16_t kReplacement = 0xFFFD;  // one unit per faulty byte
    out.append(reinterpret_cast<const char*>(&kReplacement), 2);
    ++in;
    --left;
    return true;
  });
  if (!ok) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // The string holds bytes, two for each unit.
  const int units = static_cast<int>(wide.size() / 2);
  if (dstUnits == 0) return units;
  if (units > dstUnits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, wide.data(), wide.size());
  return units;
}

// Characters the code page lacks become defaultChar, or "?" without one. A dstBytes of 0 asks for
// the size, and usedDefaultChar is reported then as well.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int srcUnits, LPSTR dst,
                        int dstBytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  (void)flags;
  // Cleared ahead of the checks, so the caller reads a defined value after a failure too.
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  if (src == nullptr || srcUnits == 0 || dstBytes < 0 || (dstBytes > 0 && dst == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (codePage == CP_ACP) codePage = ConfiguredCodePage();
  size_t n = 0;
  if (srcUnits < 0) {
    while (src[n] != 0) ++n;
    // Counts the terminator, so it is converted along with the text.
    ++n;
  } else {
    n = static_cast<size_t>(srcUnits);
  }
  const iconv_t cd = Converter(codePage, false);
  if (!Known(cd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string fallback = defaultChar != nullptr ? std::string(defaultChar) : std::string("?");
  std::string bytes;
  RunIconv(cd, reinterpret_cast<const char*>(src), n * 2, bytes,
           [&](char*& in, size_t& left, std::string& out) {
             // Skip one character: a surrogate pair, or one unit.
             char16_t u;
             std::memcpy(&u, in, 2);
             size_t skip = 2;
             // A full pair such as D83D DE00 yields one fallback instead of two. A lone D83D
             // before 0041 skips only itself, and the A is still converted. Requiring four bytes
             // keeps the read of the second unit inside the input.
             if (u >= 0xD800 && u < 0xDC00 && left >= 4) {
               char16_t low;
               std::memcpy(&low, in + 2, 2);
               if (low >= 0xDC00 && low < 0xE000) skip = 4;
             }
             if (left < skip) skip = left;
             in += skip;
             left -= skip;
             out += fallback;
             if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
             return true;
           });
  const int count = static_cast<int>(bytes.size());
  if (dstBytes == 0) return count;
  if (count > dstBytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, bytes.data(), bytes.size());
  return count;
}

// A configured 932 gives 0x0411. A code page outside the table, such as 65001, gives
// LOCALE_SYSTEM_DEFAULT, which GetLocaleInfoA maps back to the configured code page.
LCID GetSystemDefaultLCID() {
  const UINT cp = ConfiguredCodePage();
  for (const LocaleCodePage& l : kLocales) {
    if (l.codePage == cp) return l.lcid;
  }
  return LOCALE_SYSTEM_DEFAULT;
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  if (type != LOCALE_IDEFAULTANSICODEPAGE || size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  UINT cp = 0;
  // The system's own locale is answered from the setting rather than the table, so a code page
  // that the table lacks still works.
  if (locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT ||
      locale == GetSystemDefaultLCID()) {
    cp = ConfiguredCodePage();
  } else {
    for (const LocaleCodePage& l : kLocales) {
      if (l.lcid == locale) cp = l.codePage;
    }
  }
  // Zero marks a locale that was not found; ConfiguredCodePage never answers it.
  if (cp == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char text[16];
  // The count includes the terminator, so 1252 gives 5, both as the size to reserve and as the
  // result after copying.
  const int n = std::snprintf(text, sizeof text, "%u", cp) + 1;
  if (size == 0) return n;
  if (n > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text, static_cast<size_t>(n));
  return n;
}

UINT GetACP() { return ConfiguredCodePage(); }
