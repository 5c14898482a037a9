/*
 * Runs the PD-level document calls against a real PDF that the fixture writes to a temporary path
 * and opens before each test. Tests change the document through PD calls and then check the result
 * at a second level: in the Cos dictionaries below, in the events that the host's hooks report, or
 * in a copy saved and opened again. Handles and Cos objects stay tied to the open document, so
 * pages that a test acquires are released by it. Expected failures go through ErrorOf, which
 * yields the error code that a call raised, or 0.
 */
#include <cstring>

#include "platform/host/HostDocuments.h"
#include "tests/platform/host/HostDocTestBase.h"

namespace {
// Each test gets its own freshly written file, so deleting pages or saving over path_ in one test
// cannot disturb another.
class HostPDModelTest : public HostDocTest {
 public:
  // Copies by the reported length rather than up to a terminator, so a string holding zero bytes
  // would come back whole.
  std::string Str(CosObj s) {
    ASInt32 n = 0;
    const char* p = CosStringValue(s, &n);
    return std::string(p, static_cast<size_t>(n));
  }

 protected:
  // The base SetUp has to come first, because the path, file and open helpers used below it belong
  // to the base class. cos_ is the Cos view of the same open document as doc_, so a change made
  // through one is seen through the other.
  void SetUp() override {
    HostDocTest::SetUp();
    path_ = WriteFixturePdf(TempPath("m.pdf"));
    doc_ = Open(path_);
    cos_ = PDDocGetCosDoc(doc_);
  }
  std::string path_;
  PDDoc doc_ = nullptr;
  CosDoc cos_ = nullptr;
};

// Whole numbers to 16.16 fixed point: F(612) is 612 * 65536 = 40108032. Values from 32768 up do
// not fit into the 32 bits.
constexpr ASFixed F(int v) { return v * fixedOne; }
}  // namespace

TEST_F(HostPDModelTest, PagesInheritBoxesAndRotationFromTheTree) {
  struct Expect {
    ASInt32 index;
    // Field order is left, top, right, bottom, with top the larger number as in page space. A PDF
    // box array of 10 20 300 400 therefore reads {10, 400, 300, 20} here.
    ASFixedRect media, crop;
    ASInt32 rotate;
  };
  const Expect expects[] = {
      {0, {0, F(792), F(612), 0}, {0, F(792), F(612), 0}, 90},
      {1, {0, F(792), F(612), 0}, {F(10), F(400), F(300), F(20)}, 270},  // -90 normalised
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.index);
    PDPage page = PDDocAcquirePage(doc_, e.index);
    ASFixedRect media, crop;
    PDPageGetMediaBox(page, &media);
    PDPageGetCropBox(page, &crop);
    // Comparing bytes checks all four edges at once. That works because the rectangle is four
    // 32-bit integers with no padding between them.
    EXPECT_EQ(std::memcmp(&media, &e.media, sizeof media), 0);
    EXPECT_EQ(std::memcmp(&crop, &e.crop, sizeof crop), 0);
    EXPECT_EQ(PDPageGetRotate(page), e.rotate);
    EXPECT_EQ(PDPageGetNumber(page), e.index);
    EXPECT_EQ(PDPageGetDoc(page), doc_);
    EXPECT_EQ(CosObjGetType(PDPageGetCosResources(page)), CosDict);
    PDPageRelease(page);
  }
  // The same page acquired twice is one page.
  PDPage a = PDDocAcquirePage(doc_, 2), b = PDDocAcquirePage(doc_, 2);
  // Two acquires hand out one handle, yet each of them still needs its own release below.
  EXPECT_EQ(a, b);
  EXPECT_EQ(PDPageGetCosObj(a), PDPageGetCosObj(b));
  PDPageRelease(a);
  PDPageRelease(b);
  // The fixture has three pages, so valid indexes are 0 to 2. The test takes one value just past
  // each end.
  EXPECT_EQ(ErrorOf([&] { PDDocAcquirePage(doc_, 3); }), kErrPDBadPage);
  EXPECT_EQ(ErrorOf([&] { PDDocAcquirePage(doc_, -1); }), kErrPDBadPage);
}

