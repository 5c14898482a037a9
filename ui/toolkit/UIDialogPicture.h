// A picture of a dialog as it stands, for a person to look at its layout:
// the window with its title bar and every shown control drawn in the plain
// form of its class, disabled controls greyed, into a PNG file.
#pragma once

#include <string>

class UIDialog;

// False, with the reason, when the dialog has no window or the file cannot
// be written.
bool WriteDialogPicture(UIDialog& dialog, const std::string& path, std::string& error);
