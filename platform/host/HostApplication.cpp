/*
 * Ties user events, plug-in calls and the document layer to the set of open views. docs_ owns the
 * views, while order_ holds plain pointers to the same objects, front first, and decides what
 * Active() and the handle lookups see. The commands wired in the constructor fetch the front view
 * at the moment they run. Page view changes write their fields first, then queue an area with
 * Invalidate, then send a notification, so handlers meet the new state; DrawNow empties that queue
 * later. Selection, annotation and action procedures called from here run inside
 * HostNotifications::Guard, and what they throw ends up as text in failures_.
 */
#include "platform/host/HostApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <type_traits>

#include "platform/host/HostAtoms.h"
#include "platform/host/HostErrorText.h"
#include "platform/host/HostExceptions.h"
#include "platform/win/WinText.h"

namespace {
using W = HostNotifications::Word;
// Notification arguments are words, so an object travels as the numeric value of its address.
W Word(const void* p) { return reinterpret_cast<W>(p); }

// Puts the corners in order, so that later code can rely on left <= right and top <= bottom: {30,
// 5, 10, 20} becomes {10, 5, 30, 20}.
AVDevRect Normalized(AVDevRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Calls a selection-server procedure; what it throws is recorded. A
// procedure without a result answers true once it ran.
template <class Proc, class... Args>
bool CallSel(std::vector<std::string>& failures, ASCallback proc, Args... args) {
  // Stays false when the procedure throws, so a failing "can" procedure leaves its command
  // disabled.
  bool answer = false;
  std::string why;
  if (!HostNotifications::Guard([&] {
        // The choice has to be made at compile time: a void result cannot be compared with 0, so
        // that branch must not be compiled for such a procedure.
        if constexpr (std::is_void_v<decltype(reinterpret_cast<Proc>(proc)(args...))>) {
          reinterpret_cast<Proc>(proc)(args...);
          answer = true;
        } else {
          answer = reinterpret_cast<Proc>(proc)(args...) != 0;
        }
      }, &why))
    failures.push_back("a selection server's procedure " + why);
  return answer;
}
}  // namespace

// The wiring runs in the body because it needs the menus, toolbars and tools already built. The
// wired functions hold this, so the object must stay at one address.
HostApplication::HostApplication(HostAtoms& atoms) : atoms_(atoms), toolbars_(atoms), tools_(atoms) {
  WireHostCommands();
}

HostApplication::~HostApplication() = default;

// Fills in the hostEnabled and hostExecute functions of items and buttons that menus_ and
// toolbars_ already contain. Each name looked up here must exist there, because the pointer found
// is used at once.
void HostApplication::WireHostCommands() {
  // The Edit commands go to the selection server of the front view.
  struct EditCommand {
    const char* item;
    // Pointers to members name a slot in the record, not a procedure, so one row serves whichever
    // selection server is current when the command runs.
    ASCallback AVDocSelectionServerRec::*can;
    ASCallback AVDocSelectionServerRec::*run;
    // Tells which signature the two slots have: with the selection data after the document, or
    // with the document alone as for Paste.
    bool withData;
  };
  const EditCommand commands[] = {
      {"Cut", &AVDocSelectionServerRec::canCut, &AVDocSelectionServerRec::cut, true},
      {"Copy", &AVDocSelectionServerRec::canCopy, &AVDocSelectionServerRec::copy, true},
      {"Paste", &AVDocSelectionServerRec::canPaste, &AVDocSelectionServerRec::paste, false},
      {"Clear", &AVDocSelectionServerRec::canDelete, &AVDocSelectionServerRec::doDelete, true},
      {"SelectAll", &AVDocSelectionServerRec::canSelectAll, &AVDocSelectionServerRec::selectAll, true},
      {"Properties", &AVDocSelectionServerRec::canPropertiesDialog, &AVDocSelectionServerRec::propertiesDialog, true},
  };
  for (const EditCommand& c : commands) {
    HostMenuItem* item = menus_.FindItem(c.item);
    // Captures c by value, since the table is a local that is gone when the menu calls this.
    item->hostEnabled = [this, c] {
      HostDocView* doc = Active();
      HostSelectionServer* s = doc ? SelectionServer(*doc) : nullptr;
      // A server may leave a slot null; its command is then disabled, just as when nothing is
      // selected.
      if (!s || !(s->record.*c.can)) return false;
      return c.withData ? CallSel<AVSelCanProc>(failures_, s->record.*c.can, Handle(doc), doc->selectionData)
                        : CallSel<AVSelCanPasteProc>(failures_, s->record.*c.can, Handle(doc));
    };
    // Looks the view and server up again instead of keeping those of hostEnabled, because the
    // front view or the selection may have changed in between.
    item->hostExecute = [this, c] {
      HostDocView* doc = Active();
      HostSelectionServer* s = doc ? SelectionServer(*doc) : nullptr;
      if (!s || !(s->record.*c.run)) return;
      if (c.withData)
        CallSel<AVSelDoProc>(failures_, s->record.*c.run, Handle(doc), doc->selectionData);
      else
        CallSel<AVSelPasteProc>(failures_, s->record.*c.run, Handle(doc));
    };
  }
  // The commands below dereference Active() without a test, so they may run only while this
  // answers true.
  auto hasDoc = [this] { return Active() != nullptr; };
  HostMenuItem* close = menus_.FindItem("Close");
  close->hostEnabled = hasDoc;
  // Passing false for noSave lets the user be asked about unsaved changes.
  close->hostExecute = [this] { Close(*Active(), false); };
  HostMenuItem* save = menus_.FindItem("Save");
  save->hostEnabled = [this] { return Active() && documents_.save; };
  save->hostExecute = [this] { documents_.save(Active()->pdDoc); };
  // Wires one page command. The target function may answer a page outside the document; the
  // command brings it back into range before using it.
  auto go = [this](const char* name, std::function<ASInt32(HostPageView&)> target) {
    HostMenuItem* item = menus_.FindItem(name);
    item->hostEnabled = [this] { return Active() != nullptr; };
    item->hostExecute = [this, target] {
      HostPageView& v = *Active()->pageView;
      // On page 4 of 5 (counted from 0) NextPage asks for 5, which is clamped to 4, equals the
      // current page and does nothing. The inner max keeps the upper bound at 0 or more when the
      // document has no pages, as clamp needs ordered bounds.
      ASInt32 n = std::clamp(target(v), 0, std::max(0, PageCount(v) - 1));
      if (n != v.pageNum) GoTo(v, n);
    };
  };
  go("FirstPage", [](HostPageView&) { return 0; });
  go("PrevPage", [](HostPageView& v) { return v.pageNum - 1; });
  go("NextPage", [](HostPageView& v) { return v.pageNum + 1; });
  go("LastPage", [this](HostPageView& v) { return PageCount(v) - 1; });
  HostMenuItem* fit = menus_.FindItem("FitPage");
  fit->hostEnabled = hasDoc;
  fit->hostExecute = [this] { ZoomTo(*Active()->pageView, kAVZoomFitPage, 1.0); };
  HostMenuItem* actual = menus_.FindItem("ActualSize");
  actual->hostEnabled = hasDoc;
  actual->hostExecute = [this] { ZoomTo(*Active()->pageView, kAVZoomNoVary, 1.0); };
  HostMenuItem* full = menus_.FindItem("FullScreen");
  full->hostEnabled = hasDoc;
  full->hostExecute = [this] { SetFullScreen(true); };
  // Each row names a menu item, a toolbar button and a tool. The item and the button share one
  // function, which looks the tool up by its atom at the time of the choice.
  for (auto [item, button, tool] : {std::tuple{"HandTool", "Hand", "Hand"}, {"ZoomTool", "Zoom", "Zoom"},
                                    {"SelectTool", "SelectText", "Select"}}) {
    ASAtom type = atoms_.FromString(tool);
    auto choose = [this, type] { tools_.SetActive(tools_.ByName(type), true); };
    menus_.FindItem(item)->hostExecute = choose;
    toolbars_.FindButton(button)->hostExecute = choose;
  }
  HostToolButton* saveButton = toolbars_.FindButton("Save");
  // Copies the functions of the menu item, so this must come after the item has been wired.
  saveButton->hostExecute = save->hostExecute;
  saveButton->hostEnabled = save->hostEnabled;
}

void HostApplication::Started() { notifications_.Send(kAVAppDidInitialize, {}); }

void HostApplication::Quit() {
  // Sent while the views are still open, so handlers can still reach them.
  notifications_.Send(kAVAppWillQuit, {});
  while (!order_.empty()) Close(*order_.front(), true);
}

// Compares the handle with the addresses of the open views and does not dereference it, so a stale
// handle raises an error instead of reading freed memory. A view leaves order_ before
// kAVDocDidClose is sent, so handlers of that notification can no longer resolve it.
HostDocView& HostApplication::Doc(AVDoc doc) const {
  for (HostDocView* d : order_)
    if (Handle(d) == doc) return *d;
  HostExceptions::Raise(kErrBadParameter);
}

HostPageView& HostApplication::PageView(AVPageView pageView) const {
  for (HostDocView* d : order_)
    if (Handle(d->pageView.get()) == pageView) return *d->pageView;
  HostExceptions::Raise(kErrBadParameter);
}

// Destroyed windows stay in windows_, so the flag is what makes their handles unknown.
HostWindow& HostApplication::Window(AVWindow window) const {
  for (auto& w : windows_)
    if (Handle(w.get()) == window && !w->destroyed) return *w;
  HostExceptions::Raise(kErrBadParameter);
}

// With several views on one document, answers the one nearest the front.
HostDocView* HostApplication::ViewOf(PDDoc doc) const {
  for (HostDocView* d : order_)
    if (d->pdDoc == doc) return d;
  return nullptr;
}

HostDocView& HostApplication::OpenFile(const std::string& path, const std::string& tempTitle) {
  if (!documents_.open) HostExceptions::Raise(kErrFileOpen);
  PDDoc doc = documents_.open(path);
  if (!doc) HostExceptions::Raise(kErrFileOpen);
  HostDocView& view = OpenDoc(doc, tempTitle);
  if (documents_.release) documents_.release(doc);  // the view holds its own reference
  return view;
}

HostDocView& HostApplication::OpenDoc(PDDoc doc, const std::string& title) {
  if (!doc) HostExceptions::Raise(kErrBadParameter);
  if (documents_.acquire) documents_.acquire(doc);
  auto view = std::make_unique<HostDocView>();
  view->pdDoc = doc;
  // The given title wins, then the file name from the document layer, then a fixed word.
  view->title = !title.empty() ? title : documents_.fileName ? documents_.fileName(doc) : std::string("Untitled");
  view->pageView = std::make_unique<HostPageView>();
  // The page methods reach the document through this back pointer, so it has to be set before
  // Transform or PageCount is used on the view.
  view->pageView->doc = view.get();
  view->window = NewWindow();
  view->window->doc = view.get();
  view->window->title = winimpl::Utf8ToAnsi(view->title);
  view->window->visible = true;
  view->window->frame = {0, 0, static_cast<ASInt16>(view->pageView->width),
                         static_cast<ASInt16>(view->pageView->height)};
  // The view keeps this page until GoTo replaces it or Close gives it back.
  if (documents_.page) view->pageView->page = documents_.page(doc, 0);
  // Read before the new view goes to the front, so that SendFrontChanged has the earlier front to
  // compare with.
  HostDocView* before = Active();
  // Taken before the move below empties view. The address stays good when docs_ grows, because the
  // vector moves the owning pointers and not the views.
  HostDocView* v = view.get();
  docs_.push_back(std::move(view));
  order_.insert(order_.begin(), v);
  Invalidate(*v->pageView, nullptr);  // drawn when the host is next idle
  // Goes out after the view is in docs_ and order_, so a handler can already resolve the handle.
  notifications_.Send(kAVDocDidOpen, {Word(v)});
  SendFrontChanged(before);
  return *v;
}

bool HostApplication::Close(HostDocView& doc, bool noSave) {
  if (doc.closing) return false;  // a handler of its own closing asked again
  if (!noSave && documents_.needsSave && documents_.needsSave(doc.pdDoc)) {
    // The answer is the index of the button: 0 saves, 2 leaves the view open, and 1 goes on
    // without saving.
    int answer = alerts_.Show("save changes",
                              "Save changes to \"" + winimpl::Utf8ToAnsi(doc.title) + "\" before closing?",
                              {"Yes", "No", "Cancel"}, 1);
    if (answer == 2) return false;
    if (answer == 0 && documents_.save) {
      try {
        documents_.save(doc.pdDoc);
      } catch (const HostError& e) {
        // The view stays open with its changes; the user is told why, and
        // the close fails for whoever asked for it.
        const std::string detail = HostLastErrorText().empty() ? std::string() : " (" + HostLastErrorText() + ")";
        alerts_.Show("note",
                     "\"" + winimpl::Utf8ToAnsi(doc.title) + "\" could not be saved: " + HostErrorString(e.Code()) +
                         winimpl::Utf8ToAnsi(detail),
                     {"OK"});
        // Nothing has been marked or removed yet at this point, so the view is still fully usable.
        throw;
      }
    }
  }
  HostDocView* before = Active();
  // Set before the first notification, because a handler may call Close or Activate on this view
  // again; both return early once they see the flag.
  doc.closing = true;
  // The view is still in order_ here, so handlers can resolve the handle, and so can the selection
  // server called next.
  notifications_.Send(kAVDocWillClose, {Word(&doc)});
  if (HostSelectionServer* s = SelectionServer(doc); s && s->record.losingSelection)
    CallSel<AVSelNoteProc>(failures_, s->record.losingSelection, Handle(&doc), doc.selectionData, ASBool(0));
  // From here on the view is out of reach for the lookups and Active() answers the next one, but
  // docs_ keeps the object alive for the steps below.
  order_.erase(std::find(order_.begin(), order_.end(), &doc));
  notifications_.Send(kAVDocDidClose, {Word(&doc)});
  HostPageView& view = *doc.pageView;
  if (view.page && documents_.releasePage) documents_.releasePage(view.page);
  DestroyWindow(*doc.window);
  PDDoc pd = doc.pdDoc;
  auto it = std::find_if(docs_.begin(), docs_.end(), [&](auto& d) { return d.get() == &doc; });
  // Moves the ownership out of docs_ so that the view lives until this function returns. After
  // that the caller's reference to it is no longer valid.
  std::unique_ptr<HostDocView> gone = std::move(*it);
  docs_.erase(it);
  // Gives back the reference that OpenDoc took.
  if (documents_.release) documents_.release(pd);
  if (before == gone.get() || Active() != before) SendFrontChanged(before);
  return true;
}

// Moves the view to the front and keeps the others in their order. The view must be in order_,
// since the result of the search is erased without a test. Activating the front view sends
// nothing.
void HostApplication::Activate(HostDocView& doc) {
  if (doc.closing) return;
  HostDocView* before = Active();
  order_.erase(std::find(order_.begin(), order_.end(), &doc));
  order_.insert(order_.begin(), &doc);
  SendFrontChanged(before);
}

void HostApplication::SendFrontChanged(HostDocView* before) {
  HostDocView* now = Active();
  // With no view left, now is null and handlers get a zero word.
  if (now != before) notifications_.Send(kAVAppFrontDocDidChange, {Word(now)});
}

// Null when nothing is selected; callers must also be ready for a type whose server is not found.
HostSelectionServer* HostApplication::SelectionServer(HostDocView& doc) const {
  return doc.selectionType == ASAtomNull ? nullptr : tools_.Server(doc.selectionType);
}

bool HostApplication::SetSelection(HostDocView& doc, ASAtom type, void* data, bool highlight) {
  // A type without a server is refused before anything changes. ASAtomNull passes, as it clears
  // the selection.
  if (type != ASAtomNull && !tools_.Server(type)) return false;
  // The old server and its data are kept aside because the fields are overwritten before the
  // server is told of its loss.
  HostSelectionServer* old = SelectionServer(doc);
  void* oldData = doc.selectionData;
  doc.selectionType = type;
  doc.selectionData = data;
  if (old && old->record.losingSelection)
    CallSel<AVSelNoteProc>(failures_, old->record.losingSelection, Handle(&doc), oldData, ASBool(highlight));
  // The old server may have made another selection current meanwhile.
  if (doc.selectionType != type || doc.selectionData != data) return true;
  if (HostSelectionServer* now = SelectionServer(doc); now && now->record.gettingSelection)
    CallSel<AVSelNoteProc>(failures_, now->record.gettingSelection, Handle(&doc), data, ASBool(highlight));
  return true;
}

// Without a page count function the document counts as having one page.
ASInt32 HostApplication::PageCount(const HostPageView& view) const {
  return documents_.pageCount ? documents_.pageCount(view.doc->pdDoc) : 1;
}

// Built afresh from the view's fields at each call, so callers that change the page, zoom or
// scroll must do so first to measure the new state.
HostViewTransform HostApplication::Transform(const HostPageView& view) const {
  HostViewTransform t;
  if (documents_.pageBox) t.box = documents_.pageBox(view.doc->pdDoc, view.pageNum);
  t.zoom = view.zoom;
  t.scrollX = view.scrollX;
  t.scrollY = view.scrollY;
  return t;
}

void HostApplication::GoTo(HostPageView& view, ASInt32 pageNum) {
  if (pageNum < 0 || pageNum >= PageCount(view)) HostExceptions::Raise(kErrBadParameter);
  if (documents_.page) {
    // The new page is fetched before the old one is released, so if fetching throws, the view
    // keeps its page and number.
    PDPage page = documents_.page(view.doc->pdDoc, pageNum);
    if (view.page && documents_.releasePage) documents_.releasePage(view.page);
    view.page = page;
  }
  view.pageNum = pageNum;
  view.scrollX = view.scrollY = 0;
  // A fitting zoom depends on the size of the page, so it is worked out again. This must follow
  // the change of pageNum, which Transform uses to pick the box.
  if (view.zoomType != kAVZoomNoVary) ZoomTo(view, view.zoomType, view.zoom);
  Invalidate(view, nullptr);
  notifications_.Send(kAVPageViewDidChange, {Word(&view), W(kAVPageViewChangedPage)});
}

void HostApplication::ZoomTo(HostPageView& view, ASInt32 type, double scale) {
  HostViewTransform t = Transform(view);
  // Measured at zoom 1, the page size divides the view size directly into the zoom wanted. A 600
  // by 400 view on a 300 by 800 page gives 2.0 for the width and 0.5 for the height; fitting the
  // page takes the smaller, 0.5.
  t.zoom = 1.0;
  // A page without extent fits as if it were a point wide and high.
  const double w = std::max(t.DeviceWidth(), 1.0), h = std::max(t.DeviceHeight(), 1.0);
  double zoom = scale;
  switch (type) {
    case kAVZoomNoVary: break;
    case kAVZoomFitPage: zoom = std::min(view.width / w, view.height / h); break;
    case kAVZoomFitWidth: zoom = view.width / w; break;
    case kAVZoomFitHeight: zoom = view.height / h; break;
    default: HostExceptions::Raise(kErrBadParameter);
  }
  // Written as a negated comparison so that NaN is caught too. It raises before any field of the
  // view is changed.
  if (!(zoom > 0) || !std::isfinite(zoom)) HostExceptions::Raise(kErrBadParameter);
  const bool changed = zoom != view.zoom;
  view.zoom = zoom;
  view.zoomType = type;
  // The same offset may lie outside the page at the new zoom; ScrollTo clamps it, and needs
  // view.zoom already set for that.
  ScrollTo(view, view.scrollX, view.scrollY);
  // A change of the zoom type alone, with the same factor, sends nothing from here.
  if (changed) {
    Invalidate(view, nullptr);
    notifications_.Send(kAVPageViewDidChange, {Word(&view), W(kAVPageViewChangedZoom)});
  }
}

void HostApplication::SetLayout(HostPageView& view, ASInt32 mode) {
  // The range test relies on the layout modes being consecutive numbers.
  if (mode < kAVLayoutSinglePage || mode > kAVLayoutContinuousFacing) HostExceptions::Raise(kErrBadParameter);
  if (view.layout == mode) return;
  view.layout = mode;
  Invalidate(view, nullptr);
  notifications_.Send(kAVDocViewDidChange, {Word(view.doc)});
}

void HostApplication::ScrollTo(HostPageView& view, ASInt32 x, ASInt32 y) {
  HostViewTransform t = Transform(view);
  // The largest offset is the part of the page that does not fit: 1000 wide in a view of 600 gives
  // 400. A page smaller than the view gives 0, so it cannot scroll.
  const ASInt32 maxX = std::max(0, HostRoundToDevice(t.DeviceWidth()) - view.width);
  const ASInt32 maxY = std::max(0, HostRoundToDevice(t.DeviceHeight()) - view.height);
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  // An offset that ends up unchanged after clamping neither redraws nor notifies.
  if (x == view.scrollX && y == view.scrollY) return;
  view.scrollX = x;
  view.scrollY = y;
  Invalidate(view, nullptr);
  notifications_.Send(kAVPageViewDidChange, {Word(&view), W(kAVPageViewChangedScroll)});
}

void HostApplication::ScrollToRect(HostPageView& view, const AVDevRect* rect, bool favorLeft, bool favorTop,
                                   ASInt32 margin) {
  if (!rect) return;
  const AVDevRect r = Normalized(*rect);
  // Works out the shift for one axis, relative to the current scroll. With size 100, margin 5 and
  // a span of 90 to 120, the high side sticks out and the shift is 120 + 5 - 100 = 25, which puts
  // the span at 65 to 95.
  auto delta = [margin](ASInt32 lo, ASInt32 hi, ASInt32 size, bool favorLow) {
    // Tested first, because a span too big for the view cannot show both ends; favorLow picks the
    // end to align.
    if (hi - lo + 2 * margin > size) return favorLow ? lo - margin : hi + margin - size;
    if (lo - margin < 0) return lo - margin;
    if (hi + margin > size) return hi + margin - size;
    return 0;
  };
  ScrollTo(view, view.scrollX + delta(r.left, r.right, view.width, favorLeft),
           view.scrollY + delta(r.top, r.bottom, view.height, favorTop));
}

// Only queues the area; a null rectangle stands for the whole aperture. DrawNow clears invalid but
// leaves invalidLog as a record.
void HostApplication::Invalidate(HostPageView& view, const AVDevRect* rect) {
  AVDevRect area = rect ? Normalized(*rect) : view.Aperture();
  view.invalid.push_back(area);
  view.invalidLog.push_back(area);
}

void HostApplication::DrawNow(HostPageView& view) {
  if (view.invalid.empty()) return;
  // The queued areas are merged into the one rectangle around them: {0, 0, 10, 10} and {20, 20,
  // 30, 30} are drawn as {0, 0, 30, 30}.
  AVDevRect area = view.invalid.front();
  for (const AVDevRect& r : view.invalid) {
    area.left = std::min(area.left, r.left);
    area.top = std::min(area.top, r.top);
    area.right = std::max(area.right, r.right);
    area.bottom = std::max(area.bottom, r.bottom);
  }
  // Cleared before the notification, so areas that a handler invalidates stay queued for the next
  // draw.
  view.invalid.clear();
  view.drawLog.push_back({"draw", area});
  notifications_.Send(kAVPageViewDidDraw, {Word(&view)});
}

ASInt32 HostApplication::FirstVisiblePage(const HostPageView& view) const { return view.pageNum; }

ASInt32 HostApplication::LastVisiblePage(const HostPageView& view) const {
  if (view.layout == kAVLayoutSinglePage) return view.pageNum;
  // Continuous layouts: the pages that follow while they fit in the aperture.
  double used = Transform(view).DeviceHeight() - view.scrollY;
  ASInt32 last = view.pageNum;
  const ASInt32 count = PageCount(view);
  // With pages 300 high, a scroll of 100 and a view of 600, used starts at 200 and grows to 500
  // and then 800, so two more pages are counted.
  while (used < view.height && last + 1 < count) {
    ++last;
    HostViewTransform t = Transform(view);
    // Transform gives the box of the page shown, so the box of the page being counted replaces it.
    if (documents_.pageBox) t.box = documents_.pageBox(view.doc->pdDoc, last);
    used += t.DeviceHeight();
  }
  return last;
}

bool HostApplication::AnnotAt(const HostPageView& view, ASInt32 x, ASInt32 y, HostPageAnnot* found) const {
  if (!documents_.annotations) return false;
  HostViewTransform t = Transform(view);
  double px = 0, py = 0;
  // Annotation rectangles are in page coordinates, so the device point is converted once before
  // the search.
  t.DeviceToPage(x, y, &px, &py);
  auto annots = documents_.annotations(view.doc->pdDoc, view.pageNum);
  for (auto it = annots.rbegin(); it != annots.rend(); ++it) {  // the topmost first
    const ASFixedRect& r = it->rect;
    double l = HostReal(r.left), rr = HostReal(r.right);
    double top = HostReal(r.top), bottom = HostReal(r.bottom);
    // The corners may come in either order, hence min and max on both axes; a point on the edge
    // counts as inside.
    if (px >= std::min(l, rr) && px <= std::max(l, rr) && py >= std::min(bottom, top) && py <= std::max(bottom, top)) {
      if (found) *found = *it;
      return true;
    }
  }
  return false;
}

AVDevRect HostApplication::DragOutNewRect(HostPageView&, ASInt32 xStart, ASInt32 yStart) {
  // With the button down the queued input is played out, and the pointer's last position ends the
  // drag. Otherwise the pointer is put on the start point, so nothing is dragged out.
  if (input_.ButtonDown())
    input_.Drain();
  else
    input_.MoveTo(xStart, yStart, input_.Modifiers());
  return Normalized({xStart, yStart, input_.X(), input_.Y()});
}

// Applies the distance dragged to the sides that dragType names, then holds the result within
// extrema if given. Dragging {10, 10, 50, 40} by its top right corner 5 right and 3 up gives {10,
// 7, 55, 40}.
AVDevRect HostApplication::DragRect(HostPageView&, ASInt32 xStart, ASInt32 yStart, const AVDevRect* start,
                                    ASInt32 dragType, const AVDevRect* extrema) {
  if (input_.ButtonDown())
    input_.Drain();
  else
    input_.MoveTo(xStart, yStart, input_.Modifiers());
  const ASInt32 dx = input_.X() - xStart, dy = input_.Y() - yStart;
  // Without a starting rectangle, an empty one at the start point grows with the drag.
  AVDevRect r = start ? Normalized(*start) : AVDevRect{xStart, yStart, xStart, yStart};
  switch (dragType) {
    case kAVDragRect: r.left += dx, r.right += dx, r.top += dy, r.bottom += dy; break;
    case kAVDragTopLeft: r.left += dx, r.top += dy; break;
    case kAVDragTopRight: r.right += dx, r.top += dy; break;
    case kAVDragBottomRight: r.right += dx, r.bottom += dy; break;
    case kAVDragBottomLeft: r.left += dx, r.bottom += dy; break;
    case kAVDragTop: r.top += dy; break;
    case kAVDragRight: r.right += dx; break;
    case kAVDragBottom: r.bottom += dy; break;
    case kAVDragLeft: r.left += dx; break;
    default: HostExceptions::Raise(kErrBadParameter);
  }
  if (extrema) {
    const AVDevRect e = Normalized(*extrema);
    // A rectangle no larger than the extrema sticks out on at most one side per axis, so one term
    // of each sum is 0. A span of 90 to 110 within 0 to 100 gives 0 - 10 and moves to 80 to 100
    // with its size kept.
    if (dragType == kAVDragRect) {
      // The rectangle moves as a whole and stays inside.
      ASInt32 sx = std::max(0, e.left - r.left) + std::min(0, e.right - r.right);
      ASInt32 sy = std::max(0, e.top - r.top) + std::min(0, e.bottom - r.bottom);
      r.left += sx, r.right += sx, r.top += sy, r.bottom += sy;
    } else {
      // While resizing, each side is clamped by itself, so here the size may change.
      r.left = std::clamp(r.left, e.left, e.right);
      r.right = std::clamp(r.right, e.left, e.right);
      r.top = std::clamp(r.top, e.top, e.bottom);
      r.bottom = std::clamp(r.bottom, e.top, e.bottom);
    }
  }
  // A side dragged past the opposite one leaves the corners swapped, so they are put in order
  // again.
  return Normalized(r);
}

bool HostApplication::Click(HostPageView& view, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount) {
  // The input state is updated first, so that procedures called below which read it find the
  // position and flags of this click.
  input_.MoveTo(x, y, flags);
  if (tools_.Click(Handle(&view), x, y, flags, clickCount)) return true;
  HostPageAnnot annot;
  if (!AnnotAt(view, x, y, &annot)) {
    HostTool* tool = tools_.Active();
    // Only a host tool clears the selection; a plug-in tool that leaves the click keeps it as it
    // was.
    if (tool && tool->hostOwn && view.doc->selectionType != ASAtomNull)
      SetSelection(*view.doc, ASAtomNull, nullptr, false);
    return false;
  }
  HostAnnotHandler* handler = tools_.AnnotHandler(annot.subtype);
  // The action is followed only when no handler serves the subtype. Once there is one, its answer
  // is final, even if it declines the click.
  if (!handler) return annot.actionType != ASAtomNull && PerformAction(annot.actionType, annot.action, view.doc->pdDoc);
  AVAnnotHandlerRec* rec = handler->record;
  if (handler->copy.ptInAnnot) {
    // A point procedure that throws leaves this false, so the click counts as outside the
    // annotation and ends here.
    bool inside = false;
    std::string why;
    if (!HostNotifications::Guard([&] {
          inside =
              reinterpret_cast<AVAnnotPointProc>(handler->copy.ptInAnnot)(rec, annot.annot, Handle(&view), x, y) != 0;
        }, &why))
      Record("the annotation handler's point procedure " + why);
    if (!inside) return false;
  }
  if (!handler->copy.doClick) return false;
  bool handled = false;
  std::string why;
  if (!HostNotifications::Guard([&] {
        handled = reinterpret_cast<AVAnnotClickProc>(handler->copy.doClick)(rec, annot.annot, Handle(&view), x, y,
                                                                              flags, clickCount) != 0;
      }, &why))
    Record("the annotation handler's click procedure " + why);
  return handled;
}

bool HostApplication::MovePointer(HostPageView& view, ASInt32 x, ASInt32 y) {
  // A move carries no flags of its own, so the modifiers last known are kept.
  input_.MoveTo(x, y, input_.Modifiers());
  if (tools_.AdjustCursor(Handle(&view), x, y)) return true;
  HostPageAnnot annot;
  // Here the annotation's rectangle alone decides; unlike Click, this does not ask the ptInAnnot
  // procedure.
  if (!AnnotAt(view, x, y, &annot)) return false;
  HostAnnotHandler* handler = tools_.AnnotHandler(annot.subtype);
  if (!handler || !handler->copy.adjustCursor) return false;
  bool handled = false;
  std::string why;
  if (!HostNotifications::Guard([&] {
        handled = reinterpret_cast<AVAnnotPointProc>(handler->copy.adjustCursor)(handler->record, annot.annot,
                                                                                   Handle(&view), x, y) != 0;
      }, &why))
    Record("the annotation handler's cursor procedure " + why);
  return handled;
}

bool HostApplication::Key(ASUns16 key, ASInt16 flags) {
  constexpr ASUns16 kEscape = 27;
  // Taken before the active tool sees the key, so a tool cannot keep the user in full screen.
  // Outside full screen, Escape goes to the tool like other keys.
  if (key == kEscape && fullScreen_) {
    SetFullScreen(false);
    return true;
  }
  if (tools_.KeyDown(key, flags)) return true;
  HostDocView* doc = Active();
  HostSelectionServer* s = doc ? SelectionServer(*doc) : nullptr;
  if (!s || !s->record.keyDown) return false;
  return CallSel<AVSelKeyDownProc>(failures_, s->record.keyDown, Handle(doc), doc->selectionData, key, flags);
}

// True means that a handler was found and called, even if its procedure threw; the failure is then
// only recorded.
bool HostApplication::PerformAction(ASAtom type, CosObj action, PDDoc doc) {
  HostActionHandler* h = tools_.ActionHandler(type);
  if (!h || !h->procs.perform) return false;
  std::string why;
  if (!HostNotifications::Guard(
          [&] { reinterpret_cast<AVActionPerformProc>(h->procs.perform)(h->clientData, action, doc); }, &why))
    Record("the action handler's perform procedure " + why);
  return true;
}

void HostApplication::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  // Entering full screen sends nothing from here; only leaving does.
  if (!on) notifications_.Send(kAVAppFullScreenDidEnd, {});
}

