// Check for Action Dictionaries over documents written by hand: which
// dictionaries count, shared actions counted once, looping references, and
// the result line at each level.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckActionDictionaries.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// Doc() builds the file and Run() makes a check at the wanted level, runs it and returns the
// report lines. A test thus compares whole lines, including the count, and an empty list means
// that nothing was reported.
class ActionDictionariesTest : public CheckTest {
 protected:
  // A one-page document whose catalog holds the given entries; further
  // objects from 4 on.
  PDDoc Doc(const std::string& catalogEntries, const std::vector<std::string>& more = {},
            const std::string& pageEntries = "") {
    // The position in this list plus one is the object number, so the catalog is 1, the page tree
    // 2 and the page 3. Entries of `more` are appended in order and can be referred to as 4, 5 and
    // so on.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pageEntries + " >>"};
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // Level 2 gives "Caution:" lines and level 3 "Error:" lines. The flag is optional and is passed
  // on to ReportLines.
  std::vector<std::string> Run(PDDoc pdf, int32_t level = 2, bool* allWarnings = nullptr) {
    std::unique_ptr<XAVOperation> check = Make(kCheckActionDictionariesCode, level);
    RunChecks(pdf, {check.get()});
    return ReportLines(allWarnings);
  }
};

// A dictionary counts through /Type /Action even without /S, or through certain /S names when
// /Type is absent. Another /Type, or one that is a string, rules it out. In the case of later
// types only F counts, as A to E lack /Type. The last case adds up to 6: GoTo, URI, Launch and
// SetState along the /Next chain, JavaScript under /AA, and Named inside /Outlines.
TEST_F(ActionDictionariesTest, WhichDictionariesCount) {
  struct Case {
    const char* what;
    std::string entries;
    std::vector<std::string> lines;
  } cases[] = {
      {"none", "/Extra << /S (GoTo) >>", {}},
      {"Type Action without S", "/Extra << /Type /Action >>", {"Caution: Document contains actions (1x)"}},
      {"GoTo typed as an annotation", "/Extra << /S /GoTo /Type /Annot >>", {}},
      {"Type given as a string", "/Extra << /S /GoTo /Type (Action) >>", {}},
      {"later action types need Type Action",
       "/A << /S /GoTo3DView >> /B << /S /Rendition >> /C << /S /Trans >> /D << /S /SetOCGState >> "
       "/E << /S /GoToE >> /F << /Type /Action /S /Rendition >>",
       {"Caution: Document contains actions (1x)"}},
      {"chains and nested dictionaries",
       "/OpenAction << /S /GoTo /Next [ << /S /URI >> << /S /Launch /Next << /S /SetState >> >> ] >> "
       "/AA << /WC << /S /JavaScript >> >> /Outlines << /First << /A << /S /Named >> >> >>",
       {"Caution: Document contains actions (6x)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(Doc(c.entries)), c.lines) << c.what;
  }
}

// The two hits are the URI action in object 6, reached through both annotations, and the Hide
// action inside object 7. Object 7 points to itself and to the catalog, so a walk that did not
// remember visited objects would not end.
TEST_F(ActionDictionariesTest, SharedActionCountsOnceAndLoopsEnd) {
  // Two link annotations share action 6; object 7 and the page's /Parent
  // loop back.
  PDDoc pdf = Doc("/Loop 7 0 R",
                  {"<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A 6 0 R >>",
                   "<< /Type /Annot /Subtype /Link /Rect [20 0 30 10] /A 6 0 R >>",
                   "<< /S /URI /URI (http://example.invalid/) >>", "<< /Self 7 0 R /Up 1 0 R /Act << /S /Hide >> >>"},
                  "/Annots [4 0 R 5 0 R]");
  bool allWarnings = false;
  EXPECT_EQ(Run(pdf, 3, &allWarnings), (std::vector<std::string>{"Error: Document contains actions (2x)"}));
  EXPECT_FALSE(allWarnings);
}

TEST_F(ActionDictionariesTest, CountOfFiveAtEachLevel) {
  // None of these five has a /Type, so each counts by its /S name alone.
  const std::string five =
      "/A << /S /GoTo >> /B << /S /GoToR >> /C << /S /Thread >> /D << /S /Sound >> /E << /S /Movie >>";
  bool allWarnings = false;
  // The flag starts as false and must come back true, since the only line is a caution.
  EXPECT_EQ(Run(Doc(five), 2, &allWarnings), (std::vector<std::string>{"Caution: Document contains actions (5x)"}));
  EXPECT_TRUE(allWarnings);
  EXPECT_EQ(Run(Doc(five), 3), (std::vector<std::string>{"Error: Document contains actions (5x)"}));
  // At level 1 the same five actions give no line at all.
  EXPECT_TRUE(Run(Doc(five), 1).empty());
}

}  // namespace
