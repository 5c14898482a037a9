// The counted start and stop of the toolkit and its control factories.
#include "ui/toolkit/UIToolkit.h"

#include <memory>

#include "platform/win/WinStandIn.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

// Starts from a stopped foundation: the toolkit brings its own reference.
class UIToolkitTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    // Gives back the reference the base fixture took, so the use count is 0 here and the
    // references counted in the tests below are the toolkit's own.
    GFoundationStop();
  }
  // A test may end with the toolkit still started, as the second one does, or stop early at a
  // failed assertion. The start count outlives the fixture, so it is drained to 0 before the base
  // fixture is torn down.
  void TearDown() override {
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    StartedFoundation::TearDown();
  }
};

// The class a code's factory made, or 0 when none made anything.
int32_t MadeBy(int32_t code) {
  // The unique_ptr owns whatever the factory returns, so each probe deletes its object. Id 42 is
  // passed in only to check that it arrives in the object.
  std::unique_ptr<UIViewObject> made(CreateControlByClassCode(code, nullptr, 42));
  if (!made) return 0;
  EXPECT_EQ(made->GetId(), 42);
  return made->GetClassCode();
}

// Has the signature RegisterControlFactory expects; the tags are ignored, and the caller owns the
// new object.
UIViewObject* MakeColorField(const int32_t*, int32_t id) { return new UIViewObject(kClassColorField, id); }

TEST_F(UIToolkitTest, FirstStartRegistersTheStandardControlsAndLastStopReleasesThem) {
  ASSERT_TRUE(InitUIToolkit("/res/"));
  EXPECT_EQ(GetFoundationUseCount(), 1);
  EXPECT_STREQ(GetUIResourceFolder().CStr(), "/res/");
  for (int32_t code : {kClassCaption, kClassCheckBox, kClassEditField, kClassRadioButton, kClassTextButton,
                       kClassView, kClassWindow, kClassProgressBar})
    EXPECT_EQ(MadeBy(code), code) << std::hex << code;
  EXPECT_EQ(MadeBy(kClassColorField), 0);  // the plug-in's own type, registered later
  RegisterControlFactory(kClassColorField, &MakeColorField);
  EXPECT_EQ(MadeBy(kClassColorField), kClassColorField);

  // A nested start only counts: no second foundation reference.
  ASSERT_TRUE(InitUIToolkit("/other/"));
  EXPECT_EQ(GetFoundationUseCount(), 1);
  // The folder given to a nested start is dropped: "/other/" does not replace "/res/".
  EXPECT_STREQ(GetUIResourceFolder().CStr(), "/res/");
  TermUIToolkit();
  EXPECT_EQ(MadeBy(kClassColorField), kClassColorField);
  EXPECT_EQ(GetFoundationUseCount(), 1);

  // The count goes from 1 to 0 here, which returns the foundation reference and empties the
  // factory table, the plug-in's entry included.
  TermUIToolkit();
  EXPECT_EQ(GetUIToolkitStartCount(), 0);
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_EQ(MadeBy(kClassCheckBox), 0);
  EXPECT_EQ(MadeBy(kClassColorField), 0);
  TermUIToolkit();  // one too many
  // The extra stop leaves the count at 0 rather than -1, so the next start is again seen as a
  // first one.
  EXPECT_EQ(GetUIToolkitStartCount(), 0);

  // A later start registers the standard controls anew.
  ASSERT_TRUE(InitUIToolkit("/res/"));
  EXPECT_EQ(MadeBy(kClassCheckBox), kClassCheckBox);
  // A plug-in's factory does not survive the last stop; it has to be registered again after each
  // new first start.
  EXPECT_EQ(MadeBy(kClassColorField), 0);
}

TEST_F(UIToolkitTest, AFoundationThatDoesNotStartFailsTheStartAndCountsNothing) {
  OSVERSIONINFOEXA old{};
  old.dwOSVersionInfoSize = sizeof old;
  old.dwMajorVersion = 3;
  StandInSetWindowsVersion(old);
  EXPECT_FALSE(InitUIToolkit("/res/"));
  EXPECT_EQ(GetUIToolkitStartCount(), 0);
  EXPECT_EQ(GetFoundationUseCount(), 0);
  EXPECT_EQ(MadeBy(kClassCheckBox), 0);
  // With the version restored, the same call succeeds and counts 1, so the failed start left
  // nothing behind that blocks a retry.
  StandInResetWindowsVersion();
  EXPECT_TRUE(InitUIToolkit("/res/"));
  EXPECT_EQ(GetUIToolkitStartCount(), 1);
}

}  // namespace

namespace {

TEST(WindowFrameExtentTest, TheFrameAddsItsEdgesAndCaption) {
  const int32_t sizing = GetSystemMetrics(SM_CXFRAME), dialog = GetSystemMetrics(SM_CXDLGFRAME);
  const int32_t caption = GetSystemMetrics(SM_CYCAPTION), small = GetSystemMetrics(SM_CYSMCAPTION);
  // If two of these metrics were equal, a mix-up between them would pass unnoticed, so the test
  // insists that they differ.
  ASSERT_NE(sizing, dialog);
  ASSERT_NE(caption, small);
  // With forSize the extent is what the frame adds to the size: both edges, plus the caption in
  // height. Without it, it is the shift of the origin, one edge left and one edge plus caption up,
  // hence negative. With an edge of 4 and a caption of 19, dy is 19 + 8 = 27 for the size and -23
  // for the position.
  const struct {
    uint32_t style, extended;
    bool forSize;
    int32_t dx, dy;
  } cases[] = {
      {0x40000, 0, true, 2 * sizing, caption + 2 * sizing},
      {0, 0, true, 2 * dialog, caption + 2 * dialog},
      {0, 0x80, true, 2 * dialog, small + 2 * dialog},
      {0x40000, 0, false, -sizing, -(sizing + caption)},
      {0, 0x80, false, -dialog, -(dialog + small)},
  };
  for (const auto& c : cases) {
    int32_t dx = 0, dy = 0;
    GetWindowFrameExtent(dx, dy, c.style, c.extended, false, c.forSize);
    EXPECT_EQ(dx, c.dx) << c.style << " " << c.extended << " " << c.forSize;
    EXPECT_EQ(dy, c.dy) << c.style << " " << c.extended << " " << c.forSize;
  }
}

}  // namespace
