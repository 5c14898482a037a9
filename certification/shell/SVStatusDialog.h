// The status of the current certified document: its workflow PDF Profile,
// how that profile relates to the profiles it is compared with, its
// preflight state and whether its file was changed outside the workflow,
// with the one follow-up action that fits (choose a profile, preflight and
// save, or show the report).
#pragma once

#include <vector>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

// Runs the dialog for the current document record against the compare-with
// list, then performs the action the user chose.
void StatusDialogRun(const std::vector<GFile>& compareWith);
// The menu command and the workflow button of a certified document: the
// status against the client items' files.
void DoShowStatus(void*);
// The names the profile status names, joined: "A", "A and B", "A, B and C";
// once the names taken reach 220 characters, " and others" ends the list
// when names remain.
GText JoinProfileNames(const std::vector<GText>& names);
void RegisterStatusDialogStrings();
