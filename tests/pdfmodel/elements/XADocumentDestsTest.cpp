#include <set>

#include "binding/CosCalls.h"
#include "foundation/base/UTF8Encoding.h"
#include "pdfmodel/elements/XADestinationWalk.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XANameTreeKeys.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

namespace {

std::set<std::string> Texts(const XANameSet& set) {
  std::set<std::string> out;
  XANameSet::Iterator it(set);
  while (it.Next()) {
    GBytes bytes;
    it.Key().ConvertTo(bytes, UTF8Encoding::Instance());
    std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    out.insert(s);
  }
  return out;
}

// Named destinations in the old catalog dictionary (names) and in the name
// tree (strings), referred to from every place a document offers: links,
// outlines (with a cycle), fields (with a cycle), page and document
// actions, the open action's chain (a cycle through "Next"), an array of
// next actions and a document script. One of each kind is unused.
std::vector<std::string> DestinationsDocument(const std::string& script) {
  return {
      /* 1 */ "<< /Type /Catalog /Pages 2 0 R /Dests 5 0 R /Names << /Dests 6 0 R /JavaScript 7 0 R >> "
      "/OpenAction 8 0 R /AA << /WC << /S /GoTo /D (treeDocAA) >> >> /Outlines 10 0 R /AcroForm << /Fields [13 0 R] >> >>",
      /* 2 */ "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      /* 3 */ "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [15 0 R 16 0 R] "
      "/AA << /O << /S /GoTo /D (treePageAA) >> >> >>",
      /* 4 */ StreamObject("", ""),
      /* 5 */ "<< /OldLink [3 0 R /Fit] /OldOutline [3 0 R /Fit] /OldUnused [3 0 R /Fit] >>",
      /* 6 */ "<< /Kids [17 0 R 18 0 R] >>",
      /* 7 */ "<< /Names [(doc) << /S /JavaScript /JS (" + script + ") >>] >>",
      /* 8 */ "<< /S /GoTo /D [3 0 R /Fit] /Next 9 0 R >>",
      /* 9 */ "<< /S /GoTo /D (treeOpen) /Next 8 0 R >>",
      /* 10 */ "<< /Type /Outlines /First 11 0 R /Count 2 >>",
      /* 11 */ "<< /Title (One) /Parent 10 0 R /Dest /OldOutline /Next 12 0 R >>",
      /* 12 */ "<< /Title (Two) /Parent 10 0 R /A << /S /GoTo /D (treeOutline) >> /Next 11 0 R /First 11 0 R >>",
      /* 13 */ "<< /T (group) /Kids [14 0 R 13 0 R] >>",
      /* 14 */ "<< /T (kid) /Parent 13 0 R /A << /S /GoTo /D (treeField) >> >>",
      /* 15 */ "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest /OldLink >>",
      /* 16 */ "<< /Type /Annot /Subtype /Link /Rect [20 0 30 10] /A << /S /GoTo /D (treeLink) /Next [<< /S /GoTo /D "
      "(treeNextArray) >>] >> >>",
      /* 17 */ "<< /Limits [(treeDocAA) (treeOutline)] /Names [(treeDocAA) [3 0 R /Fit] (treeField) [3 0 R /Fit] "
      "(treeLink) [3 0 R /Fit] (treeNextArray) [3 0 R /Fit] (treeOpen) [3 0 R /Fit] (treeOutline) [3 0 R /Fit]] >>",
      /* 18 */ "<< /Limits [(treePageAA) (treeUnused)] /Names [(treePageAA) [3 0 R /Fit] (treeScript) [3 0 R /Fit] "
      "(treeUnused) [3 0 R /Fit]] >>",
  };
}

const std::set<std::string> kAllStrings = {"treeDocAA",  "treeField",  "treeLink",   "treeNextArray", "treeOpen",
                                           "treeOutline", "treePageAA", "treeScript", "treeUnused"};

class XADocumentDestsTest : public DocumentTest {};

TEST_F(XADocumentDestsTest, CollectsBothKindsOfNames) {
  PDDoc d = Open(DestinationsDocument("app.alert\\(1\\);"));
  ASSERT_NE(d, nullptr);
  XADocument model(d);
  XANameSet names, strings;
  AddToNameSet(names, GText("stale"));  // collecting starts from empty sets
  model.CollectNamedDestinations(names, strings);
  EXPECT_EQ(Texts(names), (std::set<std::string>{"OldLink", "OldOutline", "OldUnused"}));
  EXPECT_EQ(Texts(strings), kAllStrings);
}

TEST_F(XADocumentDestsTest, EveryUsedNameIsKeptAndOnlyTheUnusedOnesGo) {
  PDDoc d = Open(DestinationsDocument("this.gotoNamedDest\\(\"treeScript\"\\);"));
  ASSERT_NE(d, nullptr);
  XANameSet names, strings;
  {
    XADocument model(d);
    model.FindUnusedDestinations(names, strings);
    EXPECT_EQ(Texts(names), (std::set<std::string>{"OldUnused"}));
    EXPECT_EQ(Texts(strings), (std::set<std::string>{"treeUnused"}));
    model.RemoveUnusedDestinations(names, strings);
    EXPECT_EQ(Texts(strings), (std::set<std::string>{"treeUnused"}));  // the set stays
  }
  const std::string path = Save(d);
  EXPECT_TRUE(QpdfCheck(path));
  PDDoc again = Reopen(path);
  ASSERT_NE(again, nullptr);
  XADocument reread(again);
  reread.CollectNamedDestinations(names, strings);
  EXPECT_EQ(Texts(names), (std::set<std::string>{"OldLink", "OldOutline"}));
  std::set<std::string> kept = kAllStrings;
  kept.erase("treeUnused");
  EXPECT_EQ(Texts(strings), kept);
  // Nothing is left to remove.
  reread.FindUnusedDestinations(names, strings);
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_TRUE(strings.IsEmpty());
}

TEST_F(XADocumentDestsTest, AScriptThatComputesADestinationKeepsEveryName) {
  PDDoc d = Open(DestinationsDocument("var n = 'tree' + 'Unused'; this.gotoNamedDest\\(n\\);"));
  ASSERT_NE(d, nullptr);
  XADocument model(d);
  XANameSet names, strings;
  model.FindUnusedDestinations(names, strings);
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_TRUE(strings.IsEmpty());
}

TEST_F(XADocumentDestsTest, SingleWalksStrikeWhatTheyReach) {
  XANameSet names, strings;
  AddToNameSet(names, GText("A"));
  AddToNameSet(strings, GText("B"));
  AddToNameSet(strings, GText("C"));
  // An explicit destination strikes nothing; a name met as a string
  // strikes both kinds.
  MarkDestinationUsed(Array(), names, strings);
  EXPECT_EQ(names.Count(), 1);
  MarkDestinationUsed(Str("A"), names, strings);
  EXPECT_TRUE(names.IsEmpty());
  // A field with "Dest" ignores its "A" but walks its "AA" and "Kids".
  CosObj field = Dict();
  Put(field, "Dest", Array());
  CosObj action = Dict();
  Put(action, "D", Str("B"));
  Put(field, "A", action);
  CosObj aa = Dict();
  CosObj keystroke = Dict();
  Put(keystroke, "S", Name("JavaScript"));
  Put(keystroke, "JS", Str("// nothing"));
  Put(aa, "K", keystroke);
  Put(field, "AA", aa);
  CosObj kid = Dict();
  CosObj kidAction = Dict();
  Put(kidAction, "D", Str("C"));
  Put(kid, "A", kidAction);
  CosObj kids = Array();
  CosArrayInsert(kids, 0, kid);
  Put(field, "Kids", kids);
  WalkField(field, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"B"}));
  // A URI into this document names its destination.
  CosObj uri = Dict();
  Put(uri, "S", Name("URI"));
  Put(uri, "URI", Str("file.pdf#nameddest=B&page=2"));
  WalkAction(uri, names, strings);
  EXPECT_TRUE(strings.IsEmpty());
  // A script kept in a stream names its destination too.
  AddToNameSet(strings, GText("D"));
  AddToNameSet(strings, GText("E"));
  CosObj script = Dict();
  Put(script, "S", Name("JavaScript"));
  Put(script, "JS", Stream("this.gotoNamedDest('D');", Dict()));
  WalkAction(script, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"E"}));
}

