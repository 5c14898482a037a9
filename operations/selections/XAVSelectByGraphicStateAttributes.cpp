/*
 * Selects objects whose graphics state, or that of a pattern they are painted with, carries the
 * transfer function or halftone entries chosen by fMode. Each visit method knows where to look for
 * its kind of object and runs the tests in a host frame; Mark then records the outcome on the
 * node. The searches end in TestExtGState, which judges one ExtGState dictionary. It is reached
 * directly, through the pattern of a colour, or through the resources of a form or appearance
 * stream.
 */
#include "operations/selections/XAVSelectByGraphicStateAttributes.h"

#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/resources/XAPatternRef.h"

namespace {
constexpr int32_t kModeKey = 1;

const GStringTableEntry kTexts[] = {
    {472300, "Select Objects By Graphic State Attributes"},
    {472301, "Select the following objects:"},
    {472302, "None"},
    {472303, "With non PDF/X-1 compliant Halftone info"},
    {472304, "With Transfer Function info"},
    {472305, "With Halftone Info"},
};

XAVSelectionRegistration gAttributes(
    "XAVSelectByGraphicStateAttributes",
    {[] { return static_cast<XAVOperation*>(new XAVSelectByGraphicStateAttributes); }}, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool Is(CosObj o, CosType type) { return CosObjGetType(o) == type; }
// A stream stands for its dictionary; anything else that is no dictionary
// gives the null object.
CosObj DictOf(CosObj o) {
  // Some PDF halftone types are streams, with HalftoneType in the stream's dictionary, so both
  // forms must be read alike.
  if (Is(o, CosStream)) return CosStreamDict(o);
  return Is(o, CosDict) ? o : CosNewNull();
}
// False for anything that is no dictionary, so callers may pass the null object.
bool Has(CosObj dict, const char* key) { return Is(dict, CosDict) && CosDictKnown(dict, Atom(key)); }

// The entries of a type 5 halftone that are no colorant halftones.
bool IsReservedHalftoneKey(const char* key) {
  // The process colours are listed too, so a type 5 halftone with only Cyan and Black besides
  // Default counts as having no colorant.
  static const char* const kReserved[] = {"Type", "HalftoneType", "Default", "HalftoneName", "Red", "Green",
                                          "Blue", "Cyan", "Magenta", "Yellow", "Black", "Gray"};
  for (const char* name : kReserved)
    if (std::strcmp(key, name) == 0) return true;
  return false;
}

// A halftone of another type than 5 is always reported; one given as a name is not. For type 5 the
// rule compares the colorants with Default: a colorant without a TransferFunction is reported,
// colorants that all have one need a Default with one, and without colorants Default must have
// none. So Orange with a TransferFunction and a Default without one is reported.
bool NonPDFX1Halftone(CosObj extGState) {
  if (!Has(extGState, "HT")) return false;
  const CosObj halftone = DictOf(CosDictGet(extGState, Atom("HT")));
  if (!Is(halftone, CosDict)) return false;
  if (CosDictGetNumber(halftone, Atom("HalftoneType"), 0) != 5) return true;
  enum { kNoColorant, kAllHave, kOneLacks } state = kNoColorant;
  for (const CosDictEntry& e : CosDictEntriesOf(halftone)) {
    if (IsReservedHalftoneKey(ASAtomGetString(static_cast<ASAtom>(e.key)))) continue;
    const CosObj colorant = DictOf(e.value);
    if (!Is(colorant, CosDict)) continue;
    // Leaves only the starting state, so a colorant found lacking earlier is not covered up by a
    // later one that has the entry.
    if (state == kNoColorant) state = kAllHave;
    if (!Has(colorant, "TransferFunction")) state = kOneLacks;
  }
  const CosObj fallback = DictOf(CosDictGet(halftone, Atom("Default")));
  switch (state) {
    case kOneLacks:
      return true;
    case kAllHave:
      return !Has(fallback, "TransferFunction");
    default:
      return Has(fallback, "TransferFunction");
  }
}
}  // namespace

XAVSelectByGraphicStateAttributes::XAVSelectByGraphicStateAttributes(int32_t mode, GPtrArray* results)
    : fMode(mode) {
  gAttributes.Touch();
  SetTypeCode(2091);
  SetResultList(results);
}

XAVSelectByGraphicStateAttributes::XAVSelectByGraphicStateAttributes(const XAVSelectByGraphicStateAttributes& other)
    : XAVOperation(other), XAVSelectionBase2(other), fMode(other.fMode) {
  gAttributes.Touch();
}

void XAVSelectByGraphicStateAttributes::GetName(GText& out) const { CopyLocalizedText(472300, out); }

void XAVSelectByGraphicStateAttributes::WriteProperties(XAVPropertyDictionary& dict,
                                                        XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kModeKey, fMode);
}

void XAVSelectByGraphicStateAttributes::ReadProperties(const XAVPropertyDictionary& dict,
                                                       XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Reset first, so that a dictionary without the key does not keep the mode from before.
  fMode = kNone;
  dict.GetInt(kModeKey, fMode);
}

// Asks only whether the entry is present, not what it holds: a TR of Identity counts as well.
// kNone ends in the default case and selects nothing.
bool XAVSelectByGraphicStateAttributes::TestExtGState(CosObj extGState, int32_t mode) {
  if (!Is(extGState, CosDict)) return false;
  switch (mode) {
    case kTransferFunction:
      return Has(extGState, "TR");
    case kHalftoneInfo:
      // The halftone phase, as the halftone check and fix test it.
      return Has(extGState, "HTP");
    case kNonPDFX1Halftone:
      return NonPDFX1Halftone(extGState);
    default:
      return false;
  }
}

