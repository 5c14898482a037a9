// The profile storage library's start and stop: reference counted; the first
// start starts the foundation, registers the library's string tables and
// runs every storage module's Init, the last
// stop every module's Exit, then the foundation stop. A module whose Init
// throws leaves the library stopped (see GLibraryStart).
#pragma once

#include "foundation/base/GModule.h"

bool ProfileStorageStart();
void ProfileStorageStop();
void ProfileStorageAddModule(GModule* module);
int ProfileStorageStartCount();