// An action leads on through its trigger keys and its "Next" (one action
// or an array of them), and through no other key.
TEST_F(XADocumentDestsTest, AnActionLeadsOnThroughItsTriggersAndNextOnly) {
  XANameSet names, strings;
  for (const char* name : {"po", "fo", "n1", "n2", "other", "own"}) AddToNameSet(strings, GText(name));
  auto goTo = [&](const char* name) {
    CosObj a = Dict();
    Put(a, "S", Name("GoTo"));
    Put(a, "D", Str(name));
    return a;
  };
  CosObj action = goTo("own");
  Put(action, "PO", goTo("po"));
  Put(action, "Fo", goTo("fo"));
  Put(action, "Other", goTo("other"));
  CosObj next = Array();
  CosArrayInsert(next, 0, goTo("n1"));
  CosArrayInsert(next, 1, goTo("n2"));
  Put(action, "Next", next);
  WalkAction(action, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"other"}));
  // A single action as "Next".
  AddToNameSet(strings, GText("single"));
  CosObj chained = Dict();
  Put(chained, "Next", goTo("single"));
  WalkAction(chained, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"other"}));
}

TEST_F(XADocumentDestsTest, LongAndCyclicChainsEndCleanly) {
  XANameSet names, strings;
  const int kItems = 50000;
  for (int i = 0; i < 3; ++i) AddToNameSet(strings, GText(("d" + std::to_string(i)).c_str()));
  // 50000 outline siblings, the last pointing back to the first, and an
  // action chain of the same length closing into a cycle.
  CosObj first = Dict(true);
  CosObj item = first;
  CosObj firstAction = Dict(true);
  CosObj action = firstAction;
  for (int i = 1; i < kItems; ++i) {
    CosObj next = Dict(true);
    Put(item, "Next", next);
    item = next;
    CosObj nextAction = Dict(true);
    Put(action, "Next", nextAction);
    action = nextAction;
  }
  Put(item, "Next", first);
  Put(item, "First", first);
  Put(item, "Dest", Str("d0"));
  Put(action, "Next", firstAction);
  Put(action, "D", Str("d1"));
  CosObj root = Dict();
  Put(root, "First", first);
  WalkOutlines(root, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"d1", "d2"}));
  WalkAction(firstAction, names, strings);
  EXPECT_EQ(Texts(strings), (std::set<std::string>{"d2"}));
}

