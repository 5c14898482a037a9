#include "session/XASelection.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/framework/XAVSessionAccess.h"
#include "operations/selections/XAVSelectRegion.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/XAActiveTextLayout.h"
#include "session/XABroadcaster.h"
#include "session/ClipboardDocument.h"
#include "session/XADocSession.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {

XASelection* gCurrent = nullptr;

}  // namespace

XASelection::~XASelection() {
  if (gCurrent == this) gCurrent = nullptr;
}

namespace {
bool Selectable(const XAElement* element) { return element && !element->IsInFormContent(); }
}  // namespace

int32_t XASelection::AppendTo(GPtrArray& out) const {
  for (int32_t i = 0; i < Count(); ++i) out.Append(fElements[i]);
  return Count();
}

void XASelection::Add(XAElement* element, bool toggle, bool draw) {
  if (!Selectable(element)) return;
  const int32_t at = fElements.IndexOf(element);
  if (at < 0) {
    element->SetMark(true);
    fElements.Append(element);
    AVPageView view = draw ? PageView() : nullptr;
    if (view != nullptr) {
      static const ASFixedMatrix kPageSpace{fixedOne, 0, 0, fixedOne, 0, 0};
      BeginPageViewDrawing(view);
      element->DrawHandles(view, kPageSpace);
      EndPageViewDrawing();
    }
    Notify();
  } else if (toggle) {
    element->SetMark(false);
    GPtrArray one;
    one.Append(element);
    InvalidateArea(one);
    // Out of the list before the change is posted, so that no listener
    // sees the element it left.
    fElements.RemoveAt(at);
    Notify();
  }
}

void XASelection::AddList(const GPtrArray& elements, bool toggle, bool draw) {
  Lock();
  AVPageView view = draw ? PageView() : nullptr;
  if (view != nullptr) BeginPageViewDrawing(view);
  for (int32_t i = 0; i < elements.Count(); ++i) Add(static_cast<XAElement*>(elements[i]), toggle, draw);
  if (view != nullptr) EndPageViewDrawing();
  Unlock();
  InvalidateArea(fElements);
  if (elements.Count() > 0) Notify();
}

AVPageView XASelection::PageView() const {
  AVDoc view = fSession != nullptr ? fSession->GetView() : nullptr;
  return view != nullptr ? AVDocGetPageView(view) : nullptr;
}

void XASelection::InvalidateArea(const GPtrArray& elements) const {
  AVPageView view = PageView();
  if (view == nullptr || elements.Count() == 0) return;
  ASFixedRect area{};
  bool first = true;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const auto* element = static_cast<const XAElement*>(elements[i]);
    if (element == nullptr) continue;
    ASFixedRect r{};
    // An element an edit has just taken off the page has no box to read
    // any more; the edit redraws the area it changed itself.
    const ASInt32 failed = RunInHostFrame([&] {
      if (first) element->GetOuterBBox(r);
      else element->GetBBox(r);
    });
    if (failed != 0) continue;
    if (first) {
      area = r;
      first = false;
      continue;
    }
    if (r.left < area.left) area.left = r.left;
    if (r.bottom < area.bottom) area.bottom = r.bottom;
    if (r.right > area.right) area.right = r.right;
    if (r.top > area.top) area.top = r.top;
  }
  if (first) return;
  AVDevRect device{};
  PageViewRectToDevice(view, &area, &device);
  device.left -= 5;
  device.top -= 5;
  device.right += 5;
  device.bottom += 5;
  PageViewInvalidateRect(view, &device);
}

void XASelection::SetList(const GPtrArray& elements) {
  fElements.RemoveAll();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    // Elements made over the host's objects outside the page model have no
    // page chain and are kept as they are: only nulls go.
    auto* element = static_cast<XAElement*>(elements[i]);
    if (!element) continue;
    element->SetMark(true);
    fElements.Append(element);
  }
  DrawHandles();
  Notify();
}

void XASelection::RemovePointer(XAElement* element) {
  const int32_t at = fElements.IndexOf(element);
  if (at >= 0) fElements.RemoveAt(at);
}

void XASelection::Clear() {
  InvalidateArea(fElements);
  const bool held = Count() > 0 && HoldsOnlyPageElements();
  for (int32_t i = 0; i < Count(); ++i)
    if (XAElement* element = Item(i)) element->SetMark(false);
  fElements.RemoveAll();
  // The selected flags follow the marks, so that no later visit of the page
  // still sees the elements as selected. Only a page whose elements were
  // selected is walked (its content is built); a page the host removed
  // meanwhile is left alone.
  if (held) RunInHostFrame([this] { SelectOnPage(); });
  Notify();
}

namespace {
// The session's current page when it has content to walk.
XAPage* CurrentPageWithContent(XADocSession* session) {
  if (session == nullptr || !session->HasCurrentPageNode() || session->GetCurrentPageContent() == nullptr)
    return nullptr;
  return session->GetCurrentPage();
}
}  // namespace

