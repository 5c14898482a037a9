// The dialog that checks a certified document's recorded original
// documents against their files.
#pragma once

#include "platform/hostapi/PDModel.h"

void VerifyOriginalDocumentDialog(PDDoc doc);
