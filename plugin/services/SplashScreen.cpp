#include "plugin/services/SplashScreen.h"

#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The splash window's layout is that of its bitmap: a floating window
// without a title bar.
constexpr int32_t kSplashDefinitionId = 2600;
constexpr int32_t kSplashBitmapId = 2601;
constexpr int32_t kSplashLayout[] = {
    kClassWindow, kSplashDefinitionId, 0x656E5553,
    30, 4, 200, 200, 400, 250,  48, 1, 2,  49, 1, 1,  1,
    kClassIconButton, kSplashBitmapId,  30, 4, 0, 0, 400, 250,  10, 1, 2,  8, 1, kSplashBitmapId,  0,
    0};

class SplashWindow : public UIDialog {
 public:
  // The splash comes up where its layout puts it; its place is not kept.
  SplashWindow() : UIDialog(kSplashDefinitionId, 0) {
    SetLayout(kSplashLayout);
    SetRememberPlacement(false);
  }
};

int gShowCount = 0;
UIDialog* gWindow = nullptr;
}  // namespace

bool SplashScreen::Show() {
  if (gShowCount++ > 0) return true;
  gWindow = new SplashWindow();
  gWindow->Show();
  return true;
}

void SplashScreen::Close() {
  if (gShowCount <= 0) return;
  if (--gShowCount > 0) return;
  UIDialog* window = gWindow;
  gWindow = nullptr;
  delete window;  // closes its window
}

bool SplashScreen::IsShown() { return gWindow && gWindow->GetRootView(); }
