// "PDFEditRead" entries: queries of editing-layer objects.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostContentText.h"
#include "platform/host/HostContentState.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostFiles.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostInlineImage.h"
#include "platform/hostapi/HostTables.h"

namespace {
HostElements& E() { return HostElements::Of(); }
[[noreturn]] void Fail(ASInt32 code) { HostExceptions::Raise(code); }
PDEId Id(PDEObject o) { return HostElements::IdOf(o); }

// The Cos handle of an object of a document; the null object when none.
CosObj CosHandle(ASUns32 cosDoc, QPDFObjectHandle obj) {
  // Objects made without a document have cosDoc 0 and give an empty handle, as does a null object.
  // A document id that is set but no longer found is an error instead.
  if (!cosDoc || obj.isNull()) return CosObj{};
  HostCosDoc* doc = Host::Running()->Documents().FindCos(cosDoc);
  if (!doc) Fail(kErrPDBadObject);
  return doc->Handle(obj);
}
// Copies the smaller of the caller's size and the record's. A caller built with a shorter record
// gets its leading fields, and for a longer one the bytes past the host's record are left as they
// were.
void CopyOut(void* out, ASUns32 size, const void* in, size_t inSize) {
  if (!out) Fail(kErrBadParameter);
  std::memcpy(out, in, std::min<size_t>(size, inSize));
}
ASFixedRect FixedBox(const double b[4]) {
  // The box comes as left, bottom, right, top and the rectangle takes left, top, right, bottom. A
  // box of 10, 20, 110, 70 becomes 10, 70, 110, 20.
  return ASFixedRect{HostFixed(b[0]), HostFixed(b[3]), HostFixed(b[2]), HostFixed(b[1])};
}
HostPDEObj& Element(PDEObject o) {
  HostPDEObj& obj = E().Get(o);
  // A clip is let through although it is not counted as an element, so the element queries also
  // take clips.
  if (!E().IsElement(obj) && obj.type != kPDEClip) Fail(kErrPDEBadObject);
  return obj;
}

ASInt32 ObjectGetType(PDEObject o) { return E().Get(o).type; }
void Acquire(PDEObject o) {
  // Called for its check of the handle; the result is dropped.
  E().Get(o);
  E().Acquire(Id(o));
}
void Release(PDEObject o) {
  // Releasing null does nothing, whereas Acquire hands a null on to the check.
  if (!o) return;
  E().Get(o);
  E().Release(Id(o));
}
// An element without a box gives an all-zero rectangle, not an error; the text queries below raise
// kErrPDENoGeometry for a run without characters.
void ElementGetBBox(PDEElement e, ASFixedRect* out) {
  double b[4];
  if (!out) Fail(kErrBadParameter);
  *out = HostElementBox(Element(e), b) ? FixedBox(b) : ASFixedRect{};
}
void ElementGetMatrix(PDEElement e, ASFixedMatrix* out) {
  if (!out) Fail(kErrBadParameter);
  *out = Element(e).matrix;
}
void ElementGetExactMatrix(PDEElement e, double* out) {
  if (!out) Fail(kErrBadParameter);
  const HostMatrix m = HostElementMatrix(Element(e));
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(values, values + 6, out);
}
// A text element's state is its first run's.
ASUns32 ElementGetGState(PDEElement e, PDEGraphicState* out, ASUns32 size) {
  // A text without runs falls back to its own state when it has one. An element with neither
  // raises kErrPDENoGState.
  HostPDEObj& obj = Element(e);
  const PDEGraphicState* gs = obj.type == kPDEText && !obj.runs.empty() ? &obj.runs.front().gstate
                              : obj.hasGState                           ? &obj.gstate
                                                                        : nullptr;
  if (!gs) Fail(kErrPDENoGState);
  CopyOut(out, size, gs, sizeof *gs);
  // The number of bytes copied, not the size of the host's record, so a caller with a shorter
  // record gets its own size back.
  return std::min<ASUns32>(size, sizeof *gs);
}
// The width the content is written with: the number read while the record
// still holds it (in 16.16), else the record's.
double LineWidthOf(const PDEGraphicState& gs, const HostDrawState* read) { return HostDrawStateOf(gs, read).lineWidth; }
double ElementGetLineWidth(PDEElement e) {
  HostPDEObj& obj = Element(e);
  // The run is chosen as in ElementGetGState, and the record and the numbers read must come from
  // the same run, since LineWidthOf weighs one against the other.
  if (obj.type == kPDEText && !obj.runs.empty()) return LineWidthOf(obj.runs.front().gstate, obj.runs.front().paint.get());
  if (!obj.hasGState) Fail(kErrPDENoGState);
  return LineWidthOf(obj.gstate, obj.paint.get());
}
void DefaultGState(PDEGraphicState* out, ASUns32 size) {
  PDEGraphicState gs = E().DefaultGState();
  CopyOut(out, size, &gs, sizeof gs);
}
// No reference is added for the caller here, in contrast to ImageGetSMask; a caller that wants to
// keep the clip has to acquire it.
PDEClip ElementGetClip(PDEElement e) { return HostElements::Handle(Element(e).clip); }
ASBool ElementIsAtRect(PDEElement e, ASFixedRect r) {
  // The corners are sorted per axis, so a rectangle given upside down or right to left still
  // works: left 100 and right 20 become the range 20 to 100.
  const double rect[4] = {HostReal(std::min(r.left, r.right)), HostReal(std::min(r.top, r.bottom)),
                          HostReal(std::max(r.left, r.right)), HostReal(std::max(r.top, r.bottom))};
  return HostElementAtRect(Element(e), rect);
}
ASBool ElementIsAtPoint(PDEElement e, ASFixedPoint p) {
  return HostElementAtPoint(Element(e), HostPoint{HostReal(p.h), HostReal(p.v)});
}

HostPDEObj& Content(PDEContent c) { return E().Get(c, kPDEContent); }
ASInt32 ContentGetNumElems(PDEContent c) { return static_cast<ASInt32>(Content(c).elems.size()); }
PDEElement ContentGetElem(PDEContent c, ASInt32 i) {
  HostPDEObj& obj = Content(c);
  // The negative test comes first because the cast would turn -1 into a very large index.
  // ClipGetElem and the text queries follow the same pattern.
  if (i < 0 || static_cast<size_t>(i) >= obj.elems.size()) Fail(kErrPDEBadIndex);
  return HostElements::Handle(obj.elems[i]);
}
void ContentGetAttrs(PDEContent c, PDEContentAttrs* out, ASUns32 size) {
  CopyOut(out, size, &Content(c).attrs, sizeof(PDEContentAttrs));
}
// Answers null when the atom has no text, the resources have no /ColorSpace dictionary or the name
// is not in it. On success each call goes through ColorSpaceFromCos again, and the caller owns the
// reference it gets.
PDEColorSpace ContentGetDefaultColorSpace(PDEContent c, ASAtom name) {
  HostPDEObj& obj = Content(c);
  const char* text = Host::Running()->Atoms().GetString(name);
  if (!text || !obj.resources.isDictionary()) return nullptr;
  QPDFObjectHandle cs = obj.resources.getKey("/ColorSpace");
  if (!cs.isDictionary()) return nullptr;
  QPDFObjectHandle def = cs.getKey(std::string("/") + text);
  if (def.isNull()) return nullptr;
  // A new space with one reference for the caller.
  PDEId id = E().ColorSpaceFromCos(obj.cosDoc, def);
  // Keeps the name the space was looked up by, without the slash, on the object itself.
  E().Get(id).resourceName = text;
  return HostElements::Handle(id);
}
// Collects fonts, which are type 0; other types answer 0. The buffer carries no size, so a caller
// asks with a null buffer first and then passes room for that many handles.
ASInt32 ContentGetResources(PDEContent c, ASInt32 type, PDEObject* buffer) {
  HostPDEObj& obj = Content(c);
  std::vector<PDEId> found;
  std::vector<QPDFObjectHandle> seen;
  // Fonts of the content's text, also inside containers and groups, in
  // the order they are met.
  std::vector<PDEId> stack(obj.elems.rbegin(), obj.elems.rend());
  // Children are pushed in reverse so that they pop in content order. For A, a container of B and
  // C, then D, the stack yields A, the container, B, C, D. An explicit stack also keeps deep
  // nesting off the call stack.
  while (!stack.empty()) {
    HostPDEObj* e = E().Find(stack.back());
    stack.pop_back();
    // Ids that no longer name an object are skipped, so a stale element does not fail the whole
    // query.
    if (!e) continue;
    // Containers and groups are entered, forms are not: fonts used inside a form have to be asked
    // for through the form's own content.
    if (e->type == kPDEContainer || e->type == kPDEGroup) {
      if (HostPDEObj* inner = E().Find(e->content)) stack.insert(stack.end(), inner->elems.rbegin(), inner->elems.rend());
    }
    if (type != 0 || e->type != kPDEText) continue;
    for (const HostTextRun& r : e->runs) {
      HostPDEObj* f = E().Find(r.font);
      if (!f) continue;
      // Two font objects count as one when they share an id or were read from the same indirect
      // object. Direct font dictionaries have no object number to compare, so two of them with
      // different ids are both listed.
      bool dup = std::any_of(found.begin(), found.end(), [&](PDEId id) {
        HostPDEObj* g = E().Find(id);
        return id == r.font || (g && !f->cos.isNull() && g->cos.isIndirect() && f->cos.isIndirect() &&
                                g->cos.getObjGen() == f->cos.getObjGen());
      });
      if (!dup) found.push_back(r.font);
    }
  }
  // Filled after the walk, in the order of first use, so the buffer and the answered count agree.
  if (buffer)
    for (size_t i = 0; i < found.size(); ++i) buffer[i] = HostElements::Handle(found[i]);
  return static_cast<ASInt32>(found.size());
}

HostPDEObj& Clip(PDEClip c) { return E().Get(c, kPDEClip); }
ASInt32 ClipGetNumElems(PDEClip c) { return static_cast<ASInt32>(Clip(c).elems.size()); }
PDEElement ClipGetElem(PDEClip c, ASInt32 i) {
  HostPDEObj& obj = Clip(c);
  if (i < 0 || static_cast<size_t>(i) >= obj.elems.size()) Fail(kErrPDEBadIndex);
  return HostElements::Handle(obj.elems[i]);
}

ASAtom ContainerGetMCTag(PDEContainer c) { return E().Get(c, kPDEContainer).tag; }
PDEContent ContainerGetContent(PDEContainer c) { return HostElements::Handle(E().Get(c, kPDEContainer).content); }
// Shared by containers and places. Both outputs are optional, and the inline flag is set even when
// there is no dictionary.
ASBool MarkedDict(HostPDEObj& obj, CosObj* dict, ASBool* isInline) {
  if (isInline) *isInline = obj.inlineDict;
  // Cleared when there is no dictionary, so the caller does not go on with a handle left over from
  // an earlier call.
  if (dict) *dict = obj.cos.isDictionary() ? CosHandle(obj.cosDoc, obj.cos) : CosObj{};
  return obj.cos.isDictionary();
}
ASBool ContainerGetDict(PDEContainer c, CosObj* dict, ASBool* isInline) {
  return MarkedDict(E().Get(c, kPDEContainer), dict, isInline);
}
ASAtom PlaceGetMCTag(PDEPlace p) { return E().Get(p, kPDEPlace).tag; }
ASBool PlaceGetDict(PDEPlace p, CosObj* dict, ASBool* isInline) { return MarkedDict(E().Get(p, kPDEPlace), dict, isInline); }
PDEContent GroupGetContent(PDEGroup g) { return HostElements::Handle(E().Get(g, kPDEGroup).content); }

// The type passed on to Get makes an object of another kind fail, so a form handle cannot be read
// through the pattern entry.
void CosOf(ASInt32 type, PDEObject o, CosObj* out) {
  if (!out) Fail(kErrBadParameter);
  HostPDEObj& obj = E().Get(o, type);
  *out = CosHandle(obj.cosDoc, obj.cos);
}
void FormGetCosObj(PDEForm f, CosObj* out) { CosOf(kPDEForm, f, out); }
PDEContent FormGetContent(PDEForm f) { return HostElements::Handle(HostFormContent(E().Get(f, kPDEForm))); }
void PatternGetCosObj(PDEPattern p, CosObj* out) { CosOf(kPDEPattern, p, out); }
void ExtGStateGetCosObj(PDEExtGState x, CosObj* out) { CosOf(kPDEExtGState, x, out); }
void ShadingGetCosObj(PDEShading s, CosObj* out) { CosOf(kPDEShading, s, out); }
void XObjectGetCosObj(PDEObject x, CosObj* out) { CosOf(kPDEXObject, x, out); }
void PSGetCosObj(PDEObject x, CosObj* out) { CosOf(kPDEPS, x, out); }
void ColorSpaceGetCosObj(PDEColorSpace c, CosObj* out) {
  if (!out) Fail(kErrBadParameter);
  HostPDEObj& obj = E().Get(c, kPDEColorSpace);
  // Spaces that belong to a document take the ordinary way; the rest of the function is for those
  // with cosDoc 0, for which CosHandle would give an empty handle.
  if (obj.cosDoc) {
    *out = CosHandle(obj.cosDoc, obj.cos);
    return;
  }
  // A device space made without a document: its name is handed out as an
  // object of the first open document (a name belongs to no document).
  std::vector<PDDoc> docs = Host::Running()->Documents().Documents();
  // With no document open there is none to issue the handle.
  if (docs.empty()) Fail(kErrPDEBadObject);
  *out = Host::Running()->Documents().Doc(docs.front()).cos->Handle(obj.cos);
}
ASInt32 ColorSpaceGetNumComps(PDEColorSpace c) { return E().Get(c, kPDEColorSpace).comps; }
ASAtom ColorSpaceGetName(PDEColorSpace c) { return E().Get(c, kPDEColorSpace).family; }
// An indexed space is the array [/Indexed base hival lookup], hence the four items. The base must
// also have been resolved to an object of its own, because ColorSpaceGetBase and
// ColorSpaceGetCTable use it unchecked.
HostPDEObj& Indexed(PDEColorSpace c) {
  HostPDEObj& obj = E().Get(c, kPDEColorSpace);
  if (!obj.colorSpace || !obj.cos.isArray() || obj.cos.getArrayNItems() < 4) Fail(kErrPDEBadObject);
  return obj;
}
PDEColorSpace ColorSpaceGetBase(PDEColorSpace c) { return HostElements::Handle(Indexed(c).colorSpace); }
ASInt32 ColorSpaceGetHiVal(PDEColorSpace c) {
  QPDFObjectHandle hival = Indexed(c).cos.getArrayItem(2);
  // Clamped to the range an index byte can reach: 300 reads as 255 and -1 as 0. A value that is
  // not an integer reads as 0, which leaves a table of one color.
  return hival.isInteger() ? std::clamp<ASInt32>(hival.getIntValueAsInt(), 0, 255) : 0;
}
// The lookup string or stream's bytes; a short table reads as zeros beyond its end.
void ColorSpaceGetCTable(PDEColorSpace c, ASUns8* table) {
  if (!table) Fail(kErrBadParameter);
  HostPDEObj& obj = Indexed(c);
  // One entry per index, each with the base's components. A high value of 255 over a
  // three-component base gives 256 * 3 = 768 bytes, and the caller's table must have room for all
  // of them.
  const size_t size = static_cast<size_t>(ColorSpaceGetHiVal(c) + 1) * E().Get(obj.colorSpace).comps;
  QPDFObjectHandle lookup = obj.cos.getArrayItem(3);
  std::string bytes;
  if (lookup.isString()) {
    bytes = lookup.getStringValue();
  } else if (lookup.isStream()) {
    bytes = HostDecodeStreamData(lookup);
  }
  // Clearing first gives the zero tail and also covers a lookup that is neither string nor stream.
  // A table longer than needed is cut by the copy below.
  std::memset(table, 0, size);
  std::memcpy(table, bytes.data(), std::min(size, bytes.size()));
}
ASFixed DeviceNColorsGetColorValue(PDEDeviceNColors c, ASInt32 i) {
  HostPDEObj& obj = E().Get(c, kPDEDeviceNColors);
  if (i < 0 || static_cast<size_t>(i) >= obj.values.size()) Fail(kErrPDEBadIndex);
  // Handed out as held, in 16.16 fixed point, so callers convert it themselves.
  return obj.values[i];
}

// Sizes are in bytes, not in numbers. The answer is the length of the whole path, so a null
// pointer asks how much room is needed.
ASUns32 PathGetData(PDEPath p, ASInt32* data, ASUns32 size) {
  HostPDEObj& obj = E().Get(p, kPDEPath);
  ASUns32 bytes = static_cast<ASUns32>(obj.path.size() * sizeof(ASInt32));
  // Dividing and multiplying again rounds down to whole numbers: a size of 10 copies 8 bytes,
  // which is two 4-byte values, and no half value at the end.
  if (data) std::memcpy(data, obj.path.data(), std::min(size, bytes) / sizeof(ASInt32) * sizeof(ASInt32));
  return bytes;
}
ASUns32 PathGetPaintOp(PDEPath p) { return E().Get(p, kPDEPath).paintOp; }

HostPDEObj& Text(PDEText t) { return E().Get(t, kPDEText); }
// Every query below answers from the text's layout, made once.
const HostTextLayout& Layout(HostPDEObj& text) { return HostTextLayoutOf(text); }
// The run of an index of the given kind.
const HostTextRun& RunAt(HostPDEObj& text, ASUns32 flags, ASInt32 index, const HostCharGeometry** ch = nullptr) {
  // The kind is compared as a whole value, not tested as a bit. For a run, ch is left untouched;
  // callers start it at null and later tell a run from a character by it.
  if (flags == kPDETextRun) {
    if (index < 0 || static_cast<size_t>(index) >= text.runs.size()) Fail(kErrPDEBadIndex);
    return text.runs[index];
  }
  if (flags != kPDETextChar) Fail(kErrBadParameter);
  const std::vector<HostCharGeometry>& chars = Layout(text).chars;
  // Character indexes count through the whole text, not within one run, so the limit is the
  // layout's total.
  if (index < 0 || static_cast<size_t>(index) >= chars.size()) Fail(kErrPDEBadIndex);
  if (ch) *ch = &chars[index];
  // The layout records which run each character came from, so font and state queries by character
  // answer with that run's values.
  return text.runs[chars[index].run];
}
ASInt32 TextGetNumRuns(PDEText t) { return static_cast<ASInt32>(Text(t).runs.size()); }
ASInt32 TextGetNumChars(PDEText t) { return static_cast<ASInt32>(Layout(Text(t)).chars.size()); }
ASInt32 TextGetText(PDEText t, ASUns32 flags, ASInt32 index, ASUns8* buffer) {
  HostPDEObj& text = Text(t);
  const HostCharGeometry* ch = nullptr;
  const HostTextRun& run = RunAt(text, flags, index, &ch);
  // A run gives all its code bytes, a character just its slice. For a character at offset 2 with
  // length 2, bytes 2 and 3 of the run are copied. The result is character codes in the font's
  // encoding, not Unicode.
  size_t at = ch ? static_cast<size_t>(ch->offset) : 0;
  size_t n = ch ? static_cast<size_t>(ch->length) : run.codes.size();
  // There is no size argument, so the buffer must hold the count that a call with a null buffer
  // answers.
  if (buffer) std::memcpy(buffer, run.codes.data() + at, n);
  return static_cast<ASInt32>(n);
}
PDEFont TextGetFont(PDEText t, ASUns32 flags, ASInt32 index) {
  return HostElements::Handle(RunAt(Text(t), flags, index).font);
}
void TextGetGState(PDEText t, ASUns32 flags, ASInt32 index, PDEGraphicState* out, ASUns32 size) {
  const HostTextRun& run = RunAt(Text(t), flags, index);
  CopyOut(out, size, &run.gstate, sizeof run.gstate);
}
double TextGetLineWidth(PDEText t, ASUns32 flags, ASInt32 index) {
  const HostTextRun& run = RunAt(Text(t), flags, index);
  // The run's record and the numbers read with it are passed together, as in ElementGetLineWidth,
  // so both entries give the same width for a text's first run.
  return LineWidthOf(run.gstate, run.paint.get());
}
// The numbers as the content gives them while unchanged: a run placed by a
// text matrix under a scaled placement ("0.24 0 0 -0.24 18 774 cm") stands
// at short decimals on the page that the 16.16 matrices only approach.
void TextGetPageMatrix(PDEText t, ASInt32 index, double* out) {
  HostPDEObj& text = Text(t);
  const HostTextRun& run = RunAt(text, kPDETextRun, index);
  if (!out) Fail(kErrBadParameter);
  // The run's own matrix applies first and the element's placement second; swapping the two would
  // scale and turn the run's offset wrongly.
  const HostMatrix m = HostRunMatrix(run).Then(HostElementMatrix(text));
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(values, values + 6, out);
}
// As the content writer gives it: a text placed by its text matrices alone
// is written under the placement its runs were read under, or each run
// under its own.
void TextGetWrittenMatrix(PDEText t, ASInt32 index, double* out) {
  HostPDEObj& text = Text(t);
  const HostTextRun& run = RunAt(text, kPDETextRun, index);
  if (!out) Fail(kErrBadParameter);
  HostMatrix frame, back, m = HostRunMatrix(run);
  bool asRead = false;
  // When HostRunFrame finds no frame, m stays the run's own matrix. The element's placement is not
  // multiplied in here, which is the difference from TextGetPageMatrix.
  if (HostRunFrame(text, static_cast<size_t>(index), &frame, &back)) m = HostRunMatrixInFrame(run, frame, back, &asRead);
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(values, values + 6, out);
}
ASBool TextRunGetWrittenFrame(PDEText t, ASInt32 index, double* out) {
  const HostTextRun& run = RunAt(Text(t), kPDETextRun, index);
  if (!out) Fail(kErrBadParameter);
  // A run without a recorded frame fills the output with a default matrix and answers false, so
  // the answer has to be checked before the numbers are used.
  const HostMatrix m = run.writtenFrame.value_or(HostMatrix{});
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(values, values + 6, out);
  return run.writtenFrame.has_value();
}
void TextGetTextState(PDEText t, ASUns32 flags, ASInt32 index, PDETextState* out, ASUns32 size) {
  const HostTextRun& run = RunAt(Text(t), flags, index);
  CopyOut(out, size, &run.tstate, sizeof run.tstate);
}
void TextGetTextMatrix(PDEText t, ASUns32 flags, ASInt32 index, ASFixedMatrix* out) {
  HostPDEObj& text = Text(t);
  const HostCharGeometry* ch = nullptr;
  const HostTextRun& run = RunAt(text, flags, index, &ch);
  if (!out) Fail(kErrBadParameter);
  *out = run.textMatrix;
  if (ch) {
    // A character's matrix is the run's, placed at the character's origin.
    HostMatrix m = HostMatrix::Of(run.textMatrix);
    double x, y;
    // The origin is carried through the run's matrix and replaces its translation. With 12 0 0 12
    // 100 700 and an origin of 2, 0 the point is 124, 700, and the answer is 12 0 0 12 124 700.
    m.Apply(ch->origin.x, ch->origin.y, &x, &y);
    *out = HostMatrix{m.a, m.b, m.c, m.d, x, y}.Fixed();
  }
}
// A character index answers its run's matrix unchanged; it is not moved to the character's origin
// as in TextGetTextMatrix.
void TextGetStrokeMatrix(PDEText t, ASUns32 flags, ASInt32 index, ASFixedMatrix* out) {
  if (!out) Fail(kErrBadParameter);
  *out = RunAt(Text(t), flags, index).strokeMatrix;
}
// The quad of a run (its characters') or of one character, in the space of
// the element's matrix; a run without characters has none.
// Asked for every character by the checks: kept off the heap.
using HostQuad = std::array<HostPoint, 4>;
HostQuad QuadOf(HostPDEObj& text, ASUns32 flags, ASInt32 index) {
  const HostCharGeometry* ch = nullptr;
  // Needed for its checks: the lines below index the layout's runs directly and rely on the index
  // having been refused here when out of range.
  RunAt(text, flags, index, &ch);
  // Without a character the index names a run, and the layout's runs are taken to stand in the
  // same order and number as the text's own.
  const HostPoint* quad = ch ? ch->quad : Layout(text).runs[index].quad;
  if (!ch && Layout(text).runs[index].count == 0) Fail(kErrPDENoGeometry);
  HostQuad q;
  std::copy(quad, quad + 4, q.begin());
  HostMatrix m = HostElementMatrix(text);
  // The point is both input and output, so Apply has to read both coordinates before storing
  // either.
  for (HostPoint& p : q) m.Apply(p.x, p.y, &p.x, &p.y);
  return q;
}
// The box around a quad: left, bottom, right, top.
void BoxOf(const HostQuad& q, double b[4]) {
  // Started from the first corner rather than from zero, which would stretch the box to the
  // origin.
  b[0] = b[2] = q[0].x;
  b[1] = b[3] = q[0].y;
  for (const HostPoint& p : q) {
    b[0] = std::min(b[0], p.x);
    b[1] = std::min(b[1], p.y);
    b[2] = std::max(b[2], p.x);
    b[3] = std::max(b[3], p.y);
  }
}
void TextGetBBox(PDEText t, ASUns32 flags, ASInt32 index, ASFixedRect* out) {
  if (!out) Fail(kErrBadParameter);
  double b[4];
  // The box is taken after the element's matrix is applied, so for turned text it is upright and
  // larger than the quad.
  BoxOf(QuadOf(Text(t), flags, index), b);
  *out = FixedBox(b);
}
void TextGetQuad(PDEText t, ASUns32 flags, ASInt32 index, ASFixedQuad* out) {
  if (!out) Fail(kErrBadParameter);
  const HostQuad q = QuadOf(Text(t), flags, index);
  auto fp = [](HostPoint p) { return ASFixedPoint{HostFixed(p.x), HostFixed(p.y)}; };
  // The quad's corners run bottom left, bottom right, top right, top left; the layout has to store
  // them in this order.
  out->bl = fp(q[0]);
  out->br = fp(q[1]);
  out->tr = fp(q[2]);
  out->tl = fp(q[3]);
}
void TextGetAdvance(PDEText t, ASUns32 flags, ASInt32 index, ASFixedPoint* out) {
  if (!out) Fail(kErrBadParameter);
  HostPDEObj& text = Text(t);
  const HostCharGeometry* ch = nullptr;
  RunAt(text, flags, index, &ch);
  // Given as the layout holds it, without the element's matrix that QuadOf applies. A run without
  // characters does not raise here, unlike in the box and quad queries.
  HostPoint a = ch ? ch->advance : Layout(text).runs[index].advance;
  *out = ASFixedPoint{HostFixed(a.x), HostFixed(a.y)};
}
ASInt32 TextGetRunForChar(PDEText t, ASInt32 charIndex) {
  const HostCharGeometry* ch = nullptr;
  RunAt(Text(t), kPDETextChar, charIndex, &ch);
  // Not null here: for the character kind RunAt either sets it or raises.
  return ch->run;
}
ASInt32 TextRunGetCharOffset(PDEText t, ASInt32 run) {
  HostPDEObj& text = Text(t);
  RunAt(text, kPDETextRun, run);
  // Together with TextRunGetNumChars this gives a run's character indexes. If runs hold 3 and 4
  // characters, the second starts at 3 and covers 3 to 6.
  return Layout(text).runs[run].first;
}
ASInt32 TextRunGetNumChars(PDEText t, ASInt32 run) {
  HostPDEObj& text = Text(t);
  RunAt(text, kPDETextRun, run);
  return Layout(text).runs[run].count;
}
// Tests the upright box, not the quad, so turned text can be hit in an empty corner of its box.
ASBool TextIsAtRect(PDEText t, ASUns32 flags, ASInt32 index, ASFixedRect r) {
  double b[4];
  BoxOf(QuadOf(Text(t), flags, index), b);
  double l = HostReal(std::min(r.left, r.right)), rr = HostReal(std::max(r.left, r.right));
  double bo = HostReal(std::min(r.top, r.bottom)), to = HostReal(std::max(r.top, r.bottom));
  // Edges that merely touch count: a box from 10 to 50 meets a rectangle that begins at 50.
  return b[0] <= rr && b[2] >= l && b[1] <= to && b[3] >= bo;
}
// Thousandths of the font size, from the widths alone.
ASInt32 TextRunGetWidth(PDEText t, ASInt32 run, ASInt32 numChars) {
  HostPDEObj& text = Text(t);
  const HostTextRun& r = RunAt(text, kPDETextRun, run);
  HostPDEObj* font = E().Find(r.font);
  // A run whose font is gone or has no metrics answers 0 instead of raising, so 0 does not prove
  // that the run is empty.
  if (!font || !font->metrics) return 0;
  const HostFontMetrics& fm = *font->metrics;
  double w = 0;
  ASInt32 n = 0;
  // Here i counts bytes and n characters, which differ for multi-byte fonts. Asking for more
  // characters than the run has gives the width of the whole run, and a count of 0 or less gives
  // 0.
  for (size_t i = 0; i < r.codes.size() && n < numChars; ++n) {
    // The font's scale brings widths to units of the font size, and 1000 turns those into
    // thousandths: 500 at a scale of 0.001 adds 500.
    w += fm.WidthAt(r.codes, i) * fm.scale * 1000;
    // Steps over the whole code just measured; its width must be read first, because both calls
    // depend on where the code starts.
    i += fm.CharLength(r.codes, i);
  }
  // Rounds to the nearest whole number where the cast alone would cut off: 1234.6 gives 1235.
  return static_cast<ASInt32>(w + 0.5);
}

HostPDEObj& Font(PDEFont f) { return E().Get(f, kPDEFont); }
void FontGetAttrs(PDEFont f, PDEFontAttrs* out, ASUns32 size) {
  HostPDEObj& font = Font(f);
  PDEFontAttrs a;
  HostAtoms& atoms = Host::Running()->Atoms();
  // Drops the slash, so "/Helvetica" becomes the atom "Helvetica". Anything that is not a name
  // gives the null atom.
  auto name = [&](QPDFObjectHandle o) { return o.isName() ? atoms.FromString(o.getName().substr(1).c_str()) : ASAtomNull; };
  QPDFObjectHandle d = font.cos;
  if (d.isDictionary()) {
    a.name = name(d.getKey("/BaseFont"));
    a.type = name(d.getKey("/Subtype"));
    a.encoding = name(d.getKey("/Encoding"));
    // An encoding dictionary is reported by its base encoding, or as the null atom when it has
    // none; its differences are read through FontGetEncodingDiffs.
    if (d.getKey("/Encoding").isDictionary()) a.encoding = name(d.getKey("/Encoding").getKey("/BaseEncoding"));
    QPDFObjectHandle desc = d.getKey("/FontDescriptor");
    QPDFObjectHandle dfs = d.getKey("/DescendantFonts");
    if (dfs.isArray() && dfs.getArrayNItems() > 0 && dfs.getArrayItem(0).isDictionary()) {
      QPDFObjectHandle cid = dfs.getArrayItem(0);
      a.cidFontType = name(cid.getKey("/Subtype"));
      // A composite font keeps its descriptor in the descendant font, so this replaces the one
      // looked up above. Without it the metrics below would be missed for such fonts.
      desc = cid.getKey("/FontDescriptor");
      QPDFObjectHandle info = cid.getKey("/CIDSystemInfo");
      if (info.isDictionary()) {
        auto str = [&](QPDFObjectHandle o) { return o.isString() ? atoms.FromString(o.getStringValue().c_str()) : ASAtomNull; };
        a.registry = str(info.getKey("/Registry"));
        a.ordering = str(info.getKey("/Ordering"));
        a.supplement = info.getKey("/Supplement").isInteger() ? info.getKey("/Supplement").getIntValueAsInt() : 0;
      }
    }
    if (desc.isDictionary()) {
      if (desc.getKey("/Flags").isInteger()) a.flags = static_cast<ASUns32>(desc.getKey("/Flags").getIntValue());
      auto i16 = [&](const char* k) {
        QPDFObjectHandle v = desc.getKey(k);
        // Clamped before the cast, since converting a double out of range is undefined: 40000
        // becomes 32767. Fractions are cut, so an italic angle of -12.5 reads as -12, and a
        // missing value reads as 0.
        return static_cast<ASInt16>(v.isNumber() ? std::clamp(v.getNumericValue(), -32768.0, 32767.0) : 0);
      };
      a.stemV = i16("/StemV");
      a.stemH = i16("/StemH");
      a.capHeight = i16("/CapHeight");
      a.xHeight = i16("/XHeight");
      a.ascent = i16("/Ascent");
      a.descent = i16("/Descent");
      a.leading = i16("/Leading");
      a.maxWidth = i16("/MaxWidth");
      a.avgWidth = i16("/AvgWidth");
      a.italicAngle = i16("/ItalicAngle");
      a.missingWidth = i16("/MissingWidth");
      if (desc.hasKey("/FontFile3")) a.packageType = 8;
    }
    if (font.metrics) {
      const double* b = font.metrics->bbox;
      // Reordered from left, bottom, right, top in the same way as in FixedBox.
      a.fontBBox = ASFixedRect{HostFixed(b[0]), HostFixed(b[3]), HostFixed(b[2]), HostFixed(b[1])};
    }
    // 0x4 is the descriptor's symbolic flag, so this depends on the flags having been read above.
    a.charSet = atoms.FromString(a.flags & 0x4 ? "Special" : "Roman");
    a.psName = a.name;
  }
  // Reached for a font without a dictionary too; the caller then gets the record's defaults.
  CopyOut(out, size, &a, sizeof a);
}
void FontGetCosObj(PDEFont f, CosObj* out) {
  if (!out) Fail(kErrBadParameter);
  HostPDEObj& font = Font(f);
  *out = CosHandle(font.cosDoc, font.cos);
}
ASBool FontIsMultiByte(PDEFont f) {
  HostPDEObj& font = Font(f);
  return font.metrics && font.metrics->multiByte;
}
ASBool FontGetEncodingDiffs(PDEFont f, ASAtom* names, ASBool* hasDiffs) {
  HostPDEObj& font = Font(f);
  if (hasDiffs) *hasDiffs = false;
  // The caller's array must have 256 entries. It is cleared before the encoding is looked at, so
  // it is well defined even when the answer is false, and codes that the differences leave out
  // stay null.
  if (names) std::fill(names, names + 256, ASAtomNull);
  QPDFObjectHandle enc = font.cos.isDictionary() ? font.cos.getKey("/Encoding") : QPDFObjectHandle();
  if (!enc.isDictionary() || !enc.getKey("/Differences").isArray()) return false;
  std::vector<std::string> glyphs = HostDifferenceNames(enc);
  // Glyphs are indexed by character code: differences of [65 /alpha /beta] name codes 65 and 66.
  // With null names the loop is skipped and the call just tells whether differences exist.
  for (size_t code = 0; names && code < glyphs.size(); ++code)
    if (!glyphs[code].empty()) names[code] = Host::Running()->Atoms().FromString(glyphs[code].c_str());
  if (hasDiffs) *hasDiffs = true;
  return true;
}

HostPDEObj& Image(PDEImage i) { return E().Get(i, kPDEImage); }
void ImageGetAttrs(PDEImage i, PDEImageAttrs* out, ASUns32 size) { CopyOut(out, size, &Image(i).image, sizeof(PDEImageAttrs)); }
ASBool ImageIsCosObj(PDEImage i) { return Image(i).cos.isStream(); }
void ImageGetCosObj(PDEImage i, CosObj* out) {
  if (!out) Fail(kErrBadParameter);
  HostPDEObj& img = Image(i);
  *out = img.cos.isStream() ? CosHandle(img.cosDoc, img.cos) : CosObj{};
}
// An image XObject carries its dictionary in its stream, while an inline image holds the
// dictionary itself. Queries that serve both kinds have to go through here.
QPDFObjectHandle ImageDict(HostPDEObj& img) { return img.cos.isStream() ? img.cos.getDict() : img.cos; }
bool Filtered(HostPDEObj& img) {
  QPDFObjectHandle f = ImageDict(img).getKey("/Filter");
  // An empty filter array counts as no filter, so the stored bytes are then taken as the samples.
  return f.isName() || (f.isArray() && f.getArrayNItems() > 0);
}
// The decoded samples of an image; raises kErrCosFilter for data the host
// cannot decode.
std::string Samples(HostPDEObj& img) {
  if (img.cos.isStream()) return HostDecodeStreamData(img.cos);
  if (!Filtered(img)) return img.inlineData;
  // Inline data with filters: decoded through a scratch stream.
  std::string out;
  HostQpdfCall(kErrCosFilter, [&] {
    // Filters work on streams and a stream needs an owning document, so an empty one is made for
    // this call. It has to live until the decoding below is done; the samples leave it as a plain
    // string.
    QPDF scratch;
    scratch.emptyPDF();
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&scratch, img.inlineData);
    s.replaceDict(QPDFObjectHandle::newDictionary());
    // Inline images may abbreviate filter names, such as /Fl for /FlateDecode. The full form is
    // put into the scratch stream, and the image's own dictionary stays as it was.
    s.getDict().replaceKey("/Filter", HostInlineImageFullValue("Filter", ImageDict(img).getKey("/Filter")));
    if (!ImageDict(img).getKey("/DecodeParms").isNull()) s.getDict().replaceKey("/DecodeParms", ImageDict(img).getKey("/DecodeParms"));
    out = HostDecodeStreamData(s);
  });
  return out;
}
std::string Stored(HostPDEObj& img) {
  if (!img.cos.isStream()) return img.inlineData;
  std::string out;
  HostQpdfCall(kErrFileRead, [&] {
    // Raw data is the stream as stored, with its filters still applied. The shared pointer keeps
    // the buffer alive while it is copied.
    std::shared_ptr<Buffer> b = img.cos.getRawStreamData();
    out.assign(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
  });
  return out;
}
// Goes through Samples and keeps only the size, so asking for the length needs the same decoding
// as asking for the data and raises kErrCosFilter on the same images.
ASInt32 ImageGetDataLen(PDEImage i) { return static_cast<ASInt32>(Samples(Image(i)).size()); }
// An image's data is kept encoded when it has filters.
ASBool ImageDataIsEncoded(PDEImage i, ASUns32* encodedLen) {
  HostPDEObj& img = Image(i);
  bool encoded = Filtered(img);
  // For an image without filters this is 0, not the stored length; the size to use is then that of
  // ImageGetDataLen.
  if (encodedLen) *encodedLen = encoded ? static_cast<ASUns32>(Stored(img).size()) : 0;
  return encoded;
}
// Flags 1: the stored bytes, as many as the encoded length says. Flags 0:
// the decoded samples, as many as the data length says; an inline image
// kept encoded gives its stored bytes instead (callers rebuild it from
// them), never more than the data length, which sample readers size their
// buffers by: stored bytes longer than the samples read whole with flags 1.
void ImageGetData(PDEImage i, ASUns32 flags, ASUns8* buffer) {
  if (!buffer) Fail(kErrBadParameter);
  HostPDEObj& img = Image(i);
  std::string bytes;
  // Tested as a bit, so other flags may be set beside it. For an image without filters the stored
  // bytes and the samples are the same data.
  if (flags & kPDEImageEncodedData) {
    bytes = Stored(img);
  } else if (!img.cos.isStream() && Filtered(img)) {
    bytes = Stored(img);
    try {
      // With 900 stored bytes and 600 of samples, 600 are kept; with 300 stored bytes all 300 are,
      // and the rest of a 600-byte buffer is not written.
      bytes.resize(std::min(bytes.size(), Samples(img).size()));
    } catch (const HostError&) {
      // Data the host cannot decode has no data length to keep to.
    }
  } else {
    bytes = Samples(img);
  }
  // No size is passed in, so the buffer must have been sized by ImageDataIsEncoded or
  // ImageGetDataLen with the matching flag.
  std::memcpy(buffer, bytes.data(), bytes.size());
}
ASStm ImageGetDataStm(PDEImage i, ASUns32 flags) {
  HostPDEObj& img = Image(i);
  // Unlike ImageGetData, an inline image with filters is decoded here when the flag is not set,
  // and one that cannot be decoded raises.
  std::string bytes = flags & kPDEImageEncodedData ? Stored(img) : Samples(img);
  // The bytes are moved into the stream, which therefore does not depend on the image object
  // afterwards.
  return Host::Running()->Files().AddStream(std::make_unique<HostBufferStream>(std::move(bytes)));
}
PDEColorSpace ImageGetColorSpace(PDEImage i) { return HostElements::Handle(Image(i).colorSpace); }
ASInt32 ImageGetFilterArray(PDEImage i, PDEFilterArray* out) {
  HostPDEObj& img = Image(i);
  QPDFObjectHandle d = ImageDict(img);
  QPDFObjectHandle f = d.getKey("/Filter"), p = d.getKey("/DecodeParms");
  std::vector<QPDFObjectHandle> names, parms;
  // Names and parameters are kept in step, one of each per filter. A single filter name takes
  // /DecodeParms as it stands.
  if (f.isName()) {
    names.push_back(f);
    parms.push_back(p);
  } else if (f.isArray()) {
    for (int k = 0; k < f.getArrayNItems(); ++k) {
      names.push_back(f.getArrayItem(k));
      // A missing or shorter parameter array is filled up with nulls, so the k-th parameters
      // belong to the k-th filter.
      parms.push_back(p.isArray() && k < p.getArrayNItems() ? p.getArrayItem(k) : QPDFObjectHandle::newNull());
    }
  }
  // Capped at four, in the answer as well as in the record: an image with five filters reports 4.
  ASInt32 n = static_cast<ASInt32>(std::min<size_t>(names.size(), 4));
  if (out) {
    out->numFilters = n;
    for (ASInt32 k = 0; k < n; ++k) {
      out->spec[k].name = names[k].isName()
                              ? Host::Running()->Atoms().FromString(HostInlineImageName(names[k].getName().substr(1)).c_str())
                              : ASAtomNull;
      out->spec[k].decodeParms = parms[k].isNull() ? CosObj{} : CosHandle(img.cosDoc, parms[k]);
      // The file has just one set of parameters, so the encoding side repeats the decoding side.
      out->spec[k].encodeParms = out->spec[k].decodeParms;
    }
  }
  return n;
}
ASBool ImageHasSMask(PDEImage i) {
  HostPDEObj& img = Image(i);
  // A mask attached to the image object counts as well as one in the stream's dictionary; an
  // inline image can have the first kind only.
  return img.smask != 0 || (img.cos.isStream() && img.cos.getDict().getKey("/SMask").isStream());
}
PDEImage ImageGetSMask(PDEImage i) {
  HostPDEObj& img = Image(i);
  if (img.smask) {
    // The image keeps its own reference to the attached mask. Without this one, the caller's
    // release would take away the image's.
    E().Acquire(img.smask);
    return HostElements::Handle(img.smask);
  }
  // The same test as in ImageHasSMask, so the two entries agree on whether there is a mask.
  if (!img.cos.isStream() || !img.cos.getDict().getKey("/SMask").isStream()) return nullptr;
  QPDFObjectHandle s = img.cos.getDict().getKey("/SMask");
  ASUns32 doc = img.cosDoc;
  // A new object on each call, as the result is not stored in img.smask; two calls give two
  // handles to the same stream. What is needed from img has been copied before this, so it is not
  // read after the table grows.
  PDEId id = E().New(kPDEImage, doc);
  HostPDEObj& m = E().Get(id);
  m.cos = s;
  m.image.flags = kPDEImageIsXObject;
  QPDFObjectHandle d = s.getDict();
  // A size that is missing or not an integer reads as 0 instead of failing the call.
  m.image.width = d.getKey("/Width").isInteger() ? d.getKey("/Width").getIntValueAsInt() : 0;
  m.image.height = d.getKey("/Height").isInteger() ? d.getKey("/Height").getIntValueAsInt() : 0;
  m.image.bitsPerComponent = d.getKey("/BitsPerComponent").isInteger() ? d.getKey("/BitsPerComponent").getIntValueAsInt() : 0;
  // Soft masks are DeviceGray by the PDF format, so the dictionary's own /ColorSpace is not read.
  m.colorSpace = E().DeviceSpace("DeviceGray");
  return HostElements::Handle(id);
}
}  // namespace

