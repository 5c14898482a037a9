// The names of the nine reference points of a box ("Center", "Lower Left
// Corner", ...), texts 471270 to 471278 in the points' order, which the
// placement pop-ups of several editors list.
#pragma once

#include <cstdint>

inline constexpr uint32_t kReferencePointTexts = 471270;

// Registers the names; the editors that list them call it when they start.
void RegisterReferencePointTexts();
