// The details of one session of a certified document, shown from the
// history: its times, PDF Profile and its status, the document's preflight
// state, environment and comment (General), the operator who edited it
// (User) and the system it was edited on (System).
#pragma once

#include <cstdint>

class JobProfile;
class SVSessionInterface;

// The dialog's texts; the tab entries also in the neutral table.
void RegisterSessionInfoStrings();

// Runs the dialog on its first page for the session, with the PDF Profile
// that applies to it (or none) and that profile's status code (0 to 6).
void ShowSessionInfo(const SVSessionInterface& session, const JobProfile* profile, int32_t profileStatus);
