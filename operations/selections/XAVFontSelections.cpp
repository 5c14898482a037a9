/*
 * Tells for each visited item whether it is a text run whose font passes a test, answering false
 * for everything that is not a run. The two heavy selections are visited themselves and push one
 * bit on the element. The four light ones supply only TestFont: the shared Test fetches the run's
 * font, asks TestFont and appends the flag to the stack it is given. Registration objects built at
 * start-up hold the creators, and each constructor touches its own. All the texts hang on the
 * first registration.
 */
#include "operations/selections/XAVFontSelections.h"

#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
// Values of GetFontType, and also the settings 1, 3 and 5 of fFontType. The settings 6 and 7 are
// not compared with this code alone; they need the descendant subtype as well.
constexpr int32_t kType1 = 1;
constexpr int32_t kType0 = 3;
constexpr int32_t kTrueType = 5;
// Descendant subtypes of composite fonts.
constexpr int32_t kCIDFontType0 = 1;
// Has the same number as kTrueType but belongs to GetDescendantSubtype, so the two sets of
// constants must not be mixed.
constexpr int32_t kCIDFontType2 = 5;

// The ids 440200 to 440206 have to follow the font types 1 to 7 in order, because GetDescription
// computes the id from the type. The position of an entry within the table does not matter for
// that: 440202 stands near the end.
const GStringTableEntry kTexts[] = {
    {493000, "Select OpenType Embedded Fonts"},
    {493001, "Select Embedded Fonts that are not OpenType"},
    {400090, "Select by Font Type"},
    {400091, "Select %1 Fonts"},
    {440200, "Type 1"},
    {440201, "Type 3"},
    {440203, "Multiple Master"},
    {440204, "TrueType"},
    {440205, "Composite T1"},
    {440206, "Composite TT"},
    {440230, "Composite"},
    {400098, "Select Subsetted Fonts"},
    {400100, "Select Standard 14 Fonts"},
    {400105, "Select Embedded Fonts"},
    {400110, "Select Fonts that can be Emulated"},
    {493003, "Select embedded fonts that"},
    {493004, "are"},
    {493005, "are not"},
    {493007, "OpenType"},
    {440202, "Composite (all types)"},
    {450100, "Select text lines using a"},
    {450101, "font"},
    {400099, "OpenType embedded fonts that are subsetted will be included in this selection."},
    {400106, "OpenType embedded fonts will be included in this selection."},
};

// A light selection is no XAVOperation, which the creators have to return, so it is handed out
// inside an XAVItemWrapper.
template <class Light>
XAVOperation* MakeLight() {
  return new XAVItemWrapper(new Light);
}

// The only registration here that passes kTexts; the others pass a null table with count 0, so the
// texts of all six selections depend on this one. The cast gives the lambda the return type
// XAVOperation*.
XAVSelectionRegistration gOpenType("XAVSelectOpenTypeEmbeddedFonts",
                                   {[] { return static_cast<XAVOperation*>(new XAVSelectOpenTypeEmbeddedFonts); }},
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gType("XAVSelectByFontType",
                               {[] { return static_cast<XAVOperation*>(new XAVSelectByFontType); }}, nullptr, 0);
XAVSelectionRegistration gSubset("XAVSelectSubsettedFonts", {MakeLight<XAVSelectSubsettedFonts>}, nullptr, 0);
XAVSelectionRegistration gStandard("XAVSelectStandard14Fonts", {MakeLight<XAVSelectStandard14Fonts>}, nullptr, 0);
XAVSelectionRegistration gEmbedded("XAVSelectEmbeddedFonts", {MakeLight<XAVSelectEmbeddedFonts>}, nullptr, 0);
XAVSelectionRegistration gEmulatable("XAVSelectEmulatableFonts", {MakeLight<XAVSelectEmulatableFonts>}, nullptr, 0);

// Null for anything but a text run, which callers must check before asking for the font. The kind
// is compared first, so the dynamic cast runs only for items that claim to be runs.
const XATextRun* RunOf(const XANode& node) {
  return node.GetKind() == kTextRunKind ? dynamic_cast<const XATextRun*>(&node) : nullptr;
}
}  // namespace

// Select OpenType Embedded Fonts.

XAVSelectOpenTypeEmbeddedFonts::XAVSelectOpenTypeEmbeddedFonts(bool openType) : fOpenType(openType) {
  gOpenType.Touch();
  SetTypeCode(3302);
}

// XAVOperation is a virtual base, so this most derived class has to initialise it itself. Without
// the explicit initialiser it would be default-constructed and the copy would lose that part of
// the state.
XAVSelectOpenTypeEmbeddedFonts::XAVSelectOpenTypeEmbeddedFonts(const XAVSelectOpenTypeEmbeddedFonts& other)
    : XAVOperation(other), XAVTextSelectionBase(other), fOpenType(other.fOpenType) {
  gOpenType.Touch();
}

void XAVSelectOpenTypeEmbeddedFonts::GetName(GText& out) const { CopyLocalizedText(493000, out); }

void XAVSelectOpenTypeEmbeddedFonts::GetDescription(GText& out) const {
  CopyLocalizedText(fOpenType ? 493000 : 493001, out);
}

void XAVSelectOpenTypeEmbeddedFonts::WriteProperties(XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fOpenType);
}

void XAVSelectOpenTypeEmbeddedFonts::ReadProperties(const XAVPropertyDictionary& dict,
                                                    XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  bool value = false;
  // The field is assigned only when the key was found; assigning the local unconditionally would
  // turn a missing key into "not OpenType".
  if (dict.GetBool(1, value)) fOpenType = value;
}

