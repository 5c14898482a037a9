// Remove Transparency on forms, soft masks and annotation appearances
// written for it: the form's group goes and its placement gets a neutral
// graphics state (drawn the same by poppler), an image loses its soft mask,
// every appearance stream of an annotation loses its group; undo puts back
// what was there, redo takes it again; conditions keep forms and
// annotations out; damaged appearances are left alone.
#include <string>
#include <vector>

#include "color/XAUndoEntry.h"
#include "operations/actions/XAVRemoveTransparency.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

class RemoveTransparencyPartsTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The form test reads this flag after Redo, so it starts from zero here; a value left over
    // from an earlier test could otherwise decide that check.
    SetPendingFlag(0);
  }
  void TearDown() override {
    // The order matters: the records are released while the document is still open, then the
    // document is closed, and the base fixture goes last.
    records_.reset();
    Close();
    ImageTest::TearDown();
  }
  // The page's content and resources, its annotations followed, and the
  // raw streams the page draws (soft masks included).
  std::vector<std::string> State() {
    std::vector<std::string> out = AllPages();
    PDPage p = PDDocAcquirePage(pd_, 0);
    // For a page without annotations getKey gives a null object, and its text is still added. The
    // pages, the annotations and the raw streams therefore keep their order, which the comparisons
    // of whole vectors rely on.
    out.push_back(Deep(host_->Documents().PageDict(p).getKey("/Annots")));
    PDPageRelease(p);
    for (const std::string& raw : RawStreams()) out.push_back(raw);
    return out;
  }
  static std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    // The line break after each part keeps the end of one part and the start of the next from
    // forming a name that a search would find: "a" and "b" become "a\nb\n".
    for (const std::string& part : parts) out += part + "\n";
    return out;
  }
};

// A form with a transparency group that paints opaquely, placed with a
// multiplying graphics state.
const std::string kGroupForm = Stream(
    "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /CS /DeviceRGB >> /Resources << >>",
    "0 0 1 rg 10 10 50 50 re f");

TEST_F(RemoveTransparencyPartsTest, AFormLosesItsGroupAndGetsANeutralState) {
  // The extra objects are numbered from 5, so /Fm1 5 0 R is kGroupForm. The group sits on the form
  // and the blend mode on its placement, so both have to go before the two searches below come
  // back empty.
  OpenPdf(OnePage("q /G1 gs 1 0 0 1 20 20 cm /Fm1 Do Q\n",
                  "/XObject << /Fm1 5 0 R >> /ExtGState << /G1 << /BM /Multiply >> >>", {kGroupForm}));
  const std::vector<std::string> before = State();
  const Gray look = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveTransparency));
  const std::string after = Joined(State());
  EXPECT_EQ(after.find("/Transparency"), std::string::npos) << after;
  EXPECT_EQ(after.find("/Multiply"), std::string::npos) << after;
  // Removing the group and neutralising the state of the same placement count as one report, not
  // two.
  EXPECT_EQ(Reported(kRemoveTransparencyCode), 1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  // Multiply over the white page and an opaque group: the same square, up
  // to the anti-aliased edges.
  const double difference = MeanDifference(look, RenderPage(saved, 0));
  // Multiplying blue (0 0 1) with white (1 1 1) gives 0 0 1 again, which is why the look may
  // hardly change. A negative result would slip through the upper limit alone, so the lower one is
  // tested too.
  EXPECT_GE(difference, 0);
  EXPECT_LE(difference, 0.5);
  History().Undo();
  EXPECT_EQ(State(), before);
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(Joined(State()).find("/Transparency"), std::string::npos);
  // The second undo shows that the redo left the history able to restore the page, not just that
  // the first undo worked.
  History().Undo();
  EXPECT_EQ(State(), before);
}

TEST_F(RemoveTransparencyPartsTest, AnImageLosesItsSoftMaskAndUndoPutsTheSameBack) {
  // 4 x 4 samples of 8 bits take 16 bytes. Each is 0x80, 128 of 255, so the image shows at about
  // half strength until the mask is gone.
  const std::string mask = ImageXObject("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                        std::string(16, '\x80'));
  const std::string image = ImageXObject(
      "/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /SMask 6 0 R",
      Flate(Gradient(4, 4, 3)));
  // The order of the list gives the numbers: the image becomes object 5 and the mask object 6, as
  // /SMask 6 0 R in the image expects.
  OpenPdf(OnePage("q 100 0 0 100 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {image, mask}));
  const std::vector<std::string> before = State();
  // This proves that State() reports the mask at all; without it the later searches for /SMask
  // could find nothing and pass although the edit did nothing.
  ASSERT_NE(Joined(before).find("/Im1/SMask"), std::string::npos);
  const Gray look = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveTransparency));
  EXPECT_EQ(Joined(State()).find("/SMask"), std::string::npos) << Joined(State());
  EXPECT_EQ(Reported(kRemoveTransparencyCode), 1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  // Without its half-transparent mask the image covers the page fully.
  EXPECT_GT(MeanDifference(look, RenderPage(saved, 0)), 1);
  History().Undo();
  EXPECT_EQ(State(), before);
  History().Redo();
  EXPECT_EQ(Joined(State()).find("/SMask"), std::string::npos);
  History().Undo();
  EXPECT_EQ(State(), before);
}

// The argument is added to the stream's dictionary as it stands, so the caller decides whether the
// appearance has a group. The painted square is the same either way.
std::string Appearance(const std::string& group) {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20] " + group, "0 0 1 rg 0 0 20 20 re f");
}
const std::string kGroup = "/Group << /S /Transparency >>";

// An object's number is its index plus one: the catalog is 1, the page 3, its content 4, the
// annotation 5, and the given streams follow from 6. The appearance text must use these numbers,
// and a test that replaces an entry must keep the order.
std::vector<std::string> AnnotatedPage(const std::string& appearances, const std::vector<std::string>& streams) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] >>",
      Stream("", "0 g 150 150 20 20 re f"),
      "<< /Type /Annot /Subtype /Square /Rect [20 20 40 40] /AS /On /AP " + appearances + " >>"};
  objects.insert(objects.end(), streams.begin(), streams.end());
  return objects;
}

