#include "pdfmodel/elements/XADocument.h"

#include "pdfmodel/resources/XAFont.h"

XADocument::~XADocument() {
  delete fFonts;
  delete fDocumentFonts;
  delete fReplacements;
}

XAFontArray& XADocument::GetFontList() {
  if (fFonts == nullptr) fFonts = new XAFontArray;
  return *fFonts;
}

XAFontArray& XADocument::GetDocumentFonts() {
  delete fDocumentFonts;
  fDocumentFonts = nullptr;
  fDocumentFonts = new XAFontArray;
  EnumDocumentFonts(fDoc, *fDocumentFonts, false);
  return *fDocumentFonts;
}

void XADocument::GetFontReplacement(const XAFont& font, XAFont& out) const {
  const XAFont* found = fReplacements != nullptr ? fReplacements->FindValue(font) : nullptr;
  if (found != nullptr) {
    out = *found;
  } else {
    out.Clear();
  }
}

void XADocument::SetFontReplacement(const XAFont& font, const XAFont& replacement) {
  if (fReplacements == nullptr) fReplacements = new GHashTable<XAFont, XAFont>(7);
  fReplacements->Set(font, replacement);
}
