// The fonts the page model made while editing a document get their Cos
// objects when the edits are finished.
#pragma once

#include "binding/PDModelCalls.h"

// Gives the fonts the page model created for an ordinary document their Cos
// objects in it and, on hosts of version 5 or later, embeds and subsets
// them as they were created to be; a font that fails is left as it is.
void EmbedCreatedFonts(PDDoc doc);
