// "PDFEditWrite" entries: creating and changing editing-layer objects.
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/host/Host.h"
#include "platform/host/HostContentText.h"
#include "platform/host/HostContentWriter.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostExtGStateWrite.h"
#include "platform/host/HostFiles.h"
#include "platform/host/HostSysFonts.h"
#include "platform/hostapi/HostTables.h"

namespace {
HostElements& E() { return HostElements::Of(); }
[[noreturn]] void Fail(ASInt32 code) { HostExceptions::Raise(code); }
PDEId Id(PDEObject o) { return HostElements::IdOf(o); }
PDEObject H(PDEId id) { return HostElements::Handle(id); }

QPDFObjectHandle CosValue(CosObj obj) {
  if (obj == CosObj{}) return QPDFObjectHandle::newNull();
  return Host::Running()->Documents().CosOf(obj).Object(obj);
}
HostPDEObj& Element(PDEObject o) {
  HostPDEObj& obj = E().Get(o);
  if (!E().IsElement(obj)) Fail(kErrPDEBadObject);
  return obj;
}
template <class T>
T RecordIn(const T* in, ASUns32 size) {
  if (!in) Fail(kErrBadParameter);
  T out{};
  std::memcpy(static_cast<void*>(&out), in, std::min<size_t>(size, sizeof(T)));
  return out;
}

bool SameRecord(const PDEGraphicState& a, const PDEGraphicState& b) {
  auto sameSpec = [](const PDEColorSpec& x, const PDEColorSpec& y) {
    return x.space == y.space && x.colors == y.colors && x.pattern == y.pattern &&
           std::equal(x.value, x.value + 7, y.value);
  };
  return a.wasSetFlags == b.wasSetFlags && sameSpec(a.fillColorSpec, b.fillColorSpec) &&
         sameSpec(a.strokeColorSpec, b.strokeColorSpec) && a.dashPhase == b.dashPhase && a.dashLen == b.dashLen &&
         std::equal(a.dashes, a.dashes + 11, b.dashes) && a.lineWidth == b.lineWidth && a.miterLimit == b.miterLimit &&
         a.flatness == b.flatness && a.lineCap == b.lineCap && a.lineJoin == b.lineJoin &&
         a.renderIntent == b.renderIntent && a.extGState == b.extGState;
}

// What the written ExtGStates of two dictionaries against the one read
// compared as, kept while no object changes through Cos calls: the runs of
// a text, and the elements a form's content completes with the form's
// ExtGState, ask the same question again and again. The entries hold the
// dictionaries, so that their identities stay theirs.
struct WrittenAnswer {
  QPDFObjectHandle a, b, read;
  // Their objects (null for a null object), as the answers are looked up.
  const void* objects[3];
  bool same;
};
std::vector<WrittenAnswer>& WrittenAnswers() {
  static std::vector<WrittenAnswer> answers;
  return answers;
}
bool SameWrittenExtGState(QPDFObjectHandle a, QPDFObjectHandle b, QPDFObjectHandle read) {
  static uint64_t keptAt = 0;
  std::vector<WrittenAnswer>& answers = WrittenAnswers();
  if (keptAt != HostCosDoc::AnyChangeCount()) {
    answers.clear();
    keptAt = HostCosDoc::AnyChangeCount();
  }
  // Null objects are all alike.
  auto object = [](QPDFObjectHandle& x) -> const void* { return x.isNull() ? nullptr : x.getObjectPtr(); };
  const void* objects[3] = {object(a), object(b), object(read)};
  // The question asked last is mostly asked again: the newest answers first.
  for (auto w = answers.rbegin(); w != answers.rend(); ++w)
    if (std::equal(objects, objects + 3, w->objects)) return w->same;
  const bool answer = HostSameCos(HostWrittenExtGState(a, read), HostWrittenExtGState(b, read));
  constexpr size_t kKept = 64;
  if (answers.size() >= kKept) answers.erase(answers.begin());
  answers.push_back({a, b, read, {objects[0], objects[1], objects[2]}, answer});
  return answer;
}

// Whether a new record paints as the old one once written: an ExtGState
// that writes the same entries (a plug-in's completed copy of the one read)
// changes nothing in the content.
bool SameWritten(const PDEGraphicState& a, const PDEGraphicState& b, const HostDrawState* read) {
  if (a.extGState == b.extGState) return SameRecord(a, b);
  PDEGraphicState c = b;
  c.extGState = a.extGState;
  c.wasSetFlags = (c.wasSetFlags & ~kPDEExtGStateWasSet) | (a.wasSetFlags & kPDEExtGStateWasSet);
  if (!SameRecord(a, c)) return false;
  HostPDEObj* oa = a.extGState ? E().Find(Id(a.extGState)) : nullptr;
  HostPDEObj* ob = b.extGState ? E().Find(Id(b.extGState)) : nullptr;
  HostPDEObj* r = read && read->extGState ? E().Find(read->extGState) : nullptr;
  // The runs of a text restyled one after the other ask about the same
  // dictionaries: the answer given last is checked first, by the objects
  // alone (the answers below are kept by them as well), without a handle
  // made for each question.
  auto object = [](HostPDEObj* o) -> const void* { return o && !o->cos.isNull() ? o->cos.getObjectPtr() : nullptr; };
  struct LastAnswer {
    QPDFObjectHandle held[3];  // so that the objects' addresses stay theirs
    const void* objects[3] = {nullptr, nullptr, nullptr};
    uint64_t changes = 0;
    bool known = false, same = false;
  };
  static LastAnswer last;
  const void* objects[3] = {object(oa), object(ob), object(r)};
  if (last.known && last.changes == HostCosDoc::AnyChangeCount() && std::equal(objects, objects + 3, last.objects))
    return last.same;
  auto dictOf = [](HostPDEObj* o) { return o ? o->cos : QPDFObjectHandle::newNull(); };
  const bool same = SameWrittenExtGState(dictOf(oa), dictOf(ob), dictOf(r));
  last = LastAnswer{{dictOf(oa), dictOf(ob), dictOf(r)}, {objects[0], objects[1], objects[2]},
                    HostCosDoc::AnyChangeCount(), true, same};
  return same;
}

// A run's state replaced by another: the objects the new one names are held
// and those the old one named let go, but for a slot that names the same
// object in both (the runs of a text restyled alike mostly keep their
// spaces), whose holds stay as they are.
void ReplaceRunGState(PDEGraphicState& held, const PDEGraphicState& by) {
  auto ids = [](const PDEGraphicState& g) {
    return std::array<PDEId, 7>{HostElements::IdOf(g.fillColorSpec.space),   HostElements::IdOf(g.fillColorSpec.colors),
                                HostElements::IdOf(g.fillColorSpec.pattern), HostElements::IdOf(g.strokeColorSpec.space),
                                HostElements::IdOf(g.strokeColorSpec.colors),
                                HostElements::IdOf(g.strokeColorSpec.pattern), HostElements::IdOf(g.extGState)};
  };
  const std::array<PDEId, 7> was = ids(held), now = ids(by);
  // Every new hold first, so that an object moving from one slot to
  // another is never let go of on the way.
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] != was[i]) E().Acquire(now[i]);
  for (size_t i = 0; i < was.size(); ++i)
    if (now[i] != was[i]) E().Release(was[i]);
  held = by;
}

