/*
 * Presumes at the start that all six keys carry only defaults, and withdraws this for a key at the
 * first other value a dictionary gives it. Elements and unmapped forms hand their dictionaries to
 * Scan, which also tallies transfer functions. CollectKeys reads what has been gathered so far, so
 * it belongs after the walk; a key that was never met is listed too.
 */
#include "pdfmodel/elements/XAVExtGStateKeyScan.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/elements/XAElement.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsName(CosObj o, const char* name) { return CosObjGetType(o) == CosName && CosNameValue(o) == Atom(name); }
bool IsBlendDefault(CosObj o) { return IsName(o, "Normal") || IsName(o, "Compatible"); }
bool IsOne(CosObj o) {
  if (CosObjGetType(o) == CosInteger) return CosIntegerValue(o) == 1;
  return CosObjGetType(o) == CosFixed && CosFixedValue(o) == fixedOne;
}
bool IsBool(CosObj o, bool value) { return CosObjGetType(o) == CosBoolean && (CosBooleanValue(o) != 0) == value; }

// The value a key carries when it states only the default; the order is the
// table's.
enum KeyIndex { kBM, kCA, kca, kAIS, kSMask, kTK };
constexpr const char* kKeyNames[] = {"BM", "CA", "ca", "AIS", "SMask", "TK"};

bool IsDefault(int key, CosObj v) {
  switch (key) {
    case kBM:
      // Of an array only the first entry counts: [Normal Multiply] passes as default, [Multiply
      // Normal] does not.
      return IsBlendDefault(v) || (CosObjGetType(v) == CosArray && CosArrayLength(v) > 0 && IsBlendDefault(CosArrayGet(v, 0)));
    case kCA:
    case kca:
      return IsOne(v);
    case kAIS:
      return IsBool(v, false);
    case kSMask:
      return IsName(v, "None");
    default:
      return IsBool(v, true);
  }
}

}  // namespace

XAVExtGStateKeyScan::XAVExtGStateKeyScan() {
  for (int i = 0; i < kKeyCount; ++i) fKeys[i] = Key{Atom(kKeyNames[i]), true};
}

void XAVExtGStateKeyScan::ExecuteAnyGraphic(XAElement& e) {
  if (!e.HasGState()) return;
  CosObj dict;
  e.GetExtGStateDict(dict, false);
  Scan(dict, true);
}

void XAVExtGStateKeyScan::ExecuteForm(XAElement& form) {
  if (form.IsMapped()) return;
  CosObj dict;
  form.GetExtGStateDict(dict, false);
  Scan(dict, true);
}

void XAVExtGStateKeyScan::Scan(CosObj d, bool tallyTransfer) {
  const uint64_t identity = (static_cast<uint64_t>(d.a) << 32) | d.b;
  if (!fScanned.insert({identity, tallyTransfer}).second) return;
  if (CosObjGetType(d) != CosDict) return;
  for (int i = 0; i < kKeyCount; ++i) {
    CosObj v = CosDictGet(d, fKeys[i].atom);
    // An absent key reads as null and leaves the presumption standing.
    if (CosObjGetType(v) != CosNull && !IsDefault(i, v)) fKeys[i].onlyDefaults = false;
  }
  if (!tallyTransfer) return;
  CosObj tr = CosDictGet(d, Atom("TR2"));
  // TR2 takes precedence; TR is looked up only when TR2 is absent.
  if (CosObjGetType(tr) == CosNull) tr = CosDictGet(d, Atom("TR"));
  if (CosObjGetType(tr) == CosNull) return;
  const int verdict = IsName(tr, "Default") ? 1 : 2;
  // The state works like two bits, 1 for Default and 2 for others: a Default after an other turns
  // 2 into 3, and 3 never changes again.
  if (verdict == 1 && (fTransfer == 0 || fTransfer == 2)) fTransfer = fTransfer == 0 ? 1 : 3;
  if (verdict == 2 && (fTransfer == 0 || fTransfer == 1)) fTransfer = fTransfer == 0 ? 2 : 3;
}

void XAVExtGStateKeyScan::CollectKeys(GArray<uint16_t>& out) const {
  out.RemoveAll();
  for (const Key& k : fKeys) {
    if (k.onlyDefaults) out.Append(static_cast<uint16_t>(k.atom));
  }
  // Unlike the six keys, the transfer pair needs a Default actually seen: state 0 adds nothing.
  if (fTransfer == 1) {
    out.Append(static_cast<uint16_t>(Atom("TR2")));
    out.Append(static_cast<uint16_t>(Atom("TR")));
  }
}
