// Change Default Color Spaces over pages and forms written for it: entries
// removed, added only where absent, one shared space for many pages, a
// form changed on its own resources, undo back to the saved pages, and the
// colours kept through the repository document.
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Places colour space arrays, written in PDF syntax, in the resources of pages and forms, runs the
// fix and reads the resources back to see which default entries are there. ColorOn builds a colour
// on a calibrated space from host objects, and its address, or null for no colour, is handed to
// the fix before the run. Pages before the run and after undo are compared with object numbers
// taken out, so undo may number objects anew. The last test skips the run and takes the settings
// through a property dictionary and a repository.
const std::string kCalGray = "[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]";
// The gamma of 1.8 works as a mark: spaces made by ColorOn carry a white point alone, so finding
// it later means the file's own array is still in use.
const std::string kCalRGB = "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 1.8 1.8] >>]";
const std::string kLab = "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]";

class DefaultSpacesTest : public ActionTest {
 protected:
  // A colour on a space written in PDF syntax into the document.
  XAColor ColorOn(const std::string& array, double value) {
    PDDoc tmp = pd_;
    CosDoc cos = PDDocGetCosDoc(tmp);
    CosObj space = CosNewArray(cos, false, 2);
    // The text is not parsed; it picks the family and nothing else. Whatever lacks CalGray becomes
    // CalRGB, which is why callers may pass the bare name.
    const bool gray = array.find("CalGray") != std::string::npos;
    CosArrayPut(space, 0, CosNewName(cos, false, ASAtomFromString(gray ? "CalGray" : "CalRGB")));
    CosObj dict = CosNewDict(cos, false, 2);
    CosObj white = CosNewArray(cos, false, 3);
    // ASFixed has 16 fraction bits, so a number is scaled by 65536: 0.9505 becomes 62291 after
    // truncation.
    CosArrayPut(white, 0, CosNewFixed(cos, false, static_cast<ASFixed>(0.9505 * 65536)));
    CosArrayPut(white, 1, CosNewInteger(cos, false, 1));
    CosArrayPut(white, 2, CosNewFixed(cos, false, static_cast<ASFixed>(1.089 * 65536)));
    CosDictPut(dict, ASAtomFromString("WhitePoint"), white);
    CosArrayPut(space, 1, dict);
    XAColorSpec spec{};
    spec.space = PDEColorSpaceCreateFromCosObj(&space);
    // All three components get the same value, whichever family was chosen; 0.5 is stored as
    // 32768.
    for (int i = 0; i < 3; ++i) spec.value[i] = static_cast<ASFixed>(value * 65536);
    XAColor color(-1.0);
    color.InitFrom(spec);
    // The create call hands over a reference, which is given back once InitFrom has read the spec.
    PDERelease(reinterpret_cast<PDEObject>(spec.space));
    return color;
  }
  std::string Spaces(int page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    const std::string out = Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/ColorSpace"));
    PDPageRelease(p);
    return out;
  }
};

TEST_F(DefaultSpacesTest, NoneRemovesAllThreeAndUndoPutsThemBack) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f\n", "/ColorSpace << /DefaultGray " + kCalGray + " /DefaultRGB " + kCalRGB +
                                                " /DefaultCMYK 5 0 R /CS0 " + kLab + " >>",
                  {kLab}));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVChangeDefaultColorSpaces);
  // A null colour asks for the entry to be removed. CS0 is an ordinary name and must stay.
  fix->SetDefaultColors(nullptr, nullptr, nullptr);
  Run(fix);
  const std::string after = Spaces(0);
  EXPECT_EQ(after.find("/Default"), std::string::npos) << after;
  EXPECT_NE(after.find("/CS0"), std::string::npos) << after;
  // Three entries went, but the page counts once.
  EXPECT_EQ(Reported(kChangeDefaultColorSpacesCode), 1);
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  History().Redo();
  EXPECT_EQ(Spaces(0), after);
}

TEST_F(DefaultSpacesTest, OnlyIfAbsentAddsWhatIsMissing) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f\n", "/ColorSpace << /DefaultRGB " + kCalRGB + " >>"));
  const XAColor gray = ColorOn(kCalGray, 0.5);
  const XAColor rgb = ColorOn("CalRGB", 0.5);
  auto* fix = Logged(new XAVChangeDefaultColorSpaces);
  fix->SetDefaultColors(&gray, &rgb, nullptr);
  // DefaultGray is missing and gets added, while DefaultRGB is present and must win over the
  // colour given here.
  fix->SetOnlyIfAbsent(true);
  Run(fix);
  const std::string after = Spaces(0);
  EXPECT_NE(after.find("/DefaultGray [ /CalGray"), std::string::npos) << after;
  // The page's own DefaultRGB stays (with its gamma).
  EXPECT_NE(after.find("/Gamma [ 1.8 1.8 1.8 ]"), std::string::npos) << after;
  EXPECT_EQ(Reported(kChangeDefaultColorSpacesCode), 1);
}