// A run of a text read from a content is restyled while its state paints
// otherwise than the one read; a run the host or a plug-in made is edited.
void Restyle(HostPDEObj& text, HostTextRun& run, const PDEGraphicState& g) {
  if (!text.span.source) {
    if (!SameWritten(run.gstate, g, run.paint.get())) text.edited = true;
    return;
  }
  if (!run.keepsRead) {
    run.readGState = run.gstate;
    run.keepsRead = true;
  }
  run.restyled = !SameWritten(run.readGState, g, run.paint.get());
}

void ElementSetMatrix(PDEElement e, ASFixedMatrix m) {
  HostPDEObj& elem = Element(e);
  if (std::memcmp(&elem.matrix, &m, sizeof m) == 0) return;
  elem.matrix = m;
  const double* x = elem.exactMatrix;
  const ASFixedMatrix read = HostMatrix{x[0], x[1], x[2], x[3], x[4], x[5]}.Fixed();
  elem.moved = !elem.span.source || std::memcmp(&read, &m, sizeof m) != 0;
}
void ElementCopyMatrix(PDEElement to, PDEElement from) {
  const HostMatrix m = HostElementMatrix(Element(from));
  HostPDEObj& elem = Element(to);
  if (HostElementMatrix(elem) == m) return;
  HostSetExactMatrix(elem, m);
  elem.moved = true;
}
// A text element's state is its first run's; a state set on it sets each
// member it changes in every run, which keep what else they differ in.
void ElementSetGState(PDEElement e, const PDEGraphicState* gs, ASUns32 size) {
  HostPDEObj& elem = Element(e);
  PDEGraphicState in = RecordIn(gs, size);
  if (elem.type == kPDEText && !elem.runs.empty()) {
    const PDEGraphicState was = elem.runs.front().gstate;
    for (HostTextRun& r : elem.runs) {
      PDEGraphicState g = r.gstate;
      auto take = [&](auto PDEGraphicState::*member) {
        if (std::memcmp(&(in.*member), &(was.*member), sizeof(in.*member)) != 0) g.*member = in.*member;
      };
      take(&PDEGraphicState::fillColorSpec);
      take(&PDEGraphicState::strokeColorSpec);
      if (in.dashLen != was.dashLen || in.dashPhase != was.dashPhase || !std::equal(in.dashes, in.dashes + 11, was.dashes)) {
        g.dashLen = in.dashLen;
        g.dashPhase = in.dashPhase;
        std::copy(in.dashes, in.dashes + 11, g.dashes);
      }
      take(&PDEGraphicState::lineWidth);
      take(&PDEGraphicState::miterLimit);
      take(&PDEGraphicState::flatness);
      take(&PDEGraphicState::lineCap);
      take(&PDEGraphicState::lineJoin);
      take(&PDEGraphicState::renderIntent);
      take(&PDEGraphicState::extGState);
      g.wasSetFlags = in.wasSetFlags;
      Restyle(elem, r, g);
      E().AcquireGState(g);
      E().ReleaseGState(r.gstate);
      r.gstate = g;
    }
  } else if (elem.span.source && elem.hasGState) {
    if (!elem.keepsRead) {
      elem.readGState = elem.gstate;
      elem.keepsRead = true;
    }
    elem.restyled = !SameWritten(elem.readGState, in, elem.paint.get());
  } else if (!elem.hasGState || !SameWritten(elem.gstate, in, elem.paint.get())) {
    elem.edited = true;
  }
  E().SetGState(elem, in);
}
void ElementSetClip(PDEElement e, PDEClip clip) {
  HostPDEObj& elem = Element(e);
  if (clip) E().Get(clip, kPDEClip);
  E().Acquire(Id(clip));
  PDEId old = elem.clip;
  if (old != Id(clip)) elem.edited = true;
  elem.clip = Id(clip);
  E().Release(old);
}
PDEElement ElementCopy(PDEElement e, ASUns32 flags) {
  Element(e);
  return H(E().Copy(Id(e), (flags & kPDEElementCopyClipping) != 0));
}

PDEPath PathCreate() { return H(E().New(kPDEPath)); }
void PathSetPaintOp(PDEPath p, ASUns32 op) {
  HostPDEObj& path = E().Get(p, kPDEPath);
  if (path.paintOp != op) path.edited = true;
  path.paintOp = op;
}
void PathAddSegment(PDEPath p, ASUns32 op, ASFixed x1, ASFixed y1, ASFixed x2, ASFixed y2, ASFixed x3, ASFixed y3) {
  HostPDEObj& path = E().Get(p, kPDEPath);
  path.edited = true;
  std::vector<ASInt32>& d = path.path;
  switch (op) {
    case kPDEMoveTo: case kPDELineTo: d.insert(d.end(), {static_cast<ASInt32>(op), x1, y1}); break;
    case kPDECurveTo: d.insert(d.end(), {static_cast<ASInt32>(op), x1, y1, x2, y2, x3, y3}); break;
    case kPDECurveToV: d.insert(d.end(), {static_cast<ASInt32>(op), x2, y2, x3, y3}); break;
    case kPDECurveToY: d.insert(d.end(), {static_cast<ASInt32>(op), x1, y1, x3, y3}); break;
    case kPDERect: d.insert(d.end(), {static_cast<ASInt32>(op), x1, y1, x2, y2}); break;
    case kPDEClosePath: d.push_back(kPDEClosePath); break;
    default: Fail(kErrBadParameter);
  }
}
void PathSetData(PDEPath p, const ASInt32* data, ASUns32 size) {
  HostPDEObj& path = E().Get(p, kPDEPath);
  if (!data && size) Fail(kErrBadParameter);
  std::vector<ASInt32> words(data, data + size / sizeof(ASInt32));
  if (path.span.source) {
    // A path read from a content whose data is set back to what was read
    // (a form's inner path mapped into page space and back) is as read.
    if (!path.keepsReadPath) {
      path.readPath = path.path;
      path.keepsReadPath = true;
    }
    path.reshaped = words != path.readPath;
  } else if (words != path.path) {
    path.edited = true;
  }
  path.path = std::move(words);
}

PDEExtGState ExtGStateCreate(CosObj dict) {
  QPDFObjectHandle d = CosValue(dict);
  if (!d.isDictionary()) Fail(kErrCosBadType);
  PDEId id = E().New(kPDEExtGState, dict.a);
  E().Get(id).cos = d;
  return H(id);
}
PDEPattern PatternCreate(CosObj pattern) {
  QPDFObjectHandle p = CosValue(pattern);
  if (!p.isDictionary() && !p.isStream()) Fail(kErrCosBadType);
  PDEId id = E().New(kPDEPattern, pattern.a);
  E().Get(id).cos = p;
  return H(id);
}