void XAVSelectOpenTypeEmbeddedFonts::VisitText(XAElement& e) {
  const XATextRun* run = RunOf(e);
  bool selected = false;
  if (run != nullptr) {
    const XAFont font = run->GetFont();
    // Embedding is tested apart from the comparison. With fOpenType false, a font that is not
    // embedded and not OpenType would otherwise pass as false == false.
    selected = font.IsEmbedded() && font.IsOpenType() == fOpenType;
  }
  // Pushed on every path, also when the element gave no run, so that each visit leaves exactly one
  // bit.
  e.PushBit(selected);
}

// Select by Font Type.

XAVSelectByFontType::XAVSelectByFontType(int32_t fontType) : fFontType(fontType) {
  gType.Touch();
  SetTypeCode(1238);
}

XAVSelectByFontType::XAVSelectByFontType(const XAVSelectByFontType& other)
    : XAVOperation(other), XAVSelection(other), fFontType(other.fFontType) {
  gType.Touch();
}

void XAVSelectByFontType::GetName(GText& out) const { CopyLocalizedText(400090, out); }

void XAVSelectByFontType::GetDescription(GText& out) const {
  GText type;
  // Type 3 is taken out of the computed range because 440199 + 3 is "Composite (all types)", the
  // pop-up's wording, which would read badly inside "Select %1 Fonts". Type 5 gives 440204, hence
  // "Select TrueType Fonts". A type outside 1 to 7 leaves the inserted name empty.
  if (fFontType == kType0)
    CopyLocalizedText(440230, type);
  else if (fFontType >= 1 && fFontType <= 7)
    CopyLocalizedText(440199 + static_cast<uint32_t>(fFontType), type);
  CopyLocalizedText(400091, out);
  out.Format1(type);
}

void XAVSelectByFontType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Types 6 and 7 get no version list, since version 1 is declared able to read only the types 1
  // to 5. A new type must stay out of this range too.
  if (fFontType >= 1 && fFontType <= 5) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fFontType);
}

void XAVSelectByFontType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t value = 0;
  if (dict.GetInt(1, value)) fFontType = value;
}

void XAVSelectByFontType::VisitGraphicObject(XAElement& e) {
  const XATextRun* run = RunOf(e);
  bool selected = false;
  if (run != nullptr) {
    const XAFont font = run->GetFont();
    const int32_t type = font.GetFontType();
    // Only the settings 6 and 7 look below a composite font. Setting 7 on a font of type 3 with
    // descendant subtype 5 is selected, with subtype 1 it is not. Setting 3 takes the other branch
    // and so matches every composite font, whatever its descendant.
    if (fFontType > 5 && type == kType0) {
      const int32_t descendant = font.GetDescendantSubtype();
      selected = (descendant == kCIDFontType2 && fFontType == 7) || (descendant == kCIDFontType0 && fFontType == 6);
    } else {
      selected = type == fFontType;
    }
  }
  e.PushBit(selected);
}

// The light font selections.

void XAVFontKindSelection::Test(XANode& item, XAVFlagStack& stack) {
  const XATextRun* run = RunOf(item);
  // The null check must come first, as TestFont needs a run's font. One flag is appended per item,
  // 0 for items that are not runs.
  stack.Append(run != nullptr && TestFont(run->GetFont()) ? 1 : 0);
}

XAVSelectSubsettedFonts::XAVSelectSubsettedFonts() {
  gSubset.Touch();
  SetTypeCode(1235);
}
XAVSelectSubsettedFonts::XAVSelectSubsettedFonts(const XAVSelectSubsettedFonts& other) : XAVFontKindSelection(other) {
  gSubset.Touch();
}
void XAVSelectSubsettedFonts::GetName(GText& out) const { CopyLocalizedText(400098, out); }
bool XAVSelectSubsettedFonts::TestFont(const XAFont& font) const { return font.IsSubset(); }

XAVSelectStandard14Fonts::XAVSelectStandard14Fonts() {
  gStandard.Touch();
  SetTypeCode(1236);
}
XAVSelectStandard14Fonts::XAVSelectStandard14Fonts(const XAVSelectStandard14Fonts& other)
    : XAVFontKindSelection(other) {
  gStandard.Touch();
}
void XAVSelectStandard14Fonts::GetName(GText& out) const { CopyLocalizedText(400100, out); }
bool XAVSelectStandard14Fonts::TestFont(const XAFont& font) const { return font.IsStandard14(); }

XAVSelectEmbeddedFonts::XAVSelectEmbeddedFonts() {
  gEmbedded.Touch();
  SetTypeCode(1234);
}
XAVSelectEmbeddedFonts::XAVSelectEmbeddedFonts(const XAVSelectEmbeddedFonts& other) : XAVFontKindSelection(other) {
  gEmbedded.Touch();
}
void XAVSelectEmbeddedFonts::GetName(GText& out) const { CopyLocalizedText(400105, out); }
bool XAVSelectEmbeddedFonts::TestFont(const XAFont& font) const { return font.IsEmbedded(); }

XAVSelectEmulatableFonts::XAVSelectEmulatableFonts() {
  gEmulatable.Touch();
  SetTypeCode(1237);
}
XAVSelectEmulatableFonts::XAVSelectEmulatableFonts(const XAVSelectEmulatableFonts& other)
    : XAVFontKindSelection(other) {
  gEmulatable.Touch();
}
void XAVSelectEmulatableFonts::GetName(GText& out) const { CopyLocalizedText(400110, out); }
bool XAVSelectEmulatableFonts::TestFont(const XAFont& font) const {
  const int32_t type = font.GetFontType();
  // Both conditions are needed: a symbolic TrueType font fails, and so does a composite font even
  // if it is non-symbolic.
  return (type == kType1 || type == kTrueType) && font.IsNonSymbolic();
}
