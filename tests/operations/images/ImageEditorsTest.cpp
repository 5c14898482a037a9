// The parameter editors of the image actions: each layout is filed with the
// toolkit and built into a dialog, and the settings go to the controls and
// come back from them the way a user changes them.
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/UTF8Encoding.h"
#include "operations/actions/XAVChangeImageCompression.h"
#include "operations/actions/XAVChangeOpiInfo.h"
#include "operations/actions/XAVRemoveOPI.h"
#include "operations/actions/XAVResampleImage.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/operations/images/ImageFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace image_test {
namespace {


// Drives the parameter editors of the image actions through a real dialog and checks the
// registered prototypes. Open builds the dialog for an action, ToEditor puts its settings and the
// enabled states into the controls, SetControlValue or Type stands in for the user, and FromEditor
// takes over the control whose number it is given. A changed setting shows in the enabled states
// after the next ToEditor. The prototype test needs no dialog and so runs on the plain image
// fixture.
class ImageEditorsTest : public OperationEditorTest<ImageTest> {};

using Compression = XAVChangeImageCompression;

TEST_F(ImageEditorsTest, CompressionShowsQualityForJpegAndDepthForZip) {
  // Colour is JPEG at high quality, gray is ZIP at 4 bit, and monochrome is switched off by the
  // last flag. One action thus covers a quality case, a depth case and a disabled group.
  Compression action(Compression::kJPEG, Compression::kHigh, Compression::k8Bit, Compression::kZIP,
                     Compression::kMedium, Compression::k4Bit, Compression::kRunLength, Compression::kASCII85, true,
                     true, false);
  Open(action, 500240);
  EXPECT_EQ(Items(6), (std::vector<std::string>{"JPEG", "ZIP", "None"}));
  EXPECT_EQ(Items(7), (std::vector<std::string>{"Minimum", "Low", "Medium", "High", "Maximum"}));
  EXPECT_EQ(Items(12), (std::vector<std::string>{"4 Bit", "8 Bit"}));
  EXPECT_EQ(Items(10),
            (std::vector<std::string>{"CCITT Group 3", "CCITT Group 4", "ZIP", "Run Length", "None"}));
  EXPECT_EQ(Items(11), (std::vector<std::string>{"ASCII Hex", "ASCII 85", "None"}));
  action.ToEditor(*dialog);
  // Controls 1 and 3 are the switches for colour and monochrome; with monochrome off, its list in
  // control 10 is disabled.
  EXPECT_EQ(dialog->GetControlValue(1), 1);
  EXPECT_EQ(dialog->GetControlValue(3), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(10));
  // For colour, 7 is the quality and 12 the depth; for gray, 9 and 13. JPEG enables the quality
  // and ZIP the depth, so just one of each pair is usable.
  EXPECT_TRUE(dialog->IsControlEnabled(7));
  EXPECT_FALSE(dialog->IsControlEnabled(12));
  // The value of a list control is compared with the enum constant directly, so the order of the
  // items and the enum values have to stay in step.
  EXPECT_EQ(dialog->GetControlValue(7), Compression::kHigh);
  EXPECT_TRUE(dialog->IsControlEnabled(13));
  EXPECT_FALSE(dialog->IsControlEnabled(9));
  EXPECT_EQ(dialog->GetControlValue(13), Compression::k4Bit);
  EXPECT_EQ(dialog->GetControlValue(11), Compression::kASCII85);
  // The user switches colour to ZIP and monochrome on.
  dialog->SetControlValue(6, Compression::kZIP);
  action.FromEditor(*dialog, 6);
  dialog->SetControlValue(3, 1);
  action.FromEditor(*dialog, 3);
  EXPECT_EQ(action.GetColorCompression(), Compression::kZIP);
  EXPECT_TRUE(action.ProcessesMono());
  // Writes the changed settings back to the dialog. Colour now swaps quality for depth, and the
  // monochrome list opens up.
  action.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(12));
  EXPECT_FALSE(dialog->IsControlEnabled(7));
  EXPECT_TRUE(dialog->IsControlEnabled(10));
}

