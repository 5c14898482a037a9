#include "platform/host/HostElements.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/Host.h"
#include "platform/host/HostCosDoc.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostInlineImage.h"

namespace {
std::string FamilyName(QPDFObjectHandle cs) {
  QPDFObjectHandle head = cs.isArray() && cs.getArrayNItems() > 0 ? cs.getArrayItem(0) : cs;
  if (!head.isName()) return {};
  // Inline images may abbreviate the family.
  return HostInlineImageName(head.getName().substr(1));
}

ASInt32 ComponentsOf(const std::string& family, QPDFObjectHandle cs) {
  if (family == "DeviceRGB" || family == "CalRGB" || family == "Lab") return 3;
  if (family == "DeviceCMYK") return 4;
  if (family == "ICCBased" && cs.isArray() && cs.getArrayNItems() > 1) {
    QPDFObjectHandle s = cs.getArrayItem(1);
    if (s.isStream() && s.getDict().getKey("/N").isInteger()) return s.getDict().getKey("/N").getIntValueAsInt();
    return 3;
  }
  if (family == "DeviceN" && cs.isArray() && cs.getArrayNItems() > 1 && cs.getArrayItem(1).isArray())
    return cs.getArrayItem(1).getArrayNItems();
  if (family == "Pattern") {
    // An uncoloured pattern's colour has the base space's components.
    if (cs.isArray() && cs.getArrayNItems() > 1) {
      QPDFObjectHandle base = cs.getArrayItem(1);
      return ComponentsOf(FamilyName(base), base);
    }
    return 0;
  }
  return 1;
}
}  // namespace


HostElements& HostElements::Make() {
  static HostElements elements;
  made_.store(&elements, std::memory_order_release);
  return elements;
}

void HostElements::Reset() {
  ++resets_;
  Of().objects_.clear();
  std::fill(Of().recent_.begin(), Of().recent_.end(), RecentObject{});
  Of().next_ = 1;
  Of().defaultGray_ = 0;
  // Ids start again at 1: a remembered shared space would name another object.
  Of().deviceSpaces_.clear();
}

PDEId HostElements::New(ASInt32 type, ASUns32 cosDoc) {
  auto obj = std::make_unique<HostPDEObj>();
  obj->type = type;
  obj->id = next_++;
  if (next_ == 0) next_ = 1;
  obj->cosDoc = cosDoc;
  PDEId id = obj->id;
  objects_.emplace(id, std::move(obj));
  return id;
}

HostPDEObj* HostElements::FindInTable(PDEId id) {
  // No object has id 0 (the empty slot of a state or record): asked for on
  // every release of a state, it costs no lookup.
  if (id == 0) return nullptr;
  auto it = objects_.find(id);
  if (it == objects_.end()) return nullptr;
  RecentObject& recent = recent_[id & (kRecentObjects - 1)];
  recent = RecentObject{id, it->second.get()};
  return recent.obj;
}

bool HostElements::IsElement(const HostPDEObj& obj) const {
  switch (obj.type) {
    case kPDEText: case kPDEPath: case kPDEImage: case kPDEForm: case kPDEPS: case kPDEXObject:
    case kPDEPlace: case kPDEContainer: case kPDEShading: case kPDEGroup: case kPDEUnknown:
      return true;
    default:
      return false;
  }
}

void HostElements::LetGo(PDEId id) {
  // Take it out first so that a cycle of holders cannot come back to it.
  const auto at = objects_.find(id);
  std::unique_ptr<HostPDEObj> gone = std::move(at->second);
  objects_.erase(at);
  if (RecentObject& recent = recent_[id & (kRecentObjects - 1)]; recent.id == id) recent = RecentObject{};
  Release(gone->clip);
  if (gone->hasGState) ReleaseGState(gone->gstate);
  for (PDEId e : gone->elems) Release(e);
  for (const HostTextRun& r : gone->runs) {
    Release(r.font);
    ReleaseGState(r.gstate);
  }
  Release(gone->content);
  for (PDEId k : gone->keeps) Release(k);
  Release(gone->colorSpace);
  Release(gone->smask);
  for (const auto& [code, glyph] : gone->glyphs) Release(glyph.content);
}

