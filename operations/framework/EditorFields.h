// What the parameter editors of every operation group share for their
// fields.
#pragma once

#include <cstdint>

class UIDialog;

// The number in a field cut toward zero and held between lowest and highest;
// a text that is no number gives lowest.
int32_t GetControlInteger(UIDialog& dialog, int32_t control, int32_t lowest, int32_t highest);

// Removes the pop-up's entries after the first count: a layout's run of
// consecutive texts goes on into whatever other operations registered next.
void KeepFirstPopupEntries(UIDialog& dialog, int32_t control, int32_t count);

// Sets a typed corner value of a rectangle (left, bottom, right, top; index
// 0 to 3): an inverted rectangle is turned around and one without width or
// height is widened by 1, each with a beep.
void SetEditedCorner(double rect[4], int32_t index, double value);
