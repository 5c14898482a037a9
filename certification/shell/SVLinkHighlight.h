// The certified document's link highlights on its page views, and the links
// of its edit log that lead there: the handler of the edit log's
// "SealvantWF" link annotations and the drawing of the highlights each time
// a page view of a certified document draws.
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

// Registers the link handler and the page-view drawing notification; once.
void InstallEditLogLinks();
void RemoveEditLogLinks();
