// The document-view, window and page-view entries of "AcroView", the
// page-view calls in both bindings (16-bit device coordinates at the older
// positions, 32-bit ones at the newer), and the wiring of the views to the
// host's documents.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/win/WinText.h"
#include "platform/win/WinWindows.h"
#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostFiles.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/HostTables.h"

namespace {
// The code here serves the AcroView calls on documents, windows and page views, and connects the
// view layer to the host's document store. A call arrives with an opaque handle, which the small
// helpers turn into the application's own object; the work is then done by the application, and
// results go back as handles, fixed-point numbers or device rectangles. The coordinate calls are
// written once as a template and installed twice, for 16-bit and 32-bit callers. WireDocuments
// sets up both directions between views and documents: callbacks through which views open, read
// and save documents, and hooks through which document changes become notifications and redraws.
Host& H() { return *Host::Running(); }
HostApplication& App() { return H().App(); }
HostDocView& Doc(AVDoc doc) { return App().Doc(doc); }
HostPageView& View(AVPageView view) { return App().PageView(view); }

PDDoc DocGetPDDoc(AVDoc doc) { return Doc(doc).pdDoc; }
AVPageView DocGetPageView(AVDoc doc) { return HostApplication::Handle(Doc(doc).pageView.get()); }
AVWindow DocGetAVWindow(AVDoc doc) { return HostApplication::Handle(Doc(doc).window); }
ASBool DocIsExternal(AVDoc doc) { return Doc(doc).external; }
// The title comes in as ANSI and views hold theirs in UTF-8, so it is converted here. An empty
// title means that the caller gave none. The file system argument is not used.
AVDoc DocOpenFromFile(ASPathName path, ASFileSys, const char* tempTitle) {
  if (!path) HostExceptions::Raise(kErrBadParameter);
  const std::string title = tempTitle ? winimpl::AnsiToUtf8(tempTitle) : std::string();
  return HostApplication::Handle(&App().OpenFile(H().Files().Path(path), title));
}
AVDoc DocOpenFromPDDoc(PDDoc doc, const char* tempTitle) {
  return HostApplication::Handle(&App().OpenDoc(doc, tempTitle ? winimpl::AnsiToUtf8(tempTitle) : ""));
}
ASBool DocClose(AVDoc doc, ASBool noSave) { return App().Close(Doc(doc), noSave != 0); }
// A view's own modifyAllowed flag can only take away the right to modify the document; every other
// question, and that one too when the flag is set, goes to the document layer's permitted
// callback. Without such a callback the answer is yes.
ASBool DocPermRequest(AVDoc doc, ASInt32 object, ASInt32 operation) {
  HostDocView& d = Doc(doc);
  if (object == kAVPermObjDoc && operation == kAVPermOpModify && !d.modifyAllowed) return false;
  const auto& permitted = App().Documents().permitted;
  return permitted ? permitted(d.pdDoc, object, operation) : true;
}
ASInt32 DocGetViewMode(AVDoc doc) { return Doc(doc).viewMode; }
// The maximum counts the terminator, and the result does not. For the title "Report.pdf" and a
// maximum of 5, four characters "Repo" and a zero are written and 4 is returned. A maximum of zero
// or less is taken as 255, so such a caller must supply a buffer of that size.
ASInt32 DocGetTitle(AVDoc doc, char* buffer, ASInt32 maximum) {
  if (!buffer) HostExceptions::Raise(kErrBadParameter);
  if (maximum <= 0) maximum = 255;
  const std::string title = winimpl::Utf8ToAnsi(Doc(doc).title);
  const auto n = static_cast<ASInt32>(std::min<size_t>(title.size(), static_cast<size_t>(maximum - 1)));
  std::memcpy(buffer, title.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
void DocBringToFront(AVDoc doc) { App().Activate(Doc(doc)); }

void WindowGetFrame(AVWindow window, AVRect16* frame) {
  if (!frame) HostExceptions::Raise(kErrBadParameter);
  *frame = App().Window(window).frame;
}
void WindowSetState(AVWindow window, ASInt32 state) { App().Window(window).state = state; }
// This records an existing native window in a new host window and leaves the native one untouched.
// Later calls to show, hide, retitle or raise the host window find it again through platformThing.
AVWindow WindowNewFromPlatformThing(ASInt32 layer, ASUns32 flags, void* handler, ASExtension owner, void* thing) {
  HostWindow* w = App().NewWindow();
  w->layer = layer;
  w->flags = flags;
  w->handler = handler;
  w->owner = owner;
  w->platformThing = thing;
  return HostApplication::Handle(w);
}
void* WindowGetPlatformThing(AVWindow window) { return App().Window(window).platformThing; }
void WindowSetOwnerData(AVWindow window, void* data) { App().Window(window).ownerData = data; }
void* WindowGetOwnerData(AVWindow window) { return App().Window(window).ownerData; }
// A null window is ignored here, before the handle is looked up.
void WindowDestroy(AVWindow window) {
  if (window) App().DestroyWindow(App().Window(window));
}
// A window made from a native window shows, hides, retitles and raises
// that window.
HWND NativeOf(const HostWindow& w) { return IsWindow(w.platformThing) ? w.platformThing : nullptr; }
// The title is kept in ANSI as the caller passed it, which is the form SetWindowTextA takes. The
// host's record is updated first, so a window with no native counterpart still has its title.
void WindowSetTitle(AVWindow window, const char* title) {
  HostWindow& w = App().Window(window);
  w.title = title ? title : "";
  if (HWND native = NativeOf(w)) SetWindowTextA(native, w.title.c_str());
}
void WindowShow(AVWindow window) {
  HostWindow& w = App().Window(window);
  w.visible = true;
  if (HWND native = NativeOf(w)) ShowWindow(native, SW_SHOW);
}
void WindowHide(AVWindow window) {
  HostWindow& w = App().Window(window);
  w.visible = false;
  if (HWND native = NativeOf(w)) ShowWindow(native, SW_HIDE);
}
// The view is made the active one before the native window is raised. SWP_NOMOVE and SWP_NOSIZE
// make the four zeros count for nothing, so only the stacking order changes.
void WindowBringToFront(AVWindow window) {
  HostWindow& w = App().Window(window);
  w.visible = true;
  if (w.doc) App().Activate(*w.doc);
  if (HWND native = NativeOf(w)) {
    ShowWindow(native, SW_SHOW);
    SetWindowPos(native, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(native);
  }
}
void WindowMaximize(AVWindow window, ASBool maximize) { App().Window(window).maximized = maximize != 0; }
// Whether the window is the one that takes the keys: the front view's.
ASInt32 WindowIsKey(AVWindow window) {
  HostWindow& w = App().Window(window);
  // The first test matters when no view is active: a window without a document would otherwise
  // compare null with null and pass for the key window.
  return w.doc && w.doc == App().Active();
}

ASInt32 PageViewGetPageNum(AVPageView view) { return View(view).pageNum; }
PDPage PageViewGetPage(AVPageView view) { return View(view).page; }
AVDoc PageViewGetAVDoc(AVPageView view) { return HostApplication::Handle(View(view).doc); }
void PageViewGoTo(AVPageView view, ASInt32 pageNum) { App().GoTo(View(view), pageNum); }
ASInt32 PageViewGetLayoutMode(AVPageView view) { return View(view).layout; }
void PageViewSetLayoutMode(AVPageView view, ASInt32 mode) { App().SetLayout(View(view), mode); }
ASInt32 PageViewGetFirstVisiblePageNum(AVPageView view) { return App().FirstVisiblePage(View(view)); }
ASInt32 PageViewGetLastVisiblePageNum(AVPageView view) { return App().LastVisiblePage(View(view)); }
void PageViewZoomTo(AVPageView view, ASInt32 type, ASFixed scale) {
  App().ZoomTo(View(view), type, HostReal(scale));
}
ASFixed PageViewGetZoom(AVPageView view) { return HostFixed(View(view).zoom); }
void PageViewDrawNow(AVPageView view) { App().DrawNow(View(view)); }
// The destination belongs to the caller from here on and is given up through ViewDestDestroy.
AVViewDest PageViewToViewDest(AVPageView view, ASAtom fitType) {
  return reinterpret_cast<AVViewDest>(App().NewDest(View(view), fitType));
}
// The steps run from page to zoom to scroll, so the stored scroll position is set on the stored
// page at the stored zoom. The page number is held to the last page, because the document may have
// lost pages since the destination was made: page 9 in a document that now has 5 pages leads to
// page 4, counted from 0. When the view is already on the page, GoTo is skipped.
void PageViewUseViewDest(AVPageView view, AVViewDest dest) {
  HostPageView& v = View(view);
  const HostViewDest d = App().Dest(dest);
  if (d.pageNum != v.pageNum) App().GoTo(v, std::min(d.pageNum, App().PageCount(v) - 1));
  App().ZoomTo(v, d.zoomType, d.zoom);
  App().ScrollTo(v, d.scrollX, d.scrollY);
}
void ViewDestDestroy(AVViewDest dest) { App().DestroyDest(dest); }
// Each view has one port, which everyone who acquires it shares, and portUsers counts the
// acquisitions not yet released. The pointer leads into the view itself, so it must not be used
// once the view is gone. The device context is simply the port's own address.
AVPlatformPort* PageViewAcquireMachinePort(AVPageView view) {
  HostPageView& v = View(view);
  v.port.window = v.doc->window;
  v.port.deviceContext = &v.port;
  ++v.portUsers;
  v.drawLog.push_back({"port acquired", v.Aperture()});
  return &v.port;
}
void PageViewReleaseMachinePort(AVPageView view, AVPlatformPort* port) {
  HostPageView& v = View(view);
  // A release is accepted only for this view's own port and only while an acquisition is
  // outstanding, which keeps the count from going below zero.
  if (port != &v.port || v.portUsers == 0) HostExceptions::Raise(kErrBadParameter);
  --v.portUsers;
  v.drawLog.push_back({"port released", v.Aperture()});
}
// A distance must not carry the view's offset, so the origin and the point (dx, dy) are both
// mapped and then subtracted. If the origin maps to (36, 700) and (10, 20) maps to (41, 690), the
// distance is (5, -10); the sign shows that page coordinates run upwards there.
void PageViewDeviceDistanceToPage(AVPageView view, ASInt32 dx, ASInt32 dy, ASFixedPoint* distance) {
  if (!distance) HostExceptions::Raise(kErrBadParameter);
  HostViewTransform t = App().Transform(View(view));
  double x0, y0, x1, y1;
  t.DeviceToPage(0, 0, &x0, &y0);
  t.DeviceToPage(dx, dy, &x1, &y1);
  distance->h = HostFixed(x1 - x0);
  distance->v = HostFixed(y1 - y0);
}
// The annotation pointer is optional, so a caller can merely ask whether something lies at the
// point. It is left unwritten when nothing does.
ASBool PageViewGetAnnotAtPoint(AVPageView view, ASInt32 x, ASInt32 y, PDAnnot* annot) {
  HostPageAnnot found;
  if (!App().AnnotAt(View(view), x, y, &found)) return false;
  if (annot) *annot = found.annot;
  return true;
}

// The page-view calls, for one binding's coordinate types.
template <class C, class D>
struct PageViewCalls {
  static AVDevRect In(const D& r) { return {r.left, r.top, r.right, r.bottom}; }
  // Values beyond 16 bits are held at the limits instead of wrapping: 40000 becomes 32767, where a
  // bare cast would give -25536 and put the edge on the opposite side. The 32-bit binding passes
  // values through unchanged.
  static C Out(ASInt32 v) {
    if constexpr (std::is_same_v<C, ASInt16>) return static_cast<C>(std::clamp(v, -32768, 32767));
    return v;
  }
  static D Out(const AVDevRect& r) { return {Out(r.left), Out(r.top), Out(r.right), Out(r.bottom)}; }
  template <class T>
  static T& Need(T* p) {
    // Pointers that a call cannot do without pass through here, so a null one raises an error
    // instead of being followed.
    if (!p) HostExceptions::Raise(kErrBadParameter);
    return *p;
  }

  static void DeviceRectToPage(AVPageView view, const D* device, ASFixedRect* page) {
    HostPageView& v = View(view);
    // Without a device rectangle the whole visible area of the view is converted.
    const AVDevRect r = device ? In(*device) : v.Aperture();
    HostViewTransform t = App().Transform(v);
    double x0, y0, x1, y1;
    t.DeviceToPage(r.left, r.top, &x0, &y0);
    t.DeviceToPage(r.right, r.bottom, &x1, &y1);
    ASFixedRect& out = Need(page);
    // The two corners may change places when mapped, so they are sorted again. On the page the top
    // is the larger y: corners that map to y 600 and y 700 give top 700 and bottom 600.
    out.left = HostFixed(std::min(x0, x1));
    out.right = HostFixed(std::max(x0, x1));
    out.top = HostFixed(std::max(y0, y1));
    out.bottom = HostFixed(std::min(y0, y1));
  }
  static void RectToDevice(AVPageView view, const ASFixedRect* page, D* device) {
    HostViewTransform t = App().Transform(View(view));
    // The cast only lets the pointer pass through Need; the rectangle is read and not written.
    const ASFixedRect& r = Need(const_cast<ASFixedRect*>(page));
    double x0, y0, x1, y1;
    t.PageToDevice(HostReal(r.left), HostReal(r.top), &x0, &y0);
    t.PageToDevice(HostReal(r.right), HostReal(r.bottom), &x1, &y1);
    // Device y grows downwards, so here the smaller y is the top, the reverse of DeviceRectToPage.
    // Sorting after the mapping keeps left below right and top below bottom even if the transform
    // turns or flips the corners.
    Need(device) = Out(AVDevRect{HostRoundToDevice(std::min(x0, x1)), HostRoundToDevice(std::min(y0, y1)),
                                 HostRoundToDevice(std::max(x0, x1)), HostRoundToDevice(std::max(y0, y1))});
  }
  static void PointToDevice(AVPageView view, const ASFixedPoint* page, C* x, C* y) {
    HostViewTransform t = App().Transform(View(view));
    const ASFixedPoint& p = Need(const_cast<ASFixedPoint*>(page));
    double dx, dy;
    t.PageToDevice(HostReal(p.h), HostReal(p.v), &dx, &dy);
    Need(x) = Out(HostRoundToDevice(dx));
    Need(y) = Out(HostRoundToDevice(dy));
  }
  static void DevicePointToPage(AVPageView view, C x, C y, ASFixedPoint* page) {
    HostViewTransform t = App().Transform(View(view));
    double px, py;
    t.DeviceToPage(x, y, &px, &py);
    ASFixedPoint& out = Need(page);
    out.h = HostFixed(px);
    out.v = HostFixed(py);
  }
  static void GetAperture(AVPageView view, D* aperture) { Need(aperture) = Out(View(view).Aperture()); }
  // A null area is passed on as null and not as an empty rectangle, the same form that the refresh
  // step in WireDocuments uses after a document changes.
  static void InvalidateRect(AVPageView view, const D* area) {
    AVDevRect r;
    if (area) r = In(*area);
    App().Invalidate(View(view), area ? &r : nullptr);
  }
  static void ScrollTo(AVPageView view, C x, C y) {
    App().ScrollTo(View(view), x, y);
  }
  static void ScrollToRect(AVPageView view, const D* area, ASBool favorLeft, ASBool favorTop, C margin) {
    AVDevRect r;
    if (area) r = In(*area);
    App().ScrollToRect(View(view), area ? &r : nullptr, favorLeft != 0, favorTop != 0, margin);
  }
  static void GetMousePosition(AVPageView view, C* x, C* y) {
    // The pointer position belongs to the application's input and does not depend on the view. The
    // handle is looked up all the same, but its result is not used.
    View(view);
    const HostInput& input = App().Input();
    Need(x) = Out(input.X());
    Need(y) = Out(input.Y());
  }
  static void DragOutNewRect(AVPageView view, C xStart, C yStart, D* result) {
    Need(result) = Out(App().DragOutNewRect(View(view), xStart, yStart));
  }
  // The start and limiting rectangles are both optional. Each is widened into a local copy only
  // when given, and otherwise a null pointer goes to the application in its place.
  static void DragRect(AVPageView view, C xStart, C yStart, const D* start, D* result, C dragType,
                       const D* extrema) {
    AVDevRect s, e;
    if (start) s = In(*start);
    if (extrema) e = In(*extrema);
    Need(result) =
        Out(App().DragRect(View(view), xStart, yStart, start ? &s : nullptr, dragType, extrema ? &e : nullptr));
  }
  // This gives the same rectangle as GetAperture.
  static void GetViewRect(AVPageView view, D* rect) { Need(rect) = Out(View(view).Aperture()); }
};

// The selectors are matched to the functions purely by position, and the array type fixes their
// number at twelve. Both lists in InstallViewDocEntries must keep this order, because a swapped
// pair would still compile and would put a function behind a selector with different parameters.
template <class Calls, class Set>
void InstallPageViewCalls(Set set, const ASUns32 (&sel)[12]) {
  set(sel[0], HostGuarded<&Calls::DeviceRectToPage>);
  set(sel[1], HostGuarded<&Calls::RectToDevice>);
  set(sel[2], HostGuarded<&Calls::PointToDevice>);
  set(sel[3], HostGuarded<&Calls::DevicePointToPage>);
  set(sel[4], HostGuarded<&Calls::GetAperture>);
  set(sel[5], HostGuarded<&Calls::InvalidateRect>);
  set(sel[6], HostGuarded<&Calls::ScrollTo>);
  set(sel[7], HostGuarded<&Calls::ScrollToRect>);
  set(sel[8], HostGuarded<&Calls::GetMousePosition>);
  set(sel[9], HostGuarded<&Calls::DragOutNewRect>);
  set(sel[10], HostGuarded<&Calls::DragRect>);
  set(sel[11], HostGuarded<&Calls::GetViewRect>);
}

std::string Utf8(const std::u16string& text) { return winimpl::Utf16ToUtf8(text.data(), text.size()); }

// The views over the host's documents.
void WireDocuments(Host& host) {
  // The callbacks below hold references to the host and its document store, so they may be called
  // only while that host exists.
  HostDocuments& docs = host.Documents();
  HostDocumentLayer& layer = host.App().Documents();
  layer.open = [&docs](const std::string& path) { return docs.Open(path); };
  layer.acquire = [&docs](PDDoc d) { docs.Acquire(d); };
  layer.release = [&docs](PDDoc d) { docs.Release(d); };
  layer.pageCount = [&docs](PDDoc d) { return docs.PageCount(d); };
  // An index at or past the end gives null without asking the store, so in a document of 3 pages
  // index 3 has no page. A page obtained here is acquired and has to go back through releasePage.
  layer.page = [&docs](PDDoc d, ASInt32 i) { return docs.PageCount(d) > i ? docs.AcquirePage(d, i) : nullptr; };
  layer.releasePage = [&docs](PDPage p) { docs.ReleasePage(p); };
  // Only the part after the last slash is the name, so "/C/docs/a.pdf" gives "a.pdf". A path
  // without a slash is used whole, and a document that has no path yet is called "Untitled".
  layer.fileName = [&docs](PDDoc d) {
    const std::string& path = docs.Doc(d).path;
    auto slash = path.find_last_of('/');
    return path.empty() ? std::string("Untitled") : path.substr(slash == std::string::npos ? 0 : slash + 1);
  };
  layer.save = [&docs](PDDoc d) {
    PDDocSaveParamsRec params;
    // An incremental save adds the changes to the existing file; a document marked as needing it
    // is written out in full instead, leaving out objects no longer used.
    params.saveFlags = docs.Doc(d).needsFullSave ? (PDSaveFull | PDSaveCollectGarbage) : PDSaveIncremental;
    docs.Save(d, params);
  };
  layer.saveAs = [&host, &docs](PDDoc d, const std::string& path) {
    HostDocumentLayer& layer = host.App().Documents();
    // The old name has to be noted before the save, which may give the document its new path.
    // Afterwards it tells which titles came from the file: when "a.pdf" is saved as "b.pdf", a
    // view titled "a.pdf" is renamed and one titled "Draft" is not.
    const std::string wasNamed = layer.fileName ? layer.fileName(d) : std::string();
    PDDocSaveParamsRec params;
    params.saveFlags = PDSaveFull | PDSaveCollectGarbage;
    params.newPath = host.Files().NewPath(path);
    try {
      docs.Save(d, params);
    } catch (...) {
      // The path object was made for this save alone, so it is released on the failing way out
      // too, before the error goes on to the caller. No titles change in that case.
      host.Files().ReleasePath(params.newPath);
      throw;
    }
    host.Files().ReleasePath(params.newPath);
    // A view titled by its file's name takes the new file's; a title given
    // when it opened stays.
    if (!layer.fileName) return;
    for (HostDocView* view : host.App().Views())
      if (view->pdDoc == d && view->title == wasNamed) {
        view->title = layer.fileName(d);
        // The window's title is ANSI while the view's is UTF-8, so the new name is converted for
        // it.
        view->window->title = winimpl::Utf8ToAnsi(view->title);
      }
  };
  // The document's own answer, as "PDModel" gives it to the plug-ins.
  layer.permitted = [&host](PDDoc d, ASInt32 object, ASInt32 operation) {
    using PermRequest = ASInt32 (*)(PDDoc, ASInt32, ASInt32, void*);
    // The slot is read at each question and not once while wiring, so an entry installed or
    // replaced later is the one that answers. An empty slot counts as permission. The function
    // type above must match that entry's signature, since the cast hides any difference.
    auto request = reinterpret_cast<PermRequest>(host.Table(kPDModelHFTName)[kPDModelSel_PDDocPermRequest]);
    return !request || request(d, object, operation, nullptr) == kPDPermAllowed;
  };
  layer.needsSave = [&docs](PDDoc d) { return (docs.Flags(d) & PDDocNeedsSave) != 0; };
  // The box is worked out from the page dictionary alone, with entries that may be inherited from
  // the page tree. A value that is missing or of the wrong kind leaves the default of HostPageBox
  // in place.
  layer.pageBox = [&docs](PDDoc d, ASInt32 index) {
    HostPageBox box;
    PDPage page = docs.AcquirePage(d, index);
    QPDFObjectHandle dict = docs.PageDict(page);
    QPDFObjectHandle rect = docs.Inherited(dict, "/CropBox");
    // The crop box is what a viewer shows, and the media box stands in when there is no usable
    // one.
    if (!rect.isRectangle()) rect = docs.Inherited(dict, "/MediaBox");
    if (rect.isRectangle()) {
      QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
      // PDF lets a rectangle name any two opposite corners, so they are put in order here: [612
      // 792 0 0] gives left 0, right 612, bottom 0 and top 792.
      box.left = std::min(r.llx, r.urx), box.right = std::max(r.llx, r.urx);
      box.bottom = std::min(r.lly, r.ury), box.top = std::max(r.lly, r.ury);
    }
    QPDFObjectHandle rotate = docs.Inherited(dict, "/Rotate");
    if (rotate.isInteger()) box.rotate = static_cast<int>(rotate.getIntValue());
    docs.ReleasePage(page);
    return box;
  };
  layer.annotations = [&docs](PDDoc d, ASInt32 index) {
    std::vector<HostPageAnnot> out;
    HostDocument& doc = docs.Doc(d);
    PDPage page = docs.AcquirePage(d, index);
    QPDFObjectHandle dict = docs.PageDict(page);
    // The page can go back already, because the QPDF handle keeps its own hold on the dictionary
    // that is read below.
    docs.ReleasePage(page);
    QPDFObjectHandle annots = dict.getKey("/Annots");
    if (!annots.isArray()) return out;
    // Handles are made with their container's word as parent: the array's for an annotation, and
    // the annotation's for its action.
    const ASUns32 parent = doc.cos->Handle(annots).b;
    for (int i = 0; i < annots.getArrayNItems(); ++i) {
      QPDFObjectHandle a = annots.getArrayItem(i);
      // An entry without a usable rectangle has no place on the page and is left out. Positions in
      // the result can therefore differ from those in the page's array: if entry 0 is skipped,
      // entry 1 comes first.
      if (!a.isDictionary() || !a.getKey("/Rect").isRectangle()) continue;
      HostPageAnnot annot;
      annot.annot = doc.cos->Handle(a, parent);
      QPDFObjectHandle subtype = a.getKey("/Subtype");
      // QPDF gives names with their leading slash, which the atoms do without, so "/Link" becomes
      // "Link". The action type below is treated the same way.
      if (subtype.isName())
        annot.subtype = Host::Running()->Atoms().FromString(subtype.getName().substr(1).c_str());
      QPDFObjectHandle action = a.getKey("/A");
      // An action counts only when it names its type; otherwise the action fields keep their
      // defaults.
      if (action.isDictionary() && action.getKey("/S").isName()) {
        annot.action = doc.cos->Handle(action, annot.annot.b);
        annot.actionType = Host::Running()->Atoms().FromString(action.getKey("/S").getName().substr(1).c_str());
      }
      QPDFObjectHandle::Rectangle r = a.getKey("/Rect").getArrayAsRectangle();
      // The order is left, top, right, bottom, with the larger y as the top. A rectangle [100 200
      // 50 300] becomes left 50, top 300, right 100, bottom 200.
      annot.rect = {HostFixed(std::min(r.llx, r.urx)), HostFixed(std::max(r.lly, r.ury)),
                    HostFixed(std::max(r.llx, r.urx)), HostFixed(std::min(r.lly, r.ury))};
      out.push_back(annot);
    }
    return out;
  };
  HostApplication& app = host.App();
  HostFiles& files = host.Files();
  app.Alerts().textOf = [&files](void* text) { return Utf8(files.Text(static_cast<ASText>(text))); };
  HostNotifications& n = app.Notifications();
  using W = HostNotifications::Word;
  HostDocumentHooks& hooks = docs.Hooks();
  // Numbers are widened to pointer width with their sign before they become notification words, so
  // -1 does not arrive as a large 32-bit value.
  auto word = [](auto v) { return static_cast<W>(static_cast<intptr_t>(v)); };
  // An annotation handle is a small structure and cannot be cast to a word, so its bytes are
  // copied. The word starts at zero to leave no stray bytes, and the handle must not be larger
  // than a word.
  auto annotWord = [](PDAnnot a) {
    W w = 0;
    std::memcpy(&w, &a, sizeof a);
    return w;
  };
  // A view of a changed document redraws; one whose page went shows the last.
  auto refresh = [&app](PDDoc d) {
    // A document can be open without a view, and then there is nothing to redraw.
    if (HostDocView* view = app.ViewOf(d)) {
      HostPageView& v = *view->pageView;
      const ASInt32 count = app.PageCount(v);
      // If a document shrinks from 5 pages to 3 while the view shows page 4, the view goes to page
      // 2, the last one counted from 0. The test for a positive count keeps an empty document from
      // sending it to page -1.
      if (count > 0 && v.pageNum >= count) app.GoTo(v, count - 1);
      app.Invalidate(v, nullptr);
    }
  };
  hooks.didInsertPages = [&n, refresh](PDDoc d, ASInt32 first, ASInt32 last) {
    n.Send(kPDDocDidInsertPages, {reinterpret_cast<W>(d)});
    // The first field is the page after which the new ones were put: pages 3 to 4 give 2, and
    // pages inserted at the front give -1. The record lives only during the Send, so a handler
    // must copy what it wants to keep.
    PDDocInsertPagesRecord record{first - 1, d, first, last};
    n.Send(kPDDocDidInsertPagesEx, {reinterpret_cast<W>(&record)});
    refresh(d);
  };
  // The pages still exist at this point, so handlers can look at them, and the view is left alone
  // until didDeletePages.
  hooks.willDeletePages = [&n, word](PDDoc d, ASInt32 first, ASInt32 last) {
    n.Send(kPDDocWillDeletePages, {reinterpret_cast<W>(d), word(first), word(last)});
  };
  // The handlers hear of the deletion first, and then the view is moved off a page that no longer
  // exists and redrawn.
  hooks.didDeletePages = [&n, refresh, word](PDDoc d, ASInt32 first, ASInt32 last) {
    n.Send(kPDDocDidDeletePages, {reinterpret_cast<W>(d), word(first), word(last), 0});
    refresh(d);
  };
  // A change of contents is announced in both the plain and the Ex form, so a handler registered
  // for either one hears of it. The redraw is for the view of the document that owns the page.
  hooks.pageChanged = [&n, &docs, refresh](PDPage page) {
    n.Send(kPDPageContentsDidChange, {reinterpret_cast<W>(page)});
    n.Send(kPDPageContentsDidChangeEx, {reinterpret_cast<W>(page)});
    refresh(docs.PageDoc(page));
  };
  hooks.didAddAnnot = [&n, &docs, refresh, word](PDPage page, ASInt32 index) {
    n.Send(kPDPageDidAddAnnot, {reinterpret_cast<W>(page), word(index), 0});
    refresh(docs.PageDoc(page));
  };
  hooks.didRemoveAnnot = [&n, &docs, refresh, word](PDPage page, ASInt32 index) {
    n.Send(kPDPageDidRemoveAnnot, {reinterpret_cast<W>(page), word(index)});
    refresh(docs.PageDoc(page));
  };
  hooks.annotWillChange = [&n, annotWord](PDAnnot annot, ASAtom key) {
    n.Send(kPDAnnotWillChange, {annotWord(annot), key});
  };
  hooks.annotDidChange = [&n, annotWord](PDAnnot annot, ASAtom key, ASInt32) {
    n.Send(kPDAnnotDidChange, {annotWord(annot), key});
  };
  // Handlers receive the address of the save parameters themselves and not a copy, so what they
  // write there reaches the caller's record.
  hooks.willSave = [&n](PDDoc d, PDDocSaveParamsRec& params) {
    n.Send(kPDDocWillSave, {reinterpret_cast<W>(d), reinterpret_cast<W>(&params)});
  };
  // A handler that raises after a written save (a certified file whose stamp
  // could not be written) makes the save fail for its caller.
  hooks.didSave = [&n](PDDoc d, ASInt32 error) {
    const ASInt32 refused = n.SendRefusable(
        kPDDocDidSave, {reinterpret_cast<W>(d), static_cast<W>(static_cast<uintptr_t>(static_cast<intptr_t>(error)))});
    // A handler's refusal is raised only when the save itself went well. If the save had already
    // failed, its own error stays the one that is reported.
    if (refused != 0 && error == 0) HostExceptions::Raise(refused);
  };
  hooks.didClose = [&n](PDDoc d) { n.Send(kPDDocDidClose, {reinterpret_cast<W>(d)}); };
}
}  // namespace

void InstallViewDocEntries(Host& host) {
  // As the type of each function is lost in the cast, a selector paired with the wrong function
  // goes unnoticed until a plug-in calls it.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kAcroViewHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kAcroViewSel_AVPageViewGetAnnotAtPoint, HostGuarded<&PageViewGetAnnotAtPoint>);
  set(kAcroViewSel_AVDocGetPDDoc, HostGuarded<&DocGetPDDoc>);
  set(kAcroViewSel_AVDocGetPageView, HostGuarded<&DocGetPageView>);
  set(kAcroViewSel_AVDocGetAVWindow, HostGuarded<&DocGetAVWindow>);
  set(kAcroViewSel_AVDocIsExternal, HostGuarded<&DocIsExternal>);
  set(kAcroViewSel_AVDocOpenFromFile, HostGuarded<&DocOpenFromFile>);
  set(kAcroViewSel_AVDocOpenFromPDDoc, HostGuarded<&DocOpenFromPDDoc>);
  set(kAcroViewSel_AVDocClose, HostGuarded<&DocClose>);
  set(kAcroViewSel_AVDocPermRequest, HostGuarded<&DocPermRequest>);
  set(kAcroViewSel_AVDocGetViewMode, HostGuarded<&DocGetViewMode>);
  set(kAcroViewSel_AVDocGetTitle, HostGuarded<&DocGetTitle>);
  set(kAcroViewSel_AVDocBringToFront, HostGuarded<&DocBringToFront>);
  set(kAcroViewSel_AVWindowGetFrame, HostGuarded<&WindowGetFrame>);
  set(kAcroViewSel_AVWindowSetState, HostGuarded<&WindowSetState>);
  set(kAcroViewSel_AVWindowNewFromPlatformThing, HostGuarded<&WindowNewFromPlatformThing>);
  set(kAcroViewSel_AVWindowGetPlatformThing, HostGuarded<&WindowGetPlatformThing>);
  set(kAcroViewSel_AVWindowSetOwnerData, HostGuarded<&WindowSetOwnerData>);
  set(kAcroViewSel_AVWindowGetOwnerData, HostGuarded<&WindowGetOwnerData>);
  set(kAcroViewSel_AVWindowDestroy, HostGuarded<&WindowDestroy>);
  set(kAcroViewSel_AVWindowSetTitle, HostGuarded<&WindowSetTitle>);
  set(kAcroViewSel_AVWindowShow, HostGuarded<&WindowShow>);
  set(kAcroViewSel_AVWindowHide, HostGuarded<&WindowHide>);
  set(kAcroViewSel_AVWindowBringToFront, HostGuarded<&WindowBringToFront>);
  set(kAcroViewSel_AVWindowMaximize, HostGuarded<&WindowMaximize>);
  set(kAcroViewSel_AVWindowIsKey, HostGuarded<&WindowIsKey>);
  set(kAcroViewSel_AVPageViewGetPageNum, HostGuarded<&PageViewGetPageNum>);
  set(kAcroViewSel_AVPageViewGetPage, HostGuarded<&PageViewGetPage>);
  set(kAcroViewSel_AVPageViewGetAVDoc, HostGuarded<&PageViewGetAVDoc>);
  set(kAcroViewSel_AVPageViewGoTo, HostGuarded<&PageViewGoTo>);
  set(kAcroViewSel_AVPageViewGetLayoutMode, HostGuarded<&PageViewGetLayoutMode>);
  set(kAcroViewSel_AVPageViewSetLayoutMode, HostGuarded<&PageViewSetLayoutMode>);
  set(kAcroViewSel_AVPageViewGetFirstVisiblePageNum, HostGuarded<&PageViewGetFirstVisiblePageNum>);
  set(kAcroViewSel_AVPageViewGetLastVisiblePageNum, HostGuarded<&PageViewGetLastVisiblePageNum>);
  set(kAcroViewSel_AVPageViewZoomTo, HostGuarded<&PageViewZoomTo>);
  set(kAcroViewSel_AVPageViewGetZoom, HostGuarded<&PageViewGetZoom>);
  set(kAcroViewSel_AVPageViewDrawNow, HostGuarded<&PageViewDrawNow>);
  set(kAcroViewSel_AVPageViewToViewDest, HostGuarded<&PageViewToViewDest>);
  set(kAcroViewSel_AVPageViewUseViewDest, HostGuarded<&PageViewUseViewDest>);
  set(kAcroViewSel_AVViewDestDestroy, HostGuarded<&ViewDestDestroy>);
  set(kAcroViewSel_AVPageViewAcquireMachinePort, HostGuarded<&PageViewAcquireMachinePort>);
  set(kAcroViewSel_AVPageViewReleaseMachinePort, HostGuarded<&PageViewReleaseMachinePort>);
  set(kAcroViewSel_AVPageViewDeviceDistanceToPage, HostGuarded<&PageViewDeviceDistanceToPage>);

  // These slots take 16-bit coordinates, so results outside that range are clamped on the way out.
  InstallPageViewCalls<PageViewCalls<ASInt16, AVRect16>>(
      set, {kAcroViewSel_PageViewDeviceRectToPage, kAcroViewSel_PageViewRectToDevice,
            kAcroViewSel_PageViewPointToDevice, kAcroViewSel_PageViewDevicePointToPage,
            kAcroViewSel_PageViewGetAperture, kAcroViewSel_PageViewInvalidateRect, kAcroViewSel_PageViewScrollTo,
            kAcroViewSel_PageViewScrollToRect, kAcroViewSel_PageViewGetMousePosition,
            kAcroViewSel_PageViewDragOutNewRect, kAcroViewSel_PageViewDragRect, kAcroViewSel_PageViewGetViewRect});
  // The 32-bit forms go in through an installer of their own, and the 16-bit entries above stay
  // available beside them.
  auto setV6 = [&](ASUns32 sel, auto fn) { host.InstallAcroViewV6Entry(sel, reinterpret_cast<void*>(fn)); };
  InstallPageViewCalls<PageViewCalls<ASInt32, AVDevRect>>(
      setV6, {kAcroViewV6Sel_PageViewDeviceRectToPage, kAcroViewV6Sel_PageViewRectToDevice,
              kAcroViewV6Sel_PageViewPointToDevice, kAcroViewV6Sel_PageViewDevicePointToPage,
              kAcroViewV6Sel_PageViewGetAperture, kAcroViewV6Sel_PageViewInvalidateRect,
              kAcroViewV6Sel_PageViewScrollTo, kAcroViewV6Sel_PageViewScrollToRect,
              kAcroViewV6Sel_PageViewGetMousePosition, kAcroViewV6Sel_PageViewDragOutNewRect,
              kAcroViewV6Sel_PageViewDragRect, kAcroViewV6Sel_PageViewGetViewRect});
  // The wiring does not depend on the PDModel entries being installed already, because the
  // permission callback looks up its slot only when asked.
  WireDocuments(host);
}
