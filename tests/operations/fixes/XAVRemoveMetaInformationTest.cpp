// Remove Meta-Information on a document written with every kind of meta
// information it removes from the catalog and a page: the chosen kinds go,
// the others stay, the report counts the document and the page, and undo
// and redo put the entries back and take them out again as they were.
#include "operations/fixes/XAVRemoveMetaInformation.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "tests/support/AlertToolkit.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// The tests flatten the meta entries of the catalog, its /Names dictionary and the page into a
// list of strings, run the fix with a set of item flags and compare the lists before and after,
// and again after undo and redo. Entries builds the list from three key tables in a fixed order,
// with Flat writing the values so that copies with other object numbers still compare equal. The
// Cos object repository must be running while the fix works, so the fixture starts and stops it
// around each test.
const std::vector<std::string> kCatalogKeys = {"/SpiderInfo", "/JT", "/StructTreeRoot", "/Dests", "/Outlines"};
const std::vector<std::string> kNamesKeys = {"/IDS", "/URLS", "/Dests"};
// Entries appends the tables in the order catalog, names, page, giving 5 + 3 + 3 = 11 strings.
// /Thumb is at 5 + 3 + 1 = 9, an index one test uses directly, so a change to any table before it
// moves that index.
const std::vector<std::string> kPageKeys = {"/Annots", "/Thumb", "/PieceInfo"};

// Objects are numbered by position from 1, and the references rely on it: 3 is the page, 5 the
// annotation, 6 the thumbnail, 7 the private data and 8 the outlines. Inserting an object in the
// middle means renumbering.
std::vector<std::string> MetaDocument() {
  return {
      "<< /Type /Catalog /Pages 2 0 R /SpiderInfo << /V 1.0 >> /JT << /Type /JobTicket >> "
      "/StructTreeRoot << /Type /StructTreeRoot >> /Dests << /d1 [3 0 R /Fit] >> /Outlines 8 0 R "
      "/Names << /IDS << /Names [] >> /URLS << /Names [] >> /Dests << /Names [(d2) [3 0 R /Fit]] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] /Thumb 6 0 R "
      "/PieceInfo << /App << /LastModified (D:2020) /Private 7 0 R >> >> >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /C [1 0 0] /P 3 0 R >>",
      Stream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(1, '\x80')),
      "<< /Data (private) >>",
      "<< /Type /Outlines /Count 0 >>",
  };
}

// An object written out with references followed, a page as "<page>" and
// numbers by value (a copy may write 1.0 as 1).
std::string Flat(QPDFObjectHandle o) {
  // With %g both 1.0 and 1 come out as "1".
  if (o.isNumber()) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", o.getNumericValue());
    return text;
  }
  if (o.isStream()) {
    // Decoded data is compared, and the explicit size below keeps zero bytes from cutting the
    // string short.
    std::shared_ptr<Buffer> data = o.getStreamData(qpdf_dl_all);
    return Flat(o.getDict()) + " stream[" +
           std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + "]";
  }
  if (o.isDictionary()) {
    // Cuts the recursion: a destination points to the page, whose /Parent leads through /Kids back
    // to the same page. Any other cycle in a test document would recurse without end.
    if (o.getKey("/Type").isName() && o.getKey("/Type").getName() == "/Page") return "<page>";
    std::string out = "<<";
    // getKeys returns a sorted set, so the order of entries in the file does not matter. /Length
    // is left out because it follows the encoding of a stream rather than its content.
    for (const std::string& key : o.getKeys())
      if (key != "/Length") out += " " + key + " " + Flat(o.getKey(key));
    return out + " >>";
  }
  if (o.isArray()) {
    std::string out = "[";
    for (int i = 0; i < o.getArrayNItems(); ++i) out += " " + Flat(o.getArrayItem(i));
    return out + " ]";
  }
  return o.unparse();
}

// Catalog, Page and Entries read the open document afresh on each call, so a test calls them again
// after each step.
class RemoveMetaTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // Started before any fix runs: without it the fix removes nothing, as a test below shows.
    StartCosObjRepository();
    // A stream the fix cannot read is reported in the standard alert.
    ASSERT_TRUE(alerts_.Start());
  }
  void TearDown() override {
    // The report records belong to the open document, so they are let go before Close, and the
    // repository is stopped only once the document is closed.
    records_.reset();
    Close();
    StopCosObjRepository();
    alerts_.Stop();
    ActionTest::TearDown();
  }
  AlertToolkit alerts_;
  QPDFObjectHandle Catalog() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    // The catalog is reached through the page's owning QPDF. The handle refers to the live object,
    // so removing a key through it edits the open document.
    QPDFObjectHandle root = host_->Documents().PageDict(p).getOwningQPDF()->getRoot();
    PDPageRelease(p);
    return root;
  }
  QPDFObjectHandle Page() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    return dict;
  }
  // The meta entries as written out, references followed; "-" for absent.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    QPDFObjectHandle catalog = Catalog();
    for (const std::string& key : kCatalogKeys)
      out.push_back(key + (catalog.hasKey(key) ? Flat(catalog.getKey(key)) : "-"));
    QPDFObjectHandle names = catalog.getKey("/Names");
    // A missing /Names reads as null, and the isDictionary test turns that into "-" for its three
    // keys.
    for (const std::string& key : kNamesKeys)
      out.push_back(key + (names.isDictionary() && names.hasKey(key) ? Flat(names.getKey(key)) : "-"));
    QPDFObjectHandle page = Page();
    for (const std::string& key : kPageKeys) {
      // Annotations are compared by their entries without the page link.
      if (key == "/Annots" && page.hasKey(key)) {
        // Only the rectangles are joined. An empty array left behind would give "/Annots" without
        // a dash and so differ from an absent entry.
        std::string annots;
        for (QPDFObjectHandle a : page.getKey(key).getArrayAsVector()) annots += Flat(a.getKey("/Rect"));
        out.push_back(key + annots);
        continue;
      }
      out.push_back(key + (page.hasKey(key) ? Flat(page.getKey(key)) : "-"));
    }
    return out;
  }
};

