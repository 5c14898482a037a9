// The graphic element's ExtGState: reading its keys and changing them. Every
// change works on a copy of the dictionary in the scratch document, which is
// then pooled with the document's objects and installed as a new host
// ExtGState; the host's ExtGState objects are never changed in place.
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/elements/XAElement.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }
bool IsNull(CosObj o) { return CosObjGetType(o) == CosNull; }
// Atoms are compared, so the whole name must match. Prefix tests go through BeginsWith instead.
bool IsName(CosObj o, const char* name) { return CosObjGetType(o) == CosName && CosNameValue(o) == Atom(name); }
bool IsNumber(CosObj o) { return CosObjGetType(o) == CosInteger || CosObjGetType(o) == CosFixed; }
// A value that is not a boolean matches neither true nor false, so a missing entry never passes,
// even when `value` is false.
bool IsBool(CosObj o, bool value) { return CosObjGetType(o) == CosBoolean && (CosBooleanValue(o) != 0) == value; }
// A dictionary, or a stream through its dictionary; else the null object.
CosObj DictOf(CosObj o) {
  // Some halftones are streams that carry their keys in the stream's dictionary, so the halftone
  // code comes through here rather than testing IsDict alone.
  if (CosObjGetType(o) == CosStream) return CosStreamDict(o);
  return IsDict(o) ? o : CosNewNull();
}
// `name` must already be known to be a name object, since its atom is read without a type check.
// The callers test for CosName first.
bool BeginsWith(CosObj name, const char* prefix) {
  const char* text = ASAtomGetString(CosNameValue(name));
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
// Kind codes of black generation and undercolour removal.
int32_t FunctionKind(CosObj value) {
  // 1 stands for a missing value, 2 for a name and 4 for anything else, which is taken to be a
  // function.
  if (IsNull(value)) return 1;
  return CosObjGetType(value) == CosName ? 2 : 4;
}
bool IsFunction(CosObj value) { return !IsNull(value) && CosObjGetType(value) != CosName; }
// The key is compared by its address, not its text. Two copies of one literal merely give two
// entries with the same value, but a buffer reused for another name would find the wrong entry.
struct EntryKey {
  uint64_t dict;
  const char* key;
  bool operator==(const EntryKey&) const = default;
};
struct EntryKeyHash {
  size_t operator()(const EntryKey& k) const {
    return std::hash<uint64_t>()(k.dict * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(k.key));
  }
};

// An entry of an element's ExtGState dictionary (`key` a name that stays).
// The checks ask the same few dictionaries for the same entries at every
// element; while the elements' reads are shared nothing changes a
// dictionary (a change works on a copy and ends the sharing round), so the
// entries read are kept for the round.
CosObj Entry(CosObj d, const char* key) {
  const uint32_t round = XAElementSharedReads::Round();
  // Round 0 means that nothing is shared, so the dictionary is read directly and nothing is kept.
  if (round == 0) return CosDictGet(d, Atom(key));
  static uint32_t keptRound = 0;
  static std::unordered_map<EntryKey, CosObj, EntryKeyHash> entries;
  // The first read of a new round drops what the last one kept. Without this, a dictionary changed
  // between rounds would still answer with its old values.
  if (keptRound != round) {
    entries.clear();
    keptRound = round;
  }
  // d.a fills the upper 32 bits and d.b the lower, so a = 2 and b = 5 give 0x0000000200000005. The
  // cast comes before the shift so that no bits of d.a are lost.
  const EntryKey k{(static_cast<uint64_t>(d.a) << 32) | d.b, key};
  const auto found = entries.find(k);
  if (found != entries.end()) return found->second;
  const CosObj value = CosDictGet(d, Atom(key));
  // Null results are kept too, so a missing entry is also looked up just once in a round.
  entries.emplace(k, value);
  return value;
}

// The second key when it is stated, else the first.
CosObj GetPair(CosObj dict, const char* first, const char* second) {
  // An element without an ExtGState hands in the null object. Answering null here lets the getters
  // pass their dictionary on untested.
  if (!IsDict(dict)) return CosNewNull();
  CosObj value = Entry(dict, second);
  return IsNull(value) ? Entry(dict, first) : value;
}
bool IsBlendNormal(CosObj name) { return IsName(name, "Normal") || IsName(name, "Compatible"); }

// Whether an ExtGState dictionary makes its element transparent.
bool UsesTransparency(CosObj d) {
  // Expects a dictionary. The entries are read with CosDictGet and not Entry, because
  // KeptUsesTransparency keeps the finished answer.
  for (const char* key : {"ca", "CA"}) {
    CosObj v = CosDictGet(d, Atom(key));
    // Only a number other than 1 counts: 0.5 makes the element transparent, while a missing alpha
    // leaves it opaque.
    if (IsNumber(v) && CosNumberValue(v) != 1.0) return true;
  }
  CosObj mask = CosDictGet(d, Atom("SMask"));
  if (IsDict(mask) || (CosObjGetType(mask) == CosName && !IsName(mask, "None"))) return true;
  if (IsBool(CosDictGet(d, Atom("AIS")), true)) return true;
  CosObj bm = CosDictGet(d, Atom("BM"));
  if (CosObjGetType(bm) == CosName && !IsBlendNormal(bm)) return true;
  if (CosObjGetType(bm) == CosArray) {
    const ASInt32 n = CosArrayLength(bm);
    // Several blend modes count as transparent even if each is Normal. A single one is judged by
    // its name, and an empty array falls through to the TK test.
    if (n > 1) return true;
    if (n == 1 && !IsBlendNormal(CosArrayGet(bm, 0))) return true;
  }
  // Only an explicit false counts. A missing TK or a true one leaves the element opaque.
  return IsBool(CosDictGet(d, Atom("TK")), false);
}

// While the elements' reads are shared, the answer for each dictionary is
// kept: the elements of a content mostly share a few ExtGStates.
bool KeptUsesTransparency(CosObj d) {
  const uint32_t round = XAElementSharedReads::Round();
  if (round == 0) return UsesTransparency(d);
  static uint32_t keptRound = 0;
  static std::unordered_map<uint64_t, bool> answers;
  if (keptRound != round) {
    answers.clear();
    keptRound = round;
  }
  const uint64_t key = (static_cast<uint64_t>(d.a) << 32) | d.b;
  const auto found = answers.find(key);
  if (found != answers.end()) return found->second;
  const bool uses = UsesTransparency(d);
  answers.emplace(key, uses);
  return uses;
}

}  // namespace

