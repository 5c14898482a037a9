// Walks over the actions and JavaScript of hand-written documents opened
// through the host: each object met once, removals undone in reverse order,
// the JavaScript places in their order, and documents whose links loop.
#include "operations/framework/XAVActionWalker.h"

#include <memory>
#include <string>
#include <vector>

#include "pdfmodel/cos/CosUtilities.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "tests/support/ToolOutput.h"

namespace {

// Removes every dictionary whose /S is the name in `removed`; counts the
// dictionaries it is asked about.
class RemovingWalker : public XAVActionWalker {
 public:
  // The name is turned into an atom once, so Classify can compare atoms instead of strings.
  explicit RemovingWalker(const char* removed) : fRemoved(ASAtomFromString(removed)) {}
  int32_t Classify(CosObj value) override {
    // Values that are not dictionaries are kept and left out of the count, so the totals in the
    // tests speak of dictionaries only.
    if (CosObjGetType(value) != CosDict) return kKeepEntry;
    ++dictionaries;
    const CosObj s = CosDictGet(value, ASAtomFromString("S"));
    // The type is tested before the name is read, so a dictionary with no /S, or with an /S of
    // another type, is kept.
    return CosObjGetType(s) == CosName && CosNameValue(s) == fRemoved ? kRemoveEntry : kKeepEntry;
  }
  // Takes ownership of the removal and keeps it in the order reported. Tests undo them from the
  // back of this list, because a later removal may depend on an earlier one.
  void TakeRemoval(XAVCosEntryRemoval* removal) override { removals.emplace_back(removal); }

  int dictionaries = 0;
  std::vector<std::unique_ptr<XAVCosEntryRemoval>> removals;

 private:
  ASAtom fRemoved;
};

// Writes the places it is told of as "key" or "tree".
class PlaceWalker : public XAVJavaScriptWalker {
 public:
  // Adds the action's /T after a colon when it is a name, as in "WC:close"; an untagged action
  // leaves just the key.
  void ActionEntry(CosObj, ASAtom key, CosObj action) override {
    const CosObj tag = CosDictGet(action, ASAtomFromString("T"));
    places.push_back(std::string(ASAtomGetString(key)) +
                     (CosObjGetType(tag) == CosName ? std::string(":") + ASAtomGetString(CosNameValue(tag)) : ""));
  }
  void NameTree(CosObj, ASAtom key, CosObj) override { places.push_back(std::string("tree:") + ASAtomGetString(key)); }
  std::vector<std::string> places;
};

class ActionWalkerTest : public CosTest {
 protected:
  PDDoc Open(const std::vector<std::string>& objects) {
    // The number of documents opened so far goes into the file name, which keeps names apart
    // within a test.
    return OpenWrittenPdf("walk" + std::to_string(openedDocs.size()) + ".pdf", HandWrittenPdf(objects));
  }
  CosObj Catalog(PDDoc d) { return CosDocGetRoot(PDDocGetCosDoc(d)); }
  // Ids follow the position in the list given to Open, starting at 1: the catalog is 1, the page
  // tree 2 and the page 3.
  CosObj Obj(PDDoc d, int id) { return CosDocGetObjByID(PDDocGetCosDoc(d), id); }
  // Shows an array as one word per element: a dictionary by its /T, a bare name by itself, and
  // anything else, such as a string, as "?".
  std::vector<std::string> Tags(CosObj array) {
    std::vector<std::string> out;
    for (ASInt32 i = 0; i < CosArrayLength(array); ++i) {
      const CosObj e = CosArrayGet(array, i);
      const CosObj t = CosObjGetType(e) == CosDict ? CosDictGet(e, ASAtomFromString("T")) : e;
      out.push_back(CosObjGetType(t) == CosName ? ASAtomGetString(CosNameValue(t)) : "?");
    }
    return out;
  }
};

// The references inside fix the places of these two: kPages has to be object 2 and the page object
// 3.
const char* const kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const char* const kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";

TEST_F(ActionWalkerTest, SharedActionIsClassifiedOnceAndRemovedEverywhere) {
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /OpenAction 4 0 R /Extra << /Again 4 0 R /Keep << /S /GoTo >> >> >>",
                  kPages, kPage, "<< /S /JavaScript /JS (app.alert(1)) >>"});
  ASSERT_NE(d, nullptr);
  RemovingWalker walker("JavaScript");
  WalkActionDictionaries(d, walker);
  // The catalog's children and below: /Extra, the shared action (once), the
  // GoTo, /Pages, the page, reached again through /Parent without a second
  // question.
  EXPECT_EQ(walker.dictionaries, 5);
  // One removal for each entry that held the action, although Classify was asked about it once:
  // the answer is remembered and applied again at the second place.
  ASSERT_EQ(walker.removals.size(), 2u);
  const CosObj catalog = Catalog(d);
  const CosObj extra = CosDictGet(catalog, ASAtomFromString("Extra"));
  EXPECT_FALSE(CosDictKnown(catalog, ASAtomFromString("OpenAction")));
  EXPECT_FALSE(CosDictKnown(extra, ASAtomFromString("Again")));
  EXPECT_TRUE(CosDictKnown(extra, ASAtomFromString("Keep")));
  for (auto it = walker.removals.rbegin(); it != walker.removals.rend(); ++it) (*it)->Restore();
  // The restored entries lead to object 4 again, not to a copy of it.
  EXPECT_TRUE(CosObjEqual(CosDictGet(catalog, ASAtomFromString("OpenAction")), Obj(d, 4)));
  EXPECT_TRUE(CosObjEqual(CosDictGet(extra, ASAtomFromString("Again")), Obj(d, 4)));
  // Removing again through a clone takes the entry out once more.
  std::unique_ptr<XAVCosEntryRemoval> copy(walker.removals[0]->Clone());
  copy->Remove();
  // Which of the two entries the first removal stands for depends on the order of the walk, so the
  // test only asks that exactly one is left.
  EXPECT_EQ(CosDictKnown(catalog, ASAtomFromString("OpenAction")) + CosDictKnown(extra, ASAtomFromString("Again")), 1);
}

