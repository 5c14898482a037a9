/*
 * Registers the English names of the box reference points as one string table under consecutive
 * ids.
 */
#include "operations/framework/ReferencePointTexts.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"

void RegisterReferencePointTexts() {
  static const GStringTableEntry kTexts[] = {
      {471270, "Center"},           {471271, "Lower Left Corner"}, {471272, "Upper Left Corner"},
      {471273, "Lower Right Corner"}, {471274, "Upper Right Corner"}, {471275, "Left Center"},
      {471276, "Top Center"},       {471277, "Right Center"},      {471278, "Bottom Center"},
  };
  // The count comes from the table itself, so a new row needs no other change here.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}