// With `copy` the caller gets a dictionary in the scratch document that it may change, an empty
// one if the element has no ExtGState. Without it, the caller gets the host's own object, for
// reading only, or null.
void XAElement::GetExtGStateDict(CosObj& out, bool copy) const {
  XAKeptReads* kept = Kept();
  if (kept != nullptr && (kept->held & XAKeptReads::kExtGState) != 0) {
    // The kExtGState bit says that the state was read, hasExtGState whether there was one. An
    // element known to have none is thus not read again.
    if (kept->hasExtGState) {
      out = copy ? CopyCosObjToDoc(kept->extGState, GetScratchCosDoc(), true) : kept->extGState;
    } else {
      out = copy ? CosNewDict(GetScratchCosDoc(), true, 1) : CosNewNull();
    }
    return;
  }
  const PDEGraphicState gs = ReadGState();
  if (gs.extGState != nullptr) {
    PDEExtGStateGetCosObj(gs.extGState, &out);
    if (kept != nullptr) {
      kept->hasExtGState = true;
      // The host's object is kept before `out` is replaced by the copy. Otherwise a caller's
      // changes to its copy would show up in later reads.
      kept->extGState = out;
      kept->held |= XAKeptReads::kExtGState;
    }
    if (copy) out = CopyCosObjToDoc(out, GetScratchCosDoc(), true);
    return;
  }
  if (kept != nullptr) {
    kept->hasExtGState = false;
    kept->held |= XAKeptReads::kExtGState;
  }
  out = copy ? CosNewDict(GetScratchCosDoc(), true, 1) : CosNewNull();
}

void XAElement::SetExtGStateDict(CosObj dict) {
  InternCosObject(dict);
  PDEExtGState state = PDEExtGStateCreate(dict);
  // The whole graphic state is read back, but only the ExtGState field is flagged for writing, so
  // the other settings stay as they are.
  PDEGraphicState gs = ReadGState();
  gs.extGState = state;
  WriteGState(gs, kGStateExtGStateFlag);
  // Gives up the reference from PDEExtGStateCreate. It has to wait until WriteGState is done, as
  // `gs` still points to the state up to then.
  PDERelease(state);
}

