/*
 * Flattens a page's structure into two parallel streams, codes and values, held by a restore
 * record. VisitPage must come first, since the later visits append through pointers into that
 * record.
 */
#include "operations/framework/XAVPageStructureRecorder.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVSignatureRestore.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElement.h"

void XAVPageStructureRecorder::VisitPage(XANode& page) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return;
  {
    // Released clips must be gone before the signature is taken, so this walk completes first.
    XAVClipReleaser releaser(fInsertAt);
    page.AcceptExecute(releaser);
  }
  auto* record = new XAVSignatureRestore(page.GetPageNumber());
  fCodes = &record->Codes();
  fValues = &record->Values();
  edit->RecordChange(record, fInsertAt);
}

void XAVPageStructureRecorder::RecordClip(XAElement& e) {
  XAClip* clip = e.GetClip();
  if (clip == nullptr) {
    // Zero marks an element without a clip: a text with two runs and no clip adds values 2, a, b,
    // 0.
    Value(0);
    return;
  }
  Value(SignatureClipIndex(e));
  clip->AcceptExecute(*this);
}

void XAVPageStructureRecorder::VisitTextElement(XAElement& text) {
  Code(12);
  const int32_t runs = text.GetPartCount();
  Value(runs);
  for (int32_t i = 0; i < runs; ++i) Value(SignatureRunValue(text, i));
  RecordClip(text);
}

void XAVPageStructureRecorder::VisitGraphicObject(XAElement& e) {
  Code(SignatureCodeOf(e.GetKind()));
  RecordClip(e);
}
