// Remove Unused Destinations over documents with named destinations in the
// catalog's "Dests" dictionary and in the "Dests" name tree, referred to by
// the open action and by a link: the unused names go from both places, and
// undo puts both containers back with their destinations pointing to the
// page again.
#include "operations/fixes/XAVRemoveUnusedDestinations.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"

namespace whole_document_fix_test {
namespace {

std::vector<std::string> DestinationDocument(bool dictionary, bool tree) {
  std::string catalog = "<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /GoTo /D /used >> ";
  if (dictionary) catalog += "/Dests << /used [3 0 R /Fit] /spare [3 0 R /XYZ 0 200 0] >> ";
  if (tree) catalog += "/Names << /Dests << /Names [(linked) [3 0 R /Fit] (lonely) [3 0 R /FitH 100]] >> >> ";
  return {
      catalog + ">>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      "<< /Type /Annot /Subtype /Link /Rect [10 10 60 60] /Border [0 0 0] /Dest (linked) >>",
  };
}

// The names of the name tree's flat "Names" array.
std::vector<std::string> TreeNames(QPDFObjectHandle catalog) {
  std::vector<std::string> out;
  QPDFObjectHandle names = catalog.getKey("/Names").getKey("/Dests").getKey("/Names");
  for (int i = 0; names.isArray() && i < names.getArrayNItems(); i += 2)
    out.push_back(names.getArrayItem(i).getUTF8Value());
  return out;
}

class RemoveUnusedDestinationsTest : public WholeDocumentFixTest {};

TEST_F(RemoveUnusedDestinationsTest, UnusedNamesGoAndUndoBringsThemBackToTheirPage) {
  OpenPdf(DestinationDocument(true, true));
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveUnusedDestinations));
  const std::string after = DocumentText();
  QPDFObjectHandle catalog = Catalog();
  EXPECT_TRUE(Has(catalog.getKey("/Dests"), "/used"));
  EXPECT_FALSE(Has(catalog.getKey("/Dests"), "/spare"));
  EXPECT_EQ(TreeNames(catalog), std::vector<std::string>{"linked"});
  EXPECT_EQ(Reported(kRemoveUnusedDestinationsCode), 1);
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  // The restored destinations point to the page, not to empty dictionaries.
  EXPECT_EQ(DocumentText(), before);
  EXPECT_TRUE(Catalog().getKey("/Dests").getKey("/spare").getArrayItem(0).isSameObjectAs(PageDict()));
  History().Redo();
  EXPECT_EQ(DocumentText(), after);
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  EXPECT_TRUE(QpdfAccepts());
}

// A name tree of nodes, as producers write it: undo puts the removed
// destination back into the very leaf, pointing to the very object, and
// makes no copy of either.
TEST_F(RemoveUnusedDestinationsTest, UndoKeepsTheTreesOwnObjects) {
  OpenPdf({
      "<< /Type /Catalog /Pages 2 0 R /Names << /Dests << /Kids [5 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [7 0 R] >>",
      Stream("", ""),
      "<< /Limits [(linked) (lonely)] /Names [(linked) [3 0 R /Fit] (lonely) 6 0 R] >>",
      "<< /D [3 0 R /XYZ 0 200 null] >>",
      "<< /Type /Annot /Subtype /Link /Rect [10 10 60 60] /Dest (linked) >>",
  });
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveUnusedDestinations));
  const std::string after = DocumentText();
  EXPECT_NE(after, before);
  for (int cycle = 0; cycle < 2; ++cycle) {
    History().Undo();
    EXPECT_EQ(DocumentText(), before);
    History().Redo();
    EXPECT_EQ(DocumentText(), after);
  }
  History().Undo();
  QPDFObjectHandle leaf = Catalog().getKey("/Names").getKey("/Dests").getKey("/Kids").getArrayItem(0);
  EXPECT_EQ(leaf.getObjectID(), 5);
  EXPECT_EQ(leaf.getKey("/Names").getArrayItem(3).getObjectID(), 6);
}

// Destinations in one container only: the other is neither saved nor made.
TEST_F(RemoveUnusedDestinationsTest, EachContainerAlone) {
  for (bool dictionary : {true, false}) {
    OpenPdf(DestinationDocument(dictionary, !dictionary));
    const std::string before = DocumentText();
    Run(Logged(new XAVRemoveUnusedDestinations));
    QPDFObjectHandle catalog = Catalog();
    EXPECT_EQ(Has(catalog, "/Dests"), dictionary);
    EXPECT_EQ(Has(catalog, "/Names"), !dictionary);
    if (dictionary) {
      EXPECT_FALSE(Has(catalog.getKey("/Dests"), "/spare"));
    }
    if (!dictionary) {
      EXPECT_EQ(TreeNames(catalog), std::vector<std::string>{"linked"});
    }
    History().Undo();
    EXPECT_EQ(DocumentText(), before);
    records_.reset();
    Close();
  }
}

TEST_F(RemoveUnusedDestinationsTest, DestinationsAllInUseChangeNothing) {
  OpenPdf({
      "<< /Type /Catalog /Pages 2 0 R /OpenAction << /S /GoTo /D /used >> /Dests << /used [3 0 R /Fit] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      Stream("", ""),
  });
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveUnusedDestinations));
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(Reported(kRemoveUnusedDestinationsCode), 0);
  EXPECT_EQ(LastCommand()->ChangeCount(), 0);
}

// A "Dests" that is no dictionary and a name tree with a broken node.
TEST_F(RemoveUnusedDestinationsTest, DamagedContainersEndCleanly) {
  OpenPdf({
      "<< /Type /Catalog /Pages 2 0 R /Dests [1 2 3] /Names << /Dests << /Kids [5 0 R 6] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      Stream("", ""),
      "<< /Limits [(a) (a)] /Names [(a) [3 0 R /Fit] (b)] >>",
  });
  Run(Logged(new XAVRemoveUnusedDestinations));
  History().Undo();
  EXPECT_TRUE(Catalog().getKey("/Dests").isArray());
  EXPECT_TRUE(QpdfAccepts());
}

}  // namespace
}  // namespace whole_document_fix_test
