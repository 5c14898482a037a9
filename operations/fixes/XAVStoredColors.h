// The colours of a fix's settings kept in the repository document: one
// marked-content container tagged "ChangeColorRemapping" holding one filled
// 100 x 100 rectangle per colour, in order, the colour as its fill. The
// settings say which colours are present, so the n-th present colour is the
// n-th path.
#pragma once

#include <vector>

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GBytes.h"

class XARepositoryDocument;
class XAVPropertyDictionary;

// The name the settings keep under the key: the stored one, else the type
// code as decimal text made unique in the repository (and then stored).
GBytes StoredColorsName(XAVPropertyDictionary& dict, int32_t key, int32_t typeCode, XARepositoryDocument* repository);

// Stores the container of the colours under the name (replacing one of
// that name). Invalid colours are skipped.
void StoreColors(XARepositoryDocument* repository, const GBytes& name, const std::vector<const XAColor*>& colors);

// The fill colours of the named container's paths, in order, their spaces
// copied into the document (the repository's may close). False, with no
// colour, when the repository has no such element or it is no container.
bool ReadStoredColors(XARepositoryDocument* repository, const GBytes& name, CosDoc document,
                      std::vector<XAColor>& out);