PDEContent ContentCreate() {
  PDEId id = E().New(kPDEContent);
  E().Get(id).attrs.matrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  return H(id);
}
// Adds into a list of elements after an index (-1: before the first; an
// index at or past the last appends), taking a reference.
void AddAfter(std::vector<PDEId>& list, ASInt32 after, PDEId elem) {
  size_t at = after < 0 ? 0 : std::min<size_t>(static_cast<size_t>(after) + 1, list.size());
  E().Acquire(elem);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), elem);
}
void RemoveAt(std::vector<PDEId>& list, ASInt32 index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) Fail(kErrPDEBadIndex);
  PDEId id = list[index];
  list.erase(list.begin() + index);
  E().Release(id);
}
// An element taken out of a content and one of its kind put in its place at
// once (a form written again, an image recompressed) replaces it: the new
// one shows in the state the old one was read in, so that what that state
// placed (where a soft mask lies) stays where the file put it.
struct RemovedElement {
  PDEId content = 0;
  ASInt32 index = -1;
  ASInt32 type = kPDEUnknown;
  std::shared_ptr<const HostDrawState> paint;
};
RemovedElement gRemoved;

void ContentAddElem(PDEContent c, ASInt32 after, PDEElement e) {
  E().Get(c, kPDEContent);
  HostPDEObj& elem = Element(e);
  RemovedElement removed = std::move(gRemoved);
  gRemoved = RemovedElement{};
  if (removed.paint && removed.content == Id(c) && removed.index == after + 1 && removed.type == elem.type &&
      !elem.paint && !elem.span.source)
    elem.paint = removed.paint;
  AddAfter(E().Get(c, kPDEContent).elems, after, Id(e));
}
void ContentRemoveElem(PDEContent c, ASInt32 index) {
  std::vector<PDEId>& elems = E().Get(c, kPDEContent).elems;
  gRemoved = RemovedElement{};
  if (index >= 0 && static_cast<size_t>(index) < elems.size())
    if (const HostPDEObj* out = E().Find(elems[index]))
      gRemoved = RemovedElement{Id(c), index, out->type, out->paint};
  RemoveAt(elems, index);
}

// Writes the content as a stream with its resources into a Cos document.
// With the form flag the stream is a form XObject with the attributes' box
// and matrix.
void ContentToCosObj(PDEContent c, ASUns32 flags, const PDEContentAttrs* attrs, ASUns32 attrsSize, CosDoc doc,
                     const PDEFilterArray* filters, CosObj* contents, CosObj* resources) {
  HostPDEObj& content = E().Get(c, kPDEContent);
  HostCosDoc& target = Host::Running()->Documents().Cos(doc);
  // One destination at most: a page's or a glyph's content stream (the
  // default), or a form XObject. Forms inside are always written as the
  // XObjects they are, so kPDEContentDoNotResolveForms changes nothing.
  ASUns32 kinds = flags & (kPDEContentToPage | kPDEContentToForm | kPDEContentToCharProc);
  if (kinds & (kinds - 1)) Fail(kErrBadParameter);
  HostWrittenContent written = HostWriteContent(Id(c), target);
  QPDFObjectHandle filter = QPDFObjectHandle::newNull(), parms = QPDFObjectHandle::newNull();
  if (filters && filters->numFilters > 0) {
    std::vector<QPDFObjectHandle> names, ps;
    for (ASInt32 i = 0; i < filters->numFilters && i < 4; ++i) {
      const char* n = Host::Running()->Atoms().GetString(filters->spec[i].name);
      if (!n) Fail(kErrBadParameter);
      names.push_back(QPDFObjectHandle::newName(std::string("/") + n));
      ps.push_back(CosValue(filters->spec[i].encodeParms));
    }
    filter = QPDFObjectHandle::newArray(names);
    parms = QPDFObjectHandle::newArray(ps);
  }
  std::string data = HostEncodeStreamData(written.bytes, filter, parms);
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&target.Qpdf());
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  if (!filter.isNull()) dict.replaceKey("/Filter", filter);
  bool anyParms = false;
  for (int i = 0; parms.isArray() && i < parms.getArrayNItems(); ++i) anyParms |= !parms.getArrayItem(i).isNull();
  if (anyParms) dict.replaceKey("/DecodeParms", parms);
  QPDFObjectHandle res = target.MakeIndirect(written.resources);
  if (flags & kPDEContentToForm) {
    PDEContentAttrs a = attrs ? RecordIn(attrs, attrsSize) : content.attrs;
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                 HostFixedNumber(a.bbox.left), HostFixedNumber(a.bbox.bottom),
                                 HostFixedNumber(a.bbox.right), HostFixedNumber(a.bbox.top)}));
    const ASFixedMatrix& m = a.matrix;
    if (m.a != fixedOne || m.b != 0 || m.c != 0 || m.d != fixedOne || m.h != 0 || m.v != 0)
      dict.replaceKey("/Matrix", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                     HostFixedNumber(m.a), HostFixedNumber(m.b), HostFixedNumber(m.c),
                                     HostFixedNumber(m.d), HostFixedNumber(m.h), HostFixedNumber(m.v)}));
    dict.replaceKey("/Resources", res);
  }
  stream.replaceStreamData(data, dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
  for (auto& [k, v] : dict.ditems())
    if (k != "/Filter" && k != "/DecodeParms") stream.getDict().replaceKey(k, v);
  target.MarkChanged(stream.getObjGen());
  target.MarkChanged(res.getObjGen());
  if (contents) *contents = target.Handle(stream);
  if (resources) *resources = target.Handle(res);
}

PDEContainer ContainerCreate(ASAtom tag, const CosObj* dict, ASBool isInline) {
  PDEId id = E().New(kPDEContainer, dict ? dict->a : 0);
  HostPDEObj& c = E().Get(id);
  c.tag = tag;
  if (dict && !(*dict == CosObj{})) c.cos = CosValue(*dict);
  c.inlineDict = isInline;
  PDEId inner = E().New(kPDEContent);
  E().Get(id).content = inner;
  return H(id);
}
void SetInnerContent(HostPDEObj& holder, PDEContent content) {
  E().Get(content, kPDEContent);
  E().Acquire(Id(content));
  PDEId old = holder.content;
  if (old != Id(content)) holder.edited = true;
  holder.content = Id(content);
  E().Release(old);
}
void ContainerSetContent(PDEContainer c, PDEContent content) { SetInnerContent(E().Get(c, kPDEContainer), content); }
void SetTag(HostPDEObj& obj, ASAtom tag) {
  if (obj.tag != tag) obj.edited = true;
  obj.tag = tag;
}
void ContainerSetTag(PDEContainer c, ASAtom tag) { SetTag(E().Get(c, kPDEContainer), tag); }
void MarkedSetDict(HostPDEObj& obj, const CosObj* dict, ASBool isInline) {
  obj.edited = true;
  obj.cos = dict && !(*dict == CosObj{}) ? CosValue(*dict) : QPDFObjectHandle();
  if (dict && !(*dict == CosObj{})) obj.cosDoc = dict->a;
  obj.inlineDict = isInline;
  obj.resourceName.clear();
}
void ContainerSetDict(PDEContainer c, const CosObj* dict, ASBool isInline) {
  MarkedSetDict(E().Get(c, kPDEContainer), dict, isInline);
}
void PlaceSetTag(PDEPlace p, ASAtom tag) { SetTag(E().Get(p, kPDEPlace), tag); }
void PlaceSetDict(PDEPlace p, const CosObj* dict, ASBool isInline) { MarkedSetDict(E().Get(p, kPDEPlace), dict, isInline); }
PDEGroup GroupCreate() {
  PDEId id = E().New(kPDEGroup);
  PDEId inner = E().New(kPDEContent);
  E().Get(id).content = inner;
  return H(id);
}
void GroupSetContent(PDEGroup g, PDEContent content) { SetInnerContent(E().Get(g, kPDEGroup), content); }