bool XAVSelectByGraphicStateAttributes::TestExtGStateEntries(CosObj extGStates, int32_t mode) {
  if (!Is(extGStates, CosDict)) return false;
  for (const CosDictEntry& e : CosDictEntriesOf(extGStates))
    if (Is(e.value, CosDict) && TestExtGState(e.value, mode)) return true;
  return false;
}

// Takes any object and answers false unless it is a stream with an ExtGState resource, so callers
// need not check the type.
bool XAVSelectByGraphicStateAttributes::TestStreamResources(CosObj stream, int32_t mode) {
  if (!Is(stream, CosStream)) return false;
  const CosObj resources = CosDictGet(CosStreamDict(stream), Atom("Resources"));
  if (!Has(resources, "ExtGState")) return false;
  return TestExtGStateEntries(CosDictGet(resources, Atom("ExtGState")), mode);
}

bool XAVSelectByGraphicStateAttributes::TestPattern(const XAColor& color, int32_t mode) {
  if (!color.IsValid() || color.GetFamily() != kColorFamilyPattern) return false;
  const int32_t kind = color.ReadPatternKind();
  // A shading pattern carries one ExtGState dictionary itself, while a tiling pattern brings a
  // dictionary of named ones; hence the two different tests.
  if (kind == kPatternKindShading) {
    XAShadingRef shading(color.GetSpec());
    return TestExtGState(shading.GetExtGState(), mode);
  }
  if (kind == kPatternKindUncolouredTiling || kind == kPatternKindColouredTiling) {
    XATilingPatternRef tiling(color.GetSpec());
    return TestExtGStateEntries(tiling.GetExtGState(), mode);
  }
  return false;
}

// Pushes a bit for unselected nodes too, so that each visited node gets exactly one. The result
// list may be null and receives only the selected nodes, as plain pointers.
void XAVSelectByGraphicStateAttributes::Mark(XANode& node, bool selected) {
  node.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&node));
}

// Goes from the element's own graphics state to the fill and then the stroke pattern and stops at
// the first match. The flags let a caller leave out colours its element does not paint with.
bool XAVSelectByGraphicStateAttributes::TestPainted(XAElement& e, bool fill, bool stroke) const {
  CosObj extGState = CosNewNull();
  e.GetExtGStateDict(extGState, false);
  if (TestExtGState(extGState, fMode)) return true;
  XAColor color(-1.0);
  if (fill) {
    e.GetFillColor(color);
    if (TestPattern(color, fMode)) return true;
  }
  if (stroke) {
    e.GetStrokeColor(color);
    if (TestPattern(color, fMode)) return true;
  }
  return false;
}

// Each visit marks its element once; a host failure on damaged data leaves
// the element unselected.

void XAVSelectByGraphicStateAttributes::VisitText(XAElement& e) {
  bool selected = false;
  // A mapped element is marked unselected without any test. Mark stays outside the frame, so it
  // also runs when the host fails part way, with selected still false.
  if (!e.IsMapped()) RunInHostFrame([&] { selected = TestPainted(e, e.HasFill(), e.HasStroke()); });
  Mark(e, selected);
}

void XAVSelectByGraphicStateAttributes::VisitSubPath(XAElement& e) { VisitText(e); }

void XAVSelectByGraphicStateAttributes::VisitImage(XAElement& e) {
  bool selected = false;
  // The fill is tested without asking HasFill, as an image mask is painted with the fill colour.
  RunInHostFrame([&] { selected = TestPainted(e, true, false); });
  Mark(e, selected);
}

void XAVSelectByGraphicStateAttributes::VisitShading(XAElement& e) {
  bool selected = false;
  RunInHostFrame([&] { selected = TestPainted(e, false, false); });
  Mark(e, selected);
}

void XAVSelectByGraphicStateAttributes::VisitForm(XAElement& e) {
  bool selected = false;
  RunInHostFrame([&] {
    // The state the form is drawn with comes first; the resources of its own stream are read only
    // if that does not match.
    selected = TestPainted(e, false, false);
    if (!selected) {
      auto* form = dynamic_cast<XAForm*>(&e);
      if (form != nullptr) selected = TestStreamResources(form->GetFormCosObj(), fMode);
    }
  });
  Mark(e, selected);
}

// Looks through the normal, down and rollover appearances first and tests the annotation's colour
// only if no stream matched. A node that is no annotation is still marked, as unselected.
void XAVSelectByGraphicStateAttributes::VisitAnnotation(XANode& node) {
  bool selected = false;
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation != nullptr) {
    RunInHostFrame([&] {
      CosObj dict = CosNewNull();
      annotation->GetCosObj(dict);
      const CosObj appearances = Is(dict, CosDict) ? CosDictGet(dict, Atom("AP")) : CosNewNull();
      std::vector<CosObj> streams;
      if (Is(appearances, CosDict)) {
        for (const char* key : {"N", "D", "R"}) {
          if (!CosDictKnown(appearances, Atom(key))) continue;
          const CosObj entry = CosDictGet(appearances, Atom(key));
          if (Is(entry, CosDict)) {
            // One stream per appearance state.
            for (const CosDictEntry& e : CosDictEntriesOf(entry))
              if (Is(e.value, CosStream)) streams.push_back(e.value);
          } else {
            // Added whatever its type is; TestStreamResources refuses what is no stream.
            streams.push_back(entry);
          }
        }
      }
      for (const CosObj& stream : streams)
        if (TestStreamResources(stream, fMode)) {
          // Set before leaving the lambda; the return skips the colour test, which would overwrite
          // the result.
          selected = true;
          return;
        }
      XAColor color(-1.0);
      annotation->GetColor(color);
      selected = TestPattern(color, fMode);
    });
  }
  Mark(node, selected);
}
