// The six comparison modes of the numeric selections: 1 less than, 2 less
// than or equal to, 3 equal to, 4 not equal to, 5 more than or equal to,
// 6 more than. The tolerance widens modes 2, 3 and 5 and narrows 1, 4 and 6.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class UIDialog;

// The selections' usual tolerance.
inline constexpr double kSelectionTolerance = 0.000016;

// A mode outside 1 to 6 answers false.
bool CompareByMode(int32_t mode, double value, double parameter, double tolerance = kSelectionTolerance);
// The mode's word for the popups ("less than", ...) and its symbol for
// descriptions ("<", ...); empty for a mode outside 1 to 6.
void ComparisonWord(int32_t mode, GText& out);
void ComparisonSymbol(int32_t mode, GText& out);
// The first of the six words, which the editors' comparison pop-ups list.
inline constexpr int32_t kComparisonWordTexts = 440000;
// Registers the words and symbols (for the editors of other operations that
// compare, such as the checks).
void RegisterComparisonTexts();
// The mode chosen in an editor's comparison pop-up; false, leaving the mode
// as it was, when the pop-up shows no mode.
bool TakeComparisonMode(UIDialog& dialog, int32_t popup, int32_t& mode);
