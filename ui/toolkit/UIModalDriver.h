// The user's part in the toolkit's modal dialogs, played from the
// platform's dialog stand-in, so that the host program can script, read and
// picture the plug-ins' dialogs. Each run takes the next scripted answer, a
// list of steps separated by commas, each done as a user would do it on
// the dialog as it then stands (a hidden or disabled control takes no
// input):
//   ID          presses the control (the dialog's default or cancel button
//               ends the run with it);
//   ID=VALUE    chooses the value as the user does in the control's native
//               part (an entry of a list or menu, a tab, a check box's
//               state, a scroll bar's or slider's position, a scrolling
//               view's vertical position, a field's number), which sends
//               what the control sends then;
//   ID:TEXT     types the text into the control (no commas in it), then it
//               is pressed;
//   key:KEY     presses the key in the control that has the focus, which
//               passes on what it does not take: enter (the default
//               button), escape (the cancel button), tab (the next
//               control), space, up, down, home or end;
//   close       closes the window, which the dialog takes as its cancel
//               button;
//   draw:PATH   draws the dialog as it stands into a PNG file;
//   double:ID   double-clicks the selected entry of a list.
// The run is recorded as kind "modal" with the window's title, the texts the
// dialog shows when it ends, every control with its class, frame, value and
// states, and the steps that could not be done. Texts are in the system
// code page.
#pragma once

#include <cstdint>
#include <string>

class UIDialog;
class UIModalDialog;

// Plays the next scripted answer on the dialog. Without a step that ends
// the run, it ends with the default button, as when nothing was scripted.
int32_t StandInModalDriver(UIModalDialog& dialog, void* clientData);
// Installs StandInModalDriver as the toolkit's modal driver.
void InstallStandInModalDriver();

// The same steps on a dialog whose window stays open (a palette): a press,
// a value or a typed text (the field then gives up the focus, which stores
// what it holds) goes to the palette's panes as the user's would; "close"
// closes the window. There is no run to end. The steps are recorded as kind
// "panel" like a modal run; answers the steps that could not be done, one
// line each.
std::string PlayPaletteSteps(UIDialog& dialog, const std::string& steps);

// The texts a dialog shows: one line "ID: text" for every visible control
// with a text, depth first (line ends inside a text kept), in the system
// code page.
std::string DescribeShownControls(UIDialog& dialog);
// Every control of the dialog, one line each, indented by its depth:
// "ID Class x,y WxH value=V [disabled] [hidden] "text"".
std::string DescribeControlTree(UIDialog& dialog);
