// The status dialog of a certified document.
#pragma once

#include <vector>

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

// compareWith: the profile databases its PDF Profile is judged against.
void StatusDialogRun(PDDoc doc, const std::vector<GFile>& compareWith);