void XASelection::SelectOnPage() {
  XAPage* page = CurrentPageWithContent(fSession);
  if (page == nullptr) return;
  XAVSequenceSeparator separator;
  page->AcceptExecute(separator);
}

void XASelection::Rebuild(bool takeSelectedFlags) {
  XAPage* page = CurrentPageWithContent(fSession);
  // A part of the page the host cannot read (a form whose content is too
  // large, say) ends a walk there: the selection keeps what was walked, and
  // the edit or run that asked for the rebuild keeps its result.
  if (page != nullptr && takeSelectedFlags) {
    XAVSelectionVisitor marks;
    RunInHostFrame([&] { page->AcceptExecute(marks); });
  }
  fElements.RemoveAll();
  if (page == nullptr) return;
  XAVItemVisitor collect(fElements, 0);
  RunInHostFrame([&] { page->AcceptExecute(collect); });
}

void XASelection::RunOnPage(XAVOperation& visitor) {
  SelectOnPage();
  if (XAPage* page = CurrentPageWithContent(fSession)) page->AcceptExecute(visitor);
  Rebuild(false);
}

namespace {
const ASFixedMatrix kPageSpace{fixedOne, 0, 0, fixedOne, 0, 0};

void DrawSelectedHandles(const XASelection& selection, AVPageView view, bool invert, const ASFixedMatrix& matrix) {
  BeginPageViewDrawing(view);
  if (invert) BeginXorDrawing();
  for (int32_t i = 0; i < selection.Count(); ++i)
    if (const XAElement* element = selection.Item(i)) element->DrawHandles(view, matrix);
  if (invert) EndXorDrawing();
  EndPageViewDrawing();
}
}  // namespace

void XASelection::DrawHandles() const {
  AVPageView view = PageView();
  if (view != nullptr && Count() > 0) DrawSelectedHandles(*this, view, false, kPageSpace);
}

void XASelection::DrawHandlesXor() const {
  if (AVPageView view = PageView()) DrawSelectedHandles(*this, view, true, kPageSpace);
}

void XASelection::DrawTransformFeedback(const ASFixedMatrix& matrix) const {
  AVPageView view = PageView();
  if (view != nullptr && Count() > 0) DrawSelectedHandles(*this, view, true, matrix);
}

bool XASelection::HoldsOnlyPageElements() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const XAElement* element = Item(i); element && element->IsInFormContent()) return false;
  return true;
}

int32_t XASelection::IndexOf(const XAElement* element) const {
  if (!element) return -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (const XAElement* e = Item(i); e == element || (e && e->Equals(*element))) return i;
  return -1;
}

void XASelection::GetFixedBounds(const XASelection& selection, ASFixedRect& out) {
  out = ASFixedRect{0, 0, 0, 0};
  bool first = true;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    const XAElement* element = selection.Item(i);
    if (!element) continue;
    ASFixedRect r{};
    element->GetBBox(r);
    if (first) {
      out = r;
      first = false;
      continue;
    }
    if (r.left < out.left) out.left = r.left;
    if (r.bottom < out.bottom) out.bottom = r.bottom;
    if (r.right > out.right) out.right = r.right;
    if (r.top > out.top) out.top = r.top;
  }
}

void XASelection::GetBounds(const XASelection& selection, double out[4]) {
  ASFixedRect r{};
  GetFixedBounds(selection, r);
  out[0] = r.left / 65536.0;
  out[1] = r.bottom / 65536.0;
  out[2] = r.right / 65536.0;
  out[3] = r.top / 65536.0;
}

