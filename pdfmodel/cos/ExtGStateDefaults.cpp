/*
 * Turns an element's ExtGState into one that names every parameter, filling gaps from the
 * module-wide defaults. CompleteExtGState takes the element's own dictionary, or one made of
 * defaults alone; CompleteExtGStateDict copies the entries into the scratch document, AddMissing
 * adds the rest, and the scratch pool reduces equal results to one object. The defaults, both
 * caches and the default state are globals, so InitExtGStateDefaults has to run before the first
 * completion. Replacing the defaults leaves cached completions in place; ClearExtGStateCache is
 * the call that drops them.
 */
#include "pdfmodel/cos/ExtGStateDefaults.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/GCosObjectPool.h"

namespace {

ExtGStateDefaults gDefaults;
// Made on first need by CompleteExtGState. The module holds one reference of its own, which
// ClearExtGStateCache gives back.
PDEExtGState gDefaultExtGState = nullptr;

struct KeyHash {
  // Swapped halves collide (5 and 3 give 6 either way round), which costs only an extra comparison
  // in the map.
  size_t operator()(const CosObj& o) const { return o.a ^ o.b; }
};
// Completed dictionaries by source dictionary (host identity).
std::unordered_map<CosObj, CosObj, KeyHash>& ExtGStateCache() {
  // The key is the handle and not the content, so an edit of the source dictionary does not by
  // itself cause a new completion.
  static std::unordered_map<CosObj, CosObj, KeyHash> cache;
  return cache;
}

// One host ExtGState per completed dictionary, so that elements (the runs
// of one text) that shared an ExtGState still share one.
std::unordered_map<CosObj, PDEExtGState, KeyHash>& CompletedExtGStates() {
  // The map owns one reference per state; whoever puts a state into an element acquires another.
  static std::unordered_map<CosObj, PDEExtGState, KeyHash> kept;
  return kept;
}

ASAtom A(const char* name) { return ASAtomFromString(name); }
bool Known(CosObj d, const char* key) { return CosDictKnown(d, A(key)) != 0; }
// Made indirect, because one default object is put into many dictionaries and a direct Cos object
// can have only one container.
CosObj NewName(const char* name) { return CosNewName(GetScratchCosDoc(), 1, A(name)); }

// The missing entries, in their order; with all set every key is written.
void AddMissing(CosObj d, bool all) {
  const CosDoc doc = GetScratchCosDoc();
  auto put = [&](const char* key, CosObj value) {
    if (all || !Known(d, key)) CosDictPut(d, A(key), value);
  };
  put("Type", CosNewName(doc, 0, A("ExtGState")));
  put("OP", CosNewBoolean(doc, 0, gDefaults.OP));
  // With all set, op takes its own default. Otherwise it follows OP, see below.
  if (all) {
    put("op", CosNewBoolean(doc, 0, gDefaults.op));
    put("OPM", CosNewInteger(doc, 0, gDefaults.OPM));
  } else {
    put("OPM", CosNewInteger(doc, 0, gDefaults.OPM));
    // OP has been put by now, so this reads the source's value or the default just added. A source
    // that states only OP true thus gets op true, even where the default op is false, as PDF lets
    // OP govern both when op is absent.
    const CosObj op = CosDictGet(d, A("OP"));
    put("op", CosObjGetType(op) == CosBoolean ? CosNewBoolean(doc, 0, CosBooleanValue(op))
                                              : CosNewBoolean(doc, 0, gDefaults.op));
  }
  put("SA", CosNewBoolean(doc, 0, gDefaults.SA));
  // A stated BG also blocks the default: BG2 takes precedence over BG, so adding it would override
  // the source's own function. The same holds for UCR and TR below.
  if (all || (!Known(d, "BG") && !Known(d, "BG2"))) CosDictPut(d, A("BG2"), gDefaults.BG2);
  if (all || (!Known(d, "UCR") && !Known(d, "UCR2"))) CosDictPut(d, A("UCR2"), gDefaults.UCR2);
  if (all || (!Known(d, "TR") && !Known(d, "TR2"))) CosDictPut(d, A("TR2"), gDefaults.TR2);
  put("HT", gDefaults.HT);
  // This applies with all set too: a state made of defaults alone then ends at HT.
  if (gDefaults.transparencyInherited) return;
  put("AIS", CosNewBoolean(doc, 0, gDefaults.AIS));
  put("BM", gDefaults.BM);
  put("ca", CosNewFixed(doc, 0, gDefaults.ca));
  put("CA", CosNewFixed(doc, 0, gDefaults.CA));
  put("SMask", gDefaults.SMask);
}

// Completed dictionaries live in the scratch document and can refer only to objects of that
// document.
CosObj CopyIntoScratch(CosObj value) { return CopyCosObjToDoc(value, GetScratchCosDoc(), true); }

}  // namespace

