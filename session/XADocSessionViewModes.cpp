// Hidden objects and the temporary-change record of a document session.
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/ViewCalls.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/hostapi/HostError.h"
#include "session/XADocSession.h"

namespace {
bool IsParked(const ASFixedMatrix& m) {
  return m.a == kParkingMatrix.a && m.b == kParkingMatrix.b && m.c == kParkingMatrix.c &&
         m.d == kParkingMatrix.d && m.h == kParkingMatrix.h && m.v == kParkingMatrix.v;
}

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

// A page and its content acquired for the length of a change.
class HeldContent {
 public:
  HeldContent(PDDoc doc, int32_t page) : fPage(PDDocAcquirePage(doc, page)) {
    fContent = PDPageAcquirePDEContent(fPage, gHostBinding.extension);
  }
  ~HeldContent() {
    if (fContent) PDPageReleasePDEContent(fPage, gHostBinding.extension);
    if (fPage) PDPageRelease(fPage);
  }
  HeldContent(const HeldContent&) = delete;
  HeldContent& operator=(const HeldContent&) = delete;
  PDPage Page() const { return fPage; }
  PDEContent Content() const { return fContent; }
  void Save() const { PDPageSetPDEContent(fPage, gHostBinding.extension); }

 private:
  PDPage fPage;
  PDEContent fContent = nullptr;
};

// The session's changes of view never make the document look modified:
// the needs-save flag may be cleared after one when the document did not
// need saving before and the session is not ending.
class NeedsSaveGuard {
 public:
  NeedsSaveGuard(PDDoc doc, bool destroying)
      : fDoc(doc), fMayClear(doc && !destroying && (PDDocGetFlags(doc) & PDDocNeedsSave) == 0) {}
  ~NeedsSaveGuard() {
    if (fMayClear) PDDocClearFlags(fDoc, PDDocNeedsSave);
  }
  NeedsSaveGuard(const NeedsSaveGuard&) = delete;
  NeedsSaveGuard& operator=(const NeedsSaveGuard&) = delete;

 private:
  PDDoc fDoc;
  bool fMayClear;
};

class SessionLock {
 public:
  explicit SessionLock(XADocSession& session) : fSession(session) { fSession.BeginLock(); }
  ~SessionLock() { fSession.EndLock(); }
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

 private:
  XADocSession& fSession;
};

constexpr const char* kRecordLevels[] = {"KWEL:Tarlemo", "Dorvane", "CC"};
}  // namespace

CosObj XADocSession::GetChangeRecord() {
  PDDoc doc = GetHostDocument();
  if (!doc) return CosNewNull();
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj level = CosDocGetRoot(cos);
  for (const char* key : kRecordLevels) {
    CosObj next = CosDictGet(level, Atom(key));
    if (!IsDict(next)) {
      next = CosNewDict(cos, true, 5);
      CosDictPut(level, Atom(key), next);
    }
    level = next;
  }
  return level;
}

bool XADocSession::IsCorrupted() const {
  PDDoc doc = GetHostDocument();
  if (!doc) return false;
  CosObj level = CosDocGetRoot(PDDocGetCosDoc(doc));
  for (const char* key : kRecordLevels) {
    if (!IsDict(level)) return false;
    level = CosDictGet(level, Atom(key));
  }
  if (!IsDict(level)) return false;
  for (const char* key : {"Cr", "A", "Cn", "Hi"})
    if (CosDictKnown(level, Atom(key))) return true;
  return false;
}

