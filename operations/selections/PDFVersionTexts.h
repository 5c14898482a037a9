// The words of the PDF version pop-ups: the two kinds of version ("Acrobat
// version", "PDF version") and the versions of each kind, in pop-up order.
#pragma once

#include <cstdint>

inline constexpr uint32_t kVersionKindTexts = 471610;
inline constexpr uint32_t kAcrobatVersionTexts = 471620;  // "2.1" ... "7.0"
inline constexpr uint32_t kPDFVersionTexts = 471630;      // "1.1" ... "1.6"

// Registers them; the editors that show the pop-ups call it when they start.
void RegisterPDFVersionTexts();
