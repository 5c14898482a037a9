#include "operations/framework/XAVFormFindings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"

namespace {

XAVFormFindings* gCurrent = nullptr;

// At most this many walks kept for one operation, form and context (each
// for other selected flags).
constexpr size_t kRecordingsPerContext = 4;

// At most this many hit runs and flag runs in a recording kept for the rest
// of a first use's page (some 64 KB).
constexpr size_t kProvisionalEntries = 2048;

// The Cos object's identity as words.
void AddObject(std::vector<int64_t>& out, CosObj obj) {
  out.push_back(static_cast<int64_t>(obj.a));
  out.push_back(static_cast<int64_t>(obj.b));
}

// A colour as the form's elements inherit it: its space's object (a device
// space is a name), its values; false for a pattern or DeviceN values,
// which are not compared.
bool AddColor(std::vector<int64_t>& out, const PDEColorSpec& spec) {
  if (spec.colors != nullptr || spec.pattern != nullptr) return false;
  CosObj space{};
  if (spec.space != nullptr) PDEColorSpaceGetCosObj(spec.space, &space);
  AddObject(out, space);
  for (ASFixed v : spec.value) out.push_back(v);
  return true;
}

}  // namespace

// The inner elements' selected flags in walk order as runs of equal values
// (the form keeps them while no listed node's flags change).
struct XAVFormFindings::FlagRuns {
  XAForm::BitRuns runs;
  void Read(const XAForm& form) { runs = form.GetContentBitRuns(); }
  void Apply(XAForm& form) const { form.SetContentBitRuns(runs); }
  bool operator==(const FlagRuns& other) const { return runs == other.runs; }
};

// What the walks of one use depend on by the operation's own answer; equal
// contexts give equal findings.
struct XAVFormFindings::Context {
  std::vector<int64_t> words;
  bool Read(const XAVOperation& item, const XAForm& form) {
    if (!Read(&item, item.GetFormDependence(), form)) return false;
    item.AddFormContext(words);
    return true;
  }
  // owner tells apart the askers.
  bool Read(const void* owner, XAVFormDependence dependence, const XAForm& form);
  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    for (int64_t w : words) h = (h ^ static_cast<uint64_t>(w)) * 1099511628211ull;
    return h;
  }
};

namespace {

// The form's object and the state the inner elements take over from it
// (their own states are completed from it when the content is built);
// false where the state holds a pattern or DeviceN values.
bool AddInheritedState(std::vector<int64_t>& words, const XAForm& form) {
  AddObject(words, form.GetFormCosObj());
  PDEGraphicState gs;
  form.GetGState(gs);
  words.push_back(gs.wasSetFlags);
  if (!AddColor(words, gs.fillColorSpec) || !AddColor(words, gs.strokeColorSpec)) return false;
  words.push_back(gs.dashPhase);
  words.push_back(gs.dashLen);
  for (ASFixed d : gs.dashes) words.push_back(d);
  words.push_back(gs.lineWidth);
  words.push_back(gs.miterLimit);
  words.push_back(gs.flatness);
  words.push_back(gs.lineCap);
  words.push_back(gs.lineJoin);
  words.push_back(gs.renderIntent);
  CosObj ext{};
  if (gs.extGState != nullptr) PDEExtGStateGetCosObj(gs.extGState, &ext);
  AddObject(words, ext);
  return true;
}

}  // namespace

