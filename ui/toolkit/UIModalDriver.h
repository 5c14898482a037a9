// The user's part in the toolkit's modal dialogs, played from the
// platform's dialog stand-in, so that the host program can script and read
// the plug-ins' dialogs: each run takes the next scripted answer, a list of
// control presses separated by commas ("ID" presses a control, "ID=VALUE"
// sets its value first), and is recorded as kind "modal" with the window's
// title and the texts the dialog shows when it ends, in the system code
// page.
#pragma once

#include <cstdint>
#include <string>

class UIModalDialog;

// Plays the next scripted answer on the dialog. A press of the dialog's
// default or cancel button ends the run with it; otherwise the run ends
// with the default button, as when nothing was scripted.
int32_t StandInModalDriver(UIModalDialog& dialog, void* clientData);
// Installs StandInModalDriver as the toolkit's modal driver.
void InstallStandInModalDriver();

// The texts a dialog shows: one line "ID: text" for every visible control
// with a text, depth first (line ends inside a text kept), in the system
// code page.
std::string DescribeShownControls(UIModalDialog& dialog);