TEST_F(ActionWalkerTest, ArrayElementsAreRemovedFromTheEndAndRestoredInReverse) {
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /List [ << /T /a /S /JavaScript >> << /T /b >> "
                  "<< /T /c /S /JavaScript >> << /T /d /S /JavaScript >> /e ] >>",
                  kPages, kPage});
  ASSERT_NE(d, nullptr);
  RemovingWalker walker("JavaScript");
  WalkActionDictionaries(d, walker);
  const CosObj list = CosDictGet(Catalog(d), ASAtomFromString("List"));
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"b", "e"}));
  ASSERT_EQ(walker.removals.size(), 3u);
  // Going from the end keeps the lower indices valid: /d leaves from 3, /c from 2, /a from 0.
  // Restoring in reverse turns b e into a b e, then a b c e, then a b c d e. In forward order,
  // index 3 would lie past the end of the two elements left.
  EXPECT_EQ(walker.removals[0]->index, 3);
  EXPECT_EQ(walker.removals[1]->index, 2);
  EXPECT_EQ(walker.removals[2]->index, 0);
  for (auto it = walker.removals.rbegin(); it != walker.removals.rend(); ++it) (*it)->Restore();
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(ActionWalkerTest, EmptiedAdditionalActionsAndNamesOfRemovedValuesGoToo) {
  // The page's additional actions hold only actions that go; the link keeps
  // one; the name tree's first value goes with its name.
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript << /Names [(a) << /S /JavaScript >> "
                  "(b) << /S /URI /T /b >>] >> >> >>",
                  kPages,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /AA << /O << /S /JavaScript >> "
                  "/C << /S /JavaScript >> >> /Annots [4 0 R] >>",
                  "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /AA << /E << /S /JavaScript >> "
                  "/X << /S /URI /T /x >> >> >>"});
  ASSERT_NE(d, nullptr);
  const CosObj tree = CosDictGet(CosDictGet(CosDictGet(Catalog(d), ASAtomFromString("Names")),
                                            ASAtomFromString("JavaScript")),
                                 ASAtomFromString("Names"));
  // Fetched before the walk, since the page's /AA entry is gone afterwards and this handle is
  // needed to compare the restored one.
  const CosObj pageActions = CosDictGet(Obj(d, 3), ASAtomFromString("AA"));
  RemovingWalker walker("JavaScript");
  WalkActionDictionaries(d, walker);
  EXPECT_FALSE(CosDictKnown(Obj(d, 3), ASAtomFromString("AA")));
  const CosObj linkActions = CosDictGet(Obj(d, 4), ASAtomFromString("AA"));
  EXPECT_FALSE(CosDictKnown(linkActions, ASAtomFromString("E")));
  EXPECT_TRUE(CosDictKnown(linkActions, ASAtomFromString("X")));
  ASSERT_EQ(CosArrayLength(tree), 2);
  // The array holds pairs of name and value. The string (b) shows as "?" and its action as "b", so
  // the remaining pair is still aligned; removing only the value would have shifted it.
  EXPECT_EQ(Tags(tree), (std::vector<std::string>{"?", "b"}));
  // Two actions of the page and its emptied entry, the link's action, the
  // tree's value and its name.
  ASSERT_EQ(walker.removals.size(), 6u);
  for (auto it = walker.removals.rbegin(); it != walker.removals.rend(); ++it) (*it)->Restore();
  EXPECT_TRUE(CosObjEqual(CosDictGet(Obj(d, 3), ASAtomFromString("AA")), pageActions));
  // Undoing in reverse has to bring back the /AA entry as well as the two actions inside it, so
  // both layers are checked.
  EXPECT_EQ(CosDictEntriesOf(pageActions).size(), 2u);
  EXPECT_TRUE(CosDictKnown(linkActions, ASAtomFromString("E")));
  ASSERT_EQ(CosArrayLength(tree), 4);
  EXPECT_EQ(CosObjGetType(CosArrayGet(tree, 0)), CosString);
  EXPECT_EQ(CosObjGetType(CosArrayGet(tree, 1)), CosDict);
}

