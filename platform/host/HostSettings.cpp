/*
 * Parses the application's version from text and answers which version a named table has, falling
 * back on one derived from the application's.
 */
#include "platform/host/HostSettings.h"

#include <algorithm>
#include <cctype>

ASVersion HostSettings::DefaultTableVersion() const {
  ASVersion app = (static_cast<ASVersion>(static_cast<ASUns16>(appMajor)) << 16) |
                  static_cast<ASUns16>(appMinor);
  // Major 6, minor 0 packs to 0x60000 and stands; 4 and 5 pack to 0x40005 and are raised to
  // 0x50001.
  return std::max<ASVersion>(app, 0x50001);
}

ASVersion HostSettings::TableVersion(const std::string& name) const {
  auto it = tableVersions.find(name);
  return it == tableVersions.end() ? DefaultTableVersion() : it->second;
}

namespace {
bool ParseNumber(const std::string& text, long max, long* out) {
  // Five digits hold any value up to 0x7FFF (32767) and keep std::stol from overflowing and
  // throwing.
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::stol(text);
  return *out <= max;
}
}  // namespace

bool HostSettings::ParseAppVersion(const std::string& text, ASInt16* major, ASInt16* minor) {
  auto dot = text.find('.');
  long maj = 0, min = 0;
  // Without a dot, substr takes the whole text and the minor stays 0; "7." fails on its empty
  // minor, leaving both outputs untouched.
  if (!ParseNumber(text.substr(0, dot), 0x7FFF, &maj)) return false;
  if (dot != std::string::npos && !ParseNumber(text.substr(dot + 1), 0x7FFF, &min)) return false;
  *major = static_cast<ASInt16>(maj);
  *minor = static_cast<ASInt16>(min);
  return true;
}
