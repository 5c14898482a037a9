/*
 * Looks for page objects that call for PostScript 3 and reports them as one message. The tests for
 * graphic elements, images and text runs combine shared helpers for colour, graphics state and
 * font program, and pass a hit to RecordHit. The helpers look up dictionary keys through gAtoms,
 * so Init must run before any test. An absent font or graphics state dictionary counts as no need
 * for PostScript 3.
 */
#include "operations/checks/XAVCheckRequiresPS3.h"

#include <unordered_map>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/CosObjKey.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
constexpr uint32_t kNameText = 492775;
constexpr uint32_t kResultText = 308501;

const GStringTableEntry kTexts[] = {
    {492775, "Check Document requires PS 3"},
    {308501, "Document needs PostScript 3 for high-quality output"},
};

// The names the check looks for, made when the operation library starts.
struct PS3Atoms {
  ASAtom subtype, cidType0, cidType0C, cidType2, fontDescriptor, fontFile2, fontFile3, halftone, halftoneType, opm,
      smoothness, fillOverprint, strokeOverprint;
};
PS3Atoms gAtoms;

class PS3Registration : public XAVCheckRegistration {
 public:
  PS3Registration()
      : XAVCheckRegistration("XAVCheckRequiresPS3", [] { return static_cast<XAVOperation*>(new XAVCheckRequiresPS3); }, kTexts,
                             static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) {}
  void Init() override {
    // The values fill PS3Atoms by position and all have the same type. A swapped pair would still
    // compile and silently look up the wrong key, so this list and the struct must keep one order.
    gAtoms = {ASAtomFromString("Subtype"),        ASAtomFromString("CIDFontType0"), ASAtomFromString("CIDFontType0C"),
              ASAtomFromString("CIDFontType2"),   ASAtomFromString("FontDescriptor"), ASAtomFromString("FontFile2"),
              ASAtomFromString("FontFile3"),      ASAtomFromString("HT"),           ASAtomFromString("HalftoneType"),
              ASAtomFromString("OPM"),            ASAtomFromString("SM"),           ASAtomFromString("op"),
              ASAtomFromString("OP")};
    XAVCheckRegistration::Init();
  }
};
PS3Registration gRegistration;

// The type is tested first, because a name value may only be taken from a name object.
bool IsName(CosObj obj, ASAtom name) { return CosObjGetType(obj) == CosName && CosNameValue(obj) == name; }

// Indexed over Separation resolves one level; a space nests no deeper.
bool ColorNeedsPS3(const XAColor& color, int depth) {
  switch (color.GetFamily()) {
    case kColorFamilyICCBased:
      return true;
    case kColorFamilySeparation:
      // A Separation alone is no reason for a hit; it counts only when its process family is
      // ICCBased.
      return color.GetProcessFamily() == kColorFamilyICCBased;
    case kColorFamilyPattern:
      // A shading pattern counts whatever its colours are. Other patterns are judged by their base
      // family, just like Indexed spaces.
      if (color.GetPatternKind() == kPatternKindShading) return true;
      [[fallthrough]];
    case kColorFamilyIndexed: {
      const int32_t base = color.GetBaseFamily(true);
      if (base == kColorFamilyICCBased) return true;
      // Only a Separation base needs a closer look, since its process family is still unknown
      // here. Depths 0, 1 and 2 may resolve further, so the recursion ends after at most three
      // steps, with the answer false.
      if (base != kColorFamilySeparation || depth > 2) return false;
      // Resolving changes the colour, so it is done on a copy and the caller's colour stays as it
      // was.
      XAColor resolved(color);
      resolved.ResolveToBase(true);
      return ColorNeedsPS3(resolved, depth + 1);
    }
    default:
      return false;
  }
}

// The colours read below start as no colour: the read replaces it, so no
// gray space is made for it first.
bool FillNeedsPS3(const XAElement& element) {
  if (!element.HasFill()) return false;
  XAColor color(-1.0);
  element.GetFillColor(color);
  return ColorRequiresPS3(color);
}

bool StrokeNeedsPS3(const XAElement& element) {
  if (!element.HasStroke()) return false;
  XAColor color(-1.0);
  element.GetStrokeColor(color);
  return ColorRequiresPS3(color);
}

// A CID font with a CFF ("CIDFontType0C") or TrueType program, judged from
// the font dictionary itself.
bool FontDictNeedsPS3(CosObj dict) {
  const CosObj subtype = CosDictGet(dict, gAtoms.subtype);
  const CosObj descriptor = CosDictGet(dict, gAtoms.fontDescriptor);
  // Both kinds of font program hang off the descriptor, so without one nothing embedded can be
  // found and the font does not count.
  if (CosObjGetType(descriptor) != CosDict) return false;
  if (IsName(subtype, gAtoms.cidType0)) {
    const CosObj program = CosDictGet(descriptor, gAtoms.fontFile3);
    // FontFile3 can hold several program formats, so the stream's own Subtype must confirm the CFF
    // form. For CIDFontType2 below, the presence of a FontFile2 stream is enough.
    return CosObjGetType(program) == CosStream && IsName(CosDictGet(CosStreamDict(program), gAtoms.subtype), gAtoms.cidType0C);
  }
  if (IsName(subtype, gAtoms.cidType2)) return CosObjGetType(CosDictGet(descriptor, gAtoms.fontFile2)) == CosStream;
  return false;
}

