// The certified document's link highlights on its page views, drawn each
// time a page view of a certified document draws (the edit log's links that
// set them are followed through the host notifications' link handler).
#pragma once

#include "platform/hostapi/AcroView.h"

class SVSessionRecord;

// Draws the record's highlights on the page that the page view shows: the
// highlighted items in the primary colour; else, while the highlight is on,
// the other changes of the highlighted session on this page in the
// secondary colour and the highlighted change over them in the primary one.
// Each rectangle is filled through a masking pen and outlined in the
// colour's 0.9 shade, with a handle at each corner.
void DrawLinkHighlights(SVSessionRecord& record, AVPageView pageView);

// Registers the page-view drawing notification; once.
void InstallLinkHighlights();
void RemoveLinkHighlights();