PDEClip ClipCreate() { return H(E().New(kPDEClip)); }
void ClipAddElem(PDEClip c, ASInt32 after, PDEElement e) {
  E().Get(c, kPDEClip);
  HostPDEObj& elem = E().Get(e);
  if (!E().IsElement(elem) && elem.type != kPDEClip) Fail(kErrPDEBadObject);
  E().Get(c, kPDEClip).edited = true;
  AddAfter(E().Get(c, kPDEClip).elems, after, Id(e));
}
void ClipRemoveElem(PDEClip c, ASInt32 index) {
  E().Get(c, kPDEClip).edited = true;
  RemoveAt(E().Get(c, kPDEClip).elems, index);
}

PDEForm FormCreateFromCosObj(const CosObj* xobject, const CosObj* resources, const ASFixedMatrix* matrix) {
  if (!xobject) Fail(kErrBadParameter);
  QPDFObjectHandle x = CosValue(*xobject);
  if (!x.isStream()) Fail(kErrCosBadType);
  PDEId id = E().New(kPDEForm, xobject->a);
  HostPDEObj& f = E().Get(id);
  f.cos = x;
  QPDFObjectHandle res = resources ? CosValue(*resources) : QPDFObjectHandle::newNull();
  f.resources = res.isDictionary() ? res : x.getDict().getKey("/Resources");
  if (matrix) f.matrix = *matrix;
  E().SetGState(f, E().DefaultGState());
  return H(id);
}
PDEImage ImageCreateFromCosObj(const CosObj* xobject, const ASFixedMatrix* matrix, PDEColorSpace space,
                               PDEColorSpec* colorValue) {
  if (!xobject) Fail(kErrBadParameter);
  QPDFObjectHandle x = CosValue(*xobject);
  if (!x.isStream()) Fail(kErrCosBadType);
  QPDFObjectHandle d = x.getDict();
  PDEId id = E().New(kPDEImage, xobject->a);
  HostPDEObj& img = E().Get(id);
  img.cos = x;
  img.image.flags = kPDEImageIsXObject;
  img.image.width = d.getKey("/Width").isInteger() ? d.getKey("/Width").getIntValueAsInt() : 0;
  img.image.height = d.getKey("/Height").isInteger() ? d.getKey("/Height").getIntValueAsInt() : 0;
  img.image.bitsPerComponent = d.getKey("/BitsPerComponent").isInteger() ? d.getKey("/BitsPerComponent").getIntValueAsInt() : 0;
  if (d.getKey("/ImageMask").isBool() && d.getKey("/ImageMask").getBoolValue()) img.image.flags |= kPDEImageIsMask;
  if (matrix) img.matrix = *matrix;
  PDEGraphicState gs = E().DefaultGState();
  if (colorValue) {
    gs.fillColorSpec = *colorValue;
    gs.wasSetFlags |= 0x3;
  }
  E().SetGState(E().Get(id), gs);
  if (space) {
    E().Get(space, kPDEColorSpace);
    E().Acquire(Id(space));
    E().Get(id).colorSpace = Id(space);
  } else if (!d.getKey("/ColorSpace").isNull()) {
    PDEId cs = E().ColorSpaceFromCos(xobject->a, d.getKey("/ColorSpace"));
    E().Get(id).colorSpace = cs;
  }
  return H(id);
}
// A new image from attributes and samples (encoded with the filters given
// unless flag 1 says the data is encoded already), from a stream or from
// bytes; an XObject when the attributes say so, else an inline image. The
// XObject stream is made when the image is written into a document.
PDEImage ImageCreate(const PDEImageAttrs* attrs, ASUns32 attrsSize, const ASFixedMatrix* matrix, ASUns32 flags,
                     PDEColorSpace space, const PDEColorSpec* colorValue, const PDEFilterArray* filters, ASStm stm,
                     const ASUns8* data, ASUns32 length) {
  PDEImageAttrs a = RecordIn(attrs, attrsSize);
  if (a.width <= 0 || a.height <= 0 || a.bitsPerComponent <= 0) Fail(kErrBadParameter);
  std::string bytes;
  if (data) {
    bytes.assign(reinterpret_cast<const char*>(data), length);
  } else if (stm) {
    HostStream& in = Host::Running()->Files().Stream(stm);
    char buf[65536];
    for (ASInt32 n; (n = in.Read(buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  } else {
    Fail(kErrBadParameter);
  }
  bool mask = (a.flags & kPDEImageIsMask) != 0;
  HostPDEObj* cs = space ? &E().Get(space, kPDEColorSpace) : nullptr;
  if (!cs && !mask) Fail(kErrBadParameter);
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(a.width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(a.height));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(mask ? 1 : a.bitsPerComponent));
  if (mask) dict.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
  else dict.replaceKey("/ColorSpace", cs->cos);
  if (a.flags & kPDEImageHaveDecode) {
    int n = mask ? 1 : std::max(1, std::min(cs->comps, 4));
    std::vector<QPDFObjectHandle> d;
    for (int i = 0; i < 2 * n; ++i) d.push_back(HostFixedNumber(a.decode[i]));
    dict.replaceKey("/Decode", QPDFObjectHandle::newArray(d));
  }
  const char* intent = a.intent == ASAtomNull ? nullptr : Host::Running()->Atoms().GetString(a.intent);
  if (intent && *intent) dict.replaceKey("/Intent", QPDFObjectHandle::newName(std::string("/") + intent));
  QPDFObjectHandle names = QPDFObjectHandle::newNull(), decodeParms = QPDFObjectHandle::newNull();
  QPDFObjectHandle encodeParms = QPDFObjectHandle::newNull();
  if (filters && filters->numFilters > 0) {
    std::vector<QPDFObjectHandle> n, dp, ep;
    bool anyParms = false;
    for (ASInt32 i = 0; i < filters->numFilters && i < 4; ++i) {
      const char* name = Host::Running()->Atoms().GetString(filters->spec[i].name);
      if (!name) Fail(kErrBadParameter);
      n.push_back(QPDFObjectHandle::newName(std::string("/") + name));
      dp.push_back(CosValue(filters->spec[i].decodeParms));
      ep.push_back(CosValue(filters->spec[i].encodeParms));
      anyParms |= !dp.back().isNull() || !ep.back().isNull();
    }
    names = QPDFObjectHandle::newArray(n);
    encodeParms = QPDFObjectHandle::newArray(ep);
    // The parameters a reader needs: the decode ones, else those encoded with.
    std::vector<QPDFObjectHandle> readParms;
    for (size_t i = 0; i < dp.size(); ++i) readParms.push_back(dp[i].isNull() ? ep[i] : dp[i]);
    if (anyParms) decodeParms = QPDFObjectHandle::newArray(readParms);
    if (!(flags & 1)) bytes = HostEncodeStreamData(bytes, names, encodeParms, dict);
    dict.replaceKey("/Filter", names);
    if (!decodeParms.isNull()) dict.replaceKey("/DecodeParms", decodeParms);
  }
  PDEId id = E().New(kPDEImage, cs ? cs->cosDoc : 0);
  HostPDEObj& img = E().Get(id);
  img.image = a;
  img.image.flags &= kPDEImageIsXObject | kPDEImageIsMask | kPDEImageHaveDecode | kPDEImageIsIndexed;
  if (a.flags & kPDEImageIsXObject) {
    // The XObject stream exists from now on, so that attributes put into its
    // dictionary (Decode, Interpolate, StructParents...) go with the image:
    // in the colour space's document, else in the host's own until the image
    // is written into a document.
    HostDocuments& docs = Host::Running()->Documents();
    HostCosDoc* home = cs && cs->cosDoc ? docs.FindCos(cs->cosDoc) : nullptr;
    if (!home) home = &docs.Scratch();
    HostQpdfCall(kErrNoMemory, [&] {
      QPDFObjectHandle stream = QPDFObjectHandle::newStream(&home->Qpdf());
      stream.replaceStreamData(bytes, HostLocalObject(home->Qpdf(), dict.getKey("/Filter")),
                               HostLocalObject(home->Qpdf(), dict.getKey("/DecodeParms")));
      stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
      for (auto& [k, v] : dict.ditems())
        if (k != "/Filter" && k != "/DecodeParms") stream.getDict().replaceKey(k, HostLocalObject(home->Qpdf(), v));
      img.cos = stream;
    });
    img.cosDoc = home->Id();
    img.hostMade = true;
  } else {
    img.cos = dict;
    img.inlineData = bytes;
  }
  if (matrix) HostSetExactMatrix(img, HostMatrix::Of(*matrix));
  PDEGraphicState gs = E().DefaultGState();
  if (colorValue) {
    gs.fillColorSpec = *colorValue;
    gs.wasSetFlags |= 0x3;
  }
  E().SetGState(E().Get(id), gs);
  if (space) {
    E().Acquire(Id(space));
    E().Get(id).colorSpace = Id(space);
  }
  return H(id);
}

void ImageSetSMask(PDEImage image, PDEImage smask) {
  HostPDEObj& img = E().Get(image, kPDEImage);
  img.edited = true;
  if (smask) E().Get(smask, kPDEImage);
  E().Acquire(Id(smask));
  PDEId old = img.smask;
  img.smask = Id(smask);
  E().Release(old);
  // An XObject image names its mask in its dictionary when the mask is one.
  HostPDEObj* m = E().Find(Id(smask));
  if (img.cos.isStream() && m && m->cos.isStream())
    img.cos.getDict().replaceKey("/SMask", HostLocalObject(*img.cos.getOwningQPDF(), m->cos));
  else if (img.cos.isStream() && !smask) img.cos.getDict().removeKey("/SMask");
}

PDEColorSpace ColorSpaceCreate(ASAtom family, const PDEColorSpaceStruct* params) {
  const char* name = Host::Running()->Atoms().GetString(family);
  if (!name || !params) Fail(kErrBadParameter);
  std::string n = name;
  if (n != "CalGray" && n != "CalRGB" && n != "Lab") Fail(kErrBadParameter);
  if (!params->whitePoint) Fail(kErrBadParameter);
  auto arr = [](const float* v, int count) {
    std::vector<QPDFObjectHandle> items;
    for (int i = 0; i < count; ++i) items.push_back(QPDFObjectHandle::newReal(v[i], 5, true));
    return QPDFObjectHandle::newArray(items);
  };
  QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
  d.replaceKey("/WhitePoint", arr(params->whitePoint, 3));
  if (params->blackPoint) d.replaceKey("/BlackPoint", arr(params->blackPoint, 3));
  if (n == "CalGray" && params->gamma) d.replaceKey("/Gamma", QPDFObjectHandle::newReal(params->gamma[0], 5, true));
  if (n == "CalRGB" && params->gamma) d.replaceKey("/Gamma", arr(params->gamma, 3));
  if (n == "CalRGB" && params->matrix) d.replaceKey("/Matrix", arr(params->matrix, 9));
  if (n == "Lab" && params->range) d.replaceKey("/Range", arr(params->range, 4));
  return H(E().ColorSpaceFromCos(0, QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                        QPDFObjectHandle::newName("/" + n), d})));
}