// Needs the scratch document, since the names are new objects there at each call. It also sets
// transparencyInherited back to false.
void ResetExtGStateDefaults() {
  gDefaults = ExtGStateDefaults();
  gDefaults.BG2 = NewName("Default");
  gDefaults.UCR2 = NewName("Default");
  gDefaults.TR2 = NewName("Default");
  gDefaults.HT = NewName("Default");
  gDefaults.BM = NewName("Normal");
  gDefaults.SMask = NewName("None");
}

// The Cos members are handles, so a saved copy shares its objects with the defaults in force.
void GetExtGStateDefaults(ExtGStateDefaults& out) { out = gDefaults; }
void SetExtGStateDefaults(const ExtGStateDefaults& in) { gDefaults = in; }
// The completed state of elements without an ExtGState depends on the
// defaults too, so it goes with the cache (elements keep their references).
void ClearExtGStateCache() {
  ExtGStateCache().clear();
  // The references go before the map is emptied, as the pointers are held nowhere else in this
  // module.
  for (auto& [dict, state] : CompletedExtGStates()) PDERelease(state);
  CompletedExtGStates().clear();
  if (gDefaultExtGState != nullptr) PDERelease(gDefaultExtGState);
  gDefaultExtGState = nullptr;
}

void InitExtGStateDefaults() {
  // Forgets the pointer without releasing it, which fits module start only, when no state is held
  // yet.
  gDefaultExtGState = nullptr;
  ResetExtGStateDefaults();
}

void ExitExtGStateDefaults() { ClearExtGStateCache(); }

// Begins from the built-in values, so a key missing from dict does not keep the default that was
// in force before. A caller that wants transparencyInherited sets it afterwards, because the reset
// clears it.
void ExtGStateDefaultsFromDict(CosObj dict, bool onlyDeviceParameters) {
  ResetExtGStateDefaults();
  if (CosObjGetType(dict) != CosDict) return;
  auto boolean = [&](const char* key, bool& field) {
    const CosObj v = CosDictGet(dict, A(key));
    if (CosObjGetType(v) == CosBoolean) field = CosBooleanValue(v) != 0;
  };
  // The newer key wins and the older one is only a fallback, yet both land in the newer field: a
  // dictionary with just BG makes that function the BG2 default. An absent key reads as CosNull
  // and leaves the reset value.
  auto either = [&](const char* second, const char* first, CosObj& field) {
    CosObj v = CosDictGet(dict, A(second));
    if (CosObjGetType(v) == CosNull && first != nullptr) v = CosDictGet(dict, A(first));
    if (CosObjGetType(v) != CosNull) field = CopyIntoScratch(v);
  };
  boolean("OP", gDefaults.OP);
  boolean("op", gDefaults.op);
  boolean("SA", gDefaults.SA);
  const CosObj opm = CosDictGet(dict, A("OPM"));
  if (CosObjGetType(opm) == CosInteger) gDefaults.OPM = CosIntegerValue(opm);
  either("BG2", "BG", gDefaults.BG2);
  either("UCR2", "UCR", gDefaults.UCR2);
  either("TR2", "TR", gDefaults.TR2);
  either("HT", nullptr, gDefaults.HT);
  if (onlyDeviceParameters) return;
  boolean("AIS", gDefaults.AIS);
  either("BM", nullptr, gDefaults.BM);
  // An opacity may be written as a whole number such as 1, so both numeric types are accepted;
  // other types leave the reset value of one.
  for (auto [key, field] : {std::pair<const char*, ASFixed*>{"ca", &gDefaults.ca}, {"CA", &gDefaults.CA}}) {
    const CosObj v = CosDictGet(dict, A(key));
    if (CosObjGetType(v) == CosFixed || CosObjGetType(v) == CosInteger) *field = CosFixedValue(v);
  }
  either("SMask", nullptr, gDefaults.SMask);
}

