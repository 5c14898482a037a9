#include "session/XADocSession.h"
#include "session/XAToolHandler.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/resources/XAFont.h"
#include "platform/hostapi/HostError.h"
#include "session/ClipboardDocument.h"
#include "session/CoreLibrary.h"
#include "session/EmbedCreatedFonts.h"
#include "session/XAUndoManager.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
// The undo depth: preference 3 of the product's section.
constexpr int32_t kUndoDepthPref = 3;
constexpr const char* kProductSection = "Dorvane";

int32_t UndoDepth() {
  return static_cast<int32_t>(GPrefs::Get(GBytes(kProductSection), kUndoDepthPref).ToInteger());
}

intptr_t Value(const void* p) { return reinterpret_cast<intptr_t>(p); }
}  // namespace

XADocSession::XADocSession(AVDoc view, int32_t pageNumber)
    : XADocumentRecord(view, kOrdinaryDocument), fPage(pageNumber < 0 ? 0 : pageNumber), fSelection(this),
      fUndo(nullptr) {
  // The session's pool shares equal objects of this document only; objects
  // of other documents are not copied in.
  MakeCosObjectPool(false);
  fControlDown = IsControlKeyDown();
  if (XADocument* model = GetDocumentModel()) model->SetCurrentPage(fPage);
  try {
    CheckRecordedChanges();
  } catch (const HostError&) {
    // A record the host cannot read is left for the next opening.
  }
  fUndo = new XAUndoManager(UndoDepth());
  PostCurrent();
  AddDeferred();
}

namespace {

// While the core library runs, the page model draws single elements on the
// current session's overlay page.
struct OverlayPageModule : GModule {
  OverlayPageModule() { CoreLibrary::RegisterModule(this); }
  void Init() override {
    SetOverlayPageProc([]() -> PDPage {
      auto* session = dynamic_cast<XADocSession*>(GetCurrentDocumentRecord());
      return session != nullptr ? session->GetPageOverlay() : nullptr;
    });
    SetStarted(true);
  }
  void Exit() override {
    SetOverlayPageProc(nullptr);
    SetStarted(false);
  }
} gOverlayPageModule;

// A page whose content was written back: when it is the current page of a
// session, the session's selection is posted again, as its objects may
// have changed.
void OnPageContentCommitted(XAPage& page) {
  PDPage host = page.GetHostPage();
  XADocSession* session = host ? GetDocumentSession(PDPageGetDoc(host)) : nullptr;
  if (session) session->OnPageContentCommitted(page.GetPageNumber());
}

struct PageContentModule : GModule {
  PageContentModule() { CoreLibrary::RegisterModule(this); }
  void Init() override {
    SetPageContentChangedProc(&OnPageContentCommitted);
    SetStarted(true);
  }
  void Exit() override {
    SetPageContentChangedProc(nullptr);
    SetStarted(false);
  }
} gPageContentModule;

}  // namespace

PDPage XADocSession::GetPageOverlay() {
  if (fOverlay != nullptr) return fOverlay;
  PDDoc doc = GetHostDocument();
  if (doc == nullptr || fPage < 0 || fPage >= PDDocGetNumPages(doc)) return nullptr;
  PDPage page = PDDocAcquirePage(doc, fPage);
  try {
    ASFixedRect media{};
    PDPageGetMediaBox(page, &media);
    const CosObj resources = GetInheritedPageAttribute(page, ASAtomFromString("Resources"));
    fOverlay = CreateScratchPage(media);
    PDPageSetRotate(fOverlay, PDPageGetRotate(page));
    // The page's own resources, copied whole: the elements drawn alone find
    // their fonts, colour spaces and XObjects by the names they use.
    if (CosObjGetType(resources) == CosDict) {
      const CosObj copy = CopyCosObjToDoc(resources, GetScratchCosDoc(), CosObjIsIndirect(resources));
      if (CosObjGetType(copy) == CosDict) CosDictPut(PDPageGetCosObj(fOverlay), ASAtomFromString("Resources"), copy);
    }
  } catch (...) {
    PDPageRelease(page);
    ReleaseOverlay();
    throw;
  }
  PDPageRelease(page);
  return fOverlay;
}

XADocSession::~XADocSession() {
  ReleaseOverlay();
  ForgetClipboardSession(this);
  ForgetAttributeSampleOf(this);
  fDestroying = true;
  RemoveDeferred();
  // No hidden object stays out of the document.
  if (HasHidden()) try {
      ChangeViewHidden(fPage, false);
    } catch (const HostError&) {
      ShowHidden();
    }
  // Nor does the wireframe view's change.
  if (fViewWireframe) try {
      BeginLock();
      if (ChangeViewWireframe(fPage, false)) SaveCurrentPageContent();
      EndLock();
    } catch (const HostError&) {
      EndLock();
    }
  ClearAreaTracker();
  EndToolInteraction();
  ClearMarkers();
  ForgetGuides();
  delete fUndo;
  fUndo = nullptr;
  fSelection.Lock();
  XABroadcaster::Post(kBroadcastSelection, 0);
  XABroadcaster::Post(kBroadcastPage, -1);
  XABroadcaster::Post(kBroadcastRecord, 0);
  if (XASelection::GetCurrentRaw() == &fSelection) XASelection::Post(nullptr);
}

