/*
 * Wraps fonts in handles: kind 1 owns one counted reference to a PDEFont, kind 2 points to a
 * PDSysFont without counting, and kind 0 is empty. Host enumerations append such handles to arrays
 * through callbacks. The standard names, the system font list and the callbacks are made on first
 * use if the module's start has not made them, and its stop releases them together with the
 * caches. The creation records at the end compare and hash font requests and build Cos encodings.
 */
#include "pdfmodel/resources/XAFont.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/XAEngine.h"

// ---- handle ------------------------------------------------------------------

XAFont::XAFont(PDEFont font) : fKind(font != nullptr ? 1 : 0), fObject(font) {
  // The giver keeps its own reference; this one belongs to the handle and is given back by
  // ReleaseHeld.
  if (font != nullptr) PDEAcquire(font);
}

XAFont::XAFont(PDFont font) {
  if (font == nullptr) return;
  const CosObj dict = PDFontGetCosObj(font);
  PDEFont created = PDEFontCreateFromCosObj(&dict);
  if (created != nullptr) fKind = 1, fObject = created;  // the creation's reference is ours
}

// System fonts are not counted, so there is nothing to acquire here or to release later.
XAFont::XAFont(PDSysFont font) : fKind(font != nullptr ? 2 : 0), fObject(font) {}

XAFont::XAFont(const XAFont& other) : fKind(other.fKind), fObject(other.fObject) {
  if (fKind == 1) PDEAcquire(static_cast<PDEFont>(fObject));
}

XAFont& XAFont::operator=(const XAFont& other) {
  if (this == &other) return *this;
  // The new reference is taken before the old one is given up, so the swap never leans on another
  // holder's reference.
  if (other.fKind == 1) PDEAcquire(static_cast<PDEFont>(other.fObject));
  ReleaseHeld();
  fKind = other.fKind;
  fObject = other.fKind == 0 ? nullptr : other.fObject;
  return *this;
}

XAFont::~XAFont() { ReleaseHeld(); }

void XAFont::ReleaseHeld() {
  if (fKind == 1 && fObject != nullptr) PDERelease(static_cast<PDEFont>(fObject));
  fKind = 0;
  fObject = nullptr;
}

void XAFont::Clear() { ReleaseHeld(); }

void XAFont::Attach(PDEFont font) {
  // Attaching the PDEFont already held changes nothing, which keeps it at one reference per
  // handle. Attaching null empties the handle.
  if (fKind == 1 && fObject == font) return;
  if (font != nullptr) PDEAcquire(font);
  ReleaseHeld();
  if (font != nullptr) fKind = 1, fObject = font;
}

bool XAFont::operator==(const XAFont& other) const {
  // Two empty handles are not equal, and neither is a system font to the PDEFont made from it.
  return fKind == other.fKind && (fKind == 1 || fKind == 2) && fObject == other.fObject;
}

// Turns a system font handle into a PDEFont handle for good, so its hash and equality change with
// the call. If the creation fails the handle ends up empty and the system font is forgotten.
PDEFont XAFont::GetPDEFont() {
  if (fKind != 2) return HeldPDEFont();
  PDEFont created = CreatePDEFontFromSysFont(GetSysFont(), false, false, FontCreateArgs(), RefHolder(), GArray<int32_t>());
  fKind = created != nullptr ? 1 : 0;
  fObject = created;  // the creation's reference is the handle's
  return created;
}

uint32_t XAFont::Hash() const {
  const uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fObject));
  if (fKind == 1) return v;
  // Rotated left by one bit so that the two kinds hash apart: 0x80000001 becomes 0x00000003.
  if (fKind == 2) return (v << 1) | (v >> 31);
  return 0;
}

// ---- font module -----------------------------------------------------------

namespace {

struct FontModuleState {
  XAFontNameSet* standardFonts = nullptr;
  XAFontArray* systemFonts = nullptr;
  ASCallback documentFontProc = nullptr;
  ASCallback systemFontProc = nullptr;
};
FontModuleState& State() {
  static FontModuleState state;
  return state;
}

ASBool AppendDocumentFont(PDFont font, void* clientData) {
  static_cast<XAFontArray*>(clientData)->Append(XAFont(font));
  // True asks the host to go on with the next font.
  return true;
}
ASBool AppendSystemFont(PDSysFont font, void* clientData) {
  static_cast<XAFontArray*>(clientData)->Append(XAFont(font));
  return true;
}

void DestroyCallback(ASCallback& callback) {
  if (callback != nullptr) HostEntry<ASCallbackDestroyProc>(gHostBinding.core.table, kCoreSel_ASCallbackDestroy)(callback);
  // Nulled so that the accessors below make a new callback when one is needed again.
  callback = nullptr;
}

struct FontModuleRegistration {
  FontModuleRegistration() { RegisterEngineModule(&XAFontHandleModule::Instance()); }
} gFontModuleRegistration;

}  // namespace

void XAFontHandleModule::Init() {
  // Needs no host, so it comes before the check of the host's table.
  StandardFontSet();
  if (gHostBinding.core.table == nullptr) return;  // made on first use then
  State().documentFontProc = MakeHostCallback(&AppendDocumentFont);
  State().systemFontProc = MakeHostCallback(&AppendSystemFont);
}