// Gives other files the decoding above with the same errors, since Samples itself is local to this
// one.
std::string HostImageSamples(HostPDEObj& img) { return Samples(img); }

void InstallPDFEditReadEntries(Host& host) {
  // Clears the shared element table before the entries go in, so handles obtained before an
  // installation must not be used after it.
  HostElements::Reset();
  // The cast drops the signature, so a function set under the wrong selector would compile and
  // then be called with the wrong arguments.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDFEditReadHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDFEditReadSel_PDEObjectGetType, HostGuarded<&ObjectGetType>);
  set(kPDFEditReadSel_PDEAcquire, HostGuarded<&Acquire>);
  set(kPDFEditReadSel_PDERelease, HostGuarded<&Release>);
  set(kPDFEditReadSel_PDEElementGetBBox, HostGuarded<&ElementGetBBox>);
  set(kPDFEditReadSel_PDEElementGetMatrix, HostGuarded<&ElementGetMatrix>);
  set(kPDFEditReadSel_PDEElementGetGState, HostGuarded<&ElementGetGState>);
  set(kPDFEditReadSel_PDEElementGetLineWidth, HostGuarded<&ElementGetLineWidth>);
  set(kPDFEditReadSel_PDEDefaultGState, HostGuarded<&DefaultGState>);
  set(kPDFEditReadSel_PDEElementGetClip, HostGuarded<&ElementGetClip>);
  set(kPDFEditReadSel_PDEElementIsAtRect, HostGuarded<&ElementIsAtRect>);
  set(kPDFEditReadSel_PDEElementIsAtPoint, HostGuarded<&ElementIsAtPoint>);
  set(kPDFEditReadSel_PDEContentGetNumElems, HostGuarded<&ContentGetNumElems>);
  set(kPDFEditReadSel_PDEContentGetElem, HostGuarded<&ContentGetElem>);
  set(kPDFEditReadSel_PDEContentGetAttrs, HostGuarded<&ContentGetAttrs>);
  set(kPDFEditReadSel_PDEContentGetDefaultColorSpace, HostGuarded<&ContentGetDefaultColorSpace>);
  set(kPDFEditReadSel_PDEContentGetResources, HostGuarded<&ContentGetResources>);
  set(kPDFEditReadSel_PDEClipGetNumElems, HostGuarded<&ClipGetNumElems>);
  set(kPDFEditReadSel_PDEClipGetElem, HostGuarded<&ClipGetElem>);
  set(kPDFEditReadSel_PDEContainerGetMCTag, HostGuarded<&ContainerGetMCTag>);
  set(kPDFEditReadSel_PDEContainerGetContent, HostGuarded<&ContainerGetContent>);
  set(kPDFEditReadSel_PDEContainerGetDict, HostGuarded<&ContainerGetDict>);
  set(kPDFEditReadSel_PDEPlaceGetMCTag, HostGuarded<&PlaceGetMCTag>);
  set(kPDFEditReadSel_PDEPlaceGetDict, HostGuarded<&PlaceGetDict>);
  set(kPDFEditReadSel_PDEGroupGetContent, HostGuarded<&GroupGetContent>);
  set(kPDFEditReadSel_PDEFormGetCosObj, HostGuarded<&FormGetCosObj>);
  set(kPDFEditReadSel_PDEFormGetContent, HostGuarded<&FormGetContent>);
  set(kPDFEditReadSel_PDEPatternGetCosObj, HostGuarded<&PatternGetCosObj>);
  set(kPDFEditReadSel_PDEExtGStateGetCosObj, HostGuarded<&ExtGStateGetCosObj>);
  set(kPDFEditReadSel_PDEShadingGetCosObj, HostGuarded<&ShadingGetCosObj>);
  set(kPDFEditReadSel_PDEXObjectGetCosObj, HostGuarded<&XObjectGetCosObj>);
  set(kPDFEditReadSel_PDEPSGetCosObj, HostGuarded<&PSGetCosObj>);
  set(kPDFEditReadSel_PDEColorSpaceGetCosObj, HostGuarded<&ColorSpaceGetCosObj>);
  set(kPDFEditReadSel_PDEColorSpaceGetNumComps, HostGuarded<&ColorSpaceGetNumComps>);
  set(kPDFEditReadSel_PDEColorSpaceGetName, HostGuarded<&ColorSpaceGetName>);
  set(kPDFEditReadSel_PDEColorSpaceGetBase, HostGuarded<&ColorSpaceGetBase>);
  set(kPDFEditReadSel_PDEColorSpaceGetHiVal, HostGuarded<&ColorSpaceGetHiVal>);
  set(kPDFEditReadSel_PDEColorSpaceGetCTable, HostGuarded<&ColorSpaceGetCTable>);
  set(kPDFEditReadSel_PDEDeviceNColorsGetColorValue, HostGuarded<&DeviceNColorsGetColorValue>);
  set(kPDFEditReadSel_PDEPathGetData, HostGuarded<&PathGetData>);
  set(kPDFEditReadSel_PDEPathGetPaintOp, HostGuarded<&PathGetPaintOp>);
  set(kPDFEditReadSel_PDETextGetNumRuns, HostGuarded<&TextGetNumRuns>);
  set(kPDFEditReadSel_PDETextGetNumChars, HostGuarded<&TextGetNumChars>);
  set(kPDFEditReadSel_PDETextGetText, HostGuarded<&TextGetText>);
  set(kPDFEditReadSel_PDETextGetFont, HostGuarded<&TextGetFont>);
  set(kPDFEditReadSel_PDETextGetGState, HostGuarded<&TextGetGState>);
  set(kPDFEditReadSel_PDETextGetTextState, HostGuarded<&TextGetTextState>);
  set(kPDFEditReadSel_PDETextGetLineWidth, HostGuarded<&TextGetLineWidth>);
  set(kPDFEditReadSel_PDETextGetPageMatrix, HostGuarded<&TextGetPageMatrix>);
  set(kPDFEditReadSel_PDETextGetWrittenMatrix, HostGuarded<&TextGetWrittenMatrix>);
  set(kPDFEditReadSel_PDETextRunGetWrittenFrame, HostGuarded<&TextRunGetWrittenFrame>);
  set(kPDFEditReadSel_PDEElementGetExactMatrix, HostGuarded<&ElementGetExactMatrix>);
  set(kPDFEditReadSel_PDETextGetTextMatrix, HostGuarded<&TextGetTextMatrix>);
  set(kPDFEditReadSel_PDETextGetStrokeMatrix, HostGuarded<&TextGetStrokeMatrix>);
  set(kPDFEditReadSel_PDETextGetBBox, HostGuarded<&TextGetBBox>);
  set(kPDFEditReadSel_PDETextGetQuad, HostGuarded<&TextGetQuad>);
  set(kPDFEditReadSel_PDETextGetAdvance, HostGuarded<&TextGetAdvance>);
  set(kPDFEditReadSel_PDETextGetRunForChar, HostGuarded<&TextGetRunForChar>);
  set(kPDFEditReadSel_PDETextRunGetCharOffset, HostGuarded<&TextRunGetCharOffset>);
  set(kPDFEditReadSel_PDETextRunGetNumChars, HostGuarded<&TextRunGetNumChars>);
  set(kPDFEditReadSel_PDETextIsAtRect, HostGuarded<&TextIsAtRect>);
  set(kPDFEditReadSel_PDETextRunGetWidth, HostGuarded<&TextRunGetWidth>);
  set(kPDFEditReadSel_PDEFontGetAttrs, HostGuarded<&FontGetAttrs>);
  set(kPDFEditReadSel_PDEFontGetCosObj, HostGuarded<&FontGetCosObj>);
  set(kPDFEditReadSel_PDEFontIsMultiByte, HostGuarded<&FontIsMultiByte>);
  set(kPDFEditReadSel_PDEFontGetEncodingDiffs, HostGuarded<&FontGetEncodingDiffs>);
  set(kPDFEditReadSel_PDEImageGetAttrs, HostGuarded<&ImageGetAttrs>);
  set(kPDFEditReadSel_PDEImageIsCosObj, HostGuarded<&ImageIsCosObj>);
  set(kPDFEditReadSel_PDEImageGetCosObj, HostGuarded<&ImageGetCosObj>);
  set(kPDFEditReadSel_PDEImageGetDataLen, HostGuarded<&ImageGetDataLen>);
  set(kPDFEditReadSel_PDEImageDataIsEncoded, HostGuarded<&ImageDataIsEncoded>);
  set(kPDFEditReadSel_PDEImageGetData, HostGuarded<&ImageGetData>);
  set(kPDFEditReadSel_PDEImageGetDataStm, HostGuarded<&ImageGetDataStm>);
  set(kPDFEditReadSel_PDEImageGetColorSpace, HostGuarded<&ImageGetColorSpace>);
  set(kPDFEditReadSel_PDEImageGetFilterArray, HostGuarded<&ImageGetFilterArray>);
  set(kPDFEditReadSel_PDEImageHasSMask, HostGuarded<&ImageHasSMask>);
  set(kPDFEditReadSel_PDEImageGetSMask, HostGuarded<&ImageGetSMask>);
}
