/*
 * Registers the English words of the version pop-ups; the ids left free after 471625 and 471635
 * end the two lists, as a pop-up stops at the first id without a text.
 */
#include "operations/selections/PDFVersionTexts.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"

void RegisterPDFVersionTexts() {
  static const GStringTableEntry kTexts[] = {
      {471610, "Acrobat version"}, {471611, "PDF version"},
      {471620, "2.1"}, {471621, "3.0"}, {471622, "4.0"}, {471623, "5.0"}, {471624, "6.0"}, {471625, "7.0"},
      {471630, "1.1"}, {471631, "1.2"}, {471632, "1.3"}, {471633, "1.4"}, {471634, "1.5"}, {471635, "1.6"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}