// Checks the matrix in two ways for each rotation: the whole crop box must land on a rectangle
// that starts at 0, 0, and the corner that appears top left must land on the origin.
TEST_F(HostPDModelTest, DefaultMatrixShowsTheCropBoxRotated) {
  PDPage page = PDDocAcquirePage(doc_, 1);  // crop 10 20 300 400, rotated 270
  std::vector<PDPage> changed;
  // The page starts at 270 and then goes through 0, 90, 180 and 270, so each call changes the
  // value and the hook should fire four times.
  host_.Documents().Hooks().pageChanged = [&](PDPage p) { changed.push_back(p); };
  for (ASInt32 rotate : {0, 90, 180, 270}) {
    SCOPED_TRACE(rotate);
    PDPageSetRotate(page, rotate);
    ASFixedMatrix m;
    PDPageGetDefaultMatrix(page, &m);
    // The crop box's corners land on the shown page's corners.
    ASFixedRect crop, shown;
    PDPageGetCropBox(page, &crop);
    ASFixedMatrixTransformRect(&shown, &m, &crop);
    // The crop box is 300 - 10 = 290 wide and 400 - 20 = 380 high. A quarter turn either way swaps
    // the two, so at 90 the shown page is 380 by 290.
    bool sideways = rotate == 90 || rotate == 270;
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.bottom, 0);
    EXPECT_EQ(shown.right, sideways ? F(380) : F(290));
    EXPECT_EQ(shown.top, sideways ? F(290) : F(380));
    // The crop box's top-left corner as displayed is the origin.
    ASFixedPoint topLeft{rotate == 0 || rotate == 270 ? F(10) : F(300), rotate == 0 || rotate == 90 ? F(400) : F(20)};
    // Rotation is clockwise. The corner shown top left is (10, 400) at 0, (10, 20) at 90, (300,
    // 20) at 180 and (300, 400) at 270. The initialiser is right for 0 and 180 only, and these two
    // lines replace it for the quarter turns.
    if (rotate == 90) topLeft = {F(10), F(20)};
    if (rotate == 270) topLeft = {F(300), F(400)};
    ASFixedPoint origin;
    ASFixedMatrixTransform(&origin, &m, &topLeft);
    // The shown space counts downwards: at rotation 0 the crop edge v = 400 maps to 0 and v = 20
    // maps to 380. The rectangle above still has bottom 0 and top 380 because the transform orders
    // its edges by value.
    EXPECT_EQ(origin.h, 0);
    EXPECT_EQ(origin.v, 0);
  }
  EXPECT_EQ(changed.size(), 4u);
  // Only multiples of 90 are accepted; 45 raises an error instead of being rounded.
  EXPECT_EQ(ErrorOf([&] { PDPageSetRotate(page, 45); }), kErrBadParameter);
  ASFixedRect box{F(1), F(101), F(201), F(2)};
  PDPageSetMediaBox(page, box);
  PDPageSetCropBox(page, box);
  ASFixedRect media;
  PDPageGetMediaBox(page, &media);
  EXPECT_EQ(std::memcmp(&media, &box, sizeof box), 0);
  PDPageRelease(page);
}

