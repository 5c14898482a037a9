/*
 * Fills an operation list for a report run: the selection of all items comes first, as the
 * gatherers after it work on what is selected, and the settings decide which of the optional
 * gatherers follow.
 */
#include "operations/selections/XAVReportGatherers.h"

#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVGatherColorInformation.h"
#include "operations/selections/XAVGatherFileInformation.h"
#include "operations/selections/XAVGatherFontInformation.h"
#include "operations/selections/XAVGatherImageInformation.h"
#include "operations/selections/XAVSelectionOperator.h"

namespace {
constexpr int32_t kSecondSettingsKind = 2;
constexpr int32_t kFontsSetting = 2002;
constexpr int32_t kImagesSetting = 2003;
constexpr int32_t kColorsSetting = 2004;
constexpr int32_t kOPISetting = 2005;
}  // namespace

void AppendReportGatherers(XAVActionSequence& list, int32_t settingsKind, const ReportSettingReader& setting,
                           int32_t firstPage, int32_t lastPage) {
  // For kinds other than 2 the reader is not called and may be empty. For kind 2 an empty reader
  // leaves all four optional gatherers out; if only 2002 reads as non-zero, the font gatherer
  // alone is added of the four.
  auto wanted = [&](int32_t key) { return settingsKind != kSecondSettingsKind || (setting && setting(key) != 0); };
  list.Append(new XAVSelectionOperator(kSelectAllOperator));
  list.AppendLight(new XAVGatherPagesInformation(firstPage, lastPage));
  list.AppendLight(new XAVGatherFiltersInformation);
  if (wanted(kFontsSetting)) list.AppendLight(new XAVGatherFontInformation);
  if (wanted(kColorsSetting)) list.AppendLight(new XAVGatherColorInformation);
  if (wanted(kImagesSetting)) list.AppendLight(new XAVGatherImageInformation);
  if (wanted(kOPISetting)) list.AppendLight(new XAVGatherOPIInformation);
  list.AppendLight(new XAVGatherDEZ2UzInformation);
}
