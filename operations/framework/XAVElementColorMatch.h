// The colour test that gates colour changes: what in an element's fill or
// stroke a plain colour must not replace (pattern fills, shadings in another
// colour space) or may replace only with care (Type 3 text, uncoloured
// tiling patterns).
#pragma once

#include <cstdint>

class XAElement;
class XAColor;
class XARecordDatabase;

// Hit bits.
inline constexpr int32_t kColorHitType3Text = 0x4000;
inline constexpr int32_t kColorHitPattern = 0x200;
inline constexpr int32_t kColorHitShading = 0x80000;
// Kind bits.
inline constexpr int32_t kColorKindType3Text = 0x1;
inline constexpr int32_t kColorKindUncolouredTiling = 0x10;
inline constexpr int32_t kColorKindColouredTiling = 0x20;
inline constexpr int32_t kColorKindShadingPattern = 0x40;
// Selectors.
inline constexpr int32_t kColorSelectFill = 0x400;
inline constexpr int32_t kColorSelectStroke = 0x800;

// True when something was found, with its hit and kind bits: a shading
// element (with flag 1) whose colour space differs from the colour's, or
// any shading element when the colour is invalid; a text run in a Type 3
// font; a fill (stroke) painted with an uncoloured tiling, a coloured tiling
// or (with flag 1) a shading pattern. The report record and the mode are
// where the report notes its findings; no notes are written here.
bool MatchElementColors(XAElement& element, XARecordDatabase* report, const XAColor& color, int32_t& hits,
                        int32_t& kinds, int32_t flag, int32_t mode, int32_t selector);