// `change` runs once, before this returns, so lambdas may capture their caller's locals by
// reference. The result is installed even if no key changed, for instance when a missing key is
// removed.
template <class Change>
void XAElement::ChangeExtGState(Change&& change) {
  CosObj dict;
  GetExtGStateDict(dict, true);
  change(dict);
  SetExtGStateDict(dict);
}

bool XAElement::ExtGStateUsesTransparency() const {
  XAKeptReads* kept = Kept();
  // The answer is sought in three steps: first the one kept for this element, then the one kept
  // for its dictionary, and last the full check of the entries.
  if (kept != nullptr && (kept->held & XAKeptReads::kTransparency) != 0) return kept->transparency;
  CosObj d;
  GetExtGStateDict(d, false);
  const bool uses = IsDict(d) && KeptUsesTransparency(d);
  if (kept != nullptr) {
    kept->transparency = uses;
    kept->held |= XAKeptReads::kTransparency;
  }
  return uses;
}

// ---- Overprint and stroke adjustment ----------------------------------------

int32_t XAElement::GetOverprint(bool fill) const {
  // Returns 0 for off, 2 for on and 1 when nothing is stated. Fill falls back to the stroke key:
  // OP true without op gives 2 for fill, while OP true with op false gives 0.
  CosObj d;
  GetExtGStateDict(d, false);
  if (!IsDict(d)) return 1;
  CosObj v = Entry(d, "OP");
  if (fill) {
    CosObj own = Entry(d, "op");
    if (CosObjGetType(own) == CosBoolean) v = own;
  }
  if (CosObjGetType(v) != CosBoolean) return 1;
  return CosBooleanValue(v) ? 2 : 0;
}

void XAElement::SetOverprint(bool on, bool fill) {
  // Just one key is written. While op is missing, setting OP therefore changes what GetOverprint
  // reports for fill as well.
  ChangeExtGState([&](CosObj d) { CosDictPut(d, Atom(fill ? "op" : "OP"), CosNewBoolean(CosObjGetDoc(d), false, on)); });
}

bool XAElement::GetOverprintMode(int32_t& out) const {
  // The result tells whether there is an ExtGState dictionary, not whether it holds OPM. Without
  // the key, the mode is 0 and the result still true.
  out = 0;
  if (!HasGState()) return false;
  CosObj d;
  GetExtGStateDict(d, false);
  if (!IsDict(d)) return false;
  CosObj v = Entry(d, "OPM");
  if (CosObjGetType(v) == CosInteger) out = CosIntegerValue(v);
  return true;
}

void XAElement::SetOverprintMode(int32_t mode) {
  ChangeExtGState([&](CosObj d) { CosDictPut(d, Atom("OPM"), CosNewInteger(CosObjGetDoc(d), false, mode)); });
}

bool XAElement::GetStrokeAdjustment() const {
  CosObj d;
  GetExtGStateDict(d, false);
  return IsDict(d) && IsBool(Entry(d, "SA"), true);
}

void XAElement::SetStrokeAdjustment(bool on) {
  ChangeExtGState([&](CosObj d) { CosDictPut(d, Atom("SA"), CosNewBoolean(CosObjGetDoc(d), false, on)); });
}

// ---- Black generation, undercolour removal, transfer, halftone ---------------

void XAElement::GetBlackGeneration(CosObj& out) const {
  CosObj d;
  GetExtGStateDict(d, false);
  out = GetPair(d, "BG", "BG2");
}

void XAElement::GetUndercolorRemoval(CosObj& out) const {
  CosObj d;
  GetExtGStateDict(d, false);
  out = GetPair(d, "UCR", "UCR2");
}

void XAElement::GetTransfer(CosObj& out) const {
  CosObj d;
  GetExtGStateDict(d, false);
  out = GetPair(d, "TR", "TR2");
}

void XAElement::GetHalftone(CosObj& out) const {
  CosObj d;
  GetExtGStateDict(d, false);
  out = IsDict(d) ? Entry(d, "HT") : CosNewNull();
}

int32_t XAElement::GetBlackGenerationKind() const {
  CosObj v;
  GetBlackGeneration(v);
  return FunctionKind(v);
}

int32_t XAElement::GetUndercolorRemovalKind() const {
  CosObj v;
  GetUndercolorRemoval(v);
  return FunctionKind(v);
}

