// The certification plug-in's compiled-in texts and window definitions that
// the start-up registers.
#pragma once

// The menu and command texts, registered at export so that they exist
// before anything shows them.
void RegisterCommandStrings();
// The definition of the community status window (320500) with its title
// and caption texts; the window is made on its first use.
void RegisterWorkflowStrings();