// The application keeps ownership. Since the vector holds owning pointers, the address returned
// stays valid as more windows are added.
HostWindow* HostApplication::NewWindow() {
  windows_.push_back(std::make_unique<HostWindow>());
  return windows_.back().get();
}

// Marks the window instead of freeing it, so pointers still held to it remain valid, while
// Window() no longer finds it.
void HostApplication::DestroyWindow(HostWindow& window) {
  window.destroyed = true;
  window.visible = false;
}

// Copies the view's position and zoom as they are now, so later scrolling does not affect the
// destination. It lives until DestroyDest or the end of the application.
HostViewDest* HostApplication::NewDest(const HostPageView& view, ASAtom fitType) {
  auto dest = std::make_unique<HostViewDest>();
  dest->pageNum = view.pageNum;
  dest->zoom = view.zoom;
  dest->zoomType = view.zoomType;
  dest->scrollX = view.scrollX;
  dest->scrollY = view.scrollY;
  dest->fitType = fitType;
  dests_.push_back(std::move(dest));
  return dests_.back().get();
}

HostViewDest& HostApplication::Dest(AVViewDest dest) const {
  for (auto& d : dests_)
    if (reinterpret_cast<AVViewDest>(d.get()) == dest) return *d;
  HostExceptions::Raise(kErrBadParameter);
}

// An unknown handle is ignored here, whereas Dest raises for it.
void HostApplication::DestroyDest(AVViewDest dest) {
  auto it = std::find_if(dests_.begin(), dests_.end(),
                         [&](auto& d) { return reinterpret_cast<AVViewDest>(d.get()) == dest; });
  if (it != dests_.end()) dests_.erase(it);
}

// Returns a copy grouped by source, with the application's own failures first, so the order is not
// the order in time.
std::vector<std::string> HostApplication::Failures() const {
  std::vector<std::string> all = failures_;
  for (const auto& f : notifications_.Failures()) all.push_back(f);
  for (const auto& f : tools_.failures) all.push_back(f);
  return all;
}
