// What the colour-counting checks ask of an element's paint before they look
// at its colours.
#pragma once

class XAColor;
class XAElement;

// Whether the element's fill or stroke colour is a coloured tiling pattern,
// whose cells bring colours of their own: such an element is not judged by
// its colours.
bool PaintsWithColouredTiling(const XAElement& element);
// The same for colours already read from the element.
bool PaintsWithColouredTiling(const XAColor& fill, const XAColor& stroke);
