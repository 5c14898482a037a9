// The plug-in's selection server: the host's selection type of the objects
// the editing tools select in an ordinary document.
#pragma once

// Registers the server under "KWEL:Dorvane_SelectionServer", once per host.
void RegisterSelectionServer();
