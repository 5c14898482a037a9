/*
 * Converts texts to and from UTF-16 strings and strings in the system encoding, and tells callers
 * which of the two the system calls need, judged by the operating system's version code.
 */
#include "foundation/system/GPathText.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GOSVersion.h"

namespace gpath {

std::u16string Wide(const GText& text) {
  GBytes utf16;
  text.ConvertTo(utf16, UnicodeEncoding::Instance());
  // Length counts bytes and the string counts 16-bit units: 6 bytes make 3 units. FromWide
  // multiplies by two for the same reason.
  return std::u16string(reinterpret_cast<const char16_t*>(utf16.Data()),
                        static_cast<size_t>(utf16.Length() / 2));
}

GText FromWide(const std::u16string& text) {
  if (text.empty()) return GText();
  return GText(text.data(), static_cast<int32_t>(text.size() * 2), UnicodeEncoding::Instance());
}

// A null pointer is taken as the empty text, as in FromAnsi.
GText FromWide(const char16_t* text) { return FromWide(std::u16string(text ? text : u"")); }

std::string Ansi(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}

GText FromAnsi(const char* text) {
  if (!text || !*text) return GText();
  return GText(text, static_cast<int32_t>(std::char_traits<char>::length(text)), GetSystemEncoding());
}

bool UseAnsiCalls() { return IsOSVersion9x(GetOSVersionCode()); }

bool SameIgnoringCase(const GText& a, const GText& b) {
  if (a.IsEmpty() && b.IsEmpty()) return true;
  return GText::EqualsIgnoreCase(a, b);
}

}  // namespace gpath