void XADocSession::HideSelection() {
  PDDoc doc = GetHostDocument();
  if (!doc || fSelection.Count() == 0) return;
  NeedsSaveGuard needsSave(doc, fDestroying);
  SessionLock lock(*this);
  bool hidden = false;
  try {
    HeldContent held(doc, fPage);
    PDEContent content = held.Content();
    const ASInt32 n = content ? PDEContentGetNumElems(content) : 0;
    // Each selected top-level element once, in content order; objects that
    // belong to another page or content are not touched.
    for (ASInt32 i = 0; i < n; ++i) {
      PDEElement element = PDEContentGetElem(content, i);
      bool selected = false;
      for (int32_t k = 0; k < fSelection.Count() && !selected; ++k)
        selected = fSelection.Item(k) && fSelection.Item(k)->GetHostElement() == element;
      if (!selected) continue;
      ASFixedMatrix real{};
      PDEElementGetMatrix(element, &real);
      if (IsParked(real)) continue;
      PDEElementSetMatrix(element, kParkingMatrix);
      fHidden.push_back({i, real});
      hidden = true;
    }
    if (hidden) {
      held.Save();
      fNothingHidden = false;
      fHiddenPage = fPage;
      CosObj record = GetChangeRecord();
      if (!CosDictKnown(record, Atom("Hi"))) {
        CosDictPut(record, Atom("P"), PDPageGetCosObj(held.Page()));
        CosDictPut(record, Atom("Hi"), CosNewBoolean(PDDocGetCosDoc(doc), false, true));
      }
    }
  } catch (const HostError&) {
    // The host refused the page: whatever was parked is put back.
    if (!fHidden.empty()) fNothingHidden = false;
    ShowHidden();
    return;
  }
  if (hidden) fSelection.Clear();
}

void XADocSession::ShowHidden() {
  SessionLock lock(*this);
  PDDoc doc = GetHostDocument();
  if (doc && !fHidden.empty() && fHiddenPage >= 0) {
    try {
      HeldContent held(doc, fHiddenPage);
      PDEContent content = held.Content();
      const ASInt32 n = content ? PDEContentGetNumElems(content) : 0;
      auto parked = [&](ASInt32 i) {
        ASFixedMatrix now{};
        PDEElementGetMatrix(PDEContentGetElem(content, i), &now);
        return IsParked(now);
      };
      std::vector<bool> used(fHidden.size(), false), restored(static_cast<size_t>(n), false);
      bool changed = false;
      // An element still out of the picture where it was hidden gets its
      // matrix back; hidden elements that an edit moved are then matched to
      // the remaining matrices in content order.
      for (size_t k = 0; k < fHidden.size(); ++k) {
        const ASInt32 i = fHidden[k].index;
        if (i >= n || !parked(i)) continue;
        PDEElementSetMatrix(PDEContentGetElem(content, i), fHidden[k].matrix);
        used[k] = restored[static_cast<size_t>(i)] = changed = true;
      }
      size_t k = 0;
      for (ASInt32 i = 0; i < n; ++i) {
        if (restored[static_cast<size_t>(i)] || !parked(i)) continue;
        while (k < fHidden.size() && used[k]) ++k;
        if (k == fHidden.size()) break;
        PDEElementSetMatrix(PDEContentGetElem(content, i), fHidden[k].matrix);
        used[k] = changed = true;
      }
      if (changed) held.Save();
    } catch (const HostError&) {
      // The page cannot be read: nothing more can be put back.
    }
    // Edits recorded while objects were hidden would put them back out of
    // the picture with nothing left to bring them back.
    ClearUndo();
  }
  fHidden.clear();
  fHiddenPage = -1;
  fNothingHidden = true;
}

bool XADocSession::ChangeViewHidden(int32_t, bool on) {
  if (on || !GetHostDocument()) return false;
  SessionLock lock(*this);
  CosObj record = GetChangeRecord();
  if (!CosDictKnown(record, Atom("Hi"))) {
    // A change the record does not know of is still taken off.
    if (HasHidden()) ShowHidden();
    return false;
  }
  CosDictRemove(record, Atom("Hi"));
  ShowHidden();
  if (AVDoc view = GetView())
    if (AVPageView pageView = AVDocGetPageView(view)) AVPageViewInvalidateRect(pageView, nullptr);
  return true;
}

void XADocSession::ShowAll() {
  PDDoc doc = GetHostDocument();
  if (!doc) return;
  NeedsSaveGuard needsSave(doc, fDestroying);
  try {
    ChangeViewHidden(fPage, false);
  } catch (const HostError&) {
    ShowHidden();
  }
}
