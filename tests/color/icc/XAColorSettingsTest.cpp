// The colour settings of edit commands: text choices with their states, and
// ICC-based colours standing for profiles under their placeholder names.
#include "color/XAColorSettings.h"

#include "color/EditLibrary.h"
#include "tests/color/icc/IccTestSupport.h"
#include "tests/color/value/ColorValueFixture.h"

namespace {

using namespace icctest;

// Checks how XAColorSettings holds a state, a text and a profile colour for sources and
// destinations in the four colour families. The three are kept apart: choosing "(Default)" or
// "(None)" changes the state, while the explicit text and the colour stay beneath and come back
// through StatesFromTexts. A colour is taken when its space is ICC-based, and its slot then shows
// a placeholder name instead of a file name. The last test covers the single settings object that
// EditLibrary creates and destroys.
class XAColorSettingsTest : public ColorValueTest {
 protected:
  // Builds an ICCBased colour space around a real profile stream, so the colour passes as one that
  // stands for a profile. The N of 4 in the stream's dictionary goes with the four components
  // given to Make.
  XAColor ICCColor(const char* generic) {
    CosObj dict = Dict();
    Put(dict, "N", Int(4));
    CosObj space = Array({Name("ICCBased"), Stream(ReadFile(GenericProfile(generic)), dict)});
    return Make(space, {0, 0, 0, 1});
  }
  static std::string Str(const GText& t) { return std::string(reinterpret_cast<const char*>(t.Data()), size_t(t.Length())); }
};

TEST_F(XAColorSettingsTest, TextChoicesKeepTheirTextAcrossStates) {
  XAColorSettings settings;
  for (int32_t f = 0; f < 4; ++f) {
    EXPECT_EQ(settings.GetSourceState(f), kOptionStateNone);
    EXPECT_EQ(Str(settings.GetDestinationText(f)), "(None)");
  }
  EXPECT_EQ(settings.GetOverallState(), kOptionStateNone);

  settings.SetSourceTextRGB(GText("Press.icc"));
  EXPECT_EQ(settings.GetSourceStateRGB(), kOptionStateExplicit);
  EXPECT_EQ(Str(settings.GetSourceTextRGB()), "Press.icc");
  // One explicit choice is enough to make the overall state explicit, though the other families
  // are still at none.
  EXPECT_EQ(settings.GetOverallState(), kOptionStateExplicit);

  settings.SetSourceTextRGB(GText("(Default)"));
  EXPECT_EQ(settings.GetSourceStateRGB(), kOptionStateDefault);
  EXPECT_EQ(Str(settings.GetSourceTextRGB()), "(Default)");
  settings.SetSourceTextRGB(GText(""));
  EXPECT_EQ(settings.GetSourceStateRGB(), kOptionStateNone);
  // The text stays beneath the state.
  settings.StatesFromTexts();
  // "(Default)" and the empty text changed the state alone, so the last real text, "Press.icc", is
  // still there to return to.
  EXPECT_EQ(Str(settings.GetSourceTextRGB()), "Press.icc");
  EXPECT_EQ(settings.GetSourceStateGray(), kOptionStateExplicit);  // "(None)" is a text too
  settings.SetAllDefault();
  EXPECT_EQ(settings.GetOverallState(), kOptionStateDefault);
  settings.SetAllNone();
  EXPECT_EQ(settings.GetOverallState(), kOptionStateNone);
}

TEST_F(XAColorSettingsTest, OnlyICCBasedColoursStandForProfiles) {
  XAColorSettings settings;
  settings.SetSourceTextRGB(GText("Screen.icc"));
  // A plain RGB colour has no profile behind it. The slot stays empty, and the text set just
  // before is not replaced by a placeholder.
  settings.SetSourceColorRGB(XAColor(0.2, 0.4, 0.6));
  EXPECT_EQ(settings.GetSourceColorRGB(), nullptr);
  EXPECT_EQ(Str(settings.GetSourceTextRGB()), "Screen.icc");
  settings.SetSourceColorGray(XAColor(-1.0));
  EXPECT_EQ(settings.GetSourceColorGray(), nullptr);
  EXPECT_EQ(settings.GetSourceStateGray(), kOptionStateNone);

  const XAColor press = ICCColor("Generic Tarlemo CMYK.icm");
  ASSERT_EQ(press.GetFamily(), kColorFamilyICCBased);
  settings.SetDestinationColor(kOptionFamilyCMYK, press);
  const XAColor* held = settings.GetDestinationColorCMYK();
  ASSERT_NE(held, nullptr);
  // A different address with an equal value means that the settings hold their own copy, so the
  // caller's colour may go away.
  EXPECT_NE(held, &press);
  EXPECT_TRUE(held->Equals(press));
  EXPECT_EQ(settings.GetDestinationStateCMYK(), kOptionStateExplicit);
  EXPECT_EQ(Str(settings.GetDestinationTextCMYK()), "(Tarlemo_ICCBasedDeviceCMYK)");
  EXPECT_EQ(ICCPlaceholderFamily(settings.GetDestinationTextCMYK()), kOptionFamilyCMYK);
  // Source and destination have separate slots: setting the CMYK destination leaves the CMYK
  // source empty.
  EXPECT_EQ(settings.GetSourceColorCMYK(), nullptr);

  // State and text changes leave the colour in place.
  settings.SetAllDefault();
  EXPECT_EQ(Str(settings.GetDestinationTextCMYK()), "(Default)");
  settings.SetDestinationTextCMYK(GText("(None)"));
  // The pointer is the same as before, so a change of state or text does not rebuild the stored
  // colour, and a pointer fetched earlier still matches.
  EXPECT_EQ(settings.GetDestinationColor(kOptionFamilyCMYK), held);
  settings.StatesFromTexts();
  EXPECT_EQ(Str(settings.GetDestinationTextCMYK()), "(Tarlemo_ICCBasedDeviceCMYK)");

  // Another colour replaces it; one that stands for no profile removes it.
  settings.SetDestinationColorCMYK(XAColor(0.1));
  EXPECT_EQ(settings.GetDestinationColorCMYK(), nullptr);
}

TEST_F(XAColorSettingsTest, PlaceholdersNameTheirFamilies) {
  const char* names[] = {"(Tarlemo_ICCBasedDeviceGray)", "(Tarlemo_ICCBasedDeviceRGB)",
                         "(Tarlemo_ICCBasedDeviceCMYK)", "(Tarlemo_ICCBasedLab)"};
  for (int32_t f = 0; f < 4; ++f) {
    // Name and family must map to each other both ways, since the placeholder text is what leads
    // back to the family.
    EXPECT_EQ(Str(ICCPlaceholderName(f)), names[f]);
    EXPECT_EQ(ICCPlaceholderFamily(GText(names[f])), f);
  }
  EXPECT_EQ(ICCPlaceholderFamily(GText("(Default)")), -1);
  // The parentheses belong to the name, so the same words without them are an ordinary text and
  // give -1.
  EXPECT_EQ(ICCPlaceholderFamily(GText("Tarlemo_ICCBasedLab")), -1);
}

TEST_F(XAColorSettingsTest, TheEditLibraryKeepsOneSettingsObject) {
  EXPECT_EQ(GetCurrentEditManager(), nullptr);
  EditLibrary::CreateManager();
  XAColorSettings* settings = GetCurrentEditManager();
  ASSERT_NE(settings, nullptr);
  // The colour marks the object, and the second CreateManager below must keep that object instead
  // of putting a new one in its place.
  settings->SetSourceColorLab(ICCColor("Generic Tarlemo Lab.icm"));
  EXPECT_NE(settings->GetSourceColorLab(), nullptr);
  EditLibrary::CreateManager();
  EXPECT_EQ(GetCurrentEditManager(), settings);
  // A single destroy is enough after two creates, so the calls are not counted as the colour
  // system's starts are.
  EditLibrary::DestroyManager();
  EXPECT_EQ(GetCurrentEditManager(), nullptr);
}

}  // namespace