// The links include a pair of objects pointing at each other, an object pointing at itself and one
// leading back to the catalog. A walk that did not remember where it had been would never return.
TEST_F(ActionWalkerTest, StreamDictionariesAreWalkedAndCyclesEnd) {
  // Object 4 and 5 refer to each other; the stream's dictionary holds an
  // action.
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /Loop 4 0 R /Data 6 0 R >>", kPages, kPage,
                  "<< /Other 5 0 R /Me 4 0 R >>", "<< /Back 4 0 R /Up 1 0 R >>",
                  "<< /Length 2 /Act << /S /JavaScript >> >>\nstream\nab\nendstream"});
  ASSERT_NE(d, nullptr);
  RemovingWalker walker("JavaScript");
  WalkActionDictionaries(d, walker);
  ASSERT_EQ(walker.removals.size(), 1u);
  EXPECT_FALSE(CosDictKnown(CosStreamDict(Obj(d, 6)), ASAtomFromString("Act")));
}

TEST_F(ActionWalkerTest, JavaScriptPlacesOfTheDocumentInOrder) {
  // Outline: root 4 with children 5 (child 7) and 6; 6's Next loops back to
  // 5. Actions tag themselves with /T.
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript << /Names [] >> >> "
                  "/AA << /WC << /S /JavaScript /T /close >> /WS << /S /GoTo /T /save >> >> "
                  "/Outlines 4 0 R /OpenAction << /S /GoTo /T /open /Next [ << /S /URI >> << /S /JavaScript >> ] >> >>",
                  kPages, kPage, "<< /First 5 0 R /A << /S /JavaScript /T /root >> >>",
                  "<< /First 7 0 R /Next 6 0 R /A << /S /JavaScript /T /five >> >>",
                  "<< /Next 5 0 R /A << /S /Named /T /six /Next << /S /JavaScript >> >> >>",
                  "<< /A << /S /JavaScript /T /seven >> /First 7 0 R >>"});
  ASSERT_NE(d, nullptr);
  PlaceWalker walker;
  WalkDocumentJavaScript(d, walker);
  // In the outline, children come before their parent: seven, five, six, then root. Item 7 names
  // itself as /First and 6 leads back to 5, yet each is reported once. WS is missing because its
  // GoTo has no script, while six and open are listed for a script in their /Next, given as one
  // action or as an array. The name tree is reported even though it is empty.
  EXPECT_EQ(walker.places, (std::vector<std::string>{"tree:JavaScript", "WC:close", "A:seven", "A:five", "A:six",
                                                     "A:root", "OpenAction:open"}));
}

TEST_F(ActionWalkerTest, ActionChainsThatLoopEnd) {
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R /OpenAction 4 0 R >>", kPages, kPage,
                  "<< /S /GoTo /Next 5 0 R >>", "<< /S /Named /Next [ 4 0 R 5 0 R ] >>"});
  ASSERT_NE(d, nullptr);
  // Object 4 leads to 5, whose /Next array leads back to both. The search has to end and answer
  // false, as neither action is JavaScript.
  EXPECT_FALSE(ActionUsesJavaScript(Obj(d, 4)));
  PlaceWalker walker;
  WalkDocumentJavaScript(d, walker);
  EXPECT_TRUE(walker.places.empty());
}

TEST_F(ActionWalkerTest, PageAndAnnotationActions) {
  PDDoc d = Open({"<< /Type /Catalog /Pages 2 0 R >>", kPages,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /AA << /O << /S /JavaScript /T /open >> "
                  "/C << /S /GoTo >> >> /Annots [4 0 R 5 0 R] >>",
                  "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /JavaScript /T /a >> "
                  "/AA << /E << /S /URI /Next << /S /JavaScript >> /T /enter >> >> >>",
                  "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A /NotADict /AA 7 >>"});
  ASSERT_NE(d, nullptr);
  // A separate walker for each object keeps the lists apart, so an entry reported for the wrong
  // one would show.
  PlaceWalker page, first, second;
  WalkPageActions(Obj(d, 3), page);
  WalkAnnotationActions(Obj(d, 4), first);
  WalkAnnotationActions(Obj(d, 5), second);
  EXPECT_EQ(page.places, (std::vector<std::string>{"O:open"}));
  // The additional actions come before /A. E is a URI action and counts only through the script in
  // its /Next; on the page, C is left out because its GoTo has none.
  EXPECT_EQ(first.places, (std::vector<std::string>{"E:enter", "A:a"}));
  // Here /A is a name and /AA a number, so neither is a dictionary and both are passed over
  // without a report.
  EXPECT_TRUE(second.places.empty());
}

}  // namespace
