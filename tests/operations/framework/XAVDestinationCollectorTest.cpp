// Collecting the unused named destinations of a real document: names of the
// catalog's "Dests" dictionary and strings of the "Dests" name tree that the
// open action, a link annotation or an outline item use are taken out.
#include "operations/framework/XAVDestinationCollector.h"

#include <cstring>
#include <set>

#include "binding/CosCalls.h"
#include "foundation/base/UTF8Encoding.h"
#include "pdfmodel/elements/XADocument.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Collects the named destinations that nothing in a small real document uses. The fixture defines
// A, B and E as names in the catalog's dictionary and C, D and F as strings in the name tree, and
// a test then adds the places that use some of them. Collect sends the collector through the
// document, and the collector leaves its results in two name sets owned by the fixture. Uses have
// to be in the document before Collect runs.
class DestinationCollectorTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    OpenPage("", "0 0 10 10 re f");
    doc = PDDocGetCosDoc(pageDoc);
    catalog = CosDocGetRoot(doc);
    CosObj dests = CosNewDict(doc, false, 4);
    for (const char* n : {"A", "B", "E"}) CosDictPut(dests, ASAtomFromString(n), Target());
    CosDictPut(catalog, ASAtomFromString("Dests"), dests);
    CosObj tree = CosNewDict(doc, false, 1);
    CosObj pairs = CosNewArray(doc, false, 6);
    for (const char* s : {"C", "D", "F"}) {
      // Inserting at the current length appends, so the array alternates key and target. The keys
      // are in ascending order, as a name tree requires.
      CosArrayInsert(pairs, CosArrayLength(pairs), Str(s));
      CosArrayInsert(pairs, CosArrayLength(pairs), Target());
    }
    CosDictPut(tree, ASAtomFromString("Names"), pairs);
    CosObj names = CosNewDict(doc, false, 1);
    CosDictPut(names, ASAtomFromString("Dests"), tree);
    CosDictPut(catalog, ASAtomFromString("Names"), names);
  }
  CosObj Str(const char* s) { return CosNewString(doc, false, s, static_cast<ASInt32>(std::strlen(s))); }
  // An explicit destination, the page followed by a fit mode. Each call makes a new array because
  // a direct Cos object can belong to only one container.
  CosObj Target() {
    CosObj a = CosNewArray(doc, false, 2);
    CosArrayInsert(a, 0, PDPageGetCosObj(page));
    CosArrayInsert(a, 1, CosNewName(doc, false, ASAtomFromString("Fit")));
    return a;
  }
  // The keys go into an ordered set of UTF-8 strings, so the comparisons don't depend on the order
  // in which the name set is walked.
  static std::set<std::string> Keys(const XANameSet& set) {
    std::set<std::string> out;
    XANameSet::Iterator it(set);
    while (it.Next()) {
      GBytes bytes;
      it.Key().ConvertTo(bytes, UTF8Encoding::Instance());
      // The converted length may count closing zero bytes; they are stripped below so that the
      // keys compare equal to plain literals.
      std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
      while (!s.empty() && s.back() == '\0') s.pop_back();
      out.insert(s);
    }
    return out;
  }
  // The collector works through pointers to the fixture's sets, so the results remain after the
  // collector and the document wrapper are gone.
  void Collect() {
    XADocument document(pageDoc);
    XAVDestinationCollector collector(&dictNames, &treeNames);
    document.AcceptExecute(collector);
  }

  CosDoc doc{};
  CosObj catalog{};
  XANameSet dictNames, treeNames;
};

TEST_F(DestinationCollectorTest, UsedNamesAreTakenOut) {
  // The open action names A; a link on the page names D; an outline item
  // goes to C through an action.
  CosDictPut(catalog, ASAtomFromString("OpenAction"), CosNewName(doc, false, ASAtomFromString("A")));
  CosObj link = CosNewDict(doc, true, 3);
  CosDictPut(link, ASAtomFromString("Subtype"), CosNewName(doc, false, ASAtomFromString("Link")));
  // The kind of object decides where a destination is looked up: a string such as this one belongs
  // to the name tree, a name such as the open action's A to the catalog's dictionary.
  CosDictPut(link, ASAtomFromString("Dest"), Str("D"));
  CosObj annots = CosNewArray(doc, false, 1);
  CosArrayInsert(annots, 0, link);
  CosDictPut(PDPageGetCosObj(page), ASAtomFromString("Annots"), annots);
  CosObj outlines = CosNewDict(doc, true, 2);
  CosObj item = CosNewDict(doc, true, 2);
  CosObj go = CosNewDict(doc, false, 2);
  CosDictPut(go, ASAtomFromString("S"), CosNewName(doc, false, ASAtomFromString("GoTo")));
  // D is the action's key for its destination here, not the destination called D; the one used is
  // C.
  CosDictPut(go, ASAtomFromString("D"), Str("C"));
  CosDictPut(item, ASAtomFromString("A"), go);
  CosDictPut(outlines, ASAtomFromString("First"), item);
  CosDictPut(catalog, ASAtomFromString("Outlines"), outlines);

  Collect();
  EXPECT_EQ(Keys(dictNames), (std::set<std::string>{"B", "E"}));
  EXPECT_EQ(Keys(treeNames), (std::set<std::string>{"F"}));
}

TEST_F(DestinationCollectorTest, StaleNamesAreDroppedAndNothingIsRecorded) {
  // Both sets start with a name the document doesn't have. Its absence afterwards shows that a run
  // replaces the old content and doesn't add to it.
  AddToNameSet(dictNames, GText("stale"));
  AddToNameSet(treeNames, GText("old"));
  Collect();
  // Nothing in this document uses a destination, so all six names count as unused.
  EXPECT_EQ(Keys(dictNames), (std::set<std::string>{"A", "B", "E"}));
  EXPECT_EQ(Keys(treeNames), (std::set<std::string>{"C", "D", "F"}));
  XAVDestinationCollector collector(&dictNames, &treeNames);
  EXPECT_EQ(collector.GetObjectMask(), kDocumentKind);
}

}  // namespace
