// A font's name as bytes in the system encoding, the form in which report
// records and font tables hold it.
#pragma once

#include "foundation/base/GBytes.h"

class XAFont;

GBytes FontNameBytes(const XAFont& font);
