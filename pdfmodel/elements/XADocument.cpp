/*
 * Holds counted references on a host document and makes page nodes on demand. At most two page
 * nodes exist at a time: the current page, remembered by number even while its node is deleted,
 * and one cached page for any other number. The page notifications keep that number pointing at
 * the same page as others come and go. Viewer preferences, font lists and the replacement table
 * are likewise made when first needed, and the destructor deletes them.
 */
#include "pdfmodel/elements/XADocument.h"

#include <cstring>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAViewerPrefs.h"
#include "pdfmodel/resources/XAFont.h"

XADocument::XADocument(PDDoc doc) : fDoc(doc) {
  PDDocAcquire(fDoc);
  fAcquireCount = 1;
}

// The copy takes its own reference, so each node gives back exactly what it acquired.
XADocument::XADocument(const XADocument& other) : XANode(other), XAFontDocument(), fDoc(other.fDoc) {
  PDDocAcquire(fDoc);
  fAcquireCount = 1;
}

// Once the count is zero, a further call and the destructor release nothing.
void XADocument::ReleaseHostReferences() {
  for (; fAcquireCount > 0; --fAcquireCount) PDDocRelease(fDoc);
}

void XADocument::AcquireHostReference() {
  PDDocAcquire(fDoc);
  ++fAcquireCount;
}

// Each release runs in a host frame of its own, so one that fails does not keep the rest from
// being tried.
XADocument::~XADocument() {
  FreeFontLists();
  // The host may have closed the document already; its error must not
  // leave the destructor.
  for (; fAcquireCount > 0; --fAcquireCount) RunInHostFrame([&] { PDDocRelease(fDoc); });
  delete fCurrentPage;
  delete fCachedPage;
  delete fViewerPrefs;
  delete fReplacements;
}

// The cast is needed because GetPage may replace the cached page. A page pointer obtained earlier
// from GetPage can therefore be invalid after this call.
bool XADocument::IsTransparent() const {
  auto* self = const_cast<XADocument*>(this);
  const int32_t count = GetPageCount();
  for (int32_t i = 0; i < count; ++i) {
    if (self->GetPage(i)->IsTransparent()) return true;
  }
  return false;
}

void XADocument::AcceptExecute(XANodeVisitor& visitor) {
  visitor.ExecuteDocument(*this);
  // Counted after the document callback, so pages it added or removed are taken into account;
  // changes made during the loop are not.
  const int32_t count = GetPageCount();
  for (int32_t i = 0; i < count; ++i) visitor.ExecutePage(*GetPage(i));
}

// Pages are visited in ascending order here too, as in execution.
void XADocument::AcceptUndo(XANodeVisitor& visitor) {
  visitor.UndoDocument(*this);
  const int32_t count = GetPageCount();
  for (int32_t i = 0; i < count; ++i) visitor.UndoPage(*GetPage(i));
}

void XADocument::AcceptRedo(XANodeVisitor& visitor) {
  visitor.RedoDocument(*this);
  const int32_t count = GetPageCount();
  for (int32_t i = 0; i < count; ++i) visitor.RedoPage(*GetPage(i));
}

XAPage* XADocument::GetCurrentPage() {
  // Before any page was made current there is no page to make.
  if (fCurrentPage == nullptr && fCurrentPageNumber >= 0) fCurrentPage = new XAPage(fDoc, fCurrentPageNumber);
  return fCurrentPage;
}

void XADocument::SetCurrentPage(int32_t number) {
  // The number alone is not enough: after ReleaseCurrentPage it still matches, but the node has to
  // be made again.
  if (fCurrentPage != nullptr && number == fCurrentPageNumber) return;
  delete fCurrentPage;
  // Cleared before the new page is made, so that a failing constructor leaves no dangling pointer;
  // the number changes only on success.
  fCurrentPage = nullptr;
  fCurrentPage = new XAPage(fDoc, number);
  fCurrentPageNumber = number;
}

void XADocument::ReleaseCurrentPage() {
  delete fCurrentPage;
  fCurrentPage = nullptr;
}

// With page 2 current and page 5 cached, asking for 2 or 5 returns those nodes, while asking for 6
// deletes the node of page 5.
XAPage* XADocument::GetPage(int32_t number) {
  if (fCurrentPage != nullptr && number == fCurrentPageNumber) return fCurrentPage;
  if (fCachedPage != nullptr) {
    if (fCachedPage->GetPageNumber() == number) return fCachedPage;
    ReleaseCachedPage();
  }
  fCachedPage = new XAPage(fDoc, number);
  return fCachedPage;
}

