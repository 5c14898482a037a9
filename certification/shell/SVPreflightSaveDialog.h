// The question before the workflow preflight of a certified document: the
// comment of the session that the preflight and save will close and, when
// the workflow has no PDF Profile yet, the profile to preflight with.
#pragma once

class SVSessionRecord;

// True when the user confirmed; the comment (and the chosen profile) is
// then set on the active session.
bool SessionCommentDialog(SVSessionRecord& record);
void RegisterPreflightSaveStrings();
