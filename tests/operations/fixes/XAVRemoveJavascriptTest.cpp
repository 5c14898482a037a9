// Remove Javascript and Remove Action Dictionaries over a document with
// actions in every place a document keeps them: the name tree, the
// catalog's and a page's additional actions, an outline item, the open
// action, a link's chained action, a widget and the form field above it.
// Undo gives back the document as it was; redo takes the same entries out.
#include "operations/fixes/XAVRemoveActionDictionaries.h"
#include "operations/fixes/XAVRemoveJavascript.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"

namespace whole_document_fix_test {
namespace {

std::vector<std::string> ActionDocument() {
  return {
      // 1
      "<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript 6 0 R >> /AA << /WC 7 0 R /WS 20 0 R >> "
      "/OpenAction 8 0 R /Outlines 9 0 R /AcroForm << /Fields [11 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /AA << /O 12 0 R /C 19 0 R >> "
      "/Annots [5 0 R 13 0 R] >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      // 5: a link whose go-to chains to a script
      "<< /Type /Annot /Subtype /Link /Rect [10 10 60 60] /Border [0 0 0] /A 14 0 R >>",
      "<< /Names [(start) 15 0 R] >>",
      "<< /S /JavaScript /JS (app.alert\\(1\\)) >>",
      "<< /S /GoTo /D [3 0 R /Fit] >>",
      "<< /Type /Outlines /First 10 0 R /Last 10 0 R /Count 1 >>",
      // 10: the outline item shares the catalog's script
      "<< /Title (Start) /Parent 9 0 R /Dest [3 0 R /Fit] /A 7 0 R >>",
      // 11: a field that is no widget, with its own keystroke script
      "<< /FT /Tx /T (name) /AA << /K 16 0 R >> /Kids [13 0 R] >>",
      "<< /S /JavaScript /JS (open) >>",
      "<< /Type /Annot /Subtype /Widget /Rect [100 100 180 120] /Parent 11 0 R /P 3 0 R /AA << /Fo 17 0 R >> >>",
      "<< /S /GoTo /D [3 0 R /Fit] /Next 18 0 R >>",
      // 15
      "<< /S /JavaScript /JS (tree) >>",
      "<< /S /JavaScript /JS (keystroke) >>",
      "<< /S /JavaScript /JS (focus) >>",
      "<< /S /JavaScript /JS (next) >>",
      "<< /S /Rendition /OP 0 >>",
      // 20: typed as an action whatever it does
      "<< /Type /Action /S /Custom >>",
  };
}

class RemoveActionsTest : public WholeDocumentFixTest {};

TEST_F(RemoveActionsTest, JavascriptGoesFromEveryPlaceAndComesBack) {
  OpenPdf(ActionDocument());
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveJavascript));
  const std::string after = DocumentText();
  QPDFObjectHandle catalog = Catalog();
  EXPECT_FALSE(Has(catalog.getKey("/Names"), "/JavaScript"));
  EXPECT_FALSE(Has(catalog.getKey("/AA"), "/WC"));
  EXPECT_TRUE(Has(catalog.getKey("/AA"), "/WS"));
  // The go-to open action holds no script.
  EXPECT_TRUE(Has(catalog, "/OpenAction"));
  QPDFObjectHandle item = catalog.getKey("/Outlines").getKey("/First");
  EXPECT_FALSE(Has(item, "/A"));
  EXPECT_TRUE(Has(item, "/Dest"));
  QPDFObjectHandle page = PageDict();
  EXPECT_FALSE(Has(page.getKey("/AA"), "/O"));
  EXPECT_TRUE(Has(page.getKey("/AA"), "/C"));
  QPDFObjectHandle annots = page.getKey("/Annots");
  ASSERT_EQ(annots.getArrayNItems(), 2);
  EXPECT_FALSE(Has(annots.getArrayItem(0), "/A")) << "a chain that reaches a script goes whole";
  EXPECT_FALSE(Has(annots.getArrayItem(1), "/AA")) << "additional actions left empty go as well";
  EXPECT_FALSE(Has(catalog.getKey("/AcroForm").getKey("/Fields").getArrayItem(0), "/AA"))
      << "the field that is no widget loses its script too";
  EXPECT_EQ(after.find("/JavaScript"), std::string::npos);
  // The document, the page and both annotations.
  EXPECT_EQ(Reported(kRemoveJavascriptCode), 4);
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  History().Redo();
  EXPECT_EQ(DocumentText(), after);
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  EXPECT_TRUE(QpdfAccepts());
}

