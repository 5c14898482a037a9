// The libraries the main plug-in starts at init and stops at unload, and the
// in-use markers of its databases.
#pragma once

// Starts, in this order, the Cos utilities, font technology, colour, the
// page-model engine, the core library, the report library and the operation
// library, each by its counted start. When one does not start (it answers
// false or throws), the libraries started before it are stopped again in
// reverse order and the answer is false; nothing of the sequence stays
// started then.
bool StartPluginLibraries();

// The in-use marker object over the preferences folder (kind 1), with the
// names of the profile (1) and Action List (2) databases' markers, both
// acquired.
void StartInUseMarkers();

// The stops of unload: the operation library, the report library, then the
// in-use marker object, then the core library, the page-model engine,
// colour, font technology, the Cos utilities and the system services.
void StopPluginLibraries();

// Hands one prototype of every operation class to the prototype registry, by
// groups: gatherers, checks, actions and fixes, selections, optimisation,
// job tickets, overprint selections, sub-path commands, the mask selection.
void RegisterOperationPrototypes();
