/*
 * Keeps copies of the registry objects that parsing a form produced and makes new objects from
 * them on later uses. Parsed notes a form at its first parse and has Keep copy the objects at a
 * later one; Made then has Make create fresh objects, with Renumbering turning old ids into new
 * ones. Both entry points go through Hold first, which empties the store when the document, its
 * change count, the font generation or the registry's reset count differs. The store therefore
 * serves one document at a time.
 */
#include "platform/host/HostKeptParses.h"

#include <unordered_map>

#include "platform/host/Host.h"
#include "platform/host/HostCosDoc.h"
#include "platform/host/HostDocuments.h"

namespace {
// Ids of the parse's objects into those of a copy (others stay as they are),
// and the states, spans and sources made anew once per copy, so that what
// the parse shared the copy shares as well.
class Renumbering {
 public:
  Renumbering(PDEId first, const std::vector<PDEId>& to) : first_(first), to_(to) {}

  // With first_ 100 and three entries in to_, id 101 becomes to_[1], while 99 and 103 lie outside
  // the parse and stay. The lower bound is tested first so that the subtraction cannot go below
  // zero. An id in the range that had no object when the parse was kept becomes 0.
  PDEId Id(PDEId id) const { return id >= first_ && id - first_ < to_.size() ? to_[id - first_] : id; }
  template <typename T>
  T Handle(T h) const {
    return reinterpret_cast<T>(HostElements::Handle(Id(HostElements::IdOf(reinterpret_cast<PDEObject>(h)))));
  }
  void GState(PDEGraphicState& g) const {
    for (PDEColorSpec* c : {&g.fillColorSpec, &g.strokeColorSpec}) {
      c->space = Handle(c->space);
      c->colors = Handle(c->colors);
      c->pattern = Handle(c->pattern);
    }
    g.extGState = Handle(g.extGState);
  }
  // Copies are looked up by the address of the original state. The kept objects hold the originals
  // for as long as Make runs, so an address cannot come to mean another state meanwhile.
  std::shared_ptr<const HostDrawState> Draw(const std::shared_ptr<const HostDrawState>& s) {
    if (!s) return s;
    // Elements one after the other mostly share their states.
    if (s.get() == lastDrawn_) return lastDraw_;
    auto& made = draws_[s.get()];
    lastDrawn_ = s.get();
    if (made) return lastDraw_ = made;
    auto copy = std::make_shared<HostDrawState>(*s);
    for (HostPaint* p : {&copy->fill, &copy->stroke}) {
      p->space = Id(p->space);
      p->pattern = Id(p->pattern);
      p->colors = Id(p->colors);
    }
    copy->extGState = Id(copy->extGState);
    copy->clip = Id(copy->clip);
    copy->font = Id(copy->font);
    made = std::move(copy);
    return lastDraw_ = made;
  }
  std::shared_ptr<const HostStateLevel> Level(const std::shared_ptr<const HostStateLevel>& l) {
    if (!l) return l;
    // Elements one after the other mostly stand at the same level.
    if (l.get() == lastLeveled_) return lastLevel_;
    // The recursive call for the parent may add to levels_ while this reference is in use;
    // unordered_map keeps references to its elements valid through a rehash, which a vector would
    // not.
    auto& made = levels_[l.get()];
    if (made) {
      lastLeveled_ = l.get();
      return lastLevel_ = made;
    }
    auto copy = std::make_shared<HostStateLevel>(*l);
    copy->state = Draw(l->state);
    copy->parent = Level(l->parent);
    made = std::move(copy);
    // Set only after the parent is done: the recursion writes the same two members, and setting
    // them earlier would leave the parent's level paired with this one's address.
    lastLeveled_ = l.get();
    return lastLevel_ = made;
  }
  void Stream(HostStreamState& s) {
    s.saved = Level(s.saved);
    s.current = Draw(s.current);
  }
  void Span(HostSpan& s) {
    if (s.source) {
      // The elements of one content mostly come from the same source.
      if (s.source.get() != lastSourced_) {
        auto& made = sources_[s.source.get()];
        if (!made) made = std::make_shared<const HostSource>(*s.source);
        lastSourced_ = s.source.get();
        lastSource_ = made;
      }
      s.source = lastSource_;
    }
    Stream(s.before);
    Stream(s.after);
  }
  void Object(HostPDEObj& o) {
    Span(o.span);
    o.clip = Id(o.clip);
    if (o.hasGState) GState(o.gstate);
    if (o.keepsRead) GState(o.readGState);
    for (PDEId& e : o.elems) e = Id(e);
    for (PDEId& k : o.keeps) k = Id(k);
    o.colorSpace = Id(o.colorSpace);
    o.smask = Id(o.smask);
    o.content = Id(o.content);
    o.paint = Draw(o.paint);
    if (o.textBegun.Held()) Stream(o.textBegun.Set());
    for (HostTextRun& r : o.runs) {
      r.font = Id(r.font);
      GState(r.gstate);
      if (r.keepsRead) GState(r.readGState);
      r.paint = Draw(r.paint);
    }
    // The layout is not carried over; Keep drops it from its copy as well.
    o.layout.reset();
  }

