// The history dialog of a certified document.
#pragma once

#include <vector>

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

void HistoryDialogRun(PDDoc doc, const std::vector<GFile>& compareWith);
