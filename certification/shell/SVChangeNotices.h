// The notices that tell the user a certified file was changed outside the
// workflow, or is corrupt, and take a description of the change for the
// session that records it.
#pragma once

#include "foundation/base/GText.h"

// The notices' texts and compiled definitions.
void RegisterChangeNoticeStrings();
// Shows the notice for the file's name; when it is confirmed the
// description is filled: with the text the user typed (changed outside
// the workflow), or with the notice's own message (corrupt). False when
// the notice could not be shown.
bool ChangedOutsideNotice(GText& description, const GText& fileName);
bool CorruptDocumentNotice(GText& description, const GText& fileName);