PDEShading ShadingCreateFromCosObj(const CosObj* shading, const ASFixedMatrix* matrix) {
  if (!shading) Fail(kErrBadParameter);
  QPDFObjectHandle s = CosValue(*shading);
  if (!s.isDictionary() && !s.isStream()) Fail(kErrCosBadType);
  PDEId id = E().New(kPDEShading, shading->a);
  E().Get(id).cos = s;
  if (matrix) E().Get(id).matrix = *matrix;
  E().SetGState(E().Get(id), E().DefaultGState());
  return H(id);
}
PDEColorSpace ColorSpaceCreateFromCosObj(const CosObj* space) {
  if (!space) Fail(kErrBadParameter);
  return H(E().ColorSpaceFromCos(space->a, CosValue(*space)));
}
PDEColorSpace ColorSpaceCreateFromName(ASAtom family) {
  const char* name = Host::Running()->Atoms().GetString(family);
  if (!name) Fail(kErrBadParameter);
  std::string n = name;
  if (n != "DeviceGray" && n != "DeviceRGB" && n != "DeviceCMYK" && n != "Pattern") Fail(kErrBadParameter);
  return H(E().DeviceSpace(n));
}
PDEColorSpace ColorSpaceCreateIndexed(PDEColorSpace base, ASInt32 highest, const ASUns8* lookup, ASUns32 lookupLen) {
  HostPDEObj& b = E().Get(base, kPDEColorSpace);
  if (highest < 0 || highest > 255 || (!lookup && lookupLen)) Fail(kErrBadParameter);
  if (lookupLen < static_cast<ASUns32>((highest + 1) * b.comps)) Fail(kErrBadParameter);
  QPDFObjectHandle a = QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
      QPDFObjectHandle::newName("/Indexed"), b.cos, QPDFObjectHandle::newInteger(highest),
      QPDFObjectHandle::newString(std::string(reinterpret_cast<const char*>(lookup), lookupLen))});
  return H(E().ColorSpaceFromCos(b.cosDoc, a));
}
PDEDeviceNColors DeviceNColorsCreate(const ASFixed* values, ASInt32 count) {
  if (count < 0 || (count && !values)) Fail(kErrBadParameter);
  PDEId id = E().New(kPDEDeviceNColors);
  E().Get(id).values.assign(values, values + count);
  return H(id);
}

