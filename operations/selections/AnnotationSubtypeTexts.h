// The display names of the annotation subtypes, one text per subtype bit in
// bit order from 441500 on, the custom subtypes last: the annotation
// selections, the annotation type check and their editors name subtypes
// with them.
#pragma once

#include <cstdint>

#include "foundation/base/GLocalizedText.h"

inline constexpr uint32_t kFirstAnnotationSubtypeText = 441500;
inline constexpr int32_t kAnnotationSubtypeTextCount = 26;
extern const GStringTableEntry kAnnotationSubtypeTexts[kAnnotationSubtypeTextCount];
