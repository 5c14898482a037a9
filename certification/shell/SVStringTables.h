// The certification plug-in's compiled-in menu and command texts.
#pragma once

// The menu and command texts, registered at export so that they exist
// before anything shows them.
void RegisterCommandStrings();