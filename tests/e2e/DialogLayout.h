// The layout faults of the dialogs and panels that `dialogs controls`
// printed, one tree of controls each with the frames in window coordinates:
// a control that does not lie inside the frame it stands in (its dialog's,
// its group's or its view's; hidden ones too, as they are laid out to be
// shown), and two shown controls of one parent that lie over each other. A
// view, group box or tab strip around what it holds is no fault, nor are
// two separator lines (group boxes 2 pixels thin) that cross. A control
// marked "cut" (its label does not fit the room its frame gives it) is a
// fault too.
#pragma once

#include <string>
#include <vector>

// One line per fault: the dialog's line as `dialogs controls` printed it,
// what its attribute group shows (the Action List editor's operation) when
// there is one, and the controls concerned.
std::vector<std::string> DialogLayoutFaults(const std::string& controlsOutput);
