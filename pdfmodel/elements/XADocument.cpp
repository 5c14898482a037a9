#include "pdfmodel/elements/XADocument.h"

#include "pdfmodel/resources/XAFont.h"

XADocument::~XADocument() { delete fFonts; }

XAFontArray& XADocument::GetFontList() {
  if (fFonts == nullptr) fFonts = new XAFontArray;
  return *fFonts;
}
