/*
 * Ties a host document to its page model, linked records and Cos object pool, and passes window,
 * permission and save requests on to the host. Document-level requests go through GetHostDocument,
 * which settles on the view's, the model's or a searched-for document; window requests need the
 * view and do nothing without one. The pool is made at most once per record, and the page model
 * reaches the current record's pool through a hook installed while the core library runs.
 */
#include "session/XADocumentRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XANode.h"
#include "session/CoreLibrary.h"
#include "session/RecordPageView.h"
#include "session/XABroadcaster.h"

// A null view, or one without a document, leaves the model null and fOwnsModel false, so the
// destructor has no model to delete.
XADocumentRecord::XADocumentRecord(AVDoc view, int32_t kind) : fKind(kind), fModel(nullptr), fView(view) {
  PDDoc doc = view ? AVDocGetPDDoc(view) : nullptr;
  if (doc) {
    fModel = new XADocument(doc);
    fOwnsModel = true;
    fCosDoc = PDDocGetCosDoc(doc);
  }
}

namespace {

// While the core library runs, the page model pools its new Cos objects with
// those of the current document.
struct CosObjectPoolModule : GModule {
  CosObjectPoolModule() { CoreLibrary::RegisterModule(this); }
  void Init() override {
    // The current record is looked up on every call, so the hook follows a change of document
    // without being installed again.
    SetCurrentCosObjectPoolProc([]() -> GCosObjectPool* {
      XADocumentRecord* record = GetCurrentDocumentRecord();
      return record != nullptr ? record->GetCosObjectPool() : nullptr;
    });
    SetStarted(true);
  }
  void Exit() override {
    SetCurrentCosObjectPoolProc(nullptr);
    SetStarted(false);
  }
} gCosObjectPoolModule;

}  // namespace

XADocumentRecord::~XADocumentRecord() {
  delete fPool;
  if (fOwnsModel) delete fModel;
  fModel = nullptr;
  fLinked.RemoveAll();
}

namespace {
struct CosDocSearch {
  CosDoc cos;
  PDDoc found;
};
// Returning true makes the host go on to the next view, and false ends the enumeration at the
// first match.
ASBool MatchCosDoc(AVDoc view, void* data) {
  auto* search = static_cast<CosDocSearch*>(data);
  PDDoc doc = AVDocGetPDDoc(view);
  if (!doc || PDDocGetCosDoc(doc) != search->cos) return true;
  search->found = doc;
  return false;
}
}  // namespace

// A view decides alone: when its document is null the result is null, and neither the model nor
// the Cos document is tried.
PDDoc XADocumentRecord::GetHostDocument() const {
  if (fView) return AVDocGetPDDoc(fView);
  if (fModel) return fModel->GetHostDocument();
  if (!fCosDoc) return nullptr;
  // A record entered over a Cos document alone (as the certification
  // plug-in keeps its records): the document of a view that shows it.
  CosDocSearch search{fCosDoc, nullptr};
  // The host needs a callback made for this procedure; it has to outlive the enumeration and is
  // destroyed afterwards, since each call makes a new one.
  ASCallback proc = MakeHostCallback(&MatchCosDoc);
  AVAppEnumDocs(proc, &search);
  ASCallbackDestroy(proc);
  return search.found;
}

// The two look-ups lean on each other without looping because GetHostDocument reads the field
// fCosDoc and not this method. Keep it that way.
CosDoc XADocumentRecord::GetCosDoc() const {
  if (fCosDoc) return fCosDoc;
  PDDoc doc = GetHostDocument();
  return doc ? PDDocGetCosDoc(doc) : nullptr;
}

GCosObjectPool* XADocumentRecord::GetCosObjectPool() {
  MakeCosObjectPool(true);
  return fPool;
}