// The seven flags together have to clear all eleven entries, /PieceInfo among them.
TEST_F(RemoveMetaTest, TheChosenKindsGoAndUndoPutsThemBack) {
  OpenPdf(MetaDocument());
  const std::vector<std::string> before = Entries();
  const int32_t items = XAVRemoveMetaInformation::kCaptureInfo | XAVRemoveMetaInformation::kJobTicket |
                        XAVRemoveMetaInformation::kStructure | XAVRemoveMetaInformation::kNamedDestinations |
                        XAVRemoveMetaInformation::kBookmarks | XAVRemoveMetaInformation::kAnnotations |
                        XAVRemoveMetaInformation::kThumbnails;
  Run(Logged(new XAVRemoveMetaInformation(items)));
  const std::vector<std::string> after = Entries();
  // A last character of '-' means absent: the values present in this document end in ">>" or "]".
  for (const std::string& entry : after) EXPECT_EQ(entry.back(), '-') << entry;
  // The document and its page.
  EXPECT_EQ(Reported(kRemoveMetaInformationCode), 2);
  History().Undo();
  EXPECT_EQ(Entries(), before);
  History().Redo();
  EXPECT_EQ(Entries(), after);
  History().Undo();
  EXPECT_EQ(Entries(), before);
}

TEST_F(RemoveMetaTest, KindsNotChosenStay) {
  OpenPdf(MetaDocument());
  const std::vector<std::string> before = Entries();
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kThumbnails)));
  std::vector<std::string> after = Entries();
  EXPECT_EQ(after[9], "/Thumb-");
  // Putting the old value back lets one comparison cover the other ten entries.
  after[9] = before[9];
  EXPECT_EQ(after, before);
  // Only the page changed, so the document itself is not counted.
  EXPECT_EQ(Reported(kRemoveMetaInformationCode), 1);
}

TEST_F(RemoveMetaTest, AnEmptyItemSetChangesNothing) {
  OpenPdf(MetaDocument());
  const std::vector<std::string> before = Entries();
  Run(Logged(new XAVRemoveMetaInformation(0)));
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(Reported(kRemoveMetaInformationCode), 0);
}

TEST_F(RemoveMetaTest, UndoMakesANamesDictionaryWhenItIsGone) {
  OpenPdf(MetaDocument());
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kCaptureInfo)));
  // Removed behind the history's back, so undo finds no dictionary to put /IDS and /URLS into and
  // has to make one.
  Catalog().removeKey("/Names");
  History().Undo();
  QPDFObjectHandle names = Catalog().getKey("/Names");
  ASSERT_TRUE(names.isDictionary());
  EXPECT_TRUE(names.hasKey("/IDS"));
  EXPECT_TRUE(names.hasKey("/URLS"));
}

TEST_F(RemoveMetaTest, WithoutTheRepositoryNothingIsRemoved) {
  OpenPdf(MetaDocument());
  const std::vector<std::string> before = Entries();
  // Stopped after the document is open and before the fix runs, so the fix alone meets the missing
  // repository.
  StopCosObjRepository();
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kJobTicket)));
  EXPECT_EQ(Entries(), before);
  // Started again so that the stop in TearDown has its matching start.
  StartCosObjRepository();
}

TEST_F(RemoveMetaTest, TheItemSetIsStoredUnderKeyZero) {
  OpenPdf(MetaDocument());
  // The value needs nine bits: a set cut to one byte would read back as 0xa2 and fail the checks.
  XAVRemoveMetaInformation fix(0x1a2);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  fix.WriteProperties(dict, nullptr);
  int32_t items = 0;
  ASSERT_TRUE(dict.GetInt(0, items));
  EXPECT_EQ(items, 0x1a2);
  // Built with the default set, so the value checked below must come from the dictionary.
  XAVRemoveMetaInformation read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetItems(), 0x1a2);
  GText name;
  read.GetName(name);
  EXPECT_EQ(S(name), "Remove Meta-Information");
}

}  // namespace
}  // namespace action_test