HostPDEObj& Text(PDEText t) { return E().Get(t, kPDEText); }
PDEText TextCreate() {
  PDEId id = E().New(kPDEText);
  return H(id);
}
// A span (ActualText) whose glyphs were cut or parted: its text no longer
// reads for them, and the glyphs left are read as what they show.
void DropMark(HostPDEObj& text, std::shared_ptr<const HostRunMark> mark) {
  for (HostTextRun& r : text.runs)
    if (r.mark == mark) r.mark.reset();
}
// Runs added anew one after the other as the content showed them inside a
// span of several runs (an edit copies a line's runs one by one): the last
// of them added at `at` gives them all a span of their own with its text,
// in place of the spans their codes alone had (pdfTeX's angle brackets,
// shown alone elsewhere, also open and close a span around a whole name).
void RestoreSpanOfRuns(HostPDEObj& text, size_t at) {
  const HostTextRun& last = text.runs[at];
  const auto range = E().Get(last.font).spannedRuns.equal_range(last.codes);
  for (auto it = range.first; it != range.second; ++it) {
    const HostSpannedRuns& spanned = *it->second;
    const size_t n = spanned.runs.size();
    if (n > at + 1) continue;
    bool same = true;
    for (size_t k = 0; k < n && same; ++k) {
      const HostTextRun& r = text.runs[at + 1 - n + k];
      const HostSpannedRuns::Run& was = spanned.runs[k];
      same = r.font == was.font && r.codes == was.codes && HostFixedNear(r.textMatrix, was.textMatrix, 0);
    }
    if (!same) continue;
    auto mark = std::make_shared<const HostRunMark>(*spanned.mark);
    for (size_t k = at + 1 - n; k <= at; ++k) text.runs[k].mark = mark;
    return;
  }
}
// Puts a run (not yet holding its font and state) into a text at `index`,
// limited to the text's runs; answers where it went.
size_t InsertRun(HostPDEObj& text, HostTextRun run, ASInt32 index) {
  E().Acquire(run.font);
  E().AcquireGState(run.gstate);
  if (const ASUns32 home = E().Get(run.font).cosDoc; text.cosDoc == 0 && !Host::Running()->Documents().IsScratch(home))
    text.cosDoc = home;
  const size_t at = std::clamp<ASInt32>(index, 0, static_cast<ASInt32>(text.runs.size()));
  // Text put between the glyphs of a span is none of them: the span no
  // longer stands for what it holds.
  if (at > 0 && at < text.runs.size() && text.runs[at - 1].mark && text.runs[at - 1].mark == text.runs[at].mark)
    DropMark(text, text.runs[at].mark);
  text.runs.insert(text.runs.begin() + static_cast<std::ptrdiff_t>(at), std::move(run));
  // The run after it no longer follows the run it was read after.
  if (at + 1 < text.runs.size()) text.runs[at + 1].follows = false;
  return at;
}
void TextAdd(PDEText t, ASUns32 flags, ASInt32 index, const ASUns8* codes, ASInt32 count, PDEFont font,
             const PDEGraphicState* gs, ASUns32 gsSize, const PDETextState* ts, ASUns32 tsSize,
             const ASFixedMatrix* textMatrix, const ASFixedMatrix* strokeMatrix) {
  HostPDEObj& text = Text(t);
  if (flags != kPDETextRun || count < 0 || (count && !codes)) Fail(kErrBadParameter);
  HostElements::TextChanged(text);
  E().Get(font, kPDEFont);
  HostTextRun run;
  run.codes.assign(reinterpret_cast<const char*>(codes), static_cast<size_t>(count));
  run.font = Id(font);
  if (HostPDEObj& f = E().Get(font); !f.fontFile.empty()) f.usedCodes += run.codes;
  run.gstate = gs ? RecordIn(gs, gsSize) : E().DefaultGState();
  if (ts) run.tstate = RecordIn(ts, tsSize);
  run.textMatrix = textMatrix ? *textMatrix : ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  run.strokeMatrix = strokeMatrix ? *strokeMatrix : ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  // Codes the file showed in a span of their own stand for its text
  // wherever they go (a ligature moved into another text object); a span
  // of its own, so that it joins no neighbour's.
  const auto& spanned = E().Get(font).spannedCodes;
  if (auto it = spanned.find(run.codes); it != spanned.end() && it->second)
    run.mark = std::make_shared<const HostRunMark>(*it->second);
  const size_t at = InsertRun(text, std::move(run), index);
  if (at + 1 == text.runs.size()) RestoreSpanOfRuns(text, at);
}
// A run of another text copied in whole (an edit gathers a line's runs from
// several texts): the file's numbers, its adjustments and its span go with
// it. It is shown on after the run it followed as read only when that run
// (copied before it) stands before it again; what it follows is decided by
// the two texts alone, so a copy made again comes out the same.
void TextAddRunCopy(PDEText t, ASInt32 index, PDEText s, ASInt32 sourceIndex) {
  const HostPDEObj& source = Text(s);
  if (sourceIndex < 0 || static_cast<size_t>(sourceIndex) >= source.runs.size()) Fail(kErrPDEBadIndex);
  HostTextRun run = source.runs[static_cast<size_t>(sourceIndex)];
  const HostTextRun* before = sourceIndex > 0 ? &source.runs[static_cast<size_t>(sourceIndex) - 1] : nullptr;
  HostPDEObj& text = Text(t);
  const size_t at = std::clamp<ASInt32>(index, 0, static_cast<ASInt32>(text.runs.size()));
  if (run.follows) {
    const HostTextRun* now = at > 0 ? &text.runs[at - 1] : nullptr;
    run.follows = before != nullptr && now != nullptr && now->paint && now->paint == before->paint &&
                  now->codes == before->codes && now->font == before->font && !now->moved && !before->moved &&
                  now->readMatrix == before->readMatrix && std::memcmp(&now->textMatrix, &before->textMatrix, sizeof now->textMatrix) == 0;
  }
  HostElements::TextChanged(text);
  if (HostPDEObj& f = E().Get(run.font); !f.fontFile.empty()) f.usedCodes += run.codes;
  InsertRun(text, std::move(run), index);
}
void DropRun(HostPDEObj& text, size_t i) {
  E().Release(text.runs[i].font);
  E().ReleaseGState(text.runs[i].gstate);
  text.runs.erase(text.runs.begin() + static_cast<std::ptrdiff_t>(i));
  if (i < text.runs.size()) text.runs[i].follows = false;
}
void TextRemove(PDEText t, ASUns32 flags, ASInt32 index, ASInt32 count) {
  HostPDEObj& text = Text(t);
  if (count < 0 || index < 0) Fail(kErrBadParameter);
  if (flags == kPDETextRun) {
    if (static_cast<size_t>(index) + static_cast<size_t>(count) > text.runs.size()) Fail(kErrPDEBadIndex);
    for (ASInt32 k = 0; k < count; ++k) DropRun(text, static_cast<size_t>(index));
    if (count > 0) HostElements::TextChanged(text);
    return;
  }
  if (flags != kPDETextChar) Fail(kErrBadParameter);
  // Characters go from the end, so the earlier places stay valid; a run left
  // empty goes too.
  std::vector<HostCharGeometry> chars = HostTextCharacters(text);
  if (static_cast<size_t>(index) + static_cast<size_t>(count) > chars.size()) Fail(kErrPDEBadIndex);
  for (ASInt32 k = index + count - 1; k >= index; --k) {
    const HostCharGeometry& g = chars[k];
    HostTextRun& run = text.runs[g.run];
    if (run.mark) DropMark(text, run.mark);
    run.codes.erase(static_cast<size_t>(g.offset), static_cast<size_t>(g.length));
    for (auto& kern : run.kerns)
      if (kern.first > g.offset) kern.first -= g.length;
  }
  for (size_t r = text.runs.size(); r-- > 0;)
    if (text.runs[r].codes.empty()) DropRun(text, r);
  for (size_t r = 0; r < text.runs.size(); ++r) text.runs[r].follows = false;
  HostElements::TextChanged(text);
}
void TextSplitRunAt(PDEText t, ASInt32 charIndex) {
  HostPDEObj& text = Text(t);
  std::vector<HostCharGeometry> chars = HostTextCharacters(text);
  if (charIndex < 0 || static_cast<size_t>(charIndex) >= chars.size()) Fail(kErrPDEBadIndex);
  const HostCharGeometry& g = chars[charIndex];
  if (g.offset == 0) return;  // a run starts there already
  HostElements::TextChanged(text);
  HostTextRun& run = text.runs[g.run];
  // The second part starts where the character's origin is.
  const double x = g.origin.x, y = g.origin.y;
  HostTextRun tail = run;
  tail.codes = run.codes.substr(static_cast<size_t>(g.offset));
  run.codes.resize(static_cast<size_t>(g.offset));
  tail.kerns.clear();
  std::vector<std::pair<ASInt32, double>> head;
  // An adjustment right before the character is in its origin, where the
  // tail now starts.
  bool adjustedAtSplit = false;
  tail.splitAdjustment = 0;
  for (const auto& kern : run.kerns) {
    if (kern.first < g.offset) head.push_back(kern);
    else if (kern.first > g.offset) tail.kerns.emplace_back(kern.first - g.offset, kern.second);
    else adjustedAtSplit = true, tail.splitAdjustment += kern.second;
  }
  run.kerns = head;
  const HostMatrix offset{1, 0, 0, 1, x, y}, there = offset.Then(HostRunMatrix(run));
  tail.textMatrix = there.Fixed();
  // A run read from a content keeps where its glyphs were read, also once
  // it stands elsewhere (the new text of an edited line, on the page).
  tail.readMatrix = run.paint ? offset.Then(run.readMatrix) : there;
  tail.splitOff = run.paint != nullptr;
  tail.parsedMatrix = tail.textMatrix;
  // Shown right after the head, as it was, unless the pen moved between
  // them (a word space set by TJ): then the tail keeps its own position.
  tail.follows = !adjustedAtSplit;
  E().Acquire(tail.font);
  E().AcquireGState(tail.gstate);
  text.runs.insert(text.runs.begin() + g.run + 1, std::move(tail));
}
// A run that is about to change: its text element is no longer as read.
HostTextRun& Run(PDEText t, ASInt32 index) {
  HostPDEObj& text = Text(t);
  if (index < 0 || static_cast<size_t>(index) >= text.runs.size()) Fail(kErrPDEBadIndex);
  HostElements::TextChanged(text);
  return text.runs[index];
}
void TextRunSetFont(PDEText t, ASInt32 index, PDEFont font) {
  E().Get(font, kPDEFont);
  HostTextRun& run = Run(t, index);
  E().Acquire(Id(font));
  E().Release(run.font);
  run.font = Id(font);
  // The codes now shown with the font go into its subset, as those of a run
  // added with it do.
  if (HostPDEObj& f = E().Get(font); !f.fontFile.empty()) f.usedCodes += run.codes;
  // Widths change with the font: the runs after it keep their places, in
  // shows of their own, also those split off a run as read (set apart by a
  // Split in Words where the file parted its words by adjustments).
  HostPDEObj& text = Text(t);
  for (size_t k = static_cast<size_t>(index) + 1; k < text.runs.size(); ++k) {
    text.runs[k].follows = false;
    text.runs[k].splitOff = false;
  }
}
void TextRunSetGState(PDEText t, ASInt32 index, const PDEGraphicState* gs, ASUns32 size) {
  PDEGraphicState g = RecordIn(gs, size);
  // Colours and line parameters place no character: the text is no longer
  // as read, but its layout stands (a fix that recolours every run of a
  // long text would otherwise lay it out again for each run's box).
  HostPDEObj& text = Text(t);
  if (index < 0 || static_cast<size_t>(index) >= text.runs.size()) Fail(kErrPDEBadIndex);
  HostTextRun& run = text.runs[index];
  Restyle(text, run, g);
  ReplaceRunGState(run.gstate, g);
}
void TextRunSetState(PDEText t, ASInt32 index, const PDETextState* ts, ASUns32 size) {
  const PDETextState in = RecordIn(ts, size);
  {
    // The same values, only stated where they were left to what was in
    // force (a page's content prepared for editing): the run shows as
    // read, and its text is still written as read.
    HostPDEObj& text = Text(t);
    if (index < 0 || static_cast<size_t>(index) >= text.runs.size()) Fail(kErrPDEBadIndex);
    const PDETextState& now = text.runs[index].tstate;
    if (in.charSpacing == now.charSpacing && in.wordSpacing == now.wordSpacing && in.renderMode == now.renderMode &&
        in.fontSize == now.fontSize && in.hScale == now.hScale && in.textRise == now.textRise) {
      text.runs[index].tstate = in;
      return;
    }
  }
  Run(t, index).tstate = in;
  HostPDEObj& text = Text(t);
  for (size_t k = static_cast<size_t>(index) + 1; k < text.runs.size(); ++k) text.runs[k].follows = false;
}
void TextSetWrittenFrame(PDEText t, const double* frame) {
  if (!frame) Fail(kErrBadParameter);
  Text(t).writtenFrame = HostMatrix{frame[0], frame[1], frame[2], frame[3], frame[4], frame[5]};
}
void TextRunSetWrittenFrame(PDEText t, ASInt32 index, const double* frame) {
  HostTextRun& run = Run(t, index);
  if (frame) run.writtenFrame = HostMatrix{frame[0], frame[1], frame[2], frame[3], frame[4], frame[5]};
  else run.writtenFrame.reset();
}
void TextRunSetTextMatrix(PDEText t, ASInt32 index, const ASFixedMatrix* m) {
  if (!m) Fail(kErrBadParameter);
  HostPDEObj& text = Text(t);
  if (index < 0 || static_cast<size_t>(index) >= text.runs.size()) Fail(kErrPDEBadIndex);
  HostTextRun& run = text.runs[index];
  if (std::memcmp(&run.textMatrix, m, sizeof *m) == 0) return;
  run.textMatrix = *m;
  text.layout.reset();
  run.moved = !text.span.source || std::memcmp(&run.parsedMatrix, m, sizeof *m) != 0;
}
void TextRunSetStrokeMatrix(PDEText t, ASInt32 index, const ASFixedMatrix* m) {
  if (!m) Fail(kErrBadParameter);
  Run(t, index).strokeMatrix = *m;
}