// The first successful call fixes copyForeign; later calls return early and their argument has no
// effect. A record that wants false must therefore call this before anything asks for
// GetCosObjectPool. Without a document the pool stays null and the next call tries again.
void XADocumentRecord::MakeCosObjectPool(bool copyForeign) {
  if (fPool != nullptr) return;
  CosDoc doc = GetCosDoc();
  if (doc != nullptr) fPool = new GCosObjectPool(doc, copyForeign);
}

void XADocumentRecord::Unlink(XADocumentRecord* record) {
  const int i = fLinked.IndexOf(record);
  if (i >= 0) fLinked.RemoveAt(i);
}

XADocumentRecord* XADocumentRecord::FindLinked(int32_t kind) const {
  for (int i = 0; i < fLinked.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(fLinked[i]);
    if (record && record->GetKind() == kind) return record;
  }
  return nullptr;
}

// The slot is found by the kind argument, but later look-ups ask the stored record for its own
// kind. The two must agree, or one kind could end up linked twice.
void XADocumentRecord::SetLinked(int32_t kind, XADocumentRecord* record) {
  for (int i = 0; i < fLinked.Count(); ++i) {
    auto* linked = static_cast<XADocumentRecord*>(fLinked[i]);
    if (!linked || linked->GetKind() != kind) continue;
    if (record)
      fLinked[i] = record;
    else
      fLinked.RemoveAt(i);
    return;
  }
  if (record) fLinked.Append(record);
}

bool XADocumentRecord::CanModify() const {
  return !fView || AVDocPermRequest(fView, kAVPermObjDoc, kAVPermOpModify) != 0;
}

// The host answers the permission word for whatever handler protects the
// file; reading a handler's own security data would only fit the standard
// handler's layout.
bool XADocumentRecord::HasPermission(uint32_t mask) const {
  PDDoc doc = GetHostDocument();
  if (!doc) return true;
  // Without security data the word has every bit set, so any nonzero mask passes. One shared bit
  // is enough: mask 0x8010 against word 0x0010 gives 0x0010, true; against 0x0004 it gives 0,
  // false.
  const ASUns32 word = PDDocGetSecurityData(doc) ? PDDocGetPermissions(doc) : 0xFFFFFFFFu;
  return (word & mask) != 0;
}

bool XADocumentRecord::NeedsSave() const {
  PDDoc doc = GetHostDocument();
  return doc && (PDDocGetFlags(doc) & PDDocNeedsSave) != 0;
}

void XADocumentRecord::ClearNeedsSave() {
  if (PDDoc doc = GetHostDocument()) PDDocClearFlags(doc, PDDocNeedsSave);
}

// The buffer starts zeroed, so a record without a view yields an empty title. With maxLength 0 the
// limit becomes 255 and the buffer 256 bytes.
void XADocumentRecord::GetTitle(GText& text, int32_t maxLength) const {
  if (maxLength <= 0) maxLength = 255;
  // The host's buffer size counts the terminating zero.
  std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
  if (fView) AVDocGetTitle(fView, buffer.data(), maxLength + 1);
  const size_t length = strnlen(buffer.data(), static_cast<size_t>(maxLength));
  text = GText(buffer.data(), static_cast<int32_t>(length), GetSystemEncoding());
}

void XADocumentRecord::GetWindowFrame(AVRect16& rect) const {
  rect = AVRect16{};
  AVWindow window = fView ? AVDocGetAVWindow(fView) : nullptr;
  if (window) AVWindowGetFrame(window, &rect);
}

AVPageView PageViewOf(const XADocumentRecord& record) {
  AVDoc view = record.GetView();
  return view ? AVDocGetPageView(view) : nullptr;
}

void XADocumentRecord::InvalidatePageRect(const ASFixedRect& rect) {
  AVPageView view = PageViewOf(*this);
  if (!view) return;
  AVDevRect device{};
  PageViewRectToDevice(view, &rect, &device);
  PageViewInvalidateRect(view, &device);
}