// Follows the page count through a delete, an insert from a second file, a save and an insert from
// the document into itself, since later steps depend on the order left by earlier ones.
TEST_F(HostPDModelTest, PagesAreCreatedDeletedAndCopiedFromOtherDocuments) {
  std::vector<std::string> events;
  auto& hooks = host_.Documents().Hooks();
  hooks.didInsertPages = [&](PDDoc, ASInt32 f, ASInt32 l) { events.push_back("ins " + std::to_string(f) + "-" + std::to_string(l)); };
  hooks.didDeletePages = [&](PDDoc, ASInt32 f, ASInt32 l) { events.push_back("del " + std::to_string(f) + "-" + std::to_string(l)); };
  // Both ends of the range are included, so 0 to 1 removes two of three pages and what was page 2
  // becomes page 0.
  PDDocDeletePages(doc_, 0, 1, nullptr, nullptr);
  EXPECT_EQ(PDDocGetNumPages(doc_), 1);
  // Index 1 was valid before the delete. The refused call must also leave no event, which the
  // comparison of the event list below confirms.
  EXPECT_EQ(ErrorOf([&] { PDDocDeletePages(doc_, 1, 1, nullptr, nullptr); }), kErrPDBadPage);

  PDDoc source = Open(WriteFixturePdf(TempPath("src.pdf")));
  // The insert position names the page to insert after, so -1 means the front. Two pages are taken
  // from source page 0 on, and the remaining page moves from index 0 to 2.
  ASInt32 e = ErrorOf([&] { PDDocInsertPages(doc_, -1, source, 0, 2, 3, nullptr, nullptr); });  // before the first
  ASSERT_EQ(e, 0) << HostLastErrorText();
  EXPECT_EQ(PDDocGetNumPages(doc_), 3);
  // The reported insert range uses the indexes in the receiving document after the insert, not
  // those in the source.
  EXPECT_EQ(events, (std::vector<std::string>{"del 0-1", "ins 0-1"}));
  PDPage copied = PDDocAcquirePage(doc_, 0);
  // Inherited attributes came along; the annotations point at the copy.
  EXPECT_EQ(PDPageGetRotate(copied), 90);
  ASFixedRect media;
  PDPageGetMediaBox(copied, &media);
  EXPECT_EQ(media.right, F(612));
  ASSERT_EQ(PDPageGetNumAnnots(copied), 2);
  PDAnnot annot = PDPageGetAnnot(copied, 0);
  // The annotation has to be an object of the receiving document; a reference back into source
  // would break once the result is saved alone.
  EXPECT_EQ(CosObjGetDoc(annot), cos_);
  EXPECT_TRUE(CosObjEqual(CosDictGet(annot, A("P")), PDPageGetCosObj(copied)));
  PDPageRelease(copied);
  // The result saves and reopens with the pages in order.
  std::string out = TempPath("merged.pdf");
  Save(doc_, PDSaveIncremental, out);
  PDDoc again = Open(out);
  EXPECT_EQ(PDDocGetNumPages(again), 3);
  // Index 2 holds the page that survived the delete, the fixture's third, which is why its content
  // stream is searched for "(Page 3)".
  PDPage last = PDDocAcquirePage(again, 2);
  CosObj contents = CosDictGet(PDPageGetCosObj(last), A("Contents"));
  // Opens the stream with its filters applied, so the search sees decoded page operators. The
  // buffer is zeroed and one byte is kept back from the read, which leaves a terminator for
  // std::string.
  ASStm s = CosStreamOpenStm(contents, cosOpenFiltered);
  char buf[100] = {};
  ASStmRead(buf, 1, sizeof buf - 1, s);
  ASStmClose(s);
  EXPECT_NE(std::string(buf).find("(Page 3)"), std::string::npos);
  PDPageRelease(last);

  // Pages copied within one document get annotations of their own.
  PDDocInsertPages(again, PDLastPage, again, 0, 1, 3, nullptr, nullptr);
  ASSERT_EQ(PDDocGetNumPages(again), 4);
  // Inserting after the last of three pages puts the copy of page 0 at index 3.
  PDPage original = PDDocAcquirePage(again, 0), twin = PDDocAcquirePage(again, 3);
  ASSERT_EQ(PDPageGetNumAnnots(twin), PDPageGetNumAnnots(original));
  // An empty annotation list on both pages would pass the equality above but leave nothing to
  // fetch at index 0.
  ASSERT_GT(PDPageGetNumAnnots(twin), 0);
  // If the two pages shared one annotation object, its single P entry could point at only one of
  // them and one of the two checks below would fail.
  EXPECT_FALSE(CosObjEqual(PDPageGetAnnot(twin, 0), PDPageGetAnnot(original, 0)));
  EXPECT_TRUE(CosObjEqual(CosDictGet(PDPageGetAnnot(original, 0), A("P")), PDPageGetCosObj(original)));
  EXPECT_TRUE(CosObjEqual(CosDictGet(PDPageGetAnnot(twin, 0), A("P")), PDPageGetCosObj(twin)));
  PDPageRelease(original);
  PDPageRelease(twin);
}