// Font handles are released before the callbacks, and the pointers are nulled so that a later
// start or first use builds everything again.
void XAFontHandleModule::Exit() {
  FontModuleState& state = State();
  delete state.standardFonts;
  state.standardFonts = nullptr;
  ClearFontCaches();
  delete state.systemFonts;  // releases the handles last first
  state.systemFonts = nullptr;
  DestroyCallback(state.documentFontProc);
  DestroyCallback(state.systemFontProc);
}

XAFontHandleModule& XAFontHandleModule::Instance() {
  static XAFontHandleModule module;
  return module;
}

PDFontEnumProc DocumentFontCallback() {
  if (State().documentFontProc == nullptr) State().documentFontProc = MakeHostCallback(&AppendDocumentFont);
  return reinterpret_cast<PDFontEnumProc>(State().documentFontProc);
}

XAFontArray& GetSystemFontList() {
  FontModuleState& state = State();
  if (state.systemFonts != nullptr) return *state.systemFonts;
  if (state.systemFontProc == nullptr) state.systemFontProc = MakeHostCallback(&AppendSystemFont);
  // Stored before the enumeration, so even an empty result is kept and the host is asked only once
  // until the module stops.
  state.systemFonts = new XAFontArray;
  PDEnumSysFonts(reinterpret_cast<PDSysFontEnumProc>(state.systemFontProc), state.systemFonts);
  return *state.systemFonts;
}

// ---- standard fonts and creation records -------------------------------------------

const XAFontNameSet& StandardFontSet() {
  FontModuleState& state = State();
  if (state.standardFonts == nullptr) {
    static const char* const kNames[] = {"Courier",     "Courier-Bold",        "Courier-BoldOblique", "Courier-Oblique",
                                         "Helvetica",   "Helvetica-Bold",      "Helvetica-BoldOblique",
                                         "Helvetica-Oblique", "Times-Roman",   "Times-Bold",          "Times-BoldItalic",
                                         "Times-Italic", "Symbol",             "ZapfDingbats"};
    // Membership is what counts; the value 1 is only a filler.
    auto* set = new XAFontNameSet(7);
    for (const char* n : kNames) set->Set(GBytes(n), 1);
    state.standardFonts = set;
  }
  return *state.standardFonts;
}

bool IsStandardFontName(const char* name) { return name != nullptr && StandardFontSet().Contains(GBytes(name)); }

void FontCreateArgs::Clear() {
  fEncodingName.SetLength(0);
  fDifferences.clear();
}

bool FontCreateArgs::operator==(const FontCreateArgs& other) const {
  return fEncodingName == other.fEncodingName && fDifferences == other.fDifferences;
}

// Gives a null without name and differences, a plain name when only the encoding is named, and
// otherwise a dictionary. Differences that are all empty count as none.
CosObj FontCreateArgs::MakeEncoding(CosDoc doc) const {
  CosObj value = CosNewNull();
  if (!fEncodingName.IsEmpty()) value = CosNewName(doc, 0, ASAtomFromString(fEncodingName.CStr()));
  if (fDifferences.empty()) return value;
  const CosObj differences = CosNewArray(doc, 1, static_cast<ASInt32>(fDifferences.size()) + 1);
  ASInt32 n = 0;
  for (size_t code = 0; code < fDifferences.size(); ++code) {
    if (fDifferences[code].IsEmpty()) continue;
    // A code is written only where a run of names begins. Names A, B and F at codes 65, 66 and 70
    // give 65, A, B, 70, F.
    if (code == 0 || fDifferences[code - 1].IsEmpty())
      CosArrayPut(differences, n++, CosNewInteger(doc, 0, static_cast<ASInt32>(code)));
    CosArrayPut(differences, n++, CosNewName(doc, 0, ASAtomFromString(fDifferences[code].CStr())));
  }
  if (n == 0) return value;
  const CosObj dict = CosNewDict(doc, 1, 3);
  CosDictPut(dict, ASAtomFromString("Type"), CosNewName(doc, 0, ASAtomFromString("Encoding")));
  if (!fEncodingName.IsEmpty()) CosDictPut(dict, ASAtomFromString("BaseEncoding"), value);
  CosDictPut(dict, ASAtomFromString("Differences"), differences);
  return dict;
}

bool FontRequest::operator==(const FontRequest& other) const {
  return systemFont == other.systemFont && embed == other.embed && subset == other.subset &&
         attributes == other.attributes && widths == other.widths && document == other.document;
}

// Covers the same six fields as the comparison, so a field added to one belongs in the other. The
// two flags flip bits 30 and 31, which sets apart requests that differ only in them.
uint32_t FontRequest::Hash() const {
  uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(systemFont)) ^ widths.Hash() ^ attributes.Hash() ^
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(document));
  if (subset) h ^= 1u << 30;
  if (embed) h ^= 1u << 31;
  return h;
}

// Never destroyed at process exit: their handles can only be released while
// the host runs, which the module's stop does.
XAFontCreationCache& FontCreationCache() {
  static auto* cache = new XAFontCreationCache(7);
  return *cache;
}
XAFontRequestCache& FontRequestCache() {
  static auto* cache = new XAFontRequestCache(7);
  return *cache;
}
// Empties the caches but keeps the cache objects, which can be filled again after a new start.
void ClearFontCaches() {
  FontCreationCache().Clear();
  FontRequestCache().Clear();
}

CosObj FontDict(PDEFont font) {
  CosObj dict;
  PDEFontGetCosObj(font, &dict);
  return dict;
}
