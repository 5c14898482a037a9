// A picture of a dialog as it stands, for a person to look at its layout:
// the window with its title bar and every shown control drawn in the plain
// form of its class, disabled controls greyed, into a PNG file.
#pragma once

#include <string>

class UIDialog;
class UIViewObject;

// False, with the reason, when the dialog has no window or the file cannot
// be written.
bool WriteDialogPicture(UIDialog& dialog, const std::string& path, std::string& error);

// Whether the control's own label (a caption's text, a button's, a check
// box's or radio button's beside its box, a group box's title, a tab
// strip's row of tabs), set as the picture sets it, is wider or, wrapped,
// taller than the room its frame gives it. A caption shortened with an
// ellipsis by design, and controls that show content (fields, lists,
// pop-ups), have no label to cut.
bool LabelIsCut(const UIViewObject& view);
