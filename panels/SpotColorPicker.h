// The Inspector's spot colour picker over the colour repository.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class XAColor;

// Runs the picker modally, starting from the colour and name given; on OK
// copies the chosen colour into the colour and its name into the name and
// answers true. Cancelled, both are left as they were and the answer is
// false.
bool PickSpotColor(XAColor& color, GBytes& name, int32_t mask);