// Reads a known annotation, then installs hooks and changes it. The hooks are set after the
// reading part, so the event list holds only what the modifying calls produce.
TEST_F(HostPDModelTest, AnnotationsAreReadChangedAddedAndRemoved) {
  PDPage page = PDDocAcquirePage(doc_, 0);
  ASSERT_EQ(PDPageGetNumAnnots(page), 2);
  PDAnnot square = PDPageGetAnnot(page, 0);
  EXPECT_TRUE(PDAnnotIsValid(square));
  EXPECT_STREQ(ASAtomGetString(PDAnnotGetSubtype(square)), "Square");
  EXPECT_EQ(PDAnnotGetFlags(square), pdAnnotPrint);
  ASFixedRect r;
  PDAnnotGetRect(square, &r);
  EXPECT_EQ(r.left, F(100));
  EXPECT_EQ(r.top, F(150));
  PDColorValueRec color;
  ASSERT_TRUE(PDAnnotGetColor(square, &color));
  EXPECT_EQ(color.space, 1);
  EXPECT_EQ(color.value[0], fixedOne);
  EXPECT_EQ(PDPageGetAnnotIndex(page, square), 0);
  // Going to the Cos object and back must give an equal annotation, so the conversion may not lose
  // its identity.
  EXPECT_TRUE(PDAnnotEqual(PDAnnotFromCosObj(PDAnnotGetCosObj(square)), square));

  std::vector<std::string> events;
  auto& hooks = host_.Documents().Hooks();
  // Only the square is altered while this hook is set. Creating the note is reported through
  // didAddAnnot and not as a change, or the handle check here would fail.
  hooks.annotWillChange = [&](PDAnnot a, ASAtom key) {
    EXPECT_EQ(a, square);
    events.push_back(std::string("will ") + ASAtomGetString(key));
  };
  hooks.annotDidChange = [&](PDAnnot, ASAtom key, ASInt32 error) {
    events.push_back(std::string("did ") + ASAtomGetString(key) + " " + std::to_string(error));
  };
  hooks.didAddAnnot = [&](PDPage, ASInt32 i) { events.push_back("add " + std::to_string(i)); };
  hooks.didRemoveAnnot = [&](PDPage, ASInt32 i) { events.push_back("remove " + std::to_string(i)); };
  PDAnnotSetFlags(square, pdAnnotHidden | pdAnnotPrint);
  ASFixedRect moved{F(1), F(3), F(2), F(2)};
  PDAnnotSetRect(square, &moved);
  EXPECT_EQ(PDAnnotGetFlags(square), pdAnnotHidden | pdAnnotPrint);
  // When creating, -1 appends: the note lands at index 2 of three. PDPageAddAnnot further down
  // treats -1 as the front, so the two calls do not read the same number alike.
  PDAnnot note = PDPageCreateAnnot(page, -1, A("Text"), ASFixedRect{F(5), F(50), F(25), F(30)});
  EXPECT_EQ(PDPageGetNumAnnots(page), 3);
  EXPECT_EQ(PDPageGetAnnotIndex(page, note), 2);
  PDPageRemoveAnnot(page, 0);
  // Indexes close up after a removal, which moves the note from 2 to 1.
  EXPECT_EQ(PDPageGetAnnotIndex(page, note), 1);
  // Removal takes the square off the page's list but leaves the object usable, so it can be looked
  // up in vain here and then added again.
  EXPECT_EQ(ErrorOf([&] { PDPageGetAnnotIndex(page, square); }), kErrCosRange);
  PDPageAddAnnot(page, -1, square);  // back, at the front
  EXPECT_EQ(PDPageGetAnnotIndex(page, square), 0);
  // Each change gives a will and did pair named by the Cos key it touches, F for the flags and
  // Rect for the rectangle, with error 0 on success. The last entry shows that the re-added square
  // reports index 0.
  EXPECT_EQ(events, (std::vector<std::string>{"will F", "did F 0", "will Rect", "did Rect 0", "add 2", "remove 0", "add 0"}));
  // A dictionary with no Subtype raises an error, whereas PDAnnotIsValid just answers false for an
  // object of the wrong type.
  EXPECT_EQ(ErrorOf([&] { PDAnnotGetSubtype(CosNewDict(cos_, false, 1)); }), kErrCosBadType);
  EXPECT_FALSE(PDAnnotIsValid(CosNewInteger(cos_, false, 1)));
  PDPageRelease(page);
}

