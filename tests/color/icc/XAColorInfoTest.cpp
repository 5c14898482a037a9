// Colour info records of the colour libraries, written to and read from the
// dictionary text format's maps.
#include "color/XAColorInfo.h"

#include <gtest/gtest.h>

#include "foundation/base/GEncoding.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

using XAColorInfoTest = StartedFoundation;

std::string Value(const GStringMap& map, const char* key) {
  const GText* value = map.FindValue(GBytes(key));
  return value ? std::string(reinterpret_cast<const char*>(value->Data()), size_t(value->Length())) : "<none>";
}

TEST_F(XAColorInfoTest, AFreshRecordWritesItsDefaults) {
  GStringMap map;
  // The old name must be replaced by the record's default, while the HTML entry is there to be
  // left alone.
  map.Set(GBytes("Name"), GText("old"));
  map.Set(GBytes("HTML"), GText("#FFFFFF"));
  XAColorInfo().ToDictionary(map);
  EXPECT_EQ(Value(map, "Type"), "Color Info");
  EXPECT_EQ(Value(map, "Name"), "Non Existing Color");
  for (const char* key : {"Red (0-255)", "Green (0-255)", "Blue (0-255)", "Cyan", "Magenta", "Yellow", "Black",
                          "Orange", "Green"})
    EXPECT_EQ(Value(map, key), "-1") << key;
  EXPECT_EQ(Value(map, "CMYK Is Defined"), "false");
  EXPECT_EQ(Value(map, "CMYKOG Is Defined"), "false");
  // Keys of the format that the record does not use stay.
  EXPECT_EQ(Value(map, "HTML"), "#FFFFFF");
  // The record writes 13 keys: the type, the name, nine numbers and two flags. Name was in the map
  // already and is not counted twice; HTML makes it 14.
  EXPECT_EQ(map.Count(), 14);
}

TEST_F(XAColorInfoTest, RecordsReadBackWhatTheyWrote) {
  XAColorInfo info;
  info.name = GText("Tarlemo Gold");
  info.red = 212, info.green = 175, info.blue = 55;
  info.cyan = 0, info.magenta = 18, info.yellow = 74, info.black = 17;
  // A value of 0 differs from the default of -1, so reading it back as 0 shows that zero is stored
  // as a real amount and not taken for unset.
  info.orange = 30, info.extraGreen = 0;
  info.cmykDefined = 1;
  GStringMap map;
  info.ToDictionary(map);
  XAColorInfo back;
  back.FromDictionary(map);
  EXPECT_EQ(back.name, info.name);
  EXPECT_EQ(back.red, 212);
  EXPECT_EQ(back.blue, 55);
  EXPECT_EQ(back.yellow, 74);
  EXPECT_EQ(back.orange, 30);
  EXPECT_EQ(back.extraGreen, 0);
  EXPECT_EQ(back.cmykDefined, 1);
  EXPECT_EQ(back.cmykogDefined, 0);
}

TEST_F(XAColorInfoTest, ReadingTakesWhatIsThereAndOnlyAnExactTrue) {
  const struct {
    const char* flag;
    uint8_t value;
  } flags[] = {{"true", 1}, {"True", 0}, {"TRUE", 0}, {"1", 0}, {"false", 0}, {" true", 0}};
  for (const auto& f : flags) {
    GStringMap map;
    map.Set(GBytes("CMYKOG Is Defined"), GText(f.flag));
    XAColorInfo info;
    // The flag starts at 1, so a text other than "true" has to clear it and cannot pass by leaving
    // the field untouched.
    info.cmykogDefined = 1;
    info.FromDictionary(map);
    EXPECT_EQ(info.cmykogDefined, f.value) << f.flag;
  }
  // No type, another type: still read; missing keys leave their fields; a
  // text that is no number reads 0.
  GStringMap map;
  map.Set(GBytes("Type"), GText("Something Else"));
  map.Set(GBytes("Cyan"), GText("40"));
  map.Set(GBytes("Black"), GText("lots"));
  map.Set(GBytes("Name"), GText(u"Gr\u00fcn"));
  XAColorInfo info;
  info.magenta = 7;
  info.FromDictionary(map);
  EXPECT_EQ(info.cyan, 40);
  // A fresh record holds -1 here, so the 0 comes from reading "lots" and not from skipping the
  // key.
  EXPECT_EQ(info.black, 0);
  EXPECT_EQ(info.magenta, 7);
  EXPECT_EQ(info.red, -1);
  EXPECT_EQ(info.name, GText(u"Gr\u00fcn"));
}

}  // namespace
