// How a document information value is compared with a text of
// alternatives separated by ",": the tests of the document-info selection
// and of the document-info check. Alternatives are not trimmed.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

// Tests: 1 equals one of the alternatives, 2 equals none, 3 contains one, 4
// contains none of the non-empty ones; an empty compare text asks for an
// empty value (1, 3) or a non-empty one (2, 4). Any other test is 1. Without
// matchCase both texts are compared in upper case.
bool MatchInfoString(const GText& value, const GText& compare, int32_t test, bool matchCase);