bool XAVFormFindings::Context::Read(const void* owner, XAVFormDependence dependence, const XAForm& form) {
  words.clear();
  // Room for the state's colour values and dashes: one allocation (what
  // is kept is made to fit).
  words.reserve(128);
  words.push_back(reinterpret_cast<intptr_t>(owner));
  words.push_back(form.GetFlags());
  // The changes the use's content holds since it was read.
  if (form.ChangesUnknown()) return false;
  words.push_back(static_cast<int64_t>(form.GetChangeWalks().size()));
  words.insert(words.end(), form.GetChangeWalks().begin(), form.GetChangeWalks().end());
  // Every item that only reads asks about the same use in turn: while the
  // elements share their reads (no state changes in between), the use's
  // form object and inherited state are read once.
  const uint32_t round = XAElementSharedReads::Round();
  if (gCurrent == nullptr || round == 0) {
    if (!AddInheritedState(words, form)) return false;
  } else {
    if (gCurrent->fInheritedRound != round) {
      gCurrent->fInherited.clear();
      gCurrent->fInheritedRound = round;
    }
    auto [kept, made] = gCurrent->fInherited.try_emplace(&form);
    if (made) kept->second.first = AddInheritedState(kept->second.second, form);
    if (!kept->second.first) return false;
    words.insert(words.end(), kept->second.second.begin(), kept->second.second.end());
  }
  // The ExtGState defaults in force around it.
  ExtGStateDefaults defaults;
  GetExtGStateDefaults(defaults);
  for (bool b : {defaults.OP, defaults.op, defaults.SA, defaults.AIS, defaults.transparencyInherited}) words.push_back(b);
  words.push_back(defaults.OPM);
  for (CosObj o : {defaults.BG2, defaults.UCR2, defaults.TR2, defaults.HT, defaults.BM, defaults.SMask})
    AddObject(words, o);
  words.push_back(defaults.ca);
  words.push_back(defaults.CA);
  if (dependence == XAVFormDependence::kInheritedStateAndScale ||
      dependence == XAVFormDependence::kInheritedStateAndPlacement) {
    double m[6];
    form.GetMatrixDoubles(m);
    const int n = dependence == XAVFormDependence::kInheritedStateAndPlacement ? 6 : 4;
    for (int i = 0; i < n; ++i) {
      int64_t bits = 0;
      std::memcpy(&bits, &m[i], sizeof bits);
      words.push_back(bits);
    }
  }
  return true;
}

// One walk of one use: the context and the inner flags it started from, the
// flags it left and its record writes.
struct XAVFormFindings::Recording : XARecordWriteLog {
  struct Write {
    XARecordDatabase* owner;
    CosObj dict;
    bool hit;
    XARecordHitArgs args;
    int32_t times;
    int32_t key;
    CosObj value;
  };

  std::vector<int64_t> context;
  FlagRuns flagsBefore, flagsAfter;
  std::vector<Write> writes;
  int32_t page = 0;
  bool placeable = true;
  // Made at a form's first use and not yet taken by another.
  bool provisional = false;

  void HitCounted(XARecordDatabase* owner, CosObj dict, const XARecordHitArgs& hit) override {
    if (hit.addPage && hit.page != page) placeable = false;
    if (!writes.empty()) {
      Write& last = writes.back();
      if (last.hit && last.owner == owner && CosObjEqual(last.dict, dict) &&
          std::memcmp(&last.args, &hit, sizeof hit) == 0) {
        ++last.times;
        return;
      }
    }
    writes.push_back({owner, dict, true, hit, 1, 0, CosObj{}});
  }
  void ValueKept(XARecordDatabase* owner, CosObj dict, int32_t key, CosObj value) override {
    // Only values that no object owns can be written again elsewhere.
    const CosType type = CosObjGetType(value);
    if (CosObjIsIndirect(value) ||
        (type != CosInteger && type != CosFixed && type != CosBoolean && type != CosName && type != CosNull))
      placeable = false;
    writes.push_back({owner, dict, false, {}, 0, key, value});
  }
  void WroteDirectly() override { placeable = false; }

  // Does the writes again for a use on another page.
  void Place(int32_t onPage) const {
    for (const Write& w : writes) {
      if (!w.hit) {
        KeepLoggedValue(w.owner, w.dict, w.key, w.value);
        continue;
      }
      XARecordHitArgs args = w.args;
      args.page = onPage;
      CountLoggedHits(w.owner, w.dict, args, w.times);
    }
  }
};

namespace {
// Tells the record layer's log for the duration of a walk.
class LogScope {
 public:
  explicit LogScope(XARecordWriteLog* log) { SetRecordWriteLog(log); }
  ~LogScope() { SetRecordWriteLog(nullptr); }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;
};
}  // namespace

XAVFormFindings::XAVFormFindings(bool enabled, bool untilChanged)
    : fEnabled(enabled), fUntilChanged(untilChanged), fOuter(gCurrent) {
  if (const XAEditContext* edit = XAEditContext::Current()) fChangesAtStart = edit->RecordedCount();
  fChangesRead = fChangesAtStart;
  // Changes made before (by the items' visits of the document) may lie in
  // what the pages read: nothing is kept.
  if (untilChanged && fChangesAtStart > 0) fEnabled = false;
  // Without the walks numbered, the forms' change lists tell nothing.
  if (!fEnabled) XAFormWriteSharing::ChangesUntold();
  gCurrent = this;
}

