// Profiles in the older key numbering: settings in, items out. Every
// conversion has four Select All items (before the document items, after
// the page items, after the text items and after the image items).
#include <tuple>

#include "tests/report/ProfileConversionFixture.h"

namespace {

// Builds action sequences from small sets of numbered settings and checks which items come out, in
// which order and with which stored values. A table case goes through Run, which converts its
// settings, describes the sequence as text and compares that with the text Expected assembles. In
// that text a bare number is a selection, @ precedes the level of a check, + marks a logged fix
// and - a quiet one. NOT, AND and OR follow their operands. Tests that need stored values call
// Convert themselves and read items by index through IntAt or Properties. The fixture owns the
// sequences until the test ends.
class Version1Test : public ConversionTest {
 protected:
  // The items of the settings, with the items expected between the four
  // Select All items: document and pages, fonts and text, colour, ink and
  // images, and the rest.
  struct Case {
    // Printed when the comparison fails, as the only sign of which table row was wrong.
    const char* name;
    std::vector<std::pair<int32_t, std::string>> settings;
    // In this and the three texts below, an empty string means that no item is expected in that
    // stretch.
    const char* pages;
    const char* fontsAndText;
    const char* colorsAndImages;
    const char* rest;
  };
  // Puts the four parts around the fixed Select All items. With four empty parts the result is
  // "ALL ALL ALL ALL"; with pages "1120@3" alone it is "ALL 1120@3 ALL ALL ALL".
  static std::string Expected(const Case& c) {
    std::string out = "ALL";
    const char* const parts[] = {c.pages, c.fontsAndText, c.colorsAndImages, c.rest};
    for (int i = 0; i < 4; ++i) {
      // The space is added only with a non-empty part, since the comparison is on the exact text
      // and a doubled space would fail it.
      if (*parts[i]) out += std::string(" ") + parts[i];
      if (i < 3) out += " ALL";
    }
    return out;
  }
  // The returned reference stays valid through later calls: the vector may move its pointers as it
  // grows, but the sequences themselves stay where they are on the heap. Tests rely on this when
  // they hold several results at once.
  XAVActionSequence& Convert(std::vector<std::pair<int32_t, std::string>> settings) {
    sequences_.emplace_back(std::make_unique<XAVActionSequence>(0, 0, -1, -1));
    BuildVersion1Operations(*sequences_.back(), &Profile(1, settings));
    return *sequences_.back();
  }
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Describe(Convert(c.settings)), Expected(c)) << c.name;
  }
  // Reads one integer property. A missing key is reported by EXPECT_TRUE, because ASSERT_TRUE
  // cannot be used in a function that returns a value; the caller then normally gets -12345, which
  // matches no expected value here.
  int32_t IntAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    int32_t value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetInt(key, value)) << item << " " << key;
    return value;
  }
  std::vector<std::unique_ptr<XAVActionSequence>> sequences_;
};

