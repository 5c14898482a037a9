// The questions asked around saving a certified document, and the notices
// that tell the user a certified file was changed outside the workflow, or
// is corrupt, and take a description of the change for the session that
// records it.
#pragma once

#include "certification/engine/SVSaveDecision.h"
#include "foundation/base/GText.h"

// The questions' and notices' texts.
void RegisterChangeNoticeStrings();
// Shows the notice for the file's name; when it is confirmed the
// description is filled: with the text the user typed (changed outside
// the workflow), or with the notice's own message (corrupt). False when
// the notice could not be shown.
bool ChangedOutsideNotice(GText& description, const GText& fileName);
bool CorruptDocumentNotice(GText& description, const GText& fileName);

// Saving a certified document without a preflight: 0 preflight and save, 1
// save without preflight, 2 do not save (never on hosts of version 5 and
// later, where closing the question saves).
int32_t CertifiedSaveDialog();
// Saving a certified document whole: 0 an uncertified copy, 1 copy and save
// (kept certified, appended), 2 a certified full save, 3 cancelled (never on
// hosts of version 5 and later, where closing the question copies and saves).
int32_t CertifiedSaveAsDialog();

// The save decision that asks the user the Save As question: an
// uncertified copy {0, 0}, copy and save {2, 1}, a certified full save
// {1, 0}, else cancelled {3, 0}.
class SVInteractiveSaveDecision : public SVSaveDecisionProvider {
 public:
  SVSaveDecisionProvider* Clone() const override { return new SVInteractiveSaveDecision(*this); }
  SVSaveDecisionAnswer Decide(PDDoc doc) override;
  // The save dialog ("Save document"), proposing the document's own name.
  bool ChoosePlace(PDDoc doc, GFile& place) override;
};
