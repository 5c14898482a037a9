// What the operators of a span of content as read set before they use the
// state in force, and what they do with its text state: the state a
// content writer need not set before it writes the span as read.
#pragma once

#include "platform/host/HostContentState.h"

// The colours and line parameters a span sets before anything paints or
// saves the state: they need not be in force before it.
enum : unsigned { kSetsFill = 1, kSetsStroke = 2, kSetsWidth = 4, kSetsCap = 8, kSetsJoin = 16, kSetsMiter = 32,
                  kSetsDash = 64, kSetsFlatness = 128 };
unsigned HostSpanSetsFirst(const HostSpan& span);

// What a span's bytes do with the text state in force before them. They
// need it where a text object, a text operator, an ExtGState (it may set a
// font) or a form (it inherits the text state) comes before they restore a
// state saved before them; else it does not matter to them, and either they
// keep it (they restore nothing saved before them) or they restore the
// state saved before them. So an unchanged path does not set again the font
// that an edit took from the text around it.
enum class HostTextStateUse { kNeeds, kKeeps, kRestores };
HostTextStateUse HostSpanTextStateUse(const HostSpan& span);

// Whether a span sets the font (Tf) before anything shows text, or may use
// the font otherwise (an ExtGState, a form, a glyph description) or saves
// or restores the state: the font in force before it is then never used.
bool HostSpanSetsFontFirst(const HostSpan& span);
