/*
 * Selects page elements by the colour space of their paint. One selection looks for Separation
 * colours, either all of them or one name, in an element's fill and stroke; the other compares
 * fill, stroke and image colours with a popup index. Each visit method here pushes one bit on the
 * element whether it matched or not, and the colour-space selection also appends matches to
 * fResults when there is a list. The settings come from the constructors or ReadProperties, so
 * they must be in place before elements are visited.
 */
#include "operations/selections/XAVColorSpaceSelections.h"

#include <cstring>

#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kSeparationFamily = 8;
constexpr int32_t kDeviceNFamily = 9;
constexpr int32_t kIndexedFamily = 10;
// Index 9 has the same family as index 7, so the family table alone cannot tell them apart;
// MatchesIndex asks IsNChannel as well.
constexpr int32_t kNChannelIndex = 9;
// The family of each popup index.
constexpr int32_t kIndexFamilies[] = {1, 2, 3, 4, 5, 6, 7, 9, 8, 9};

const GStringTableEntry kTexts[] = {
    {410140, "Select Spot Color"},
    {410141, "Select All Spot Colors"},
    {410142, "Select Spot Color %1"},
    {472610, "Select by Color Space"},
    {472629, "Nothing Selected"},
};

// Carries the texts of both selections. gSpace passes no table, so its name 472610 and message
// 472629 come from here.
XAVSelectionRegistration gSpot("XAVSelectSpotColor",
                               {[] { return static_cast<XAVOperation*>(new XAVSelectSpotColor); }}, kTexts,
                               static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gSpace("XAVSelectByColorSpace",
                                {[] { return static_cast<XAVOperation*>(new XAVSelectByColorSpace); }}, nullptr, 0,
                                OperationGroup::kOverprintSelections);

bool SameBytes(const GBytes& a, const GBytes& b) {
  // Two empty strings are equal without calling memcmp, which must not be given a null pointer
  // even for length 0.
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.Data(), b.Data(), a.Length()) == 0);
}

// A name without the terminator that some byte strings keep.
GBytes Trimmed(const GBytes& name) {
  int32_t length = name.Length();
  while (length > 0 && name.Data()[length - 1] == 0) --length;
  return GBytes(name.Data(), length);
}

// An Indexed colour is judged by its base: if the base is Separation, 10 becomes 8 and index 8
// matches. Index 7 accepts NChannel colours too, because only index 9 asks IsNChannel. An index
// outside 0 to 9 matches nothing, which also keeps the table access in range.
bool MatchesIndex(const XAColor& color, int32_t index) {
  if (index < 0 || index > kNChannelIndex) return false;
  int32_t family = color.GetFamily();
  if (family == kIndexedFamily) family = color.GetBaseFamily(false);
  if (family != kIndexFamilies[index]) return false;
  return index != kNChannelIndex || color.IsNChannel();
}

// A value of 10 stores the caller's fallback, so the index stays one the popup has. With off = 1,
// value 10 gives false and 1, while value 3 gives true and 3.
void Unpack(int32_t value, bool& test, int32_t& index, int32_t off) {
  test = value != kColorSpaceNoTest;
  index = test ? value : off;
}
}  // namespace

// Select Spot Color.

XAVSelectSpotColor::XAVSelectSpotColor() : fAll(true) {
  gSpot.Touch();
  SetTypeCode(2006);
}

void XAVSelectSpotColor::SetColorant(const GBytes& name) { fColorant = Trimmed(name); }

XAVSelectSpotColor::XAVSelectSpotColor(const GBytes& colorant) : fColorant(Trimmed(colorant)), fAll(false) {
  gSpot.Touch();
  SetTypeCode(2006);
}

// XAVOperation is a virtual base, so this most derived class must copy it itself; left out, it
// would be default-constructed and the clone would lose its state.
XAVSelectSpotColor::XAVSelectSpotColor(const XAVSelectSpotColor& other)
    : XAVOperation(other), XAVSelection(other), fColorant(other.fColorant), fAll(other.fAll) {
  gSpot.Touch();
}

void XAVSelectSpotColor::GetName(GText& out) const { CopyLocalizedText(410140, out); }

void XAVSelectSpotColor::GetDescription(GText& out) const {
  if (fAll) {
    CopyLocalizedText(410141, out);
    return;
  }
  CopyLocalizedText(410142, out);
  out.Format1(GText(fColorant.Data(), fColorant.Length(), GetSystemEncoding()));
}

void XAVSelectSpotColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetString(1, fColorant, true);
  dict.SetBool(2, fAll);
}

void XAVSelectSpotColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  GBytes name;
  // Trimmed like the constructors' name, because TestColor trims only the colour's side. When key
  // 1 cannot be read, the name becomes empty instead of keeping the earlier one.
  fColorant = dict.GetString(1, name) ? Trimmed(name) : GBytes();
  fAll = false;
  dict.GetBool(2, fAll);
}

bool XAVSelectSpotColor::TestColor(const XAColor& color) const {
  // A DeviceN colour never matches, even when one of its colorants bears the wanted name.
  if (color.GetFamily() != kSeparationFamily) return false;
  return fAll || SameBytes(Trimmed(color.GetSpotName()), fColorant);
}

void XAVSelectSpotColor::VisitGraphicObject(XAElement& e) {
  XAColor color;
  bool selected = false;
  if (e.HasFill()) {
    e.GetFillColor(color);
    selected = TestColor(color);
  }
  if (!selected && e.HasStroke()) {
    e.GetStrokeColor(color);
    selected = TestColor(color);
  }
  e.PushBit(selected);
}

// Select by Color Space.

XAVSelectByColorSpace::XAVSelectByColorSpace(int32_t fill, int32_t stroke, int32_t other) {
  gSpace.Touch();
  SetTypeCode(2104);
  Unpack(fill, fFillTest, fFill, 0);
  Unpack(stroke, fStrokeTest, fStroke, 0);
  Unpack(other, fOtherTest, fOther, 1);
}

XAVSelectByColorSpace::XAVSelectByColorSpace(const XAVSelectByColorSpace& other)
    : XAVOperation(other), XAVSelection(other), fFillTest(other.fFillTest), fFill(other.fFill),
      fStrokeTest(other.fStrokeTest), fStroke(other.fStroke), fOtherTest(other.fOtherTest), fOther(other.fOther) {
  gSpace.Touch();
}

void XAVSelectByColorSpace::GetName(GText& out) const { CopyLocalizedText(472610, out); }

bool XAVSelectByColorSpace::Validate(GText& message) const {
  if (fFillTest || fStrokeTest || fOtherTest) return true;
  CopyLocalizedText(472629, message);
  return false;
}

void XAVSelectByColorSpace::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The stored indexes decide here, whether or not their tests are on: a single 9 among them
  // leaves out the version 1 entry.
  if (fFill != kNChannelIndex && fStroke != kNChannelIndex && fOther != kNChannelIndex) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  // Bits 0 to 3 hold the image index and bit 4 its test, bits 5 to 8 and 9 the stroke, bits 10 to
  // 13 and 14 the fill. The constructor's defaults (0, 0, 1, all tests on) give 0x1 + 0x10 + 0x200
  // + 0x4000 = 0x4211. ReadProperties must use the same shifts.
  const int32_t packed = (fOther & 0xF) | (fOtherTest ? 0x10 : 0) | ((fStroke & 0xF) << 5) | (fStrokeTest ? 0x200 : 0) |
                         ((fFill & 0xF) << 10) | (fFillTest ? 0x4000 : 0);
  dict.SetInt(1, packed);
}

void XAVSelectByColorSpace::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t packed = 0;
  dict.GetInt(1, packed);
  // Four bits can hold 10 to 15 as well; MatchesIndex turns those down.
  fOther = packed & 0xF;
  fOtherTest = (packed & 0x10) != 0;
  fStroke = (packed >> 5) & 0xF;
  fStrokeTest = (packed & 0x200) != 0;
  fFill = (packed >> 10) & 0xF;
  fFillTest = (packed & 0x4000) != 0;
}

void XAVSelectByColorSpace::Mark(XAElement& e, bool selected) {
  e.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}

void XAVSelectByColorSpace::VisitGraphicObject(XAElement& e) {
  const uint32_t kind = e.GetKind();
  // Starts as a candidate and is narrowed by each test that is on, so both must pass: with fill
  // and stroke tests on, a path that has a fill but no stroke is not selected. With both off
  // nothing is selected here, even if the image test is on.
  bool selected = (kind == kPathKind || kind == kSubPathKind || kind == kTextRunKind) && (fFillTest || fStrokeTest);
  XAColor color;
  if (selected && fFillTest) {
    selected = e.HasFill();
    if (selected) {
      e.GetFillColor(color);
      selected = MatchesIndex(color, fFill);
    }
  }
  if (selected && fStrokeTest) {
    selected = e.HasStroke();
    if (selected) {
      e.GetStrokeColor(color);
      selected = MatchesIndex(color, fStroke);
    }
  }
  Mark(e, selected);
}

void XAVSelectByColorSpace::VisitImage(XAElement& image) {
  bool selected = false;
  if (fOtherTest) {
    XAColor color;
    image.GetFillColor(color);
    selected = MatchesIndex(color, fOther);
  }
  Mark(image, selected);
}