bool XAVFormFindings::Active() {
  if (gCurrent == nullptr || !gCurrent->fEnabled) return false;
  return !gCurrent->fUntilChanged || gCurrent->ChangesTold(false);
}

bool XAVFormFindings::ChangesTold(bool inForm) {
  const XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return true;
  const int32_t count = edit->RecordedCount();
  inForm = inForm || fNumberedWalks > 0;
  bool told = true;
  for (int32_t i = std::min(fChangesRead, count); i < count && told; ++i) {
    const XAVOperation* change = edit->RecordedAt(i);
    // A change of a nested element (its target more than one level deep)
    // may lie inside a form; one of annotations or the page dictionary
    // alone (a record of the page's structure) leaves the content be.
    told = change != nullptr && (!change->ChangesPageContent() ||
                                 (change->ChangesOnlyPageContent() && (inForm || change->GetTargetDepth() <= 1)));
  }
  fChangesRead = count;
  if (told) return true;
  // Nothing kept holds any more, for the rest of the run, nor do the
  // forms' change lists tell every change.
  fEnabled = false;
  XAFormWriteSharing::ChangesUntold();
  fRecordings.clear();
  fProvisional.clear();
  fFirstUses.clear();
  fAnswers.clear();
  fBoxes.clear();
  fInherited.clear();
  fChangeWalks.clear();
  return false;
}

XAVFormFindings::~XAVFormFindings() { gCurrent = fOuter; }

void XAVFormFindings::Walk(XAVOperation& item, XAForm& form) {
  if (!Active()) return item.XANodeVisitor::WalkFormContent(form);
  if (item.ChangesElements()) return gCurrent->WalkChanging(item, form);
  if (item.GetFormDependence() == XAVFormDependence::kEveryUse) return item.XANodeVisitor::WalkFormContent(form);
  gCurrent->WalkOrPlace(item, form);
}

void XAVFormFindings::WalkChanging(XAVOperation& item, XAForm& form) {
  // A form inside another changes with the use of the outer one.
  if (form.IsInFormContent()) return item.XANodeVisitor::WalkFormContent(form);
  const XAEditContext* edit = XAEditContext::Current();
  const int32_t before = edit != nullptr ? edit->RecordedCount() : 0;
  // What the walk depends on, read before it changes anything: equal
  // contexts and flags give equal changes.
  Context context;
  const bool numbered = item.GetFormDependence() != XAVFormDependence::kEveryUse && form.ListsContentNodes() &&
                        context.Read(item, form);
  if (numbered) {
    FlagRuns flags;
    flags.Read(form);
    for (const auto& [bits, count] : flags.runs) {
      context.words.push_back(bits);
      context.words.push_back(count);
    }
  }
  {
    struct Numbered {
      int32_t& walks;
      explicit Numbered(int32_t& w) : walks(w) { ++walks; }
      ~Numbered() { --walks; }
    } const under(fNumberedWalks);
    item.XANodeVisitor::WalkFormContent(form);
  }
  if (fUntilChanged && !ChangesTold(true)) return;
  if (edit == nullptr || edit->RecordedCount() == before) return;
  if (!numbered) return form.SetChangesUnknown();
  // Numbers are not given twice in a process: a form element that kept its
  // list past its run (a page not written back) matches no later walk.
  static uint32_t lastNumber = 0;
  const auto [numberOf, made] = fChangeWalks.try_emplace(std::move(context.words), lastNumber + 1);
  if (made) ++lastNumber;
  form.AddChangeWalk(numberOf->second);
}

