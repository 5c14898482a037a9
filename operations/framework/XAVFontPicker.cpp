/*
 * Calls the installed font picker; without one the option byte stays unchanged.
 */
#include "operations/framework/XAVFontPicker.h"

namespace {
XAVFontPicker gPicker = nullptr;
}  // namespace

void SetFontPicker(XAVFontPicker picker) { gPicker = picker; }

XAFont* RunFontPicker(uint8_t& option) { return gPicker != nullptr ? gPicker(option) : nullptr; }