namespace {
// The Inspector's texts of a selection, in English unless a language file
// gave them. The plug-in's own tables hold some of them ("No Objects
// Selected", " Selected") but not the counts, so the counts are asked.
void RegisterSummaryTexts() {
  if (&GetLocalizedText(11011) != &gEmptyText) return;
  static const GStringTableEntry kTexts[] = {
      {11010, "No Objects Selected"}, {11011, "1 Path"},      {11012, "%1 Paths"},
      {11013, "1 Textline"},          {11014, "%1 Textlines"}, {11015, "1 Image"},
      {11016, "%1 Images"},           {11017, "1 Shading"},   {11018, "%1 Shadings"},
      {11019, " Selected"},           {11022, "1 Form"},      {11023, "%1 Forms"},
      {11020, "Editing a Text Line"}, {11021, "Editing a Text Paragraph"},
      {11024, " [Doridiza Trap Element]"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}
// The text editor's layout while it edits the text object of the text line:
// one of its lines is that line or another line of the same text.
const XAActiveTextLayout* EditingLayoutOf(const XADocSession* session, const XAElement& line) {
  const XAActiveTextLayout* layout = session != nullptr ? session->GetActiveTextLayout() : nullptr;
  if (layout == nullptr || !layout->IsEditing()) return nullptr;
  const auto* run = dynamic_cast<const XATextRun*>(&line);
  for (int32_t i = 0; i < layout->LineCount(); ++i) {
    const XAElement* edited = layout->LineElement(i);
    if (edited == &line) return layout;
    const auto* editedRun = dynamic_cast<const XATextRun*>(edited);
    if (run != nullptr && editedRun != nullptr && run->GetText() != nullptr && editedRun->GetText() == run->GetText())
      return layout;
  }
  return nullptr;
}
}  // namespace

void XASelection::SummaryText(GText& out) {
  RegisterSummaryTexts();
  out = GText();
  // Text lines, paths, images, shadings, forms: each element counts for the
  // first of these kinds it has.
  // A path counts whole or as one of its sub-paths (as the tools select).
  struct Counted {
    uint32_t kind, alsoKind;
    uint32_t one, many;
    int32_t count;
  } counted[] = {{kTextRunKind, kTextRunKind, 11013, 11014, 0},
                 {kSubPathKind, kPathKind, 11011, 11012, 0},
                 {kImageKind, kImageKind, 11015, 11016, 0},
                 {kShadingElementKind, kShadingElementKind, 11017, 11018, 0},
                 {kFormKind, kFormKind, 11022, 11023, 0}};
  const XASelection* selection = GetCurrentRaw();
  if (selection != nullptr) {
    for (int32_t i = 0; i < selection->Count(); ++i) {
      const XAElement* element = selection->Item(i);
      // A line whose text is being edited names the editing, and only that.
      if (element != nullptr && element->IsKindOf(kTextRunKind)) {
        if (const XAActiveTextLayout* layout = EditingLayoutOf(selection->fSession, *element)) {
          out = GetLocalizedText(layout->EditsParagraph() ? 11021 : 11020);
          return;
        }
      }
      for (Counted& c : counted)
        if (element && (element->IsKindOf(c.kind) || element->IsKindOf(c.alsoKind))) {
          ++c.count;
          break;
        }
    }
  }
  for (const Counted& c : counted) {
    if (c.count == 0) continue;
    if (!out.IsEmpty()) out.Append(GText(", "));
    GText part(GetLocalizedText(c.count == 1 ? c.one : c.many));
    if (c.count > 1) part.Format1(GText(c.count));
    out.Append(part);
  }
  if (out.IsEmpty()) {
    out = GetLocalizedText(11010);
    return;
  }
  out.Append(GetLocalizedText(11019));
  // A single graphic element that a trapping application placed.
  if (selection != nullptr && selection->Count() == 1) {
    const XAElement* only = selection->Item(0);
    if (only != nullptr && only->IsKindOf(kElementKind) && only->IsTrapMarked()) out.Append(GetLocalizedText(11024));
  }
}

void XASelection::Notify() {
  if (fLock == 0) Post(this);
}

XASelection* XASelection::GetCurrentRaw() { return gCurrent; }

XASelection* XASelection::GetCurrent() {
  return gCurrent && gCurrent->Count() > 0 ? gCurrent : nullptr;
}

XASelection* XASelection::HasKind(uint32_t kind) {
  XASelection* selection = GetCurrent();
  if (!selection) return nullptr;
  for (int32_t i = 0; i < selection->Count(); ++i) {
    const XAElement* element = selection->Item(i);
    if (!element || !element->IsKindOf(kind)) return nullptr;
  }
  return selection;
}

void XASelection::Post(XASelection* selection) {
  gCurrent = selection;
  XABroadcaster::Post(kBroadcastSelection, reinterpret_cast<intptr_t>(selection));
}

// The operations below reach the current page, the selection and the
// clipboard repository through this access.
namespace {
XADocSession* CurrentOrdinarySession() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? static_cast<XADocSession*>(record) : nullptr;
}

XAPage* AccessCurrentPage() {
  XADocSession* session = CurrentOrdinarySession();
  return session ? session->GetCurrentPage() : nullptr;
}

void AccessSelection(std::vector<XAElement*>& out) {
  if (const XASelection* selection = XASelection::GetCurrentRaw())
    for (int32_t i = 0; i < selection->Count(); ++i) out.push_back(selection->Item(i));
}

void AccessSelect(const std::vector<XAElement*>& elements) {
  XADocSession* session = CurrentOrdinarySession();
  if (session == nullptr) return;
  GPtrArray list;
  for (XAElement* element : elements) list.Append(element);
  XASelection& selection = session->GetSelection();
  selection.Clear();
  selection.AddList(list, false, true);
}

XARepositoryDocument* AccessClipboard() { return &GetClipboardRepository(); }

const XAVSessionAccess kSessionAccess{&AccessCurrentPage, &AccessSelection, &AccessSelect, &AccessClipboard};
const bool gSessionAccessInstalled = (SetSessionAccess(&kSessionAccess), true);
}  // namespace
