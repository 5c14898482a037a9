// The UTF-16 form of texts that path components are worked on, and the
// conversions of paths for the wide and the ANSI system calls.
#pragma once

#include <string>

#include "foundation/base/GText.h"

namespace gpath {

std::u16string Wide(const GText& text);
GText FromWide(const std::u16string& text);
GText FromWide(const char16_t* text);
// The text in the system ANSI encoding, as a C string.
std::string Ansi(const GText& text);
GText FromAnsi(const char* text);
// Whether the system calls take ANSI names (the Windows 9x family).
bool UseAnsiCalls();
// Equality of two texts ignoring letter case.
bool SameIgnoringCase(const GText& a, const GText& b);

}  // namespace gpath