struct AppearanceCase {
  const char* name;
  std::string appearances;
  std::vector<std::string> streams;  // objects from 6
  int groupsBefore;                  // "/Transparency" in the annotation
  // When false, the test expects an identical page and no report, and leaves undo and redo out.
  bool changed;
};

class AppearanceGroupTest : public RemoveTransparencyPartsTest,
                            public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceGroupTest, EveryAppearanceStreamLosesItsGroup) {
  const AppearanceCase& c = GetParam();
  OpenPdf(AnnotatedPage(c.appearances, c.streams));
  const std::vector<std::string> before = State();
  auto groups = [](const std::string& text) {
    int n = 0;
    // The search resumes one character after each hit, so every occurrence counts once and the
    // loop ends at npos.
    for (size_t at = text.find("/Transparency"); at != std::string::npos; at = text.find("/Transparency", at + 1)) ++n;
    return n;
  };
  // A wrong count here means that the page was not built as the case says, so the test stops
  // before the edit.
  ASSERT_EQ(groups(Joined(before)), c.groupsBefore);
  Run(Logged(new XAVRemoveTransparency));
  const std::vector<std::string> after = State();
  // One annotation gives one report however many of its streams change: the case with two states
  // loses two groups and still expects 1.
  EXPECT_EQ(Reported(kRemoveTransparencyCode), c.changed ? 1 : 0);
  if (!c.changed) {
    EXPECT_EQ(after, before);
    return;
  }
  EXPECT_EQ(groups(Joined(after)), 0) << Joined(after);
  EXPECT_TRUE(QpdfAccepts(Save()));
  History().Undo();
  EXPECT_EQ(groups(Joined(State())), c.groupsBefore);
  // The very appearance streams, each with its own group again.
  EXPECT_EQ(State(), before);
  History().Redo();
  EXPECT_EQ(groups(Joined(State())), 0);
}

// In the rollover case only object 7 has a group, so a normal appearance without one must not end
// the work on the annotation. In the last case /AP is itself a stream; its group is counted before
// the edit and must still be there afterwards. The case names become test names, so they have to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Appearances, AppearanceGroupTest,
    ::testing::Values(
        AppearanceCase{"TwoStatesOfTheNormalAppearance", "<< /N << /On 6 0 R /Off 7 0 R >> >>",
                       {Appearance(kGroup), Appearance(kGroup)}, 2, true},
        AppearanceCase{"OnlyTheRolloverAppearance", "<< /N 6 0 R /R 7 0 R >>", {Appearance(""), Appearance(kGroup)},
                       1, true},
        AppearanceCase{"NoGroupAnywhere", "<< /N 6 0 R /D 7 0 R >>", {Appearance(""), Appearance("")}, 0, false},
        AppearanceCase{"AppearancesThatAreNoDictionary", "6 0 R", {Appearance(kGroup)}, 1, false}),
    [](const ::testing::TestParamInfo<AppearanceCase>& info) { return std::string(info.param.name); });

TEST_F(RemoveTransparencyPartsTest, ConditionsKeepFormsAndAnnotationsOut) {
  std::vector<std::string> objects = AnnotatedPage("<< /N 6 0 R >>", {Appearance(kGroup), kGroupForm});
  // Index 3 is object 4, the content, which now draws the form. Index 2 is object 3, the page,
  // replaced below because it needs resources that name object 7 as /Fm1.
  objects[3] = Stream("", "q 1 0 0 1 20 20 cm /Fm1 Do Q");
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] "
               "/Resources << /XObject << /Fm1 7 0 R >> >> >>";
  OpenPdf(objects);
  const std::vector<std::string> before = State();
  Run(Logged(new XAVRemoveTransparency(false, false, true)));
  // The second run starts from the page the first one must have left alone, so a single comparison
  // and a single count cover both.
  Run(Logged(new XAVRemoveTransparency(true, true, false)));
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Reported(kRemoveTransparencyCode), 0);
}

TEST_F(RemoveTransparencyPartsTest, CollectingAppearanceStreamsTakesStreamsOnlyAndGoesOn) {
  OpenPdf(AnnotatedPage("<< /N << /On 6 0 R /Off 7 0 R /Size 3 /Name /X >> >>",
                        {Appearance(kGroup), Appearance("")}));
  // Object 5 is the annotation; its /AP holds /N, here a dictionary of four entries, of which two
  // are streams.
  const CosObj states = CosDictGet(CosDictGet(CosDocGetObjByID(PDDocGetCosDoc(pd_), 5), ASAtomFromString("AP")),
                                   ASAtomFromString("N"));
  std::vector<CosObj> streams;
  // CosObjEnum stops and returns false as soon as the callback does. True therefore means that the
  // number and the name were passed over without ending the walk.
  EXPECT_TRUE(CosObjEnum(states, &CollectAppearanceStreams, &streams));
  ASSERT_EQ(streams.size(), 2u);
  for (const CosObj& stream : streams) EXPECT_EQ(CosObjGetType(stream), CosStream);
}

}  // namespace
}  // namespace image_test