int32_t XAElement::GetTransferKind() const {
  // A transfer function in the halftone takes precedence over TR and TR2. The empty colorant
  // selects the Default entry of a type 5 halftone.
  if (!IsNull(GetHalftoneTransferFunction(GText()))) return 6;
  CosObj v;
  GetTransfer(v);
  switch (CosObjGetType(v)) {
    case CosNull:
      return 1;
    case CosArray:
      // An array with more than one entry holds separate functions and gives 5. A shorter one is
      // reported like a single function.
      return CosArrayLength(v) > 1 ? 5 : 4;
    case CosName: {
      const char* text = ASAtomGetString(CosNameValue(v));
      if (text == nullptr) return 1;
      // The first letter decides: Default gives 2, and a name such as Identity gives 3.
      return text[0] == 'D' ? 2 : 3;
    }
    default:
      return 4;
  }
}

int32_t XAElement::GetHalftoneKind() const {
  CosObj ht;
  GetHalftone(ht);
  if (IsNull(ht)) return 1;
  if (CosObjGetType(ht) == CosName) return 2;
  CosObj d = DictOf(ht);
  if (IsNull(d)) return 0;
  // The name is tested before the type, so a type 1 halftone with a HalftoneName gives 12, not 7.
  if (!IsNull(CosDictGet(d, Atom("HalftoneName")))) return 12;
  CosObj type = CosDictGet(d, Atom("HalftoneType"));
  if (!IsNumber(type)) return 0;
  // Types 1, 5, 6, 10 and 16 map to 7 through 11 in that order. GetHalftoneTransferFunction relies
  // on this range and on 8 meaning type 5.
  switch (static_cast<int32_t>(CosNumberValue(type))) {
    case 1:
      return 7;
    case 5:
      return 8;
    case 6:
      return 9;
    case 10:
      return 10;
    case 16:
      return 11;
    default:
      return 0;
  }
}

void XAElement::RemoveExtGStateKeys(const char* first, const char* second) {
  ChangeExtGState([&](CosObj d) {
    CosDictRemove(d, Atom(first));
    if (second != nullptr) CosDictRemove(d, Atom(second));
  });
}

void XAElement::SetFunctionPair(CosObj value, const char* first, const char* second) {
  ChangeExtGState([&](CosObj d) {
    // Names go under the second key, functions under the first, and the other key is removed.
    // GetPair prefers the second key, so a BG2 left behind would hide a newly set BG.
    const bool name = CosObjGetType(value) == CosName;
    CosDictPut(d, Atom(name ? second : first), CopyCosObjToDoc(value, CosObjGetDoc(d), true));
    CosDictRemove(d, Atom(name ? first : second));
  });
}

void XAElement::RemoveBlackGeneration(CosObj& old) {
  // The old value must be read before the keys go, or the caller would get null.
  GetBlackGeneration(old);
  RemoveExtGStateKeys("BG", "BG2");
}

void XAElement::RemoveUndercolorRemoval(CosObj& old) {
  GetUndercolorRemoval(old);
  RemoveExtGStateKeys("UCR", "UCR2");
}

void XAElement::RemoveHalftone(CosObj& old) {
  GetHalftone(old);
  RemoveExtGStateKeys("HT", nullptr);
}

void XAElement::SetBlackGeneration(CosObj value) {
  CosObj old;
  if (IsNull(value)) {
    RemoveBlackGeneration(old);
  } else {
    SetFunctionPair(value, "BG", "BG2");
  }
}

void XAElement::SetUndercolorRemoval(CosObj value) {
  CosObj old;
  if (IsNull(value)) {
    RemoveUndercolorRemoval(old);
  } else {
    SetFunctionPair(value, "UCR", "UCR2");
  }
}

void XAElement::SetHalftone(CosObj value) {
  if (IsNull(value)) {
    CosObj old;
    RemoveHalftone(old);
    return;
  }
  ChangeExtGState([&](CosObj d) { CosDictPut(d, Atom("HT"), CopyCosObjToDoc(value, CosObjGetDoc(d), true)); });
}

void XAElement::ResetTransfer(CosObj& old) {
  GetTransfer(old);
  // Default is written out rather than the keys removed. The name is not null, so when
  // SetTransfer(null) comes through here, the nested SetTransfer call does not return to this
  // method.
  SetTransfer(CosNewName(GetScratchCosDoc(), false, Atom("Default")));
}

