// The attribute samples that new objects of the editing tools take their
// look from: a line-art sample (a path whose graphics state and paint
// operator new rectangles, ellipses and drawn paths receive) and a text
// sample (one text run whose graphics state, font, text state and matrices
// new text receives). They are kept as named elements of a hidden document,
// the file of folder kind 15; each sample the user grabs is stored under the
// next number, and start-up folds the newest of them back to number 1.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GText.h"

namespace AttributeSamples {
// Registers the "Neutral" texts of the sample name prefixes (at import).
void RegisterStrings();
// Start-up: both current numbers 1, the default samples made where the
// document has none, numbered samples folded to number 1.
void Prepare();
// A new copy of the current text sample for the caller to release, or null.
PDEText FetchText();
// Gives the path the graphics state and paint operator of the current
// line-art sample.
void ApplyLineArt(PDEPath path);
inline void Fetch(PDEPath path) { ApplyLineArt(path); }
// Stores the path's look as a new line-art sample (the next number).
void StoreLineArt(PDEPath path);
// Stores the look of the run of the text element as a new text sample.
void StoreText(PDEText text, int32_t run);
// Keep: the samples stored since the counters were reset stay. Else they
// are removed and the current numbers go back to their start values.
void RemoveStored(bool keep);
// Closes the sample document and forgets it (unload).
void CloseDocument();

// The sample names: the prefix of string 5500 ("LineArt") or 5501
// ("TextRun") followed by the number.
GBytes LineArtName(int32_t number);
GBytes TextName(int32_t number);

// The counters: current and start numbers of each kind.
struct Counters {
  int32_t lineArt = 0;
  int32_t text = 0;
  int32_t lineArtStart = 0;
  int32_t textStart = 0;
};
Counters& GetCounters();
}  // namespace AttributeSamples