PDEFont FontCreateFromCosObj(const CosObj* font) {
  if (!font) Fail(kErrBadParameter);
  QPDFObjectHandle f = CosValue(*font);
  if (!f.isDictionary()) Fail(kErrCosBadType);
  return H(E().FontFromCos(font->a, f));
}
ASInt32 FontGetCreateFlags(PDEFont font) { return E().Get(font, kPDEFont).createFlags; }
void FontCreateCosObj(PDEFont font, CosDoc doc) {
  HostPDEObj& f = E().Get(font, kPDEFont);
  HostCosDoc& target = Host::Running()->Documents().Cos(doc);
  if (f.cos.isNull()) Fail(kErrPDEBadObject);
  if (f.cosDoc != target.Id()) {
    if (Host::Running()->Documents().IsScratch(f.cosDoc)) f.madeCos = f.cos;
    f.cos = f.cos.isIndirect() ? target.Qpdf().copyForeignObject(f.cos) : target.MakeIndirect(f.cos);
    f.cosDoc = target.Id();
    target.MarkChanged(f.cos.getObjGen());
    // A font made from an installed font carries its file when asked to.
    HostAddFontStreams(f, target);
    if (f.createFlags & kPDEFontCreateEmbedded) HostEmbedFontFile(f, target, std::string());
    f.metrics = HostFontMetricsOf(f.cos);
    E().FontMetricsChanged();
  }
}
}  // namespace

