/*
 * Supplies the root operation's defaults: graphic elements that no override handles end at the
 * any-node visit of the same pass, and names come from the localized texts.
 */
#include "operations/framework/XAVOperation.h"

#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "operations/framework/XAVFormFindings.h"

void XAVOperation::VisitGraphicObject(XAElement& e) { VisitItem(e); }

void XAVOperation::WalkFormContent(XAForm& form) { WalkFormUse(form); }
void XAVOperation::WalkFormUse(XAForm& form) { XAVFormFindings::Walk(*this, form); }
void XAVOperation::UndoGraphicObject(XAElement& e) { UndoItem(e); }
void XAVOperation::RedoGraphicObject(XAElement& e) { RedoItem(e); }

void XAVOperation::GetName(GText& out) const { CopyLocalizedText(kUnknownActionText, out); }

void XAVOperation::GetDescriptions(GArray<GTextPair>& out) const {
  GText remembered;
  // GetDescription takes no language argument, so the loop switches the current one for each
  // entry; leaving before the final restore would keep the last language active.
  GetCurrentLanguage(remembered);
  // A copy: making a language current must not move the list under us.
  GTextArray languages;
  languages.Assign(GetKnownLanguages());
  for (const GText& language : languages) {
    SetCurrentLanguage(language);
    GTextPair pair;
    pair.find = language;
    GetDescription(pair.replacement);
    out.Append(pair);
  }
  SetCurrentLanguage(remembered);
}

void XAVOperation::GetReportName(XACosDict&, GText& out) const {
  // The sum is unsigned: the default type code -1 wraps to text id 109999.
  CopyLocalizedText(kReportNameBase + static_cast<uint32_t>(GetTypeCode()), out);
}
