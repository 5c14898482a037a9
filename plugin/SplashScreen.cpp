/*
 * Keeps a single splash window for nested requests: the first Show creates it, later ones only
 * count, and the Close that brings the count to zero deletes it.
 */
#include "plugin/SplashScreen.h"

#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The splash window's layout is that of its bitmap.
constexpr int32_t kSplashDefinitionId = 2600;

int gShowCount = 0;
UIDialog* gWindow = nullptr;
}  // namespace

bool SplashScreen::Show() {
  if (gShowCount++ > 0) return true;
  gWindow = new UIDialog(kSplashDefinitionId, 0);
  gWindow->SetWindowView(new UIViewObject(kClassWindow, kSplashDefinitionId));
  return true;
}

void SplashScreen::Close() {
  if (gShowCount <= 0) return;
  if (--gShowCount > 0) return;
  // Cleared before the delete, so IsShown already answers false while the window closes.
  UIDialog* window = gWindow;
  gWindow = nullptr;
  delete window;  // closes its window
}

bool SplashScreen::IsShown() { return gWindow && gWindow->GetRootView(); }
