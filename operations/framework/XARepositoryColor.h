// A colour kept with an operation's settings: the fill of a 100 x 100
// rectangle stored in the repository document under the name the settings
// hold at the operation's repository key.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "platform/hostapi/PDFEdit.h"

class XARepositoryDocument;
class XAVPropertyDictionary;

// How a colour is kept as an element: a 100 x 100 rectangle at the origin,
// filled (or stroked) with it in the default graphics state. The caller
// releases the path; call inside a host frame.
PDEPath MakeColorSwatch(const XAColor& color, bool stroke = false);
// The colour on a copy of its space in the document: a colour read from
// stored settings must not keep the repository's objects, whose document
// may close while the colour is still in use. Invalid when the copy fails.
// Call inside a host frame.
XAColor CopyColorToDoc(const XAColor& color, CosDoc document);
// Stores the colour under the name at key (a new name from the type code
// when the key holds none) and writes the name there.
void StoreRepositoryColor(XAVPropertyDictionary& dict, int32_t key, int32_t typeCode, const XAColor& color,
                          XARepositoryDocument* repository);
// The ICC-based colour stored under the name at key: the ICC space cache's
// colour of its profile when the cache has it, else the colour rebuilt on a
// copy of its space in the scratch document, which outlives the settings'
// document (and added to the cache).
// Invalid when the key, the element or the colour is missing.
void ReadRepositoryColor(const XAVPropertyDictionary& dict, int32_t key, XARepositoryDocument& repository,
                         XAColor& out);
