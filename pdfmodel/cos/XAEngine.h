// The PDF engine library: the module objects of the page-model, resource and
// colour code register here from their static initialisers; the engine's
// reference-counted start runs the foundation start and then every module's
// Init, its last stop every module's Exit and then the foundation stop.
#pragma once

#include "foundation/base/GModule.h"

// Appends a module to the engine's list (registration order).
void RegisterEngineModule(GModule* module);
bool StartEngine();
void StopEngine();
int EngineStartCount();
