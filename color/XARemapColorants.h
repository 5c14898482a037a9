// Colourants of DeviceN spaces replaced by other spot colours: the remap
// entries and the space rewrite they drive.
#pragma once

#include <vector>

#include "color/XAColor.h"

// One remap entry: the colourant at the index becomes the colour's spot
// colourant (a Separation colour).
struct IndexedColor {
  int32_t index = 0;
  XAColor color{-1.0};
};
// The remap entries of an action, in entry order.
using XARemapEntryArray = std::vector<IndexedColor>;

// A copy of the DeviceN space in which, for every entry, the colourant name
// at the entry's index is the entry's colourant name; an attributes
// dictionary with "Colorants" gets the entry's Separation space too. The
// tint transform is kept and the original space is left as it is. Answers
// 0 with the new space in out (one reference for the caller), else the
// host's error code (or -1 for a space that is not DeviceN or an index
// outside it) and no space.
int32_t RemapDeviceNColorants(PDEColorSpace deviceN, PDEColorSpace& out, const IndexedColor* entries, int32_t count);
