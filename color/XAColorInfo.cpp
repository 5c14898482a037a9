/*
 * Turns a colour record into string map entries and back. Two tables pair each key with a pointer
 * to a field, and both directions loop over the same tables, so the spelling of a key cannot
 * differ between writing and reading. The type and the name stand outside the tables.
 */
#include "color/XAColorInfo.h"

namespace {

// The record's integer keys with their fields, in the record's order.
struct IntegerKey {
  const char* key;
  int32_t XAColorInfo::*field;
};
const IntegerKey kIntegerKeys[] = {
    {"Red (0-255)", &XAColorInfo::red},     {"Green (0-255)", &XAColorInfo::green},
    {"Blue (0-255)", &XAColorInfo::blue},   {"Cyan", &XAColorInfo::cyan},
    {"Magenta", &XAColorInfo::magenta},     {"Yellow", &XAColorInfo::yellow},
    {"Black", &XAColorInfo::black},         {"Orange", &XAColorInfo::orange},
    {"Green", &XAColorInfo::extraGreen},
};

struct FlagKey {
  const char* key;
  uint8_t XAColorInfo::*field;
};
const FlagKey kFlagKeys[] = {
    {"CMYK Is Defined", &XAColorInfo::cmykDefined},
    {"CMYKOG Is Defined", &XAColorInfo::cmykogDefined},
};

}  // namespace

// The numbers start at -1, which lies outside 0 to 255, so a value whose key was missing from the
// record can be told from a real 0.
XAColorInfo::XAColorInfo()
    : name("Non Existing Color"),
      red(-1),
      green(-1),
      blue(-1),
      cyan(-1),
      magenta(-1),
      yellow(-1),
      black(-1),
      orange(-1),
      extraGreen(-1),
      cmykDefined(0),
      cmykogDefined(0) {}

XAColorInfo::~XAColorInfo() = default;

void XAColorInfo::ToDictionary(GStringMap& map) const {
  map.Set(GBytes("Type"), GText("Color Info"));
  map.Set(GBytes("Name"), name);
  for (const IntegerKey& k : kIntegerKeys) map.Set(GBytes(k.key), GText(this->*k.field));
  for (const FlagKey& k : kFlagKeys) map.Set(GBytes(k.key), GText(this->*k.field ? "true" : "false"));
}

void XAColorInfo::FromDictionary(const GStringMap& map) {
  if (const GText* value = map.FindValue(GBytes("Name"))) name = *value;
  for (const IntegerKey& k : kIntegerKeys)
    if (const GText* value = map.FindValue(GBytes(k.key)))
      this->*k.field = static_cast<int32_t>(value->ToInteger());
  // A key that is present with text other than "true", even empty text, clears the flag; just a
  // missing key keeps the old value.
  for (const FlagKey& k : kFlagKeys)
    if (const GText* value = map.FindValue(GBytes(k.key)))
      this->*k.field = *value == GText("true") ? 1 : 0;
}