// The answer for a run's font dictionary; every run asks, so while the
// elements' reads are shared (nothing changes) each dictionary is judged
// once.
bool FontNeedsPS3(const XATextRun& run) {
  XAFont font = run.GetFont();
  PDEFont host = font.HeldPDEFont();
  if (host == nullptr) return false;
  CosObj dict;
  PDEFontGetCosObj(reinterpret_cast<PDEObject>(host), &dict);
  if (CosObjGetType(dict) != CosDict) return false;
  static uint32_t keptRound = 0;
  static std::unordered_map<CosObj, bool, CosObjHash> kept;
  // Round 0 means that reads are not shared and the dictionary may change, so the font is judged
  // afresh and nothing is kept. A new round number empties the table, because answers and
  // dictionary keys from an earlier round may no longer hold.
  const uint32_t round = XAElementSharedReads::Round();
  if (round == 0) return FontDictNeedsPS3(dict);
  if (round != keptRound) {
    kept.clear();
    keptRound = round;
  }
  const auto found = kept.find(dict);
  if (found != kept.end()) return found->second;
  const bool needs = FontDictNeedsPS3(dict);
  kept.emplace(dict, needs);
  return needs;
}
}  // namespace

bool ColorRequiresPS3(const XAColor& color) { return ColorNeedsPS3(color, 0); }

bool ExtGStateRequiresPS3(const XAElement& element) {
  if (!element.HasGState()) return false;
  CosObj state;
  element.GetExtGStateDict(state, false);
  if (CosObjGetType(state) != CosDict) return false;
  const CosObj halftone = CosDictGet(state, gAtoms.halftone);
  if (CosObjGetType(halftone) == CosDict) {
    const CosObj type = CosDictGet(halftone, gAtoms.halftoneType);
    if (CosObjGetType(type) == CosInteger && CosIntegerValue(type) == 16) return true;
  }
  const CosObj mode = CosDictGet(state, gAtoms.opm);
  // Mode 0 is the PDF default, so an explicit 0 is treated like a missing entry.
  if (CosObjGetType(mode) == CosInteger && CosIntegerValue(mode) != 0) return true;
  // The presence of a smoothness entry is enough; its value is not read.
  if (CosDictKnown(state, gAtoms.smoothness)) return true;
  const CosObj fill = CosDictGet(state, gAtoms.fillOverprint);
  const CosObj stroke = CosDictGet(state, gAtoms.strokeOverprint);
  // Fill and stroke overprint count only when both are given and differ, such as op false with OP
  // true. OP alone gives no hit, which fits the PDF rule that it then governs both.
  return CosObjGetType(fill) == CosBoolean && CosObjGetType(stroke) == CosBoolean &&
         (CosBooleanValue(fill) != 0) != (CosBooleanValue(stroke) != 0);
}

void XAVCheckRequiresPS3::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckRequiresPS3::RecordHit(XANode& item, XARecordDatabase* report) {
  XACosDict record = XACosDict::OpenChild(report, kCheckRequiresPS3Code, true);
  // Items that are elements are recorded as objects, all others by their page.
  if (auto* element = item.AsElement())
    WriteObjectEntry(record, *element, false);
  else
    WritePageEntry(record, item, false);
}

void XAVCheckRequiresPS3::TestGraphicObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  // The tests stop at the first reason found, so an object with several reasons is still recorded
  // once.
  if (FillNeedsPS3(*element) || StrokeNeedsPS3(*element) || ExtGStateRequiresPS3(*element)) RecordHit(item, report);
}

void XAVCheckRequiresPS3::TestImage(XANode& item, XARecordDatabase* report) {
  auto* image = item.AsElement();
  if (image == nullptr) return;
  XAColor color(-1.0);
  // An image's colour space is read through its fill colour; stroke plays no part.
  image->GetFillColor(color);
  if (ColorRequiresPS3(color) || ExtGStateRequiresPS3(*image)) RecordHit(item, report);
}

void XAVCheckRequiresPS3::TestTextRun(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return;
  // The font test comes first; during a shared round it is usually just a table lookup, so runs in
  // a font that counts skip the colour reads.
  if (FontNeedsPS3(*run) || FillNeedsPS3(*run) || StrokeNeedsPS3(*run)) RecordHit(item, report);
}

bool XAVCheckRequiresPS3::Report(XACosDict& record, ReportWriter& writer) {
  // The message speaks for the whole document, so neither a count nor a place is passed on.
  writer.AddResultMessage(SeverityTextOf(record), kResultText);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
