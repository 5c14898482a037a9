// The font picker that operation editors open: the Inspector's dialog, which
// the panels install at start-up. Without one nothing is picked.
#pragma once

#include <cstdint>

class XAFont;

// Runs modally and answers a new font for the caller to delete, or null
// when cancelled; the picker's option flag comes back through the byte.
using XAVFontPicker = XAFont* (*)(uint8_t& option);
void SetFontPicker(XAVFontPicker picker);

// The installed picker's answer; null without a picker.
XAFont* RunFontPicker(uint8_t& option);
