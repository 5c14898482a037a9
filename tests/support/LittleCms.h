// Little CMS for the tests. Its header defines TRUE, FALSE and the rendering
// intents as macros, names that the stand-in's Windows and colour-management
// headers declare as constants: those headers are read first, so that a
// source compiled after this one in the same batch still reads them.
#pragma once

#include "platform/icm/Icm.h"

#include <lcms2.h>