void XADocSession::PostCurrent() {
  XABroadcaster::Post(kBroadcastRecord, Value(this));
  XABroadcaster::Post(kBroadcastPage, fPage);
  XASelection::Post(&fSelection);
}

void XADocSession::Activate() { PostCurrent(); }

void XADocSession::Deactivate() {
  EndToolInteraction();
  XABroadcaster::Post(kBroadcastRecord, 0);
  XABroadcaster::Post(kBroadcastPage, -1);
  XASelection::Post(nullptr);
}

void XADocSession::ClearUndo() {
  if (fUndo) fUndo->Clear();
}

void XADocSession::SetCurrentPage(int32_t page, bool force) {
  if (page == fPage || (!force && IsLocked())) return;
  EndToolInteraction();
  // Hidden objects and the view changes do not follow the page.
  if (HasHidden()) ShowAll();
  fSelection.Clear();
  try {
    if (IsCorrupted()) {
      RemoveViewChanges();
      RemoveChangeMarkers();
    }
  } catch (const HostError&) {
    // The old page keeps what the host refused to change.
  }
  XADocument* model = GetDocumentModel();
  if (model) {
    model->ReleaseCurrentPage();
    model->ReleaseCachedPage();
  }
  ReleaseOverlay();
  fPage = page;
  if (model) model->SetCurrentPage(fPage);
  fPageQueryState = 1;
  Refresh();
  XABroadcaster::Post(kBroadcastPage, fPage);
  XABroadcaster::Post(kBroadcastSelection, Value(&fSelection));
}

bool XADocSession::CommitPageContent(XAPage& page) {
  const bool committed = XADocumentRecord::CommitPageContent(page);
  OnPageContentCommitted(page.GetPageNumber());
  return committed;
}

void XADocSession::OnPageContentCommitted(int32_t page) {
  if (page == fPage) XABroadcaster::Post(kBroadcastSelection, Value(&fSelection));
}

void XADocSession::ReleaseOverlay() {
  if (fOverlay != nullptr) ReleaseScratchPage(fOverlay);
  fOverlay = nullptr;
}

void XADocSession::PrepareForChange(bool resetViews) {
  if (resetViews) {
    ResetViews();
  } else {
    // Hidden objects are saved where they belong and stay visible after.
    if (HasHidden()) ShowAll();
    RemoveViewChanges();
  }
  if (GetSaveFlag() != 0) return;  // a save that keeps the session's state
  EndToolInteraction();
  fSelection.Clear();
  ClearUndo();
  if (XADocument* model = GetDocumentModel()) {
    model->ReleaseCurrentPage();
    model->ReleaseCachedPage();
  }
  ReleaseOverlay();
}

void XADocSession::WillSave() {
  fSaving = true;
  if (IsLocked()) return;
  PrepareForChange(false);
  ReleaseOverlay();
  // The fonts the edits made become real objects of the file.
  if (PDDoc doc = GetHostDocument()) EmbedCreatedFonts(doc);
  // Walks over the pool do not survive the host's writing.
  if (GCosObjectPool* pool = GetCosObjectPool()) pool->ResetIterators();
  XADocumentRecord::WillSave();
}

void XADocSession::DidSave() {
  fSaving = false;
  if (IsLocked()) return;
  if (GCosObjectPool* pool = GetCosObjectPool()) pool->ResetIterators();
  XADocumentRecord::DidSave();
  ReadCurrentPage();
  Refresh();
}

void XADocSession::OnPageDeleted(int32_t page) {
  if (page == fPage) {
    const int32_t next = page == 0 ? 1 : page - 1;
    SetCurrentPageOfView(next);
    SetCurrentPage(next, true);
  }
  if (XASelection* current = XASelection::GetCurrentRaw()) current->Clear();
  if (XADocument* model = GetDocumentModel()) model->OnPagesRemoved(page);
  if (page < fPage) --fPage;
}

void XADocSession::OnPageInserted(int32_t page) {
  if (XASelection* current = XASelection::GetCurrentRaw()) current->Clear();
  if (XADocument* model = GetDocumentModel()) model->OnPagesInserted(page);
  if (fPage >= page) ++fPage;
}

