// Change Halftone, Transfer, UCR or BG on pages written for it: the grabbed
// function put on every element, undo back to the saved page, a kind that
// was never grabbed leaving the elements alone, one report record per kind,
// the check of the settings and the grabbed values kept through the
// repository document.
#include "operations/actions/XAVChangeHalftoneTransferUCRBG.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// No q/Q encloses the first square, so the state set by G1 stays in effect for the second one too.
// The page has two elements, which is where the counts of 2 below come from.
const std::string kHalftoneSquares = "/G1 gs 0 g 20 20 10 10 re f\n0 g 50 50 10 10 re f\n";
const std::string kState = "/ExtGState << /G1 5 0 R >>";
// kState refers to object 5, the number that the first extra object handed to OnePage gets, so
// this one has to come first in that list.
const std::string kStateObject = "<< /Type /ExtGState /TR /Identity >>";

// Halftone and Name create their objects in the document held by pd_, so a test has to call
// OpenPdf before using either.
class ChangeHalftoneTransferTest : public ActionTest {
 protected:
  // A type 1 halftone of the given frequency in the document.
  CosObj Halftone(double frequency) {
    CosDoc cos = PDDocGetCosDoc(pd_);
    CosObj dict = CosNewDict(cos, false, 5);
    CosDictPut(dict, ASAtomFromString("Type"), CosNewName(cos, false, ASAtomFromString("Halftone")));
    CosDictPut(dict, ASAtomFromString("HalftoneType"), CosNewInteger(cos, false, 1));
    // ASFixed keeps 16 fraction bits, hence the factor 65536: a frequency of 60 is stored as
    // 3932160.
    CosDictPut(dict, ASAtomFromString("Frequency"), CosNewFixed(cos, false, static_cast<ASFixed>(frequency * 65536)));
    CosDictPut(dict, ASAtomFromString("Angle"), CosNewInteger(cos, false, 45));
    CosDictPut(dict, ASAtomFromString("SpotFunction"), CosNewName(cos, false, ASAtomFromString("Round")));
    return dict;
  }
  CosObj Name(const char* name) { return CosNewName(PDDocGetCosDoc(pd_), false, ASAtomFromString(name)); }
  // Has a default-constructed action write the summary, so the lines depend on the stored record
  // alone and not on the settings of the actions that ran. Needs an earlier Run to have filled
  // records_.
  std::vector<std::string> Lines() {
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), 2073, 0);
    XAVChangeHalftoneTransferUCRBG().Report(record, writer);
    std::vector<std::string> out;
    for (int32_t i = 0; i < writer.GetFixedLines().Count(); ++i) out.push_back(S(writer.GetFixedLines()[i]));
    return out;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // A hit is plain text, not a whole token: "/Frequency 60" would also be counted inside
    // "/Frequency 600".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(ChangeHalftoneTransferTest, TheGrabbedHalftoneIsSetOnEveryElementAndUndone) {
  OpenPdf(OnePage(kHalftoneSquares, kState, {kStateObject}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeHalftoneTransferUCRBG(1, Halftone(60))));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(Count(after[0], "/HalftoneType 1"), 2u) << after[0];
  // The element's own transfer stays.
  EXPECT_NE(after[0].find("/TR /Identity"), std::string::npos) << after[0];
  EXPECT_EQ(Reported(2073), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // Undo has to give back the exact saved text, but redo is held to it only up to object numbers,
  // which are taken out on both sides.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(ChangeHalftoneTransferTest, AKindThatWasNeverGrabbedLeavesTheElementsAlone) {
  OpenPdf(OnePage(kHalftoneSquares, kState, {kStateObject}));
  const std::vector<std::string> before = AllPages();
  auto* action = new XAVChangeHalftoneTransferUCRBG(1, Halftone(60));
  // The halftone was passed for kind 1. Switching the kind afterwards leaves it there, so the
  // selected transfer kind has no value to put on the elements.
  action->SetFunctionKind(XAVChangeHalftoneTransferUCRBG::kTransfer);
  Run(Logged(action));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2073), 0);
  // A run without changes may leave no command at all, so a null command counts as zero changes.
  EXPECT_EQ(LastCommand() != nullptr ? LastCommand()->ChangeCount() : 0, 0);
}

TEST_F(ChangeHalftoneTransferTest, EachKindGetsARecordAndALineOfItsOwn) {
  OpenPdf(OnePage(kHalftoneSquares, kState, {kStateObject}));
  Run(Logged(new XAVChangeHalftoneTransferUCRBG(1, Halftone(60))));
  Run(Logged(new XAVChangeHalftoneTransferUCRBG(2, Name("Identity"))));
  // The same kind again after another one: it gets a third line of its own with (2x) instead of
  // raising the first line to (4x).
  Run(Logged(new XAVChangeHalftoneTransferUCRBG(1, Halftone(80))));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Changed halftone Function (2x)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Changed transfer Function (2x)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("Changed halftone Function (2x)"), std::string::npos) << lines[2];
  EXPECT_NE(AllPages()[0].find("/Frequency 80"), std::string::npos) << AllPages()[0];
}

TEST_F(ChangeHalftoneTransferTest, TheCheckNamesTheKindThatWasNotGrabbed) {
  XAVChangeHalftoneTransferUCRBG action;
  action.SetFunctionKind(1);
  GText message;
  EXPECT_FALSE(action.Validate(message));
  EXPECT_EQ(S(message), "Line %1: Halftone was not grabbed");
  GText name;
  action.GetDescription(name);
  EXPECT_EQ(S(name), "Change Halftone");
}

TEST_F(ChangeHalftoneTransferTest, TheGrabbedValuesTravelThroughTheRepository) {
  OpenPdf(OnePage(kHalftoneSquares, kState, {kStateObject}));
  XARepositoryDocument repository;
  repository.Reset();
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVChangeHalftoneTransferUCRBG written(1, Halftone(60));
  written.WriteProperties(stored, &repository);
  GBytes name;
  // The dictionary holds only a name under this key; the repository has an element of that name,
  // so both are needed to read the action back.
  ASSERT_TRUE(stored.GetString(0x7FFFFFF0, name));
  EXPECT_TRUE(repository.HasElement(name));
  // Writing the same action a second time has to reuse the element name, not produce a new one.
  written.WriteProperties(stored, &repository);
  GBytes again;
  ASSERT_TRUE(stored.GetString(0x7FFFFFF0, again));
  EXPECT_TRUE(again == name);

  auto* read = new XAVChangeHalftoneTransferUCRBG();
  read->ReadProperties(stored, &repository);
  EXPECT_TRUE(read->IsGrabbed(1));
  EXPECT_FALSE(read->IsGrabbed(2));
  GText message;
  EXPECT_TRUE(read->Validate(message));
  Run(Logged(read));
  // The halftone read back is usable on a page, once per square, and not merely flagged as
  // grabbed.
  EXPECT_EQ(Count(AllPages()[0], "/Frequency 60"), 2u) << AllPages()[0];

  XAVPropertyDictionary bare(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  bare.SetInt(1, 1);
  bare.SetBool(3, true);
  // Keys 1 and 3 are set but there is no element name under 0x7FFFFFF0, so kind 1 must not read as
  // grabbed even though a repository is at hand.
  XAVChangeHalftoneTransferUCRBG unnamed;
  unnamed.ReadProperties(bare, &repository);
  EXPECT_FALSE(unnamed.IsGrabbed(1));
}

}  // namespace
}  // namespace action_test