TEST_F(RemoveActionsTest, ActionDictionariesGoFromEveryPlaceAndComeBack) {
  OpenPdf(ActionDocument());
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveActionDictionaries));
  const std::string after = DocumentText();
  QPDFObjectHandle catalog = Catalog();
  EXPECT_FALSE(Has(catalog, "/OpenAction"));
  EXPECT_FALSE(Has(catalog, "/AA")) << "both actions went, typed as an action or not, and the emptied entry too";
  EXPECT_TRUE(Has(catalog.getKey("/Outlines").getKey("/First"), "/Dest"));
  EXPECT_FALSE(Has(catalog.getKey("/Outlines").getKey("/First"), "/A"));
  QPDFObjectHandle page = PageDict();
  EXPECT_FALSE(Has(page.getKey("/AA"), "/O"));
  EXPECT_TRUE(Has(page.getKey("/AA"), "/C")) << "a rendition is none of the classic actions";
  EXPECT_FALSE(Has(page.getKey("/Annots").getArrayItem(0), "/A"));
  EXPECT_FALSE(Has(page.getKey("/Annots").getArrayItem(1), "/AA"));
  // The name tree's value went with its name: the tree's pairs stay pairs.
  EXPECT_EQ(catalog.getKey("/Names").getKey("/JavaScript").getKey("/Names").getArrayNItems(), 0);
  // 7 (met twice), 8, 12, 14, 15, 16, 17 and 20: each counted once.
  EXPECT_EQ(Reported(kRemoveActionDictionariesCode), 8);
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  History().Redo();
  EXPECT_EQ(DocumentText(), after);
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
}

TEST_F(RemoveActionsTest, ADocumentWithoutActionsIsLeftAlone) {
  OpenPdf(OnePage("0 0 1 rg 20 20 50 50 re f"));
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveJavascript));
  Run(Logged(new XAVRemoveActionDictionaries));
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(Reported(kRemoveJavascriptCode), 0);
  EXPECT_EQ(Reported(kRemoveActionDictionariesCode), 0);
}

// Entries of the wrong type and chains that loop end the walks cleanly.
TEST_F(RemoveActionsTest, DamagedStructuresEndCleanly) {
  OpenPdf({
      "<< /Type /Catalog /Pages 2 0 R /Names [1 2] /AA 5 /OpenAction 5 0 R /Outlines 6 0 R "
      "/AcroForm << /Fields [7 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /AA (none) /Annots 9 >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      // 5: a go-to whose chain loops back to itself and then reaches a script
      "<< /S /GoTo /D [3 0 R /Fit] /Next [5 0 R 8 0 R] >>",
      "<< /Type /Outlines /First 6 0 R >>",
      "<< /T (loop) /Kids [7 0 R] /AA << /K 8 0 R >> >>",
      "<< /S /JavaScript /JS (x) >>",
  });
  Run(Logged(new XAVRemoveJavascript));
  QPDFObjectHandle catalog = Catalog();
  EXPECT_FALSE(Has(catalog, "/OpenAction"));
  EXPECT_FALSE(Has(catalog.getKey("/AcroForm").getKey("/Fields").getArrayItem(0).getKey("/AA"), "/K"));
  Run(Logged(new XAVRemoveActionDictionaries));
  History().Undo();
  History().Undo();
  EXPECT_TRUE(Has(Catalog(), "/OpenAction"));
  EXPECT_TRUE(QpdfAccepts());
}

TEST_F(RemoveActionsTest, NamesAndStoredSettings) {
  OpenPdf(OnePage(""));
  GText name;
  XAVRemoveJavascript().GetName(name);
  EXPECT_EQ(S(name), "Remove Javascript");
  XAVRemoveActionDictionaries().GetName(name);
  EXPECT_EQ(S(name), "Remove Action Dictionaries");
  EXPECT_EQ(XAVRemoveJavascript().GetKind(), kActionOperation);
  EXPECT_EQ(XAVRemoveActionDictionaries().GetObjectMask(), kDocumentKind);
}

}  // namespace
}  // namespace whole_document_fix_test