void XAElement::SetTransfer(CosObj value) {
  if (IsNull(value)) {
    CosObj old;
    ResetTransfer(old);
    return;
  }
  ChangeExtGState([&](CosObj d) {
    // Unlike in SetFunctionPair, only Default names go under TR2, as TR does not allow them.
    // Identity is stored under TR like a function.
    const bool isDefault = CosObjGetType(value) == CosName && BeginsWith(value, "Default");
    CosDictPut(d, Atom(isDefault ? "TR2" : "TR"), CopyCosObjToDoc(value, CosObjGetDoc(d), true));
    CosDictRemove(d, Atom(isDefault ? "TR" : "TR2"));
  });
}

namespace {

// Whether the value is neither missing nor a name.
template <class Getter>
bool HoldsFunction(const XAElement& e, Getter get) {
  CosObj v;
  (e.*get)(v);
  return IsFunction(v);
}

}  // namespace

bool XAElement::HasBlackGenerationFunction() const { return HoldsFunction(*this, &XAElement::GetBlackGeneration); }
bool XAElement::HasUndercolorRemovalFunction() const { return HoldsFunction(*this, &XAElement::GetUndercolorRemoval); }
bool XAElement::HasHalftoneDictionary() const { return HoldsFunction(*this, &XAElement::GetHalftone); }

bool XAElement::HasTransferFunction() const {
  CosObj v;
  GetTransfer(v);
  if (IsNull(v)) return false;
  if (CosObjGetType(v) != CosName) return true;
  // Identity counts as a transfer function here, whereas HoldsFunction rejects every name.
  return !IsName(v, "Default");
}

namespace {

// The values of two elements compared by their structure.
template <class Getter>
bool SameValue(const XAElement& a, const XAElement& b, Getter get) {
  // The getters have already chosen between the paired keys, so equal values match even if one
  // element has them under TR and the other under TR2.
  CosObj x, y;
  (a.*get)(x);
  (b.*get)(y);
  return CosObjDeepEqual(x, y);
}

}  // namespace

bool XAElement::SameBlackGeneration(const XAElement& other) const {
  return SameValue(*this, other, &XAElement::GetBlackGeneration);
}
bool XAElement::SameUndercolorRemoval(const XAElement& other) const {
  return SameValue(*this, other, &XAElement::GetUndercolorRemoval);
}
bool XAElement::SameTransfer(const XAElement& other) const { return SameValue(*this, other, &XAElement::GetTransfer); }
bool XAElement::SameHalftone(const XAElement& other) const { return SameValue(*this, other, &XAElement::GetHalftone); }

CosObj XAElement::GetHalftoneTransferFunction(const GText& colorant) const {
  const int32_t kind = GetHalftoneKind();
  // Only halftones of a recognised type get past this. Missing, named and unknown ones have no
  // transfer function to report.
  if (kind < 7 || kind > 11) return CosNewNull();
  CosObj ht;
  GetHalftone(ht);
  CosObj d = DictOf(ht);
  if (kind == 8) {
    CosObj entry = CosNewNull();
    if (colorant.Length() != 0) entry = CosDictGet(d, Atom(PlatformBytes(colorant).CStr()));
    // A colorant without an entry of its own uses the Default one. An empty colorant goes straight
    // there.
    if (IsNull(entry)) entry = CosDictGet(d, Atom("Default"));
    return IsDict(entry) ? CosDictGet(entry, Atom("TransferFunction")) : CosNewNull();
  }
  return CosDictGet(d, Atom("TransferFunction"));
}

void XAElement::GetHalftoneName(GText& out) const {
  CosObj ht;
  GetHalftone(ht);
  CosObj d = DictOf(ht);
  CosObj name = IsNull(d) ? d : CosDictGet(d, Atom("HalftoneName"));
  if (CosObjGetType(name) == CosString || CosObjGetType(name) == CosName) {
    CosObjToText(name, out);
  } else {
    out = GText("Default");
  }
}

void XAElement::GetHalftoneColorants(GTextArray& out) const {
  out.RemoveAll();
  CosObj ht;
  GetHalftone(ht);
  if (IsNull(ht)) return;
  // Default comes first whenever a halftone is set, even a name or a single screen. A type 5
  // halftone with Cyan and Magenta entries lists Default and those two, in the dictionary's order.
  out.Append(GText("Default"));
  CosObj d = DictOf(ht);
  if (IsNull(d)) return;
  CosObj type = CosDictGet(d, Atom("HalftoneType"));
  if (!IsNumber(type) || CosNumberValue(type) != 5) return;
  for (const CosDictEntry& entry : CosDictEntriesOf(d)) {
    const char* key = ASAtomGetString(entry.key);
    if (!std::strcmp(key, "Type") || !std::strcmp(key, "HalftoneType") || !std::strcmp(key, "HalftoneName") ||
        !std::strcmp(key, "Default")) {
      continue;
    }
    CosObj sub = DictOf(entry.value);
    if (!IsNull(sub) && IsName(CosDictGet(sub, Atom("Type")), "Halftone")) out.Append(GText(key));
  }
}