 private:
  PDEId first_;
  const std::vector<PDEId>& to_;
  std::unordered_map<const void*, std::shared_ptr<const HostDrawState>> draws_;
  const void* lastDrawn_ = nullptr;
  std::shared_ptr<const HostDrawState> lastDraw_;
  std::unordered_map<const void*, std::shared_ptr<const HostStateLevel>> levels_;
  const void* lastLeveled_ = nullptr;
  std::shared_ptr<const HostStateLevel> lastLevel_;
  std::unordered_map<const void*, std::shared_ptr<const HostSource>> sources_;
  const void* lastSourced_ = nullptr;
  std::shared_ptr<const HostSource> lastSource_;
};

// The ids an object holds references to (as HostElements::Release lets go
// of them), each once per hold.
template <typename F>
void ForEachHold(const HostPDEObj& o, F&& hold) {
  // Null handles and ids may be reported too, so the callback has to sort out 0. Object renumbers
  // more than is visited here: the ids in paints, saved states and readGState are not counted as
  // holds.
  auto gstate = [&](const PDEGraphicState& g) {
    for (const PDEColorSpec* c : {&g.fillColorSpec, &g.strokeColorSpec}) {
      hold(HostElements::IdOf(c->space));
      hold(HostElements::IdOf(c->colors));
      hold(HostElements::IdOf(c->pattern));
    }
    hold(HostElements::IdOf(g.extGState));
  };
  hold(o.clip);
  if (o.hasGState) gstate(o.gstate);
  for (PDEId e : o.elems) hold(e);
  for (const HostTextRun& r : o.runs) {
    hold(r.font);
    gstate(r.gstate);
  }
  hold(o.content);
  for (PDEId k : o.keeps) hold(k);
  hold(o.colorSpace);
  hold(o.smask);
}

// A form whose stream and resources are objects of its own document: the
// document's changes are all that can change what its content reads as.
bool OwnForm(const HostPDEObj& form, QPDF& q) {
  QPDFObjectHandle cos = form.cos, resources = form.resources;
  // Direct resources need no owner check, but indirect ones must belong to the same document as
  // the stream.
  return cos.isStream() && cos.getOwningQPDF() == &q && (!resources.isIndirect() || resources.getOwningQPDF() == &q);
}
}  // namespace

std::unique_ptr<HostParsedContent> HostParsedContent::Keep(PDEId root, PDEId first) {
  HostElements& E = HostElements::Of();
  const PDEId end = E.NextId();
  // An empty range means that nothing was made or that ids wrapped around. The root must lie in
  // the range because Make uses root_ - first_ as an index.
  if (end <= first || root < first || root >= end) return nullptr;
  // The registry's default space is shared by every content, never copied.
  const PDEId gray = HostElements::IdOf(E.DefaultGState().fillColorSpec.space);
  if (gray >= first && gray < end) return nullptr;
  auto kept = std::unique_ptr<HostParsedContent>(new HostParsedContent);
  kept->root_ = root;
  kept->first_ = first;
  kept->end_ = end;
  std::unordered_map<const void*, bool> sources;
  for (PDEId id = first; id < end; ++id) {
    // Ids whose object is already gone leave gaps, so a position in objects_ is not an id offset;
    // Make goes by o.id.
    const HostPDEObj* o = E.Find(id);
    if (!o) continue;
    if (!o->glyphs.empty() || !o->spannedRuns.empty() || !o->spannedCodes.empty()) return nullptr;
    kept->objects_.push_back(*o);
    HostPDEObj& copy = kept->objects_.back();
    copy.layout.reset();
    kept->weight_ += sizeof(HostPDEObj) + copy.elems.size() * sizeof(PDEId) + copy.keeps.size() * sizeof(PDEId) +
                     copy.path.size() * sizeof(ASInt32) + copy.exactPath.size() * sizeof(double) +
                     copy.raw.size() + copy.values.size() * sizeof(ASFixed) + copy.inlineData.size();
    for (const HostTextRun& r : copy.runs)
      kept->weight_ += sizeof(HostTextRun) + r.codes.size() + r.kerns.size() * sizeof(r.kerns.front());
    // Objects can share a source, so its bytes count once: ten objects on one source of 5000 bytes
    // add 5000, not 50000.
    if (copy.span.source && !sources[copy.span.source.get()]) {
      sources[copy.span.source.get()] = true;
      kept->weight_ += copy.span.source->bytes.size();
    }
    // One entry per hold, duplicates included: if two runs hold outside font 7, it is listed twice
    // and Make acquires it twice, matching the two releases to come.
    ForEachHold(copy, [&](PDEId held) {
      if (held != 0 && (held < first || held >= end)) kept->outside_.push_back(held);
    });
  }
  return kept;
}

