// The colour conversions of colour values (the members of XAColor are
// declared with the class): the profile names of the colour-management
// settings, and the value conversion through the converter chain that
// XAColor::ConvertToFamily runs.
#pragma once

#include <cstdint>

#include "color/XAColor.h"

class GText;

// The Source or Target profile name of the colour-management settings for
// DeviceGray (1), DeviceRGB (2), DeviceCMYK (3) or Lab (6); empty for any
// other family.
void GetSourceProfileName(int32_t family, GText& name);
void GetTargetProfileName(int32_t family, GText& name);

// Converts one colour value into the target family index: 0 when the
// target's components are filled, else a result code. The image colour
// conversion installs it; while none is installed ConvertToFamily converts
// nothing.
using XAColorValueConverter = int32_t (*)(const XAColorSpec& source, const char* sourceProfile,
                                          const char* targetProfile, int32_t targetIndex, XAColorSpec& target);
void SetColorValueConverter(XAColorValueConverter converter);
XAColorValueConverter GetColorValueConverter();
