// The gatherers of a report run, appended to the run's operation list after
// a Select All operator so that every item is selected.
#pragma once

#include <cstdint>
#include <functional>

class XAVActionSequence;

// Reads a numbered report setting as a number (0 when it is missing).
using ReportSettingReader = std::function<int32_t(int32_t key)>;

// Appends Select All, then the pages gatherer with the run's zero-based
// page indexes, the filters gatherer, the fonts, colours, images and OPI
// gatherers and last the DEZ2Uz gatherer. With settings of the second kind
// (settingsKind 2) each of the fonts, colours, images and OPI gatherers is
// added only when its setting (2002, 2004, 2003, 2005) is not 0; with any
// other kind all four are. The list's Clear deletes what is appended.
void AppendReportGatherers(XAVActionSequence& list, int32_t settingsKind, const ReportSettingReader& setting,
                           int32_t firstPage, int32_t lastPage);
