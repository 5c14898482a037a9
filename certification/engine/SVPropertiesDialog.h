// The properties dialog of a document's workflow: for an uncertified
// document it starts the workflow.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDModel.h"

// -1 when cancelled, 0 when the workflow was started or its properties
// changed. request: the client's start request, or null from the menus.
int32_t EditPropertiesDialog(PDDoc doc, const void* request);