TEST_F(XADocumentDestsTest, AHugeNameTreeIsCollectedAndRemovedWhole) {
  // 3000 keys in 30 leaves; the same key in two leaves counts once.
  const int kLeaves = 30, kPerLeaf = 100;
  CosObj kids = Array(true);
  for (int l = 0; l < kLeaves; ++l) {
    CosObj leaf = Dict(true);
    CosObj pairs = Array();
    for (int k = 0; k < kPerLeaf; ++k) {
      const std::string key = "n" + std::to_string(l * kPerLeaf + k);
      CosArrayInsert(pairs, CosArrayLength(pairs), Str(key.c_str()));
      CosArrayInsert(pairs, CosArrayLength(pairs), Array());
    }
    if (l == 1) {
      CosArrayInsert(pairs, CosArrayLength(pairs), Str("n0"));
      CosArrayInsert(pairs, CosArrayLength(pairs), Array());
    }
    Put(leaf, "Names", pairs);
    CosArrayInsert(kids, l, leaf);
  }
  CosObj tree = Dict(true);
  Put(tree, "Kids", kids);
  CosObj names = Dict();
  Put(names, "Dests", tree);
  Put(CosDocGetRoot(cos), "Names", names);
  XADocument model(doc);
  XANameSet nameSet, strings;
  model.FindUnusedDestinations(nameSet, strings);
  EXPECT_EQ(strings.Count(), kLeaves * kPerLeaf);
  EXPECT_TRUE(nameSet.IsEmpty());
  model.RemoveUnusedDestinations(nameSet, strings);
  XANameSet left;
  CollectNameTreeKeys(PDNameTreeFromCosObj(tree), left);
  // The second copy of the doubled key is all that is left.
  EXPECT_EQ(Texts(left), (std::set<std::string>{"n0"}));
  // Removing with an empty set changes nothing.
  XANameSet none;
  RemoveNameTreeKeys(PDNameTreeFromCosObj(tree), none);
  CollectNameTreeKeys(PDNameTreeFromCosObj(tree), left);
  EXPECT_EQ(left.Count(), 1);
}

}  // namespace