void XADocument::ReleaseCachedPage() {
  delete fCachedPage;
  fCachedPage = nullptr;
}

void XADocument::OnPagesRemoved(int32_t number) {
  if (fCachedPage != nullptr && fCachedPage->GetPageNumber() == number) ReleaseCachedPage();
  if (fCurrentPageNumber < 0) return;
  if (number == fCurrentPageNumber) {
    // The current page itself goes: its node must not stand for the page
    // that takes its place (the one before it when it was the last).
    ReleaseCurrentPage();
    // The page is still counted at this point. Of 5 pages with the last (4) current, removing it
    // gives 3; removing current page 2 leaves 2, now the following page. A sole page keeps number
    // 0.
    if (number > 0 && number >= GetPageCount() - 1) --fCurrentPageNumber;
  } else if (number < fCurrentPageNumber) {
    // The node still stands for the same page, so it is kept and only its caches are dropped.
    if (fCurrentPage != nullptr) fCurrentPage->ResetCaches();
    --fCurrentPageNumber;
  }
}

void XADocument::OnPagesInserted(int32_t number) {
  // An insertion at the current number pushes the current page up: with 3 current, inserting at 3
  // gives 4, inserting at 4 changes nothing.
  if (fCurrentPageNumber >= 0 && number <= fCurrentPageNumber) {
    if (fCurrentPage != nullptr) fCurrentPage->ResetCaches();
    ++fCurrentPageNumber;
  }
}

void XADocument::ReleasePageAnnotations() {
  if (fCachedPage != nullptr) fCachedPage->ReleaseAnnotations();
  if (fCurrentPage != nullptr) fCurrentPage->ReleaseAnnotations();
}

bool XADocument::SameAs(const XANode& other) const {
  // The kind is tested first, as the cast is valid only for a document node.
  return other.IsKindOf(kDocumentKind) && static_cast<const XADocument&>(other).fDoc == fDoc;
}

int32_t XADocument::GetPageCount() const { return PDDocGetNumPages(fDoc); }

XAViewerPrefs& XADocument::GetViewerPrefs() {
  if (fViewerPrefs == nullptr) fViewerPrefs = new XAViewerPrefs(fDoc);
  return *fViewerPrefs;
}

// The result stays empty when the document has no file or no path can be had.
void XADocument::GetFilePath(GText& out) const {
  out.Clear();
  ASFile file = PDDocGetFile(fDoc);
  if (file == nullptr) return;
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName path = ASFileAcquirePathName(file);
  if (path == nullptr) return;
  char* text = ASFileSysDIPathFromPath(fs, path, nullptr);
  if (text != nullptr) {
    ToPlatformText(GBytes(text, static_cast<int32_t>(std::strlen(text))), out);
    ASfree(text);
  }
  ASFileSysReleasePath(fs, path);
}

XAFontArray& XADocument::GetCreatedFonts() {
  if (fFonts == nullptr) fFonts = new XAFontArray;
  return *fFonts;
}

// Each call deletes the previous list, so a reference from an earlier call must not be kept.
XAFontArray& XADocument::GetDocumentFonts() {
  delete fDocumentFonts;
  fDocumentFonts = nullptr;
  fDocumentFonts = new XAFontArray;
  EnumDocumentFonts(fDoc, *fDocumentFonts, false);
  return *fDocumentFonts;
}

// References handed out by both font getters end here; the next call starts a new list.
void XADocument::FreeFontLists() {
  delete fFonts;
  fFonts = nullptr;
  delete fDocumentFonts;
  fDocumentFonts = nullptr;
}

void XADocument::GetUnembeddedFont(const XAFont& font, XAFont& out) const {
  const XAFont* found = fReplacements != nullptr ? fReplacements->FindValue(font) : nullptr;
  if (found != nullptr) {
    out = *found;
  } else {
    out.Clear();
  }
}

void XADocument::PutUnembeddedFont(const XAFont& font, const XAFont& replacement) {
  if (fReplacements == nullptr) fReplacements = new GHashTable<XAFont, XAFont>(7);
  fReplacements->Set(font, replacement);
}
