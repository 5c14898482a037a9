// Color Management's editor browsing for a profile file through the shared
// ICC profile chooser: a profile of another colour space is refused with
// the alert and the dialog opens again; the profile taken fills the slot;
// cancelling keeps the slot.
#include <filesystem>
#include <string>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "operations/fixes/XAVColorManagement.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

// The source popup of the RGB slot and the item that browses.
constexpr int32_t kRGBSourcePopup = 25;
constexpr int32_t kRGBSourceSlot = 2;
constexpr int32_t kBrowseItem = 3;

class ColorManagementBrowseTest : public OperationEditorTest<FrameworkTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
    StandInClearDialogs();
  }
  void TearDown() override {
    StandInClearDialogs();
    GSystemServicesStop();
    OperationEditorTest<FrameworkTest>::TearDown();
  }
  static std::string Profile(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }
  static std::string SlotText(const XAVColorManagement& fix, int32_t slot) {
    const GBytes& text = fix.GetSlotText(slot);
    return text.IsEmpty() ? std::string() : std::string(text.CStr(), text.Length());
  }
  std::vector<std::string> DialogKinds() {
    std::vector<std::string> kinds;
    for (const StandInDialog& d : StandInDialogs()) kinds.push_back(d.kind);
    return kinds;
  }
};

TEST_F(ColorManagementBrowseTest, AProfileOfAnotherSpaceIsRefusedAndTheDialogOpensAgain) {
  XAVColorManagement fix;
  Open(fix, 500041);
  fix.ToEditor(*dialog);
  StandInScriptDialogAnswer(Profile("Generic Tarlemo CMYK.icm"));
  StandInScriptDialogAnswer(Profile("Generic Tarlemo RGB.icm"));
  dialog->SetControlValue(kRGBSourcePopup, kBrowseItem);
  fix.FromEditor(*dialog, kRGBSourcePopup);

  EXPECT_EQ(DialogKinds(), (std::vector<std::string>{"open", "open"}));
  const auto& alerts = host.App().Alerts().Shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("Generic Tarlemo CMYK.icm is a CMYK color profile which cannot be used"),
            std::string::npos)
      << alerts[0].text;
  // The slot names the file without its extension and holds its colour.
  EXPECT_EQ(SlotText(fix, kRGBSourceSlot), "Generic Tarlemo RGB");
  ASSERT_NE(fix.GetSlotColor(kRGBSourceSlot), nullptr);
  EXPECT_EQ(fix.GetSlotColor(kRGBSourceSlot)->GetICCDeviceFamily(), kColorFamilyDeviceRGB);

  // Cancelling keeps the slot as it is.
  StandInClearDialogs();
  StandInScriptDialogAnswer("cancel");
  fix.ToEditor(*dialog);
  dialog->SetControlValue(kRGBSourcePopup, kBrowseItem);
  fix.FromEditor(*dialog, kRGBSourcePopup);
  EXPECT_EQ(DialogKinds(), (std::vector<std::string>{"open"}));
  EXPECT_EQ(SlotText(fix, kRGBSourceSlot), "Generic Tarlemo RGB");
  EXPECT_EQ(host.App().Alerts().Shown().size(), 1u);
}

}  // namespace