int32_t XADocSession::GetPageRotation(int32_t page) const {
  PDDoc doc = GetHostDocument();
  if (page < 0) page = fPage;
  if (!doc || page >= PDDocGetNumPages(doc)) return 0;
  PDPage pdPage = PDDocAcquirePage(doc, page);
  const ASInt32 rotate = PDPageGetRotate(pdPage);
  PDPageRelease(pdPage);
  return rotate;
}

bool XADocSession::GetPageMediaBox(int32_t page, ASFixedRect& out) const {
  out = ASFixedRect{};
  PDDoc doc = GetHostDocument();
  if (page < 0) page = fPage;
  if (!doc || page >= PDDocGetNumPages(doc)) return false;
  PDPage pdPage = PDDocAcquirePage(doc, page);
  PDPageGetMediaBox(pdPage, &out);
  PDPageRelease(pdPage);
  return true;
}

void XADocSession::GetPageMatrix(int32_t page, ASFixedMatrix& out) const {
  out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  PDDoc doc = GetHostDocument();
  if (page < 0) page = fPage;
  if (!doc || page >= PDDocGetNumPages(doc)) return;
  PDPage pdPage = PDDocAcquirePage(doc, page);
  ::GetPageRotationMatrix(pdPage, out);
  PDPageRelease(pdPage);
}

namespace {
// Stops at the first layer of the page's own content.
struct LayerFinder : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return kLayerKind; }
  void ExecuteLayer(XAElement&) override { found = true; }
  bool Continue() override { return !found; }
  bool found = false;
};
}  // namespace

XAPage* XADocSession::GetCurrentPage() {
  XADocument* model = GetDocumentModel();
  return model ? model->GetCurrentPage() : nullptr;
}

bool XADocSession::HasCurrentPageNode() const {
  XADocument* model = GetDocumentModel();
  return model && model->HasCurrentPage();
}

XAContent* XADocSession::GetCurrentPageContent() {
  XAPage* page = GetCurrentPage();
  return page ? page->GetContent() : nullptr;
}

bool XADocSession::HasLayerElements() {
  if (fPageQueryState == 1) {
    const XAToolShell& shell = GetToolShell();
    if (shell.requireFeature && !shell.requireFeature()) {
      fPageQueryState = 0;
      return false;
    }
    LayerFinder finder;
    if (XAContent* content = GetCurrentPageContent()) content->AcceptExecute(finder);
    fPageQueryState = finder.found ? 2 : 0;
  }
  return fPageQueryState == 2;
}

void XADocSession::ReadCurrentPage() {
  AVDoc view = GetView();
  AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
  if (!pageView) return;
  const ASInt32 shown = AVPageViewGetPageNum(pageView);
  if (shown >= 0) SetCurrentPage(shown, true);
}

void XADocSession::OnSelectionChanged(bool drop) {
  if (drop)
    Deselect();
  else
    fSelection.Notify();
}

void XADocSession::RedrawSelectionFeedback() {
  AVDoc view = GetView();
  AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
  if (!pageView) return;
  // The selected objects are the current page's, whose content lies in the
  // page's own space.
  static const ASFixedMatrix kPageSpace{fixedOne, 0, 0, fixedOne, 0, 0};
  for (int32_t i = 0; i < fSelection.Count(); ++i)
    if (const XAElement* element = fSelection.Item(i)) element->DrawHighlight(pageView, kPageSpace);
}

void XADocSession::DisableViewOverlays() {
  ResetViews();
  ReadCurrentPage();
}

// The host changes the pages with the view changes taken off, so that it
// never works on a crop box or annotation flags the session set. The range
// is the host's; every page loses its temporary changes alike.
void XADocSession::OnPagesWillChange(int32_t, int32_t) {
  if (IsLocked()) return;
  PrepareForChange(false);
  fSelection.Clear();
}

void XADocSession::OnPagesDidChange(int32_t, int32_t) {
  if (IsLocked()) return;
  ReadCurrentPage();
  fSelection.Notify();
  ClearUndo();
  Refresh();
}

void XADocSession::OnContentReplaced() {
  if (!IsLocked()) RemoveViewChanges();
}

void XADocSession::OnPageWillChange(int32_t page) {
  if (IsLocked()) return;
  OnPagesWillChange(page, page);
  OnPagesDidChange(page, page);
}

void XADocSession::OnContentDidChange() {
  if (IsLocked()) return;
  ClearUndo();
  if (XADocument* model = GetDocumentModel()) model->ReleasePageAnnotations();
  ReapplyAnnotationView();
  ReadCurrentPage();
}

void XADocSession::OnChanged() { OnPagesDidChange(0, -1); }

XADocSession* GetDocumentSession(PDDoc doc) {
  return dynamic_cast<XADocSession*>(GetDocumentRecordOfKind(doc, kOrdinaryDocument));
}

XADocSession* GetCurrentDocumentSession() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? dynamic_cast<XADocSession*>(record) : nullptr;
}
