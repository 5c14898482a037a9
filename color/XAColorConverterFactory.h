// The converter of image samples between two host colour spaces, chosen by
// their family names ("CalGray", "CalRGB", "DeviceCMYK", "DeviceGray",
// "Lab", "DeviceRGB", "ICCBased"), with the source and destination profile
// paths of the colour-management settings (or null).
#pragma once

#include "color/XAColorConverter.h"

// A new converter the caller deletes; null when its memory cannot be had.
// A pair without a converter raises the no-converter host error
// (0x40100001): the same Cal family on both sides, any other family, and an
// ICC-based side whose profile is neither usable by the system nor of a
// colour space the formulas know (rows would otherwise stay unconverted).
XAColorConverter* CreateColorConverter(PDEColorSpace source, PDEColorSpace destination, const char* sourcePath,
                                       const char* destinationPath);
