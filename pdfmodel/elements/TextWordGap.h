// The gaps that part the words of text without blanks. Producers such as
// pdfTeX set a word gap by moving the pen (a TJ adjustment), not with a
// space character, so a gap alone may end a word: one at least five
// eighths as wide as the font's space counts. A justified line shrinks its
// word gaps below the space's width, TeX's down to two thirds of it (a
// tight xdvipdfmx line parts its words by 0.164 em of a quarter-em space);
// a thin space (a sixth of an em, half of Computer Modern's space) and the
// kerns inside a word stay narrower.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/PDFEdit.h"

// The word spaces of the fonts met, each font measured once (its holder
// keeps the fonts it asks about).
class WordSpaces {
 public:
  // The width of the space of a run's font at the run's size, in the units
  // of the run's text matrix: a quarter of an em where the font gives none.
  double Of(PDEText text, ASInt32 run);
  // The same at most a third of an em and a little more: the space that
  // parts the words of running text, by which a text edit tells its words.
  double Parting(PDEText text, ASInt32 run);

 private:
  std::unordered_map<PDEFont, int32_t> fWidths;
};

// The character (a UTF-16 unit) a character's codes read as through its
// font, or the one code itself where the font tells no text; 0 for none or
// more than one. A subset numbers its glyphs as its text met them: its code
// of " " or "-" may show any letter.
uint32_t CharacterOfCodes(const GBytes& codes, PDEFont font);
// A blank that parts words: a space of any width, or the tab that Qt maps
// its space glyph to.
bool IsBlankCharacter(uint32_t c);
// A hyphen that ends a word: "-", the Unicode hyphen or a soft hyphen.
bool IsHyphenCharacter(uint32_t c);

// Whether a gap of that width parts two words set with that word space.
bool IsWordGap(double gap, double wordSpace);

// Whether a run's character spacing parts words rather than spaces its
// letters: as wide as a word gap in its font at its size. Ghostscript sets
// the gap between two words shown together so (",a" under "3.112 Tc").
bool IsWordGapSpacing(PDEFont font, const PDETextState& state);

// Whether the pen moves on by a word gap between a character of a text and
// the one before it, on their baseline: a word gap the file set by
// positioning (pdfTeX's and LuaTeX's TJ adjustments, FOP's and xdvipdfmx's),
// where no space character parts the words.
bool IsWordGapBefore(PDEText text, ASInt32 character);
