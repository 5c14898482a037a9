#include "session/XADocSession.h"

#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/hostapi/HostError.h"
#include "session/ClipboardDocument.h"
#include "session/CoreLibrary.h"
#include "session/XAUndoManager.h"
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
    : XADocumentRecord(view, kOrdinaryDocument), fPage(pageNumber < 0 ? 0 : pageNumber), fUndo(nullptr) {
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
    SetOverlayPageProc([] { return XADocSession::GetPageOverlay(GetCurrentDocumentRecord()); });
    SetStarted(true);
  }
  void Exit() override {
    SetOverlayPageProc(nullptr);
    SetStarted(false);
  }
} gOverlayPageModule;

// Large enough for any element of a page: 16,000 points around the origin.
constexpr ASFixed kOverlayExtent = 16000 << 16;

}  // namespace

PDPage XADocSession::GetPageOverlay(XADocumentRecord* record) {
  auto* session = dynamic_cast<XADocSession*>(record);
  if (session == nullptr) return nullptr;
  if (session->fOverlay == nullptr) {
    session->fOverlay = CreateScratchPage(ASFixedRect{-kOverlayExtent, kOverlayExtent, kOverlayExtent, -kOverlayExtent});
  }
  return session->fOverlay;
}

XADocSession::~XADocSession() {
  if (fOverlay != nullptr) ReleaseScratchPage(fOverlay);
  ReleaseOwnedElements();
  ForgetClipboardSession(this);
  fDestroying = true;
  RemoveDeferred();
  // No hidden object stays out of the document.
  if (HasHidden()) try {
      ChangeViewHidden(fPage, false);
    } catch (const HostError&) {
      ShowHidden();
    }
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
  XABroadcaster::Post(kBroadcastRecord, 0);
  XABroadcaster::Post(kBroadcastPage, -1);
  XASelection::Post(nullptr);
}

void XADocSession::ClearUndo() {
  if (fUndo) fUndo->Clear();
}

void XADocSession::SetCurrentPage(int32_t page, bool force) {
  if (page == fPage || (!force && IsLocked())) return;
  ReleaseOwnedElements();
  // Hidden objects do not follow the page.
  if (HasHidden()) ShowAll();
  fSelection.Clear();
  fPage = page;
  XABroadcaster::Post(kBroadcastPage, fPage);
  XABroadcaster::Post(kBroadcastSelection, Value(&fSelection));
}

void XADocSession::ReleasePageCache() {
  fSaving = true;
  if (IsLocked()) return;
  // Hidden objects are saved where they belong and stay visible after.
  if (HasHidden()) ShowAll();
  if (GetKindFlags() != 0) return;  // a save that keeps the session's state
  fSelection.Clear();
  ClearUndo();
}

void XADocSession::LockPageContent() {
  fSaving = false;
  if (IsLocked()) return;
  ReadCurrentPage();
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
    DeselectAll();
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
  fViewAnnotations = fViewPageBoxes = fViewWireframe = fViewProblems = false;
  ReadCurrentPage();
}

void XADocSession::DrawPageView(AVPageView pageView) {
  if (!pageView || !fViewPageBoxes) return;
  PDPage page = AVPageViewGetPage(pageView);
  if (!page) return;
  // Page space to the view's pixels: the crop box's top left corner at the
  // view's origin, scaled by the zoom.
  ASFixedRect crop{}, boxes[2]{};
  PDPageGetCropBox(page, &crop);
  PDPageGetMediaBox(page, &boxes[0]);
  boxes[1] = crop;
  const double zoom = AVPageViewGetZoom(pageView) / 65536.0;
  const double left = crop.left / 65536.0, top = crop.top / 65536.0;
  auto x = [&](ASFixed v) { return static_cast<int>((v / 65536.0 - left) * zoom); };
  auto y = [&](ASFixed v) { return static_cast<int>((top - v / 65536.0) * zoom); };
  BeginPageViewDrawing(pageView);
  SetDrawingColor(0.0, 0.0, 1.0);
  for (const ASFixedRect& box : boxes) DrawRect(x(box.left), y(box.top), x(box.right), y(box.bottom), false);
  EndPageViewDrawing();
}

void XADocSession::OnHostChangeBegins() {
  if (IsLocked()) return;
  ReleaseOwnedElements();
  if (HasHidden()) ShowAll();
  fSelection.Clear();
}

void XADocSession::OnHostChangeEnded() {
  if (IsLocked()) return;
  ReadCurrentPage();
  fSelection.Notify();
  ClearUndo();
}

void XADocSession::OnHostPageChanged() {
  if (IsLocked()) return;
  OnHostChangeBegins();
  OnHostChangeEnded();
}

void XADocSession::OnHostContentChanged() {
  if (IsLocked()) return;
  ClearUndo();
  ReadCurrentPage();
}

void XADocSession::OnHostViewChanged() {
  if (IsLocked()) return;
  ReadCurrentPage();
  ClearUndo();
}

XADocSession* GetDocumentSession(PDDoc doc) {
  return dynamic_cast<XADocSession*>(GetDocumentRecordOfKind(doc, kOrdinaryDocument));
}

XADocSession* GetCurrentDocumentSession() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? dynamic_cast<XADocSession*>(record) : nullptr;
}