// Keys that can both check and fix, such as 12000, use 2 and 3 as check levels, 4 for a logged fix
// and 5 for a quiet one. Keys that only fix, such as 12007, use 2 for logged and 3 for quiet. An
// unknown choice in a companion key drops the item even when its level is on.
TEST_F(Version1Test, DocumentAndPages) {
  Run({
      {"everything off", {}, "", "", "", ""},
      {"levels of 1 and 4 are off", {{11000, "4"}, {11001, "1"}, {11002, "1"}, {12000, "1"}, {13000, "4"}}, "", "",
       "", ""},
      {"compatibility", {{11000, "3"}, {11001, "2"}}, "1120@3", "", "", ""},
      {"compatibility of an unknown version", {{11000, "3"}, {11001, "4"}}, "", "", "", ""},
      {"data format of an unknown choice", {{11003, "2"}, {11004, "3"}}, "", "", "", ""},
      {"document flags and producer", {{11002, "2"}, {11003, "2"}, {11004, "2"}, {11005, "3"}, {11006, "2"},
                                       {11007, "3"}},
       "1166@2 1167@2 1162@3 1161@2 1160@3", "", "", ""},
      {"permissions", {{11008, "2"}, {11010, "3"}, {11012, "2"}, {11014, "3"}}, "1155@2 1156@3 1157@2 1158@3", "",
       "", ""},
      {"empty pages checked", {{12000, "3"}}, "1191@3", "", "", ""},
      {"empty pages removed, logged", {{12000, "4"}}, "1043+", "", "", ""},
      {"empty pages removed quietly", {{12000, "5"}}, "1043-", "", "", ""},
      {"page count", {{12001, "2"}}, "1163@2", "", "", ""},
      {"same size with box check and change", {{12004, "2"}, {12005, "3"}, {12007, "2"}}, "1164@2 1201@3 1044+",
       "", "", ""},
      {"box items need the same-size check", {{12005, "3"}, {12007, "2"}}, "", "", "", ""},
      {"trim box and bleed", {{12011, "2"}, {12013, "3"}}, "1198@2 1204@3", "", "", ""},
      {"inline PostScript checked", {{12010, "3"}}, "1189@3", "", "", ""},
      {"inline PostScript removed", {{12010, "5"}}, "1225 1021-", "", "", ""},
  });
}