void XADocumentRecord::ScrollToRect(const ASFixedRect& rect, int32_t margin) {
  AVPageView view = PageViewOf(*this);
  if (!view) return;
  AVDevRect device{};
  PageViewRectToDevice(view, &rect, &device);
  PageViewScrollToRect(view, &device, true, true, margin);
}

bool XADocumentRecord::CommitPageContent(XAPage& page) {
  PDPage host = page.GetHostPage();
  if (!host) return false;
  // The flag is added to those already set, and before the content is handed over.
  PDPageSetPDEContentFlags(host, PDPageGetPDEContentFlags(host) | 0x10);
  return PDPageSetPDEContent(host, gHostBinding.extension) != 0;
}

void XADocumentRecord::WillSave() {
  if (fModel) fModel->ReleaseHostReferences();
}

void XADocumentRecord::DidSave() {
  if (fModel) fModel->AcquireHostReference();
}

void XADocumentRecord::BringToFront() {
  if (fView) AVDocBringToFront(fView);
}

void XADocumentRecord::SetCurrentPageOfView(int32_t n) {
  AVPageView view = PageViewOf(*this);
  if (view && AVPageViewGetPageNum(view) != n) AVPageViewGoTo(view, n);
}

void XADocumentRecord::GetPageRotationMatrix(ASInt32 page, ASFixedMatrix& out) const {
  out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  // Any negative number means the shown page, but only if the front view shows this document;
  // otherwise the first page is used.
  if (page < 0) {
    AVDoc front = AVAppGetActiveDoc();
    AVPageView view = front && AVDocGetPDDoc(front) == doc ? AVDocGetPageView(front) : nullptr;
    page = view ? AVPageViewGetPageNum(view) : 0;
  }
  // Also catches a document without pages, where even page 0 is out of range; the identity stands.
  if (page < 0 || page >= PDDocGetNumPages(doc)) return;
  PDPage pdPage = PDDocAcquirePage(doc, page);
  // The remainder of a negative angle is negative in C++, hence the added turn: -90 becomes 270,
  // and 450 becomes 90.
  const ASInt32 rotate = ((PDPageGetRotate(pdPage) % 360) + 360) % 360;
  ASFixedRect box{};
  PDPageGetMediaBox(pdPage, &box);
  PDPageRelease(pdPage);
  // The corners of a media box may be stored in either order, so they are sorted before the
  // offsets are taken from them.
  const ASFixed x0 = box.left < box.right ? box.left : box.right, x1 = box.left < box.right ? box.right : box.left;
  const ASFixed y0 = box.bottom < box.top ? box.bottom : box.top, y1 = box.bottom < box.top ? box.top : box.bottom;
  switch (rotate) {
    // For a box from (10, 20) to (110, 220) this sends (x, y) to (y - 20, 110 - x): corner (110,
    // 20) lands on (0, 0) and (10, 220) on (200, 100), the turned page's width and height.
    case 90: out = ASFixedMatrix{0, -fixedOne, fixedOne, 0, -y0, x1}; break;
    case 180: out = ASFixedMatrix{-fixedOne, 0, 0, -fixedOne, x1, y1}; break;
    case 270: out = ASFixedMatrix{0, fixedOne, -fixedOne, 0, y1, -x0}; break;
    default: break;
  }
}

XAEditLogRecord::XAEditLogRecord(AVDoc view) : XADocumentRecord(view, kEditLogDocument) {
  XABroadcaster::Post(kBroadcastRecord, reinterpret_cast<intptr_t>(this));
}

XAEditLogRecord::~XAEditLogRecord() {
  // Another record may have been posted since; clearing only its own value keeps this destructor
  // from wiping out that one.
  if (XABroadcaster::GetLastValue(kBroadcastRecord) == reinterpret_cast<intptr_t>(this))
    XABroadcaster::Post(kBroadcastRecord, 0);
}

// Edit logs are written by the certification workflow, which follows their
// links itself; a record of the shared code follows none.
void XAEditLogRecord::FollowLink(PDAction) {}
