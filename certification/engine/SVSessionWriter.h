// Writing the sessions of a certified document into its file: before the
// host saves, the active session becomes a new entry of the "Sessions"
// array (a stream holding the session's own PDF document with a zero
// "Stamp"); after the save, the entry's 34-byte stamp value is
// computed over the saved file and patched in place.
#pragma once

#include <cstdint>

#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVSession.h"

// The stamp of the newest entry after a successful save; false when the
// entry or its "/Stamp" cannot be found in the file (the entry keeps its
// zero placeholder).
bool StampAfterSave(SVCertInfo& info);
