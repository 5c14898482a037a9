// The document node: the root of the page object model for one open host
// document. It holds a reference on the host document, keeps the font
// bookkeeping of the font code, gives access to the viewer preferences and
// the file path, and finds and removes the named destinations that nothing
// refers to.
#pragma once

#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"
#include "pdfmodel/elements/XANameTreeKeys.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/resources/XAFont.h"

class XAPage;
class XAViewerPrefs;

class XADocument : public XANode, public XAFontDocument {
 public:
  // Acquires the host document; the destructor releases it.
  explicit XADocument(PDDoc doc);
  // A node over the same host document, with no pages and no font lists.
  XADocument(const XADocument& other);
  XADocument& operator=(const XADocument&) = delete;
  ~XADocument() override;

  XANode* Clone() const override { return new XADocument(*this); }
  // True as soon as one page is.
  bool IsTransparent() const override;
  uint32_t GetKind() const override { return kDocumentKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kDocumentKind || XANode::IsKindOf(kind); }
  // True when both hold the same host document.
  bool SameAs(const XANode& other) const override;
  int32_t GetPageCount() const;
  // The document callback of the pass, then the page callback with every
  // page in turn; whether a page is entered is the visitor's affair.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override;
  void AcceptRedo(XANodeVisitor& visitor) override;

  // The page the user works on; made for the current page number when
  // there is none (null while no page was made current).
  XAPage* GetCurrentPage();
  // Whether the current page's node is made (GetCurrentPage makes it).
  bool HasCurrentPage() const { return fCurrentPage != nullptr; }
  void SetCurrentPage(int32_t number);
  // Deletes the current page; its number stays.
  void ReleaseCurrentPage();
  // The current page for its number, else the one cached page for any
  // other; the next call for another page deletes it.
  XAPage* GetPage(int32_t number);
  void ReleaseCachedPage();
  // The host's page notifications, for a page about to be removed or
  // inserted at number.
  void OnPagesRemoved(int32_t number);
  void OnPagesInserted(int32_t number);
  // Drops the annotation lists of both pages when annotations change.
  void ReleasePageAnnotations();

  PDDoc GetHostDocument() const { return fDoc; }
  // The host references the node holds on its document: all given back
  // (while the host saves the file) or one more taken and counted.
  void ReleaseHostReferences();
  void AcquireHostReference();
  int32_t GetHostReferenceCount() const { return fAcquireCount; }
  // Made on first use; the document keeps it.
  XAViewerPrefs& GetViewerPrefs();
  // The device-independent path of the document's file, in the system
  // code page.
  void GetFilePath(GText& out) const;

  // The fonts the page model created for this document, made empty on
  // first use; they get their Cos objects, embedded and subset, when the
  // edits are finished (EmbedCreatedFonts).
  XAFontArray& GetCreatedFonts() override;
  // The fonts used on the document's pages, enumerated again at every call.
  XAFontArray& GetDocumentFonts() override;
  // Deletes both font lists; the edit command calls it when it ends.
  void FreeFontLists();
  // The un-embedded replacement kept for an embedded font (a cleared handle
  // when there is none); the map holds its own references.
  void GetUnembeddedFont(const XAFont& font, XAFont& out) const override;
  void PutUnembeddedFont(const XAFont& font, const XAFont& replacement) override;
  std::vector<XALetterCopy>& GetLetterCopies() override { return fLetterCopies; }

  // Named destinations: the keys of the catalog's old "Dests" dictionary
  // (names) and of the "Dests" name tree (strings).
  void FindUnusedDestinations(XANameSet& names, XANameSet& strings);
  void CollectNamedDestinations(XANameSet& names, XANameSet& strings);
  // Strikes every name that something in the document may refer to: the
  // open action and document actions with their chains, document scripts,
  // outlines, form fields, and the actions and annotations of every page.
  void MarkUsedDestinations(XANameSet& names, XANameSet& strings);
  void RemoveUnusedDestinations(const XANameSet& names, const XANameSet& strings);

 private:
  PDDoc fDoc;
  XAViewerPrefs* fViewerPrefs = nullptr;
  XAPage* fCurrentPage = nullptr;
  int32_t fCurrentPageNumber = -1;
  XAPage* fCachedPage = nullptr;
  XAFontArray* fFonts = nullptr;
  XAFontArray* fDocumentFonts = nullptr;
  GHashTable<XAFont, XAFont>* fReplacements = nullptr;
  std::vector<XALetterCopy> fLetterCopies;
  int32_t fAcquireCount = 0;
};