TEST_F(HostPDModelTest, BookmarksAreClearedAndAdded) {
  PDBookmark root = PDDocGetBookmarkRoot(doc_);
  CosObj first = CosDictGet(root, A("First"));
  EXPECT_EQ(Str(CosDictGet(first, A("Title"))), "One");
  // The two calls that leave the document without bookmarks, in their order.
  HostEntry<PDBookmarkProc>(gHostBinding.pdModel.table, 47)(root);
  HostEntry<PDBookmarkProc>(gHostBinding.pdModel.table, 41)(root);
  // The catalog entry itself must be gone; an empty outline left in place would not pass.
  EXPECT_FALSE(CosDictKnown(CosDocGetRoot(cos_), A("Outlines")));
  // Asking for the root once more still returns a dictionary, now without children, and bookmarks
  // can be added to it straight away.
  PDBookmark fresh = PDDocGetBookmarkRoot(doc_);
  EXPECT_FALSE(CosDictKnown(fresh, A("First")));
  // The title's length is passed separately, 6 for "Report", and has to match the text.
  PDBookmark child = PDBookmarkAddNewChild(fresh, "Report", 6);
  PDBookmark second = PDBookmarkAddNewChild(fresh, "Next", 4);
  CosObj action = CosNewDict(cos_, false, 2);
  CosDictPut(action, A("S"), CosNewName(cos_, false, A("GoTo")));
  PDBookmarkSetAction(child, PDActionFromCosObj(action));
  EXPECT_TRUE(CosObjEqual(CosDictGet(fresh, A("First")), child));
  EXPECT_TRUE(CosObjEqual(CosDictGet(child, A("Next")), second));
  // Both children sit directly under the root, linked through First and Next, which makes the
  // count 2.
  EXPECT_EQ(CosIntegerValue(CosDictGet(fresh, A("Count"))), 2);
  EXPECT_TRUE(CosObjEqual(PDActionGetCosObj(CosDictGet(child, A("A"))), action));
  // Saving without a path writes to the document's own file, so opening path_ again reads the new
  // bookmarks back from disk.
  Save(doc_, PDSaveIncremental);
  PDDoc again = Open(path_);
  PDBookmark root2 = PDDocGetBookmarkRoot(again);
  EXPECT_EQ(Str(CosDictGet(CosDictGet(root2, A("First")), A("Title"))), "Report");
}

TEST_F(HostPDModelTest, ThreadsAndBeadsAreWalkedAndRemoved) {
  // Raw entry from the bound function table; each use must cast it to the signature belonging to
  // that selector.
  auto entry = [](ASUns32 sel) { return gHostBinding.pdModel.table[sel]; };
  ASSERT_EQ(PDDocGetNumThreads(doc_), 1);
  PDThread thread = PDDocGetThread(doc_, 0);
  EXPECT_TRUE(CosObjEqual(reinterpret_cast<PDThreadOrPageLabelGetCosObjProc>(entry(331))(thread), thread));
  PDBead first = PDThreadGetFirstBead(thread);
  PDBead next = PDBeadGetNext(first);
  EXPECT_FALSE(PDBeadEqual(first, next));
  EXPECT_TRUE(PDBeadEqual(PDBeadGetNext(next), first));  // the beads close a ring
  EXPECT_TRUE(CosObjEqual(CosDictGet(PDBeadGetCosObj(next), A("T")), CosNewNull()) ||
              CosObjGetType(PDBeadGetCosObj(next)) == CosDict);
  EXPECT_TRUE(PDBeadEqual(PDThreadGetFirstBead(PDThreadFromCosObj(thread)), first));
  // Removing a thread only unlists it. The object stays valid, which the add that follows relies
  // on.
  PDDocRemoveThread(doc_, 0);
  EXPECT_EQ(PDDocGetNumThreads(doc_), 0);
  PDDocAddThread(doc_, -1, thread);
  EXPECT_EQ(PDDocGetNumThreads(doc_), 1);
  // Destroying goes further than removing: the thread leaves the document's list and its beads
  // leave the page's B array, checked below.
  PDThreadDestroy(thread);
  EXPECT_EQ(PDDocGetNumThreads(doc_), 0);
  PDPage page = PDDocAcquirePage(doc_, 0);
  EXPECT_EQ(CosArrayLength(CosDictGet(PDPageGetCosObj(page), A("B"))), 0);
  PDPageRelease(page);
  EXPECT_EQ(ErrorOf([&] { PDDocGetThread(doc_, 0); }), kErrCosRange);
}