PDEId HostParsedContent::Make() const {
  HostElements& E = HostElements::Of();
  // Checked before anything is created, so that giving up leaves no half-made content in the
  // registry.
  for (PDEId held : outside_)
    if (!E.Find(held)) return 0;
  std::vector<PDEId> to(end_ - first_, 0);
  // All objects are created before any is filled, since one may refer to another with a higher id.
  // If 100 to 102 were kept and New gives out 200 to 202, a reference to 102 inside 100 can
  // already become 202.
  for (const HostPDEObj& o : objects_) to[o.id - first_] = E.New(o.type, o.cosDoc);
  Renumbering renumber(first_, to);
  for (const HostPDEObj& o : objects_) {
    HostPDEObj& made = E.Get(to[o.id - first_]);
    const PDEId id = made.id;
    // The assignment overwrites the new object's id with the kept one, so it is saved before and
    // put back after. References still carry old ids until Object has run.
    made = o;
    made.id = id;
    renumber.Object(made);
  }
  for (PDEId held : outside_) E.Acquire(held);
  return to[root_ - first_];
}

// The resources are part of the key, so one stream used with two different resource objects gets
// two entries.
HostKeptParses::Key HostKeptParses::KeyOf(const HostPDEObj& form) {
  return {form.cosDoc, form.cos.getObjectPtr(), form.resources.getObjectPtr()};
}

bool HostKeptParses::Hold(const HostPDEObj& form) {
  const ASUns32 cosDoc = form.cosDoc;
  HostCosDoc* doc = Host::Running() ? Host::Running()->Documents().FindCos(cosDoc) : nullptr;
  // Decided before the store is touched, so that a form which cannot be kept does not empty it.
  if (doc == nullptr || !OwnForm(form, doc->Qpdf())) return false;
  HostElements& E = HostElements::Of();
  // Entries carry no stamps of their own, so one difference drops them all.
  if (doc_ != cosDoc || changes_ != doc->ChangeCount() || generation_ != E.FontGeneration() ||
      resets_ != HostElements::Resets()) {
    Clear();
    doc_ = cosDoc;
    changes_ = doc->ChangeCount();
    generation_ = E.FontGeneration();
    resets_ = HostElements::Resets();
  }
  return true;
}

void HostKeptParses::Clear() {
  parses_.clear();
  weight_ = 0;
}

PDEId HostKeptParses::Made(const HostPDEObj& form) {
  if (!Hold(form)) return 0;
  auto found = parses_.find(KeyOf(form));
  if (found == parses_.end() || !found->second.parse) return 0;
  return found->second.parse->Make();
}

void HostKeptParses::Parsed(const HostPDEObj& form, PDEId content, PDEId first, bool copiable) {
  if (!content || !Hold(form)) return;
  const Key key = KeyOf(form);
  auto found = parses_.find(key);
  if (found == parses_.end()) {
    // Seen once: kept from the next parse on.
    if (parses_.size() >= kMostForms) Clear();
    parses_.emplace(key, Entry{form.cos, form.resources, nullptr});
    return;
  }
  // An entry that could not be copied keeps its null parse, and the next parse of the form tries
  // again.
  if (!copiable || found->second.parse) return;
  std::unique_ptr<HostParsedContent> parse = HostParsedContent::Keep(content, first);
  if (!parse) return;
  // Over the bound the new copy is dropped and older ones stay: with 7 MiB kept, a parse of 2 MiB
  // is refused while one of 1 MiB still fits in the 8.
  if (weight_ + parse->Weight() > kMostWeight) return;
  weight_ += parse->Weight();
  found->second.parse = std::move(parse);
}

size_t HostKeptParses::KeptCount() const {
  size_t n = 0;
  for (const auto& [key, entry] : parses_) n += entry.parse ? 1 : 0;
  return n;
}
