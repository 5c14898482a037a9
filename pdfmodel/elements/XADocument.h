// The document node of the page object model over a host document.
#pragma once

#include "plugin/PDModelCalls.h"

class XAFontArray;

class XADocument {
 public:
  explicit XADocument(PDDoc doc) : fDoc(doc) {}
  ~XADocument();
  XADocument(const XADocument&) = delete;
  XADocument& operator=(const XADocument&) = delete;

  PDDoc GetHostDocument() const { return fDoc; }
  // The fonts the page model created for this document, made empty on
  // first use; they get their Cos objects, embedded and subset, when the
  // edits are finished (EmbedCreatedFonts).
  XAFontArray& GetFontList();

 private:
  PDDoc fDoc;
  XAFontArray* fFonts = nullptr;
};
