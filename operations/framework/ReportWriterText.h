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
// " (", the count and "x)" after the text; the blank form ends in " x)".
GText WithCountSuffix(const GText& text, int32_t count, bool blankForm);
