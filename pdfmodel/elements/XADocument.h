// The document node of the page object model over a host document.
#pragma once

#include "binding/PDModelCalls.h"
#include "foundation/base/GHashTable.h"
#include "pdfmodel/resources/XAFont.h"

class XADocument : public XAFontDocument {
 public:
  explicit XADocument(PDDoc doc) : fDoc(doc) {}
  ~XADocument();
  XADocument(const XADocument&) = delete;
  XADocument& operator=(const XADocument&) = delete;

  PDDoc GetHostDocument() const { return fDoc; }
  // The fonts the page model created for this document, made empty on
  // first use; they get their Cos objects, embedded and subset, when the
  // edits are finished (EmbedCreatedFonts).
  XAFontArray& GetFontList() override;
  // The fonts used on the document's pages, enumerated again at every call.
  XAFontArray& GetDocumentFonts() override;
  // The un-embedded replacement kept for an embedded font (a cleared handle
  // when there is none); the map holds its own references.
  void GetFontReplacement(const XAFont& font, XAFont& out) const override;
  void SetFontReplacement(const XAFont& font, const XAFont& replacement) override;

 private:
  PDDoc fDoc;
  XAFontArray* fFonts = nullptr;
  XAFontArray* fDocumentFonts = nullptr;
  GHashTable<XAFont, XAFont>* fReplacements = nullptr;
};
