// Writing the sessions of a certified document into its file: before the
// host saves, the active session becomes a new entry of the "Sessions"
// array (a stream holding the session's own PDF document with a zero
// "Stamp"); after the save, the entry's 34-byte stamp value is
// computed over the saved file and patched in place.
#pragma once

#include <cstdint>

#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVSession.h"

// The certification dictionary's "Sessions" array, made (indirect, empty)
// when missing or of another type.
CosObj GetSessionList(const SVCertInfo& info);
// Told with {host PDF document} when a session entry was added to or
// removed from a certified document's session list.
inline constexpr int32_t kSessionListChangedChannel = 1000051;

// The number of session entries, 0 without a session list.
int32_t SessionCount(const SVCertInfo& info);
// Removes the newest session entry (one whose save failed).
void RemoveLastSession(SVCertInfo& info);
// Appends the session's entry (its session document Flate-compressed, or
// also ASCII85-encoded when not compress); false when the entry could not be
// made (nothing is appended then).
bool WriteSessionEntry(SVCertInfo& info, SVSession& session, bool compress = true);
// The stamp of the newest entry after a successful save; false when the
// entry or its "/Stamp" cannot be found in the file (the entry keeps its
// zero placeholder).
bool StampAfterSave(SVCertInfo& info);
