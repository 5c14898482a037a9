// Start and stop of the font technology, counted: the first start creates the
// built-in font encodings and installs them in their slots, the last stop
// empties the slots again.
#pragma once

// True when the font technology is started.
bool GFFontSystemStart();
void GFFontSystemStop();