// Labels apply to ranges that run up to the next labelled page. The fixture has lower-case roman
// numerals from page 0 and labels page 2 "A-1"; the test splits, merges and finally removes these
// ranges.
TEST_F(HostPDModelTest, PageLabelsNameTheirRanges) {
  ASInt32 first = 0, last = 0;
  // Asked about page 1, the call finds the label that starts at page 0 and reports the whole
  // range, 0 to 1.
  PDPageLabel roman = PDDocGetPageLabel(doc_, 1, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosDictGet(roman, A("S")))), "r");
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "ii", 2), 1);
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "A-1", 3), 2);
  // "iii" would be the third roman number, but page 2 belongs to the next range, so no page
  // carries it and the answer is -1.
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "iii", 3), -1);
  CosObj upper = CosNewDict(cos_, false, 2);
  CosDictPut(upper, A("S"), CosNewName(cos_, false, A("A")));
  // A label at page 1 starts a new range with its own numbering, so that page becomes "A" and the
  // roman range shrinks to page 0 alone. Removing it lets the roman range grow back and page 1 is
  // "ii" again.
  PDDocSetPageLabel(doc_, 1, PDPageLabelFromCosObj(upper));
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "A", 1), 1);
  PDDocGetPageLabel(doc_, 0, &first, &last);
  EXPECT_EQ(last, 0);
  PDDocRemovePageLabel(doc_, 1);
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "ii", 2), 1);
  // A change made through a label's own dictionary reaches an appended revision.
  PDDocSetPageLabel(doc_, 2, PDPageLabelFromCosObj(upper));
  Save(doc_, PDSaveIncremental);
  PDPageLabel label = PDDocGetPageLabel(doc_, 2, &first, &last);
  // The save just before has already written the label, so only this direct dictionary change can
  // bring the prefix into the second one. Prefix and letter together give "Annex A", 7 bytes.
  CosDictPut(label, A("P"), CosNewString(cos_, false, "Annex ", 6));
  Save(doc_, PDSaveIncremental);
  PDDoc reopened = Open(path_);
  EXPECT_EQ(PDDocFindPageNumForLabel(reopened, "Annex A", 7), 2);
  PDDocClose(reopened);
  PDDocRemovePageLabel(doc_, 0);
  PDDocRemovePageLabel(doc_, 2);
  // Page 1 has no label of its own by now; removing one that is absent is expected to pass without
  // an error.
  PDDocRemovePageLabel(doc_, 1);
  EXPECT_EQ(CosObjGetType(PDDocGetPageLabel(doc_, 0, &first, &last)), CosNull);
  // With no label covering the page, the result is a null object and first is -1.
  EXPECT_EQ(first, -1);
  EXPECT_EQ(PDDocFindPageNumForLabel(doc_, "3", 1), 2);  // plain numbers without labels
}

// Keys are passed with explicit lengths. "delta" would sort between "beta" and "gamma", so its
// null result comes from inside the key range and not from beyond its ends.
TEST_F(HostPDModelTest, NameTreesAreLookedUpEnumeratedAndPruned) {
  CosObj names = CosDictGet(CosDocGetRoot(cos_), A("Names"));
  PDNameTree tree = PDNameTreeFromCosObj(CosDictGet(names, A("Dests")));
  EXPECT_EQ(CosIntegerValue(PDNameTreeLookup(tree, "gamma", 5)), 3);
  EXPECT_EQ(CosObjGetType(PDNameTreeLookup(tree, "delta", 5)), CosNull);
  std::vector<std::string> keys;
  // The enumerator takes a plain function pointer, so its lambda cannot capture. This struct
  // carries the fixture, needed for Str, and the result list through the client data pointer.
  struct Walk {
    HostPDModelTest* self;
    std::vector<std::string>* keys;
  } walk{this, &keys};
  PDNameTreeEnum(tree, [](CosObj key, CosObj, void* d) -> ASBool {
    auto* w = static_cast<Walk*>(d);
    w->keys->push_back(w->self->Str(key));
    return true;
  }, &walk);
  EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  PDNameTreeRemove(tree, "beta", 4);
  EXPECT_EQ(CosObjGetType(PDNameTreeLookup(tree, "beta", 4)), CosNull);
  // Removing one key must leave its neighbours reachable.
  EXPECT_EQ(CosObjGetType(PDNameTreeLookup(tree, "alpha", 5)), CosArray);
}