void XAElement::GetHalftoneInfo(const GText& colorant, XAHalftoneInfo& info) const {
  // A type of -1 tells the caller that no halftone was found. The early returns leave the other
  // fields as passed in, so the caller must initialise them.
  info.type = -1;
  CosObj ht;
  GetHalftone(ht);
  CosObj d = DictOf(ht);
  if (IsNull(d)) return;
  CosObj type = CosDictGet(d, Atom("HalftoneType"));
  if (IsNumber(type) && CosNumberValue(type) == 5) {
    // From here `d` is the colorant's own halftone, and everything below describes that one. There
    // is no fallback to Default, so a colorant without an entry keeps type -1.
    d = DictOf(CosDictGet(d, Atom(PlatformBytes(colorant).CStr())));
    if (IsNull(d)) return;
    type = CosDictGet(d, Atom("HalftoneType"));
  }
  if (CosObjGetType(type) == CosInteger) info.type = CosIntegerValue(type);
  CosObj name = CosDictGet(d, Atom("HalftoneName"));
  if (CosObjGetType(name) == CosString) CosObjToText(name, info.name);
  info.transferKind = 4;
  // The element's own transfer counts only when the halftone has none: missing gives 1, a name
  // starting with D gives 2, another name 3, and a function stays at 4.
  if (IsNull(CosDictGet(d, Atom("TransferFunction")))) {
    CosObj tr;
    GetTransfer(tr);
    if (IsNull(tr)) {
      info.transferKind = 1;
    } else if (CosObjGetType(tr) == CosName) {
      info.transferKind = BeginsWith(tr, "D") ? 2 : 3;
    }
  }
  auto number = [&](const char* key, double& field) {
    CosObj v = CosDictGet(d, Atom(key));
    // A missing or mistyped entry leaves the field with the value the caller gave it.
    if (IsNumber(v)) field = CosNumberValue(v);
  };
  auto integer = [&](const char* key, int32_t& field) {
    CosObj v = CosDictGet(d, Atom(key));
    if (CosObjGetType(v) == CosInteger) field = CosIntegerValue(v);
  };
  if (info.type == 1) {
    number("Frequency", info.frequency);
    number("Angle", info.angle);
    CosObj accurate = CosDictGet(d, Atom("AccurateScreens"));
    info.accurateScreens = CosObjGetType(accurate) == CosBoolean && CosBooleanValue(accurate);
    CosObj spot = CosDictGet(d, Atom("SpotFunction"));
    if (CosObjGetType(spot) == CosName) {
      CosObjToText(spot, info.spotFunction);
    } else {
      // A spot function that is missing or not a name is reported as Custom.
      info.spotFunction = GText("Custom");
    }
  }
  if (info.type == 6 || info.type == 16) {
    integer("Width", info.width);
    integer("Height", info.height);
  }
  if (info.type == 10) {
    integer("Xsquare", info.xSquare);
    integer("Ysquare", info.ySquare);
  }
  if (info.type == 16) {
    integer("Width2", info.width2);
    integer("Height2", info.height2);
  }
}

// ---- Smoothness --------------------------------------------------------------

double XAElement::GetSmoothness() const {
  CosObj d;
  GetExtGStateDict(d, false);
  // -1 stands for no stated smoothness. SetSmoothness takes the same value as the order to remove
  // SM, so a value read here can be set again unchanged in meaning.
  if (!IsDict(d)) return -1.0;
  CosObj v = CosDictGet(d, Atom("SM"));
  return IsNumber(v) ? CosNumberValue(v) : -1.0;
}

void XAElement::SetSmoothness(double x) {
  ChangeExtGState([&](CosObj d) {
    if (x != -1.0) {
      CosDictPut(d, Atom("SM"), CosNewFixed(CosObjGetDoc(d), false, DoubleToFixed(x)));
    } else {
      CosDictRemove(d, Atom("SM"));
    }
  });
}