void InstallPDFEditWriteEntries(Host& host) {
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDFEditWriteHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDFEditWriteSel_PDEElementSetMatrix, HostGuarded<&ElementSetMatrix>);
  set(kPDFEditWriteSel_PDEElementSetGState, HostGuarded<&ElementSetGState>);
  set(kPDFEditWriteSel_PDEElementSetClip, HostGuarded<&ElementSetClip>);
  set(kPDFEditWriteSel_PDEElementCopy, HostGuarded<&ElementCopy>);
  set(kPDFEditWriteSel_PDEPathCreate, HostGuarded<&PathCreate>);
  set(kPDFEditWriteSel_PDEPathSetPaintOp, HostGuarded<&PathSetPaintOp>);
  set(kPDFEditWriteSel_PDEPathAddSegment, HostGuarded<&PathAddSegment>);
  set(kPDFEditWriteSel_PDEPathSetData, HostGuarded<&PathSetData>);
  set(kPDFEditWriteSel_PDEExtGStateCreate, HostGuarded<&ExtGStateCreate>);
  set(kPDFEditWriteSel_PDEPatternCreate, HostGuarded<&PatternCreate>);
  set(kPDFEditWriteSel_PDEContentCreate, HostGuarded<&ContentCreate>);
  set(kPDFEditWriteSel_PDEContentAddElem, HostGuarded<&ContentAddElem>);
  set(kPDFEditWriteSel_PDEContentRemoveElem, HostGuarded<&ContentRemoveElem>);
  set(kPDFEditWriteSel_PDEContentToCosObj, HostGuarded<&ContentToCosObj>);
  set(kPDFEditWriteSel_PDEContainerCreate, HostGuarded<&ContainerCreate>);
  set(kPDFEditWriteSel_PDEContainerSetContent, HostGuarded<&ContainerSetContent>);
  set(kPDFEditWriteSel_PDEContainerSetTag, HostGuarded<&ContainerSetTag>);
  set(kPDFEditWriteSel_PDEContainerSetDict, HostGuarded<&ContainerSetDict>);
  set(kPDFEditWriteSel_PDEPlaceSetTag, HostGuarded<&PlaceSetTag>);
  set(kPDFEditWriteSel_PDEPlaceSetDict, HostGuarded<&PlaceSetDict>);
  set(kPDFEditWriteSel_PDEGroupCreate, HostGuarded<&GroupCreate>);
  set(kPDFEditWriteSel_PDEGroupSetContent, HostGuarded<&GroupSetContent>);
  set(kPDFEditWriteSel_PDEClipCreate, HostGuarded<&ClipCreate>);
  set(kPDFEditWriteSel_PDEClipAddElem, HostGuarded<&ClipAddElem>);
  set(kPDFEditWriteSel_PDEClipRemoveElem, HostGuarded<&ClipRemoveElem>);
  set(kPDFEditWriteSel_PDEFormCreateFromCosObj, HostGuarded<&FormCreateFromCosObj>);
  set(kPDFEditWriteSel_PDEImageCreateFromCosObj, HostGuarded<&ImageCreateFromCosObj>);
  set(kPDFEditWriteSel_PDEImageCreate, HostGuarded<&ImageCreate>);
  set(kPDFEditWriteSel_PDEImageSetSMask, HostGuarded<&ImageSetSMask>);
  set(kPDFEditWriteSel_PDEColorSpaceCreate, HostGuarded<&ColorSpaceCreate>);
  set(kPDFEditWriteSel_PDEShadingCreateFromCosObj, HostGuarded<&ShadingCreateFromCosObj>);
  set(kPDFEditWriteSel_PDEColorSpaceCreateFromCosObj, HostGuarded<&ColorSpaceCreateFromCosObj>);
  set(kPDFEditWriteSel_PDEColorSpaceCreateFromName, HostGuarded<&ColorSpaceCreateFromName>);
  set(kPDFEditWriteSel_PDEColorSpaceCreateIndexed, HostGuarded<&ColorSpaceCreateIndexed>);
  set(kPDFEditWriteSel_PDEDeviceNColorsCreate, HostGuarded<&DeviceNColorsCreate>);
  set(kPDFEditWriteSel_PDETextCreate, HostGuarded<&TextCreate>);
  set(kPDFEditWriteSel_PDETextAdd, HostGuarded<&TextAdd>);
  set(kPDFEditWriteSel_PDETextRemove, HostGuarded<&TextRemove>);
  set(kPDFEditWriteSel_PDETextSplitRunAt, HostGuarded<&TextSplitRunAt>);
  set(kPDFEditWriteSel_PDETextRunSetFont, HostGuarded<&TextRunSetFont>);
  set(kPDFEditWriteSel_PDETextRunSetGState, HostGuarded<&TextRunSetGState>);
  set(kPDFEditWriteSel_PDETextRunSetState, HostGuarded<&TextRunSetState>);
  set(kPDFEditWriteSel_PDETextRunSetTextMatrix, HostGuarded<&TextRunSetTextMatrix>);
  set(kPDFEditWriteSel_PDETextSetWrittenFrame, HostGuarded<&TextSetWrittenFrame>);
  set(kPDFEditWriteSel_PDETextRunSetWrittenFrame, HostGuarded<&TextRunSetWrittenFrame>);
  set(kPDFEditWriteSel_PDEElementCopyMatrix, HostGuarded<&ElementCopyMatrix>);
  set(kPDFEditWriteSel_PDETextAddRunCopy, HostGuarded<&TextAddRunCopy>);
  set(kPDFEditWriteSel_PDETextRunSetStrokeMatrix, HostGuarded<&TextRunSetStrokeMatrix>);
  set(kPDFEditWriteSel_PDEFontCreateFromCosObj, HostGuarded<&FontCreateFromCosObj>);
  set(kPDFEditWriteSel_PDEFontGetCreateFlags, HostGuarded<&FontGetCreateFlags>);
  set(kPDFEditWriteSel_PDEFontCreateCosObj, HostGuarded<&FontCreateCosObj>);
}
