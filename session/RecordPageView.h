// The page view of a document record's view.
#pragma once

#include "platform/hostapi/AcroView.h"

class XADocumentRecord;

// Null without a view.
AVPageView PageViewOf(const XADocumentRecord& record);
