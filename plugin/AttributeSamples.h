// The attribute samples that new objects of the editing tools take their
// look from. The line-art sample gives a new path its graphics state and
// paint operator.
#pragma once

#include "plugin/PDFEditCalls.h"

namespace AttributeSamples {
// Gives the path the graphics state and paint operator of the current
// line-art sample. Until the user stores a sample of their own the current
// sample is the default one: the host's default graphics state with a line
// width of 1.0 (the only value marked as set), stroked.
void Fetch(PDEPath path);
}  // namespace AttributeSamples
