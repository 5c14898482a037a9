#include "session/EmbedCreatedFonts.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/XADocumentRecord.h"

void EmbedCreatedFonts(PDDoc doc) {
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  XADocumentRecord* record = GetDocumentRecordByPD(cosDoc);
  if (record == nullptr || record->GetKind() != 1 || record->GetDocumentModel() == nullptr) return;
  XAFontArray& fonts = record->GetDocumentModel()->GetCreatedFonts();
  for (int i = 0; i < fonts.Count(); ++i) {
    RunInHostFrame([&] {
      PDEFont font = fonts[i].GetPDEFont();
      if (font == nullptr) return;
      PDEFontCreateCosObj(font, cosDoc);
      if (!HostIsAtLeast5()) return;
      const ASInt32 flags = PDEFontGetCreateFlags(font);
      if ((flags & kPDEFontCreateEmbedded) != 0) PDEFontEmbedNow(font, cosDoc);
      if ((flags & kPDEFontCreateSubset) != 0) PDEFontSubsetNow(font, cosDoc);
    });
  }
}