TEST_F(DefaultSpacesTest, ManyPagesShareOneSpaceAndKeepSharedResources) {
  // Both pages share one resources dictionary (object 5).
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 5 0 R /Contents 6 0 R >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 5 0 R /Contents 6 0 R >>",
           "<< /ColorSpace << /CS0 " + kLab + " >> >>", Stream("", "0 g 20 20 40 40 re f\n")});
  const XAColor rgb = ColorOn("CalRGB", 0.5);
  auto* fix = Logged(new XAVChangeDefaultColorSpaces);
  fix->SetDefaultColors(nullptr, &rgb, nullptr);
  Run(fix);
  // The pages count one each, though they began with one resources dictionary.
  EXPECT_EQ(Reported(kChangeDefaultColorSpacesCode), 2);
  PDPage p0 = PDDocAcquirePage(pd_, 0), p1 = PDDocAcquirePage(pd_, 1);
  QPDFObjectHandle a = host_->Documents().PageDict(p0).getKey("/Resources").getKey("/ColorSpace").getKey("/DefaultRGB");
  QPDFObjectHandle b = host_->Documents().PageDict(p1).getKey("/Resources").getKey("/ColorSpace").getKey("/DefaultRGB");
  PDPageRelease(p0);
  PDPageRelease(p1);
  ASSERT_TRUE(a.isArray());
  ASSERT_TRUE(b.isArray());
  // Checked before the numbers are compared, because direct objects have the object number 0 and
  // two separate copies would look equal.
  EXPECT_TRUE(a.isIndirect());
  EXPECT_EQ(a.getObjGen(), b.getObjGen());
}

TEST_F(DefaultSpacesTest, AFormIsChangedOnItsOwnResources) {
  const std::string form = Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /ColorSpace << "
                                  "/DefaultRGB " + kCalRGB + " >> >>",
                                  "0 0 1 rg 0 0 50 50 re f");
  OpenPdf(OnePage("q 1 0 0 1 20 20 cm /Fm1 Do Q\n", "/XObject << /Fm1 5 0 R >>", {form}));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVChangeDefaultColorSpaces);
  fix->SetDefaultColors(nullptr, nullptr, nullptr);
  Run(fix);
  // The form may be placed under another resource name after the run, so the name is taken from
  // the Do operator rather than assumed to be Fm1.
  const std::vector<std::string> placed = Operands(PageContent(), "Do");
  ASSERT_EQ(placed.size(), 1u);
  PDPage p = PDDocAcquirePage(pd_, 0);
  const std::string written =
      Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(placed[0]));
  PDPageRelease(p);
  EXPECT_EQ(written.find("/DefaultRGB"), std::string::npos) << written;
  // The form alone had an entry to remove.
  EXPECT_EQ(Reported(kChangeDefaultColorSpacesCode), 1);
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
}

TEST_F(DefaultSpacesTest, TheColoursAreKeptThroughTheRepository) {
  OpenPdf(OnePage(""));
  XARepositoryDocument repository;
  repository.Reset();
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  const XAColor rgb = ColorOn("CalRGB", 0.25);
  XAVChangeDefaultColorSpaces written;
  written.SetDefaultColors(nullptr, &rgb, nullptr);
  written.SetOnlyIfAbsent(true);
  written.WriteProperties(stored, &repository);
  GBytes name;
  // The dictionary holds a name, and the colour itself lies in the repository under it, so both
  // are needed to read it back.
  ASSERT_TRUE(stored.GetString(0x7FFFFFF2, name));
  EXPECT_TRUE(repository.HasElement(name));
  EXPECT_FALSE(stored.Has(0x7FFFFFF0));
  XAVChangeDefaultColorSpaces read;
  read.ReadProperties(stored, &repository);
  EXPECT_TRUE(read.IsOnlyIfAbsent());
  EXPECT_EQ(read.GetGray(), nullptr);
  EXPECT_EQ(read.GetCMYK(), nullptr);
  ASSERT_NE(read.GetRGB(), nullptr);
  EXPECT_TRUE(read.GetRGB()->Equals(rgb));
  // A name whose element is gone reads as none.
  stored.SetString(0x7FFFFFF2, GBytes("missing"), true);
  // The same object is read a second time: the colour it already holds must be dropped when the
  // name leads nowhere.
  read.ReadProperties(stored, &repository);
  EXPECT_EQ(read.GetRGB(), nullptr);
}

}  // namespace
}  // namespace action_test