void HostElements::AcquireGState(const PDEGraphicState& gs) {
  for (const PDEColorSpec* c : {&gs.fillColorSpec, &gs.strokeColorSpec}) {
    Acquire(IdOf(c->space));
    Acquire(IdOf(c->colors));
    Acquire(IdOf(c->pattern));
  }
  Acquire(IdOf(gs.extGState));
}

void HostElements::ReleaseGState(const PDEGraphicState& gs) {
  for (const PDEColorSpec* c : {&gs.fillColorSpec, &gs.strokeColorSpec}) {
    Release(IdOf(c->space));
    Release(IdOf(c->colors));
    Release(IdOf(c->pattern));
  }
  Release(IdOf(gs.extGState));
}

void HostElements::SetGState(HostPDEObj& elem, const PDEGraphicState& gs) {
  AcquireGState(gs);
  if (elem.hasGState) ReleaseGState(elem.gstate);
  elem.gstate = gs;
  elem.hasGState = true;
}

PDEGraphicState HostElements::DefaultGState() {
  // The default record's gray space is one object that the registry holds
  // for the life of the host; the record itself holds no reference.
  if (!Find(defaultGray_)) defaultGray_ = DeviceSpace("DeviceGray");
  PDEGraphicState gs;
  gs.fillColorSpec.space = Handle(defaultGray_);
  gs.strokeColorSpec.space = Handle(defaultGray_);
  gs.lineWidth = fixedOne;
  gs.miterLimit = 10 * fixedOne;
  gs.flatness = 0;
  gs.renderIntent = Host::Running()->Atoms().FromString("RelativeColorimetric");
  return gs;
}

PDEId HostElements::ColorSpaceFromCos(ASUns32 cosDoc, QPDFObjectHandle cs) {
  std::string family = FamilyName(cs);
  if (family.empty()) HostExceptions::Raise(kErrPDEBadObject);
  PDEId id = New(kPDEColorSpace, cosDoc);
  HostPDEObj& obj = Get(id);
  obj.cos = cs;
  obj.family = Host::Running()->Atoms().FromString(family.c_str());
  obj.comps = ComponentsOf(family, cs);
  if (family == "Indexed" && cs.isArray() && cs.getArrayNItems() > 1) {
    PDEId base = ColorSpaceFromCos(cosDoc, cs.getArrayItem(1));
    Get(id).colorSpace = base;
  }
  return id;
}

PDEId HostElements::DeviceSpace(const std::string& family) {
  // A device space has nothing of its own but its family: one object serves
  // every caller while it lives (a fix converting every element's colour
  // asks for one per colour).
  PDEId& shared = deviceSpaces_[family];
  if (HostPDEObj* obj = Find(shared); obj && obj->type == kPDEColorSpace) {
    ++obj->refs;
    return shared;
  }
  shared = ColorSpaceFromCos(0, QPDFObjectHandle::newName("/" + family));
  return shared;
}

PDEId HostElements::FontFromCos(ASUns32 cosDoc, QPDFObjectHandle font) {
  PDEId id = New(kPDEFont, cosDoc);
  Get(id).cos = font;
  Get(id).metrics = KeptFontMetrics(cosDoc, font);
  return id;
}