TEST_F(ImageEditorsTest, ResampleTargetAndThresholdFollowTheirRules) {
  XAVResampleImage action(XAVResampleImage::kBicubic, 150, false, 225);
  Open(action, 500241);
  EXPECT_EQ(Items(0), (std::vector<std::string>{"Average Downsampling at", "Subsampling at",
                                                "Bicubic Downsampling at"}));
  action.ToEditor(*dialog);
  // Bicubic is the third item, so its position counted from 0 is 2.
  EXPECT_EQ(dialog->GetControlValue(0), 2);
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  // A target of 300 sets the threshold to 450.
  Type(1, "300");
  action.FromEditor(*dialog, 1);
  // The threshold follows at one and a half times the target: 300 * 1.5 = 450, the same ratio as
  // 150 to 225 at the start.
  EXPECT_EQ(action.GetTargetResolution(), 300);
  EXPECT_EQ(action.GetThreshold(), 450);
  // A threshold not above the target becomes the target plus one.
  Type(4, "300");
  // This depends on the target of 300 set above: a threshold of 300 is not above it and becomes
  // 301. The value is taken over although the threshold is switched off at this point.
  action.FromEditor(*dialog, 4);
  EXPECT_EQ(action.GetThreshold(), 301);
  // No target of 0 or less.
  for (const char* typed : {"0", "-20"}) {
    // Both inputs have to end at 1, the lowest target. The typed text is added to the failure
    // message to tell the two apart.
    Type(1, typed);
    action.FromEditor(*dialog, 1);
    EXPECT_EQ(action.GetTargetResolution(), 1) << typed;
  }
  // Control 6 is the switch for the threshold, and control 4, its value, becomes usable once the
  // switch is on.
  dialog->SetControlValue(6, 1);
  action.FromEditor(*dialog, 6);
  EXPECT_TRUE(action.UsesThreshold());
  action.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  dialog->SetControlValue(0, 1);
  action.FromEditor(*dialog, 0);
  EXPECT_EQ(action.GetMethod(), XAVResampleImage::kSubsampling);
}

// Searches the registry from the front for the first entry that is an Action or derived from it.
// Returns null when there is no registry or no such entry, so callers assert on the result before
// using it. The object still belongs to the registry.
template <class Action>
const Action* Prototype() {
  const XAVActionSequence* registry = PrototypeRegistry::Get();
  if (registry == nullptr) return nullptr;
  for (int32_t i = 0; i < registry->Count(); ++i)
    if (auto* action = dynamic_cast<const Action*>(registry->At(i))) return action;
  return nullptr;
}

TEST_F(ImageTest, ThePrototypesAreRegisteredWithTheirDefaults) {
  const auto* compression = Prototype<Compression>();
  ASSERT_NE(compression, nullptr);
  EXPECT_EQ(compression->GetTypeCode(), 2092);
  EXPECT_EQ(compression->GetColorCompression(), Compression::kJPEG);
  EXPECT_EQ(compression->GetColorQuality(), Compression::kMedium);
  EXPECT_EQ(compression->GetColorDepth(), Compression::k8Bit);
  EXPECT_EQ(compression->GetGrayCompression(), Compression::kJPEG);
  EXPECT_EQ(compression->GetMonoCompression(), Compression::kCCITTGroup4);
  EXPECT_EQ(compression->GetAsciiFilter(), Compression::kNoASCII);
  EXPECT_TRUE(compression->ProcessesColor() && compression->ProcessesGray() && compression->ProcessesMono());
  const auto* resample = Prototype<XAVResampleImage>();
  ASSERT_NE(resample, nullptr);
  EXPECT_EQ(resample->GetTypeCode(), 2052);
  EXPECT_EQ(resample->GetMethod(), XAVResampleImage::kAverage);
  EXPECT_EQ(resample->GetTargetResolution(), 72);
  EXPECT_FALSE(resample->UsesThreshold());
  // The default pair is 72 and 100, not 72 and 108: the factor of one and a half applies when a
  // target is typed, not to the prototype.
  EXPECT_EQ(resample->GetThreshold(), 100);
  const auto* remove = Prototype<XAVRemoveOPI>();
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->GetTypeCode(), 2075);
  const auto* change = Prototype<XAVChangeOpiInfo>();
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetTypeCode(), 2061);
  EXPECT_EQ(change->GetListCategory(), 1);
  // The casts give the four pointers one common type, which the braced list needs for the loop.
  // None of the prototypes may start out enabled.
  for (const XAVOperation* action : {static_cast<const XAVOperation*>(compression),
                                     static_cast<const XAVOperation*>(resample),
                                     static_cast<const XAVOperation*>(remove), static_cast<const XAVOperation*>(change)})
    EXPECT_FALSE(action->IsEnabled());
  // One text object serves all four calls, so each GetName has to replace the previous name rather
  // than add to it.
  GText name;
  compression->GetName(name);
  EXPECT_EQ(S(name), "Change Image Compression");
  resample->GetName(name);
  EXPECT_EQ(S(name), "Resample Image");
  remove->GetName(name);
  EXPECT_EQ(S(name), "Remove OPI");
  change->GetName(name);
  EXPECT_EQ(S(name), "Change Opi Info");
}

}  // namespace
}  // namespace image_test