namespace {
// The pool's object equal to a dictionary just made. The dictionary goes when
// the pool held its equal already: made again at each completion, it would
// stay in the scratch document until the end.
CosObj InternMade(GCosObjectPool* pool, CosObj made) {
  const CosObj pooled = pool->Intern(made);
  // When the handles are equal the pool took this very object as its entry, and it has to live on.
  if (!CosObjEqual(pooled, made)) CosObjDestroy(made);
  return pooled;
}
}  // namespace

CosObj CompleteExtGStateDict(CosObj source) {
  // The completions hold the run's shared copies and last no longer: a
  // source that may have changed since is completed again.
  static uint32_t completedRound = 0;
  // Without a current copy record no round is compared and the cached completions stand.
  if (const CosCopyRecord* copies = CosCopyRecord::Current(); copies != nullptr && copies->Round() != completedRound) {
    ClearExtGStateCache();
    completedRound = copies->Round();
  }
  auto hit = ExtGStateCache().find(source);
  if (hit != ExtGStateCache().end()) return hit->second;
  GCosObjectPool* pool = GetScratchObjectPool();
  const CosObj d = CosNewDict(GetScratchCosDoc(), 1, 3);
  struct Entry {
    ASAtom key;
    CosObj value;
  };
  std::vector<Entry> entries;
  // Gathers the entries first, so that nothing is copied or made while the enumeration is running.
  CosObjEnum(
      source,
      [](CosObj key, CosObj value, void* data) -> ASBool {
        static_cast<std::vector<Entry>*>(data)->push_back({CosNameValue(key), value});
        return true;
      },
      &entries);
  for (const Entry& e : entries) {
    // Indirect values go through the pool, so equal ones from different sources become one object
    // and the finished dictionaries can compare equal. Direct values need a copy for the new
    // container.
    const CosObj value =
        CosObjIsIndirect(e.value) ? pool->Intern(e.value) : CopyCosObjToDocShared(e.value, GetScratchCosDoc(), false);
    CosDictPut(d, e.key, value);
  }
  // Runs after the copying, since it finds the gaps by asking which keys are already there.
  AddMissing(d, false);
  const CosObj pooled = InternMade(pool, d);
  ExtGStateCache()[source] = pooled;
  return pooled;
}

void CompleteExtGState(PDEGraphicState* gstate, ASInt32* changed) {
  auto keep = [gstate](CosObj completed) {
    // A new key starts out null, which triggers the creation. The creation's reference stays with
    // the map; the acquire below is the one for the graphics state.
    auto& kept = CompletedExtGStates()[completed];
    if (kept == nullptr) kept = PDEExtGStateCreate(completed);
    PDEAcquire(kept);
    gstate->extGState = kept;
  };
  if (gstate->extGState != nullptr) {
    CosObj source;
    PDEExtGStateGetCosObj(gstate->extGState, &source);
    keep(CompleteExtGStateDict(source));
  } else if (gDefaults.transparencyInherited) {
    // The default state of this context, which names no transparency.
    const CosObj d = CosNewDict(GetScratchCosDoc(), 1, 8);
    AddMissing(d, true);
    keep(InternMade(GetScratchObjectPool(), d));
  } else {
    // Kept apart from the inherited case above, because this state includes the transparency
    // entries.
    if (gDefaultExtGState == nullptr) {
      const CosObj d = CosNewDict(GetScratchCosDoc(), 1, 8);
      AddMissing(d, true);
      gDefaultExtGState = PDEExtGStateCreate(GetScratchObjectPool()->Intern(d));
    }
    PDEAcquire(gDefaultExtGState);
    gstate->extGState = gDefaultExtGState;
  }
  gstate->wasSetFlags |= kPDEExtGStateWasSet;
  // Reported on every path, even when the source already named all the parameters.
  if (changed != nullptr) *changed = 1;
}