std::shared_ptr<const HostFontMetrics> HostElements::KeptFontMetrics(ASUns32 cosDoc, QPDFObjectHandle font) {
  // Every page's content makes its fonts anew from their dictionaries, and
  // reading a font's widths is the dearest part of it. The metrics are kept
  // by dictionary while nothing in its document changes (every change there
  // counts) and no font's metrics were made again.
  const HostCosDoc* doc = Host::Running() ? Host::Running()->Documents().FindCos(cosDoc) : nullptr;
  if (doc == nullptr || !font.isDictionary()) return HostFontMetricsOf(font);
  if (keptMetricsDoc_ != cosDoc || keptMetricsChanges_ != doc->ChangeCount() ||
      keptMetricsGeneration_ != fontGeneration_ || keptMetrics_.size() >= kKeptMetrics) {
    keptMetrics_.clear();
    keptMetricsDoc_ = cosDoc;
    keptMetricsChanges_ = doc->ChangeCount();
    keptMetricsGeneration_ = fontGeneration_;
  }
  auto found = keptMetrics_.find(font.getObjectPtr());
  if (found != keptMetrics_.end()) return found->second.second;
  std::shared_ptr<const HostFontMetrics> metrics = HostFontMetricsOf(font);
  keptMetrics_.emplace(font.getObjectPtr(), std::make_pair(font, metrics));
  return metrics;
}

bool HostElements::GlyphBoxesHold(ASUns32 cosDoc) {
  const HostCosDoc* doc = Host::Running() ? Host::Running()->Documents().FindCos(cosDoc) : nullptr;
  if (doc == nullptr) return false;
  if (keptGlyphDoc_ != cosDoc || keptGlyphChanges_ != doc->ChangeCount() || keptGlyphGeneration_ != fontGeneration_) {
    keptGlyphBoxes_.clear();
    keptGlyphDoc_ = cosDoc;
    keptGlyphChanges_ = doc->ChangeCount();
    keptGlyphGeneration_ = fontGeneration_;
  }
  return true;
}

bool HostElements::KeptType3GlyphBox(const HostPDEObj& font, unsigned code, bool& hasBox, double box[4]) {
  QPDFObjectHandle dict = font.cos, resources = font.resources;
  if (!dict.isDictionary() || !GlyphBoxesHold(font.cosDoc)) return false;
  const auto found = keptGlyphBoxes_.find({dict.getObjectPtr(), resources.getObjectPtr(), code});
  if (found == keptGlyphBoxes_.end()) return false;
  hasBox = found->second.hasBox;
  std::copy(found->second.box, found->second.box + 4, box);
  return true;
}

void HostElements::KeepType3GlyphBox(const HostPDEObj& font, unsigned code, bool hasBox, const double box[4]) {
  QPDFObjectHandle dict = font.cos, resources = font.resources;
  if (!dict.isDictionary() || !GlyphBoxesHold(font.cosDoc)) return;
  if (keptGlyphBoxes_.size() >= kKeptGlyphBoxes) keptGlyphBoxes_.clear();
  KeptGlyphBox& kept = keptGlyphBoxes_[{dict.getObjectPtr(), resources.getObjectPtr(), code}];
  kept.font = dict;
  kept.resources = resources;
  kept.hasBox = hasBox;
  std::copy(box, box + 4, kept.box);
}

void HostElements::CosDocClosing(ASUns32 cosDoc, ASUns32 home) {
  bool changed = false;
  for (auto& [id, obj] : objects_) {
    if (obj->type != kPDEFont || obj->cosDoc != cosDoc || obj->madeCos.isNull()) continue;
    obj->cos = obj->madeCos;
    obj->cosDoc = home;
    obj->metrics = HostFontMetricsOf(obj->cos);
    changed = true;
  }
  if (changed) FontMetricsChanged();
}

