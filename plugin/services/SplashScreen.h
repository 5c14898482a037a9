// The splash window shown while the plug-in starts, from init to unload.
// Reference counted: the first Show registers the splash texts and opens the
// window, the last Close releases it.
#pragma once

namespace SplashScreen {
bool Show();
void Close();
bool IsShown();
}  // namespace SplashScreen
