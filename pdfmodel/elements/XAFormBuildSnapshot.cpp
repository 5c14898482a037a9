#include "pdfmodel/elements/XAFormBuildSnapshot.h"

#include <algorithm>
#include <cstring>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosPathData.h"

namespace {
// Deeper nesting than a real document holds ends the walk (a damaged file
// must not exhaust the stack); what lies below is mapped back as before.
constexpr int kMaxDepth = 64;
bool SameMatrix(const ASFixedMatrix& a, const ASFixedMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameColor(const PDEColorSpec& a, const PDEColorSpec& b) {
  return a.space == b.space && a.colors == b.colors && a.pattern == b.pattern && std::equal(a.value, a.value + 7, b.value);
}

bool SameState(const PDEGraphicState& a, const PDEGraphicState& b) {
  return a.wasSetFlags == b.wasSetFlags && SameColor(a.fillColorSpec, b.fillColorSpec) &&
         SameColor(a.strokeColorSpec, b.strokeColorSpec) && a.dashPhase == b.dashPhase && a.dashLen == b.dashLen &&
         std::equal(a.dashes, a.dashes + 11, b.dashes) && a.lineWidth == b.lineWidth &&
         a.miterLimit == b.miterLimit && a.flatness == b.flatness && a.lineCap == b.lineCap &&
         a.lineJoin == b.lineJoin && a.renderIntent == b.renderIntent && a.extGState == b.extGState;
}

// The objects a state names, held while the snapshot keeps it: the build
// replaces them in the element, which may have been their last holder.
template <typename Step>
void EachObject(const PDEGraphicState& s, Step step) {
  for (const PDEColorSpec* c : {&s.fillColorSpec, &s.strokeColorSpec})
    for (PDEObject o : {static_cast<PDEObject>(c->space), static_cast<PDEObject>(c->colors),
                        static_cast<PDEObject>(c->pattern)})
      if (o) step(o);
  if (s.extGState) step(static_cast<PDEObject>(s.extGState));
}

// The elements directly inside one: those of a marked content's or group's
// content, a clip's own, and the clip the element lies under (a clip has
// none of its own).
template <typename Visit>
void EachNested(PDEElement element, Visit visit) {
  const ASInt32 type = PDEObjectGetType(element);
  PDEContent inner = type == kPDEContainer ? PDEContainerGetContent(element)
                     : type == kPDEGroup   ? PDEGroupGetContent(element)
                                           : nullptr;
  for (ASInt32 i = 0, n = inner ? PDEContentGetNumElems(inner) : 0; i < n; ++i) visit(PDEContentGetElem(inner, i));
  if (type == kPDEClip) {
    for (ASInt32 i = 0, n = PDEClipGetNumElems(element); i < n; ++i) visit(PDEClipGetElem(element, i));
    return;
  }
  if (PDEClip clip = PDEElementGetClip(element)) visit(clip);
}


// The objects a state names, in a fixed order, to tell whether two states
// hold the same ones.
struct StateObjects {
  PDEObject objects[7];
  explicit StateObjects(const PDEGraphicState& s)
      : objects{s.fillColorSpec.space, s.fillColorSpec.colors, s.fillColorSpec.pattern, s.strokeColorSpec.space,
                s.strokeColorSpec.colors, s.strokeColorSpec.pattern, s.extGState} {}
  bool operator==(const StateObjects& other) const { return std::equal(objects, objects + 7, other.objects); }
};
}  // namespace

XAFormBuildSnapshot::~XAFormBuildSnapshot() {
  for (const Entry& e : fEntries) {
    if (e.holdsState) EachObject(e.ownState, [](PDEObject o) { PDERelease(o); });
    if (e.run < 0) PDERelease(e.element);
  }
}

void XAFormBuildSnapshot::TakeOwn(PDEContent content) {
  if (!content) return;
  // Room for the content's own elements and runs (what lies deeper is
  // little): the entries are large and mostly runs.
  size_t expected = 0;
  for (ASInt32 i = 0, n = PDEContentGetNumElems(content); i < n; ++i) {
    PDEElement element = PDEContentGetElem(content, i);
    expected += 1 + (element && PDEObjectGetType(element) == kPDEText ? PDETextGetNumRuns(element) : 0);
  }
  fEntries.reserve(expected);
  Collect(content, 0);
}

void XAFormBuildSnapshot::Collect(PDEContent content, int depth) {
  if (depth > kMaxDepth) return;
  const ASInt32 n = PDEContentGetNumElems(content);
  for (ASInt32 i = 0; i < n; ++i) CollectElement(PDEContentGetElem(content, i), depth);
}

void XAFormBuildSnapshot::CollectElement(PDEElement element, int depth) {
  if (!element || depth > kMaxDepth) return;
  // An element met twice (a clip shared by several elements) is kept once.
  if (!fSeen.insert(element).second) return;
  PDEAcquire(element);
  const ASInt32 type = PDEObjectGetType(element);
  // A text's state is its runs'; clips, marked contents and groups have
  // none.
  const bool stated = type != kPDEText && type != kPDEClip && type != kPDEContainer && type != kPDEGroup &&
                      type != kPDEPlace;
  auto add = [&](ASInt32 run, ASInt32 runs, bool withState) {
    Entry& e = fEntries.emplace_back();
    e.element = element;
    e.run = run;
    e.runs = runs;
    e.own = e.built = Read(e);
    if (run < 0 && type == kPDEPath) e.ownPath = e.builtPath = ReadPath(e);
    e.hasState = withState && ReadState(e, e.ownState);
    if (!e.hasState) return;
    e.builtState = e.ownState;
    // The runs of a text mostly name the same objects: held once while the
    // snapshot lasts, they stay for every entry that names them.
    const StateObjects objects(e.ownState);
    if (fHaveHeld && objects == StateObjects(fLastHeld)) return;
    EachObject(e.ownState, [](PDEObject o) { PDEAcquire(o); });
    e.holdsState = true;
    fLastHeld = e.ownState;
    fHaveHeld = true;
  };
  add(-1, 0, stated);
  if (type == kPDEText)
    for (ASInt32 r = 0, runs = PDETextGetNumRuns(element); r < runs; ++r) add(r, runs, true);
  EachNested(element, [&](PDEElement nested) { CollectElement(nested, depth + 1); });
}

void XAFormBuildSnapshot::CollectPresent(PDEContent content, int depth) {
  if (depth > kMaxDepth) return;
  for (ASInt32 i = 0, n = PDEContentGetNumElems(content); i < n; ++i)
    CollectPresentElement(PDEContentGetElem(content, i), depth);
}

void XAFormBuildSnapshot::CollectPresentElement(PDEElement element, int depth) {
  if (!element || depth > kMaxDepth || !fSeen.insert(element).second) return;
  EachNested(element, [&](PDEElement nested) { CollectPresentElement(nested, depth + 1); });
}

bool XAFormBuildSnapshot::Holds(const Entry& e) { return e.run < 0 || PDETextGetNumRuns(e.element) == e.runs; }

ASFixedMatrix XAFormBuildSnapshot::Read(const Entry& e) {
  ASFixedMatrix m{fixedOne, 0, 0, fixedOne, 0, 0};
  if (e.run >= 0) {
    PDETextGetTextMatrix(e.element, kPDETextRun, e.run, &m);
  } else if (PDEObjectGetType(e.element) != kPDEClip) {
    PDEElementGetMatrix(e.element, &m);
  }
  return m;
}

void XAFormBuildSnapshot::Write(const Entry& e, const ASFixedMatrix& m) {
  if (e.run >= 0) {
    PDETextRunSetTextMatrix(e.element, e.run, &m);
  } else if (PDEObjectGetType(e.element) != kPDEClip) {
    PDEElementSetMatrix(e.element, m);
  }
}

std::vector<ASInt32> XAFormBuildSnapshot::ReadPath(const Entry& e) {
  auto path = reinterpret_cast<PDEPath>(e.element);
  const ASUns32 size = PDEPathGetData(path, nullptr, 0);
  std::vector<ASInt32> data(size / sizeof(ASInt32));
  if (!data.empty()) PDEPathGetData(path, data.data(), static_cast<ASUns32>(data.size() * sizeof(ASInt32)));
  return data;
}

bool XAFormBuildSnapshot::ReadState(const Entry& e, PDEGraphicState& out) {
  // A run (read only while its text holds as many runs as it did) has a
  // state; an element without a state of its own (an unknown operator)
  // has none to give back.
  if (e.run >= 0) {
    PDETextGetGState(e.element, kPDETextRun, e.run, &out, sizeof out);
    return true;
  }
  return RunInHostFrame([&] { PDEElementGetGState(e.element, &out, sizeof out); }) == 0;
}

void XAFormBuildSnapshot::WriteState(const Entry& e, const PDEGraphicState& state) {
  if (e.run >= 0) PDETextRunSetGState(e.element, e.run, &state, sizeof state);
  else PDEElementSetGState(e.element, &state, sizeof state);
}

void XAFormBuildSnapshot::TakeBuilt() {
  // A text's runs follow one another: its run count is asked once for them.
  PDEElement counted = nullptr;
  ASInt32 count = 0;
  for (Entry& e : fEntries) {
    if (e.run >= 0) {
      if (e.element != counted) {
        counted = e.element;
        count = PDETextGetNumRuns(e.element);
      }
      if (count != e.runs) continue;
    }
    e.built = Read(e);
    if (e.hasState) ReadState(e, e.builtState);
    if (!e.ownPath.empty()) e.builtPath = ReadPath(e);
  }
}

void XAFormBuildSnapshot::NoteUnchanged(PDEContent content) {
  // What an edit took out of the form (onto the page, say) keeps what it
  // has; so does a run of a text whose runs were split or joined since,
  // which is another run at its index.
  XAFormBuildSnapshot inside;
  if (content) inside.CollectPresent(content, 0);
  for (Entry& e : fEntries) {
    const bool holds = inside.fSeen.count(e.element) != 0 && Holds(e);
    e.matrixUnchanged = holds && SameMatrix(Read(e), e.built);
    PDEGraphicState now{};
    e.stateUnchanged = holds && e.hasState && ReadState(e, now) && SameState(now, e.builtState);
    e.pathUnchanged = holds && !e.ownPath.empty() && ReadPath(e) == e.builtPath;
  }
}

void XAFormBuildSnapshot::RestoreUnchanged() {
  for (const Entry& e : fEntries) {
    if (e.matrixUnchanged && !SameMatrix(Read(e), e.own)) Write(e, e.own);
    if (e.stateUnchanged) RunInHostFrame([&] { WriteState(e, e.ownState); });
    // A path whose parts were moved one by one went through 16.16 numbers.
    if (e.pathUnchanged && ReadPath(e) != e.ownPath) {
      const std::vector<ASInt32>& own = e.ownPath;
      WritePathData(reinterpret_cast<PDEPath>(e.element), own.data(), static_cast<ASUns32>(own.size() * sizeof(ASInt32)));
    }
  }
}