// Covers finding fonts across pages, their attributes, the translation of codes to Unicode and to
// the platform encoding, and finally the progress and stop protocol of the enumeration.
TEST_F(HostPDModelTest, FontsOfPagesWithTheirAttributes) {
  std::vector<PDFont> fonts;
  PDDocEnumFonts(doc_, 0, PDLastPage, [](PDFont f, void* d) -> ASBool {
    static_cast<std::vector<PDFont>*>(d)->push_back(f);
    return true;
  }, &fonts, nullptr, nullptr);
  ASSERT_EQ(fonts.size(), 2u);  // Helvetica once, the embedded font on page 2
  char name[65];
  PDFontGetName(fonts[0], name, sizeof name);
  EXPECT_STREQ(name, "Helvetica");
  EXPECT_STREQ(ASAtomGetString(PDFontGetSubtype(fonts[0])), "Type1");
  EXPECT_FALSE(PDFontIsEmbedded(fonts[0]));
  EXPECT_STREQ(PDFontGetEncodingName(fonts[0]), "WinAnsiEncoding");
  EXPECT_TRUE(PDFontIsEmbedded(fonts[1]));
  EXPECT_STREQ(ASAtomGetString(PDFontGetSubtype(fonts[1])), "TrueType");
  ASUns32 attrs[13] = {};
  // The size is given in bytes, 13 * 4 = 52, not as a number of entries.
  PDFontGetAttrs(fonts[1], attrs, sizeof attrs);
  EXPECT_EQ(attrs[0], 34u);
  EXPECT_EQ(PDFontGetEncodingName(fonts[1]), nullptr);
  ASUns8 out[8];
  const ASUns8 codeA[] = {0x41}, codeC[] = {0x43}, codeZ[] = {0x5A};
  // The result is UTF-16 with the high byte first: code 0x41 gives 0x26 0x3A, which is U+263A and
  // not the letter A. The return value counts bytes.
  ASSERT_EQ(PDFontXlateToUCS(fonts[1], codeA, 1, out, sizeof out), 2);
  EXPECT_EQ(out[0], 0x26);
  EXPECT_EQ(out[1], 0x3A);
  ASSERT_EQ(PDFontXlateToUCS(fonts[1], codeC, 1, out, sizeof out), 2);
  EXPECT_EQ(out[1], 0x63);
  // A null buffer of size 0 asks only for the length needed.
  EXPECT_EQ(PDFontXlateToUCS(fonts[0], codeZ, 1, nullptr, 0), 2);
  // Simple fonts without a ToUnicode map: their encoding and differences.
  const ASUns8 euro[] = {0x80};
  ASSERT_EQ(PDFontXlateToUCS(fonts[0], euro, 1, out, sizeof out), 2);  // WinAnsiEncoding
  EXPECT_EQ((out[0] << 8) | out[1], 0x20AC);
  CosObj dict = CosNewDict(cos_, true, 3);
  CosDictPut(dict, A("Type"), CosNewName(cos_, false, A("Font")));
  CosDictPut(dict, A("Subtype"), CosNewName(cos_, false, A("Type1")));
  CosObj enc = CosNewDict(cos_, false, 1), diffs = CosNewArray(cos_, false, 3);
  // In a Differences array a number sets the current code and each following name takes the next
  // one, so 65 becomes Euro and 66 eacute.
  CosArrayPut(diffs, 0, CosNewInteger(cos_, false, 65));
  CosArrayPut(diffs, 1, CosNewName(cos_, false, A("Euro")));
  CosArrayPut(diffs, 2, CosNewName(cos_, false, A("eacute")));
  CosDictPut(enc, A("Differences"), diffs);
  CosDictPut(dict, A("Encoding"), enc);
  PDFont custom = PDFontFromCosObj(dict);
  struct Expect {
    ASUns8 code;
    int unicode;
  };
  // Codes outside the differences fall back to the base encoding. None is named here, so
  // StandardEncoding applies: 0x27 is the right quote U+2019, where WinAnsiEncoding would give
  // U+0027.
  for (Expect e : {Expect{65, 0x20AC}, Expect{66, 0xE9}, Expect{67, 'C'}, Expect{0x27, 0x2019}}) {
    SCOPED_TRACE(e.code);
    ASSERT_EQ(PDFontXlateToUCS(custom, &e.code, 1, out, sizeof out), 2);
    EXPECT_EQ((out[0] << 8) | out[1], e.unicode);
  }
  // The platform encoding and the translation table into it.
  EXPECT_NE(PDGetHostEncoding(), nullptr);
  // Indexed by the font's character code, giving the code in the platform encoding: 65 goes
  // through Euro to 0x80. The table must be handed back with the release call.
  ASUns16* table = PDFontAcquireXlateTable(custom);
  EXPECT_EQ(table[65], 0x80);  // the euro of code page 1252
  EXPECT_EQ(table[66], 0xE9);
  EXPECT_EQ(table[67], 'C');
  PDFontReleaseXlateTable(custom, table);
  EXPECT_TRUE(CosObjEqual(PDFontGetCosObj(PDFontFromCosObj(PDFontGetCosObj(fonts[1]))), PDFontGetCosObj(fonts[1])));
  // The progress monitor goes from 0 to the page count.
  struct Seen {
    std::vector<std::string> calls;
  } seen;
  AVDocProgressMonitor monitor;
  monitor.beginOperation = [](void* d) { static_cast<Seen*>(d)->calls.push_back("begin"); };
  monitor.endOperation = [](void* d) { static_cast<Seen*>(d)->calls.push_back("end"); };
  monitor.setDuration = [](ASInt32 n, void* d) { static_cast<Seen*>(d)->calls.push_back("of " + std::to_string(n)); };
  monitor.setCurrValue = [](ASInt32 n, void* d) { static_cast<Seen*>(d)->calls.push_back(std::to_string(n)); };
  // Progress counts within the requested range, so pages 1 to 2 report a duration of 2 and values
  // 0 to 2. The font callback and the monitor have separate client data, null and &seen here.
  PDDocEnumFonts(doc_, 1, 2, [](PDFont, void*) -> ASBool { return true; }, nullptr, &monitor, &seen);
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"begin", "of 2", "0", "1", "2", "end"}));
  // Stopping after the first.
  int count = 0;
  // The first call raises count to 1, and 1 < 1 is false, which ends the enumeration. Without the
  // stop the two fonts would give 2.
  PDDocEnumFonts(doc_, 0, 2, [](PDFont, void* d) -> ASBool { return ++*static_cast<int*>(d) < 1; }, &count, nullptr, nullptr);
  EXPECT_EQ(count, 1);
}

TEST_F(HostPDModelTest, DocumentSettingsAndOptionalContent) {
  EXPECT_FALSE(PDDocHasOptionalContent(doc_));
  PDDocSetPageMode(doc_, 3);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosDictGet(CosDocGetRoot(cos_), A("PageMode")))), "UseOutlines");
  // An unknown key is refused with an error and not stored as a custom entry.
  EXPECT_EQ(ErrorOf([&] { PDDocSetInfo(doc_, "NotAKey", "x", 1); }), kErrBadParameter);
  PDDocSetInfo(doc_, "Keywords", "", 0);
  // An empty value is stored as an empty string, so the key stays readable.
  EXPECT_EQ(Str(CosDictGet(CosDocGetInfoDict(cos_), A("Keywords"))), "");
  // The image entry the main plug-in may replace answers the image itself.
  CosObj image = CosNewDict(cos_, true, 1);
  // The entry is read from the table at the time of the call, so a replacement installed there
  // would be the one reached.
  auto display = reinterpret_cast<PDImageDisplayEntryProc>(gHostBinding.pdModel.table[kPDModelSel_PDImageDisplayEntry]);
  EXPECT_EQ(display(image, 0, nullptr, nullptr, nullptr), image);
}