void XAVFormFindings::WalkOrPlace(XAVOperation& item, XAForm& form) {
  auto walk = [&] {
    if (XAContent* content = form.GetContent()) content->AcceptExecute(item);
  };
  // A form inside another form is drawn in the state its outer form gives:
  // it is walked.
  if (form.IsInFormContent()) return walk();
  // The first use of a form is recorded for the rest of its page only: a
  // form drawn again there takes it, and it is kept from then on; one drawn
  // once is let go with its page (its walk may hold many hits). A form drawn
  // once a page is recorded for good at its second use.
  const int32_t page = form.GetPageNumber();
  if (page != fProvisionalPage) DropProvisional(page);
  const CosObj object = form.GetFormCosObj();
  const std::pair<const XAForm*, int32_t> use(&form, page);
  const auto first = fFirstUses.try_emplace(static_cast<uint64_t>(object.a) << 32 | object.b, use).first;
  const bool firstUse = first->second == use;
  Context context;
  if (!form.ListsContentNodes() || !context.Read(item, form)) return walk();
  FlagRuns flags;
  flags.Read(form);
  const uint64_t hash = context.Hash();
  auto& kept = fRecordings[hash];
  for (const auto& r : kept) {
    if (r->context != context.words || !(r->flagsBefore == flags)) continue;
    if (!(r->flagsAfter == flags)) r->flagsAfter.Apply(form);
    r->Place(page);
    r->provisional = false;
    return;
  }
  auto recording = std::make_unique<Recording>();
  recording->page = form.GetPageNumber();
  {
    const LogScope log(recording.get());
    // The recording under way while it walks, the outer one again after.
    Recording* const outer = std::exchange(fWalking, recording.get());
    struct Restore {
      Recording*& at;
      Recording* outer;
      ~Restore() { at = outer; }
    } const back{fWalking, outer};
    walk();
  }
  if (!recording->placeable || kept.size() >= kRecordingsPerContext) return;
  recording->context = std::move(context.words);
  recording->context.shrink_to_fit();
  recording->flagsBefore = std::move(flags);
  recording->flagsAfter.Read(form);
  // A first use's recording that holds much is not kept for a use that
  // may not come.
  if (firstUse && recording->writes.size() + recording->flagsBefore.runs.size() +
                          recording->flagsAfter.runs.size() > kProvisionalEntries)
    return;
  recording->provisional = firstUse;
  if (firstUse) fProvisional.push_back(hash);
  kept.push_back(std::move(recording));
}

void XAVFormFindings::DropProvisional(int32_t page) {
  for (uint64_t hash : fProvisional) {
    const auto found = fRecordings.find(hash);
    if (found == fRecordings.end()) continue;
    auto& kept = found->second;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const auto& r) { return r->provisional; }), kept.end());
  }
  fProvisional.clear();
  fProvisionalPage = page;
}

void XAVFormFindings::WalkNotPlaceable() {
  if (gCurrent != nullptr && gCurrent->fWalking != nullptr) gCurrent->fWalking->placeable = false;
}

bool XAVFormFindings::Kept(const void* tag, const XAForm& form, uint32_t& answer) {
  if (!Active() || form.IsInFormContent()) return false;
  Context context;
  if (!context.Read(tag, XAVFormDependence::kInheritedState, form)) return false;
  const auto found = gCurrent->fAnswers.find(context.Hash());
  if (found == gCurrent->fAnswers.end()) return false;
  for (const auto& [words, kept] : found->second) {
    if (words != context.words) continue;
    answer = kept;
    return true;
  }
  return false;
}

void XAVFormFindings::Keep(const void* tag, const XAForm& form, uint32_t answer) {
  if (!Active() || form.IsInFormContent()) return;
  Context context;
  if (!context.Read(tag, XAVFormDependence::kInheritedState, form)) return;
  auto& kept = gCurrent->fAnswers[context.Hash()];
  if (kept.size() >= kRecordingsPerContext) return;
  context.words.shrink_to_fit();
  kept.emplace_back(std::move(context.words), answer);
}

XAVFormFindings::PlacedBoxes* XAVFormFindings::Boxes(const void* tag, const XAForm& form, bool& made) {
  made = false;
  if (!Active() || form.IsInFormContent()) return nullptr;
  Context context;
  if (!context.Read(tag, XAVFormDependence::kInheritedStateAndScale, form)) return nullptr;
  auto& kept = gCurrent->fBoxes[context.Hash()];
  for (auto& [words, boxes] : kept)
    if (words == context.words) return boxes.get();
  // Most forms are drawn once: boxes are made from a form's second use on.
  const CosObj object = form.GetFormCosObj();
  const auto first = gCurrent->fFirstUses.find(static_cast<uint64_t>(object.a) << 32 | object.b);
  if (first == gCurrent->fFirstUses.end() || first->second == std::make_pair(&form, form.GetPageNumber()))
    return nullptr;
  if (kept.size() >= kRecordingsPerContext) return nullptr;
  made = true;
  context.words.shrink_to_fit();
  kept.emplace_back(std::move(context.words), std::make_unique<PlacedBoxes>());
  return kept.back().second.get();
}
