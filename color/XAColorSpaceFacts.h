// What a colour space answered while the checks of a page share their reads:
// its family. Some forty checks ask each element's colours for their
// family, element after element, through the host; while facts are shared,
// the first answer for a space is kept and given again. The page model
// shares them with the elements' own reads and forgets them whenever it
// forgets those.
#pragma once

#include <cstdint>

#include "platform/hostapi/PDFEdit.h"

// Keeps facts from now on (true) or stops and forgets them (false).
void ShareColorSpaceFacts(bool share);
// Whatever was kept is forgotten (the spaces it held released).
void ForgetColorSpaceFacts();
// The family kept for a space while sharing, else ask's answer, which is
// kept (the store holding a reference on the space) unless it is negative: a
// question the host could not answer is asked again.
int32_t SharedColorSpaceFamily(PDEColorSpace space, int32_t (*ask)(PDEColorSpace));
