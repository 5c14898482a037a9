/*
 * Completes the deferred embedding of each font the page model created, working through the
 * document's record; a document without a record, of another kind or without a model is skipped.
 */
#include "session/EmbedCreatedFonts.h"

#include "binding/CosCalls.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/XADocumentRecord.h"

void EmbedCreatedFonts(PDDoc doc) {
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  XADocumentRecord* record = GetDocumentRecordByPD(cosDoc);
  if (record == nullptr || record->GetKind() != 1 || record->GetDocumentModel() == nullptr) return;
  XAFontArray& fonts = record->GetDocumentModel()->GetCreatedFonts();
  for (int i = 0; i < fonts.Count(); ++i) CompleteDeferredEmbedding(fonts[i], cosDoc);
}