PDEId HostElements::Copy(PDEId id, bool withClip) {
  HostPDEObj& src = Get(id);
  PDEId copy = New(src.type, src.cosDoc);
  HostPDEObj& dst = Get(copy);
  HostPDEObj& from = Get(id);  // the map may have moved nothing, but stay safe
  PDEId keepId = dst.id;
  dst = from;
  dst.id = keepId;
  dst.refs = 1;
  if (!withClip && dst.clip) {
    dst.clip = 0;
    dst.edited = true;  // no longer painted as it was read
  }
  dst.glyphs.clear();  // held by the font they came from
  Acquire(dst.clip);
  if (dst.hasGState) AcquireGState(dst.gstate);
  for (HostTextRun& r : dst.runs) {
    Acquire(r.font);
    AcquireGState(r.gstate);
  }
  Acquire(dst.colorSpace);
  Acquire(dst.smask);
  for (PDEId k : dst.keeps) Acquire(k);
  // Contents and clips are copied element by element; what is inside a
  // container or group is copied too, so edits of the copy stay its own.
  std::vector<PDEId> elems = dst.elems;
  PDEId content = dst.content;
  Get(copy).elems.clear();
  Get(copy).content = 0;
  for (PDEId e : elems) {
    PDEId c = Copy(e, true);
    Get(copy).elems.push_back(c);
  }
  if (content) Get(copy).content = Copy(content, true);
  return copy;
}

// Each number as read while its 16.16 value still holds it: an element
// moved keeps the scale the file gave it exactly, and only its offset is
// written anew.
HostMatrix HostElementMatrix(const HostPDEObj& e) {
  const double* x = e.exactMatrix;
  const ASFixedMatrix& m = e.matrix;
  // Asked for every character measured, mostly of the same element: the
  // answer for the same matrices (compared bit for bit) is the last one.
  struct Last {
    bool valid = false;
    ASFixedMatrix fixed;
    double exact[6];
    HostMatrix answer;
  };
  thread_local Last last;
  if (last.valid && std::memcmp(&last.fixed, &m, sizeof m) == 0 && std::memcmp(last.exact, x, sizeof last.exact) == 0)
    return last.answer;
  last.answer = HostMatrix{HostExact(m.a, x[0]), HostExact(m.b, x[1]), HostExact(m.c, x[2]),
                           HostExact(m.d, x[3]), HostExact(m.h, x[4]), HostExact(m.v, x[5])};
  last.fixed = m;
  std::memcpy(last.exact, x, sizeof last.exact);
  last.valid = true;
  return last.answer;
}

HostMatrix HostRunMatrix(const HostTextRun& run) {
  // Whether the matrix is still the one read, its 16.16 values compared one
  // by one: the offsets first, which a run moved into place has changed.
  const HostMatrix& r = run.readMatrix;
  const ASFixedMatrix& m = run.textMatrix;
  if (HostFixed(r.e) == m.h && HostFixed(r.f) == m.v && HostFixed(r.a) == m.a && HostFixed(r.b) == m.b &&
      HostFixed(r.c) == m.c && HostFixed(r.d) == m.d)
    return run.readMatrix;
  return HostMatrix{HostDecimal(m.a), HostDecimal(m.b), HostDecimal(m.c), HostDecimal(m.d), HostDecimal(m.h), HostDecimal(m.v)};
}

double HostPathValue(const HostPDEObj& p, size_t i) {
  if (i < p.exactPath.size() && HostFixed(p.exactPath[i]) == p.path[i]) return p.exactPath[i];
  return HostDecimal(p.path[i]);
}

void HostSetExactMatrix(HostPDEObj& e, const HostMatrix& m) {
  e.matrix = m.Fixed();
  const double x[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(x, x + 6, e.exactMatrix);
}

QPDFObjectHandle HostLocalObject(QPDF& q, QPDFObjectHandle o) {
  if (o.isIndirect()) return o.getOwningQPDF() == &q ? o : q.copyForeignObject(o);
  if (o.isArray()) {
    std::vector<QPDFObjectHandle> items;
    for (QPDFObjectHandle i : o.aitems()) items.push_back(HostLocalObject(q, i));
    return QPDFObjectHandle::newArray(items);
  }
  if (o.isDictionary()) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    for (auto& [k, v] : o.ditems()) d.replaceKey(k, HostLocalObject(q, v));
    return d;
  }
  return o;
}