TEST_F(Version1Test, PageValues) {
  XAVActionSequence& sequence =
      Convert({{11007, "2"}, {11008, "2"}, {11009, "1"}, {11010, "2"}, {11011, "0"}, {12001, "3"}, {12002, "2"},
               {12003, "12"}, {12004, "2"}, {12005, "2"}, {12006, "595.5 842"}, {12007, "3"}, {12009, "2"},
               {12013, "2"}, {12014, "9 4.5"}});
  // Fixes the indexes used below: the first Select All is item 0, so the producer check is item 1
  // and the bleed check item 8. A mismatch stops the test before wrong items are read.
  ASSERT_EQ(Describe(sequence), "ALL 1160@2 1155@2 1156@2 1163@3 1164@2 1201@2 1044- 1204@2 ALL ALL ALL");
  GBytes producer;
  ASSERT_TRUE(Properties(sequence, 1).GetString(2, producer));
  EXPECT_EQ(std::string(producer.CStr()), "Acrobat PDFWriter");
  EXPECT_EQ(IntAt(sequence, 1, 1), 0);  // the producer entry
  bool allowed = false;
  ASSERT_TRUE(Properties(sequence, 2).GetBool(2, allowed));
  EXPECT_TRUE(allowed);
  ASSERT_TRUE(Properties(sequence, 3).GetBool(2, allowed));
  EXPECT_FALSE(allowed);
  EXPECT_EQ(IntAt(sequence, 4, 1), 12);
  EXPECT_EQ(IntAt(sequence, 4, 2), 3);  // comparison "equal to"
  // The one text "595.5 842" is stored twice in item 6, as a rectangle under key 3 and as a size
  // under key 4.
  double rect[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(Properties(sequence, 6).GetRect(3, rect));
  EXPECT_DOUBLE_EQ(rect[2], 595.5);
  EXPECT_DOUBLE_EQ(rect[3], 842);
  double size[2] = {0, 0};
  ASSERT_TRUE(Properties(sequence, 6).GetSize(4, size));
  EXPECT_DOUBLE_EQ(size[0], 595.5);
  EXPECT_DOUBLE_EQ(size[1], 842);
  EXPECT_EQ(IntAt(sequence, 6, 1), 100);  // the page size
  // An empty size text gives the empty rectangle.
  ASSERT_TRUE(Properties(sequence, 7).GetRect(5, rect));
  // The array still held 595.5 and 842 from item 6, so a sum of zero also shows that the call
  // overwrote it.
  EXPECT_EQ(rect[0] + rect[1] + rect[2] + rect[3], 0);
  EXPECT_EQ(IntAt(sequence, 7, 2), 1);  // the MediaBox
  EXPECT_EQ(IntAt(sequence, 7, 7), 2);  // contents positioned as 12009 says
  double tolerance = 0;
  ASSERT_TRUE(Properties(sequence, 7).GetReal(14, tolerance));
  EXPECT_NEAR(tolerance, 0.1, 1e-4);
  ASSERT_TRUE(Properties(sequence, 8).GetSize(1, size));
  EXPECT_DOUBLE_EQ(size[0], 9);
  EXPECT_DOUBLE_EQ(size[1], 4.5);
  EXPECT_EQ(IntAt(sequence, 8, 2), 5);  // BleedBox
  EXPECT_EQ(IntAt(sequence, 8, 3), 4);  // against TrimBox
  // Stored choices are mapped, not copied: "2" becomes comparison 3. Empty and non-numeric texts
  // end up with the same comparison as "3".
  for (const auto& [stored, comparison] : std::vector<std::pair<const char*, int32_t>>{
           {"1", 1}, {"2", 3}, {"3", 6}, {"", 6}, {"x", 6}}) {
    XAVActionSequence& pages = Convert({{12001, "2"}, {12002, stored}});
    EXPECT_EQ(IntAt(pages, 1, 2), comparison) << stored;
  }
}

// The keys 13100 to 13103 are alternatives: in the first case 13100 is on and the other three add
// nothing. A fix can need a narrower selection than its check: 13101 set to "2" selects 1220 and
// not 1236, while "5" also demands not 1234. Key 13112 alone adds no 1220 selection, but together
// with 13110 and 13111 it shares theirs.
TEST_F(Version1Test, Fonts) {
  Run({
      {"not embedded checked; the other keys ignored", {{13100, "3"}, {13101, "4"}, {13102, "2"}, {13103, "5"}}, "",
       "1180@3", "", ""},
      {"not embedded embedded", {{13100, "4"}}, "", "1220 1234 NOT AND 1034+", "", ""},
      {"not emulatable checked", {{13101, "2"}}, "", "1220 1236 NOT AND 1182@2", "", ""},
      {"not emulatable embedded", {{13101, "5"}}, "", "1220 1236 NOT 1234 NOT AND AND 1034-", "", ""},
      {"neither standard nor emulatable checked", {{13102, "3"}}, "", "1220 1236 NOT 1237 NOT AND AND 1182@3", "",
       ""},
      {"neither standard nor emulatable embedded", {{13102, "4"}}, "",
       "1220 1236 NOT 1237 NOT 1234 NOT AND AND AND 1036+", "", ""},
      {"emulatable embedded checked", {{13103, "2"}}, "", "1237 1183@2", "", ""},
      {"emulatable unembedded", {{13103, "5"}}, "", "1237 1234 AND 1037-", "", ""},
      {"subsets checked", {{13104, "3"}, {13105, "2"}}, "", "1234 1184@3", "", ""},
      {"completeness checked", {{13104, "2"}, {13105, "1"}}, "", "1234 1185@2", "", ""},
      {"subsets embedded completely", {{13104, "4"}}, "", "1234 1235 AND 1039+", "", ""},
      {"font types", {{13107, "3"}, {13109, "2"}}, "", "1220 1131@3 1128@2", "", ""},
      {"every font type", {{13106, "2"}, {13107, "2"}, {13108, "2"}, {13109, "2"}}, "",
       "1220 1132@2 1131@2 1130@2 1128@2", "", ""},
      {"outline without text selection", {{13110, "1"}, {13111, "1"}, {13112, "3"}}, "", "1188@3", "", ""},
      {"bold, italic and outline", {{13110, "2"}, {13111, "3"}, {13112, "2"}}, "", "1220 1186@2 1187@3 1188@2", "",
       ""},
  });
}

// Pairs are read from key 200000 in steps of two, the font name first and its replacement next.
// Without a pair no item is made, even though 13000 is on.
TEST_F(Version1Test, FontSubstitutionPairs) {
  XAVActionSequence& none = Convert({{13000, "2"}});
  EXPECT_EQ(Describe(none), "ALL ALL ALL ALL");
  XAVActionSequence& pairs = Convert({{13000, "3"}, {200000, "Times"}, {200001, "First"}, {200002, "Times"},
                                      {200003, "Second"}, {200004, "Arial"}, {200005, "Helvetica"},
                                      {200008, "Unread"}, {200009, "Gap before"}});
  ASSERT_EQ(Describe(pairs), "ALL ALL 1040- ALL ALL");
  XAVPropertyDictionary map = Properties(pairs, 2);
  int32_t count = 0;
  ASSERT_TRUE(map.GetInt(1, count));
  // Three pairs are read but Times occurs twice, so two remain. Reading ends at the missing
  // 200006, which leaves out the pair at 200008.
  EXPECT_EQ(count, 2);
  GBytes name;
  ASSERT_TRUE(map.GetString(11, name));
  // The later replacement for Times wins over "First", and the next pair, Arial, follows directly
  // at key 12.
  EXPECT_EQ(std::string(name.CStr()), "Second");
  ASSERT_TRUE(map.GetString(12, name));
  EXPECT_EQ(std::string(name.CStr()), "Arial");
  XAVActionSequence& logged = Convert({{13000, "2"}, {200000, "Times"}, {200001, "Courier"}});
  EXPECT_EQ(Describe(logged), "ALL ALL 1040+ ALL ALL");
}

// The small text case expects one Select All more than the usual four, since that check brings its
// own.
TEST_F(Version1Test, Text) {
  Run({
      {"small text", {{13500, "2"}, {13501, "4"}}, "", "ALL 1121@2", "", ""},
      {"small separated text", {{13502, "3"}, {13503, "2"}}, "", "1226 1147@3", "", ""},
      {"black text overprint, logged", {{13505, "2"}}, "",
       "1220 1229 1229 1229 OR OR AND 1016+ 1220 1229 1229 1229 OR OR AND 1016+", "", ""},
      {"white text knock-out, quiet", {{13506, "3"}}, "",
       "1220 1229 1229 1229 OR OR AND 1017- 1220 1229 1229 1229 OR OR AND 1017-", "", ""},
  });
  XAVActionSequence& black = Convert({{13505, "2"}});
  // Fill first: fill overprint on, stroke unchanged; then the stroke.
  EXPECT_EQ(IntAt(black, 3, 2), 1);
  // Operators count as items too: after two Select All items come 1220, three 1229, OR, OR and AND
  // at 2 to 8, which puts the fill fix at 9. The stroke half repeats this pattern eight items
  // later, with its fix at 17.
  EXPECT_EQ(IntAt(black, 9, 1), 2);
  // 999 leaves that side unchanged, so each of the two fixes touches only fill or only stroke.
  EXPECT_EQ(IntAt(black, 9, 3), 999);
  EXPECT_EQ(IntAt(black, 11, 2), 2);
  EXPECT_EQ(IntAt(black, 17, 1), 999);
  EXPECT_EQ(IntAt(black, 17, 3), 2);
  double value = 0;
  ASSERT_TRUE(Properties(black, 3).GetReal(13, value));
  EXPECT_NEAR(value, 0.95, 1e-4);
  XAVActionSequence& white = Convert({{13506, "2"}});
  // Knock-out writes 0 where black overprint writes 2, under the same keys.
  EXPECT_EQ(IntAt(white, 9, 1), 0);
  EXPECT_EQ(IntAt(white, 17, 3), 0);
  ASSERT_TRUE(Properties(white, 5).GetReal(10, value));
  EXPECT_NEAR(value, 0.95, 1e-4);  // Gray from 0.95
}

// Items come in the converter's order, not that of the settings or key numbers: 1042 from 14503
// precedes the spot count from 14500. Graphic state keys emit their selection once the key is set
// to an unknown value such as "6", though no check or fix follows it.
TEST_F(Version1Test, ColourInkAndImages) {
  Run({
      {"colour types", {{14004, "2"}, {14006, "3"}, {14013, "3"}, {14005, "2"}}, "", "", "1135@2 1136@3 1140@2 1144@3",
       ""},
      {"intent checked", {{14014, "3"}, {14015, "3"}}, "", "", "1154@3", ""},
      {"intent changed", {{14014, "4"}, {14015, "2"}}, "", "", "1018+", ""},
      {"spots converted, counted, ambiguous", {{14503, "3"}, {14500, "2"}, {14501, "4"}, {14502, "3"}}, "", "",
       "1042- 1145@2 1146@3", ""},
      {"ink coverage", {{17000, "2"}, {17001, "280"}}, "", "", "1220 1221 OR 1153@2", ""},
      {"graphic state of text and line art", {{17004, "2"}, {17006, "4"}, {17008, "5"}, {17010, "3"}}, "", "",
       "1220 1221 OR 1169@2 1026+ 1029- 1178@3", ""},
      {"graphic state of images", {{17005, "3"}, {17011, "4"}}, "", "", "1222 1170@3 1033+", ""},
      {"an unknown value selects only", {{17004, "6"}}, "", "", "1220 1221 OR", ""},
      {"colour image resolution", {{15000, "2"}, {15001, "150"}, {15002, "3"}, {15003, "600"}}, "", "",
       "1222 1227 NOT AND 1148@2 1149@3", ""},
      {"single-bit resolution", {{15004, "2"}, {15006, "3"}}, "", "", "1227 1150@2 1151@3", ""},
      {"image geometry", {{15008, "2"}, {15009, "3"}, {15010, "2"}, {15011, "5"}}, "", "",
       "1222 1125@2 1124@2 1127@3 1126@2", ""},
  });
  // The check numbers the intents from 696; no name is -1. The change
  // numbers them from 1, and 5 for no name.
  const std::tuple<const char*, int32_t, int32_t> intents[] = {{"1", 696, 1}, {"2", 697, 2}, {"3", 698, 3},
                                                               {"4", 699, 4}, {"0", -1, 5},   {"9", -1, 5}};
  for (const auto& [stored, checked, changed] : intents) {
    XAVActionSequence& check = Convert({{14014, "2"}, {14015, stored}});
    // With no other setting on, three Select All items take indexes 0 to 2 and the intent item is
    // 3.
    EXPECT_EQ(IntAt(check, 3, 2), checked) << stored;
    EXPECT_EQ(IntAt(check, 3, 1), 6969) << stored;
    XAVActionSequence& change = Convert({{14014, "5"}, {14015, stored}});
    ASSERT_EQ(Describe(change), "ALL ALL ALL 1018- ALL");
    EXPECT_EQ(IntAt(change, 3, 1), changed) << stored;
  }
}

// These items follow the last Select All, so the first of them has index 4.
TEST_F(Version1Test, OPIPathsAndAnnotations) {
  Run({
      {"OPI 1.3/2.0", {{15012, "2"}, {15013, "3"}}, "", "", "", "1190@2"},
      {"OPI of an unknown choice", {{15012, "2"}, {15013, "5"}}, "", "", "", ""},
      {"path length", {{16000, "3"}, {16001, "500"}}, "", "", "", "1123@3"},
      {"annotations checked", {{18000, "2"}}, "", "", "", "2062 2022@2"},
      {"annotations removed", {{18000, "4"}}, "", "", "", "2062 1021+"},
  });
  // Choices 3 and 4 map to kinds 3 and 2, so the stored number minus one would be wrong for both.
  const int32_t kinds[] = {0, 1, 3, 2};
  for (int32_t choice = 1; choice <= 4; ++choice) {
    XAVActionSequence& sequence = Convert({{15012, "3"}, {15013, std::to_string(choice)}});
    EXPECT_EQ(IntAt(sequence, 4, 1), kinds[choice - 1]) << choice;
  }
  XAVActionSequence& annotations = Convert({{18000, "3"}});
  // Item 4 is the annotation selection and item 5 its check; both hold -1 under key 1.
  EXPECT_EQ(IntAt(annotations, 4, 1), -1);
  EXPECT_EQ(IntAt(annotations, 5, 1), -1);
}

}  // namespace
