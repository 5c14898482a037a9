// The colour test that gates colour changes: what in an element's fill or
// stroke a plain colour must not replace (pattern fills, shadings in another
// colour space) or may replace only with care (Type 3 text, uncoloured
// tiling patterns). Each find is recorded in the report database under a
// fixed key, from which the report's document results say that the
// document holds objects the operation could not handle.
#pragma once

#include <cstdint>

class XACosDict;
class XAElement;
class XAColor;
class XARecordDatabase;

// Element bits.
inline constexpr int32_t kColorHitType3Text = 0x4000;
inline constexpr int32_t kColorHitPattern = 0x200;
inline constexpr int32_t kColorHitShading = 0x80000;
// Detail bits.
inline constexpr int32_t kColorKindType3Text = 0x1;
inline constexpr int32_t kColorKindUncolouredTiling = 0x10;
inline constexpr int32_t kColorKindColouredTiling = 0x20;
inline constexpr int32_t kColorKindShadingPattern = 0x40;
// Sides.
inline constexpr int32_t kColorSelectFill = 0x400;
inline constexpr int32_t kColorSelectStroke = 0x800;
// The key base code every caller passes: finds go under the caution keys.
inline constexpr int32_t kColorMatchCautionKeys = 123;

// Result keys of the finds with key base 0 (cautions); base 1 (errors)
// adds one.
inline constexpr int32_t kUnsupportedShadingKey = 7;
inline constexpr int32_t kUnsupportedType3Key = 9;
inline constexpr int32_t kUnsupportedUncolouredPatternKey = 13;
inline constexpr int32_t kUnsupportedColouredPatternKey = 15;
inline constexpr int32_t kUnsupportedShadingPatternKey = 17;

// True when at least one find was made; elementBits and detailBits say
// which. A shading element counts (with withShadings 1) when its fill or
// stroke colour, on a side asked for, does not match the criterion; a text
// run in a Type 3 font counts; a fill or stroke asked for that is an
// uncoloured tiling, a coloured tiling or (with withShadings 1) a shading
// pattern counts, fill and stroke separately. Each find is recorded in the
// report database when there is one (keyBaseCode 123: caution keys, any
// other: error keys).
bool MatchElementColors(XAElement& element, XARecordDatabase* reportDatabase, const XAColor& criterion,
                        int32_t& elementBits, int32_t& detailBits, int32_t withShadings, int32_t keyBaseCode,
                        int32_t sides);

// True when the criterion is no valid colour or the colour lies in another
// colour space.
bool ColorCriterionMismatch(const XAColor& colour, const XAColor& criterion);

// Writes the find of the element into the record opened under the key: in
// report data mode a record of its own with the element's reference;
// otherwise the first find's header, page and reference, and later finds
// counted with their pages.
void RecordElementHit(XACosDict& record, const XAElement& element, bool recordFlag, int32_t key);
