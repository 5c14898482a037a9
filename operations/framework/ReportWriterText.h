// The texts the report writer builds its lines from: localised texts by
// string id, messages with their placeholders filled, reals with a fixed
// number of decimals and the count suffixes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/base/GText.h"

inline constexpr int32_t kYesText = 4502;
inline constexpr int32_t kNoText = 4503;

// The localised text of a string id (empty when no table holds it).
GText IdText(int32_t id);
// The text of the message id with "%1".."%3" and "%s" filled in order.
GText MessageText(uint32_t messageId, std::initializer_list<GText> arguments);
// Fixed-point with the decimals, rounded to nearest, "-" for negatives.
GText RealText(double value, int32_t decimals);

// Numbers that a result line compares are shown with at least `least`
// decimals and as many more (up to 6) as the line needs to read true, so
// that 9.9626 pt text under a limit of 10 does not read "10.0 is less than
// 10.0".
// The decimals that show a limit as it is set.
int32_t LimitDecimals(double limit, int32_t least);
// The decimals at which the values print apart from the ones they were
// compared with (one pair at least), where they differ at all.
int32_t TellingDecimals(const double* values, const double* others, int32_t count, int32_t least);
// Both: the limit as set, and the value apart from it.
int32_t ComparedDecimals(double value, double limit, int32_t least);
// The number with the decimals, less the zeros that end them beyond
// `least`: 10.00 with one decimal at least is "10.0".
GText ComparedText(double value, int32_t decimals, int32_t least);
// A limit alone, as it is set.
GText LimitText(double limit, int32_t least);
// " (", the count and "x)" after the text; the blank form ends in " x)".
GText WithCountSuffix(const GText& text, int32_t count, bool blankForm);
