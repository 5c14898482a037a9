/*
 * Four selections that test one attribute of an element's graphics state. A visit works out a yes
 * or no and pushes it on the element as a bit, pushing false too, so that a visited element
 * receives exactly one bit from the operation. The two overprint selections also append the
 * element to fResults when that list is set. Settings come from the constructor or from
 * ReadProperties, which takes the same dictionary keys that WriteProperties fills, so the two must
 * change together. The registrations at the top tie an operation's name to the factory that makes
 * it with default settings.
 */
#include "operations/selections/XAVGStateSelections.h"

#include <cstring>

#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
// The one value of GetOverprint that counts as on; any other value is treated as off.
constexpr int32_t kOverprintOn = 2;
// Used only in constructor arguments. It is not stored but turned into a cleared test flag.
constexpr int32_t kNoTest = 999;
// Flatness is compared with the actions' tolerance.
constexpr double kFlatnessTolerance = 0.0009;

// The position is the intent code less 666, so 667 finds "RelativeColorimetric" at index 1.
// Changing the order would give stored codes another meaning.
const char* const kIntentNames[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Perceptual", "Saturation"};

// Holds the texts of all four operations, though only the registration of gMode passes it on; the
// other three pass a null table and a count of 0.
const GStringTableEntry kTexts[] = {
    {492954, "Select by Overprint Mode"},
    {492955, "Select by %1"},
    {492952, "Standard Overprint Mode (OPM 0)"},
    {492953, "Illustrator Overprint Mode (OPM 1)"},
    {472600, "Select by Overprint"},
    {472601, "Select if Fill Overprint is %1, Stroke %2"},
    {472602, "Select if %1 is %2 "},
    {472603, "Select by Overprint"},
    {472604, "Select if Fill and Stroke Overprint is %1"},
    {472606, "Nothing Selected"},
    {471230, "Fill Overprint"},
    {471231, "Stroke Overprint"},
    {440962, "On"},
    {440963, "Off"},
    {405270, "Select Objects by Rendering Intent"},
    {492410, "Select Flatness"},
};

XAVSelectionRegistration gMode("XAVSelectByOverprintMode",
                               {[] { return static_cast<XAVOperation*>(new XAVSelectByOverprintMode); }}, kTexts,
                               static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gOverprint("XAVSelectByOverprint",
                                    {[] { return static_cast<XAVOperation*>(new XAVSelectByOverprint); }}, nullptr, 0,
                                    OperationGroup::kOverprintSelections);
XAVSelectionRegistration gIntent("XAVSelectByRenderingIntent",
                                 {[] { return static_cast<XAVOperation*>(new XAVSelectByRenderingIntent); }}, nullptr,
                                 0);
XAVSelectionRegistration gFlatness("XAVSelectFlatness",
                                   {[] { return static_cast<XAVOperation*>(new XAVSelectFlatness); }}, nullptr, 0);

GText OnOff(bool on) {
  GText text;
  CopyLocalizedText(on ? 440962 : 440963, text);
  return text;
}

// Lengths are compared first, and two empty arrays are equal without a call of memcmp, so their
// data pointers are not used.
bool SameBytes(const GBytes& a, const GBytes& b) {
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.Data(), b.Data(), a.Length()) == 0);
}

// The name without the terminator that GBytes(const char*) keeps.
GBytes NameBytes(const char* name) { return GBytes(name, static_cast<int32_t>(std::strlen(name))); }
}  // namespace

// Select by Overprint Mode.

XAVSelectByOverprintMode::XAVSelectByOverprintMode(int32_t mode, GPtrArray* results) : fMode(mode) {
  gMode.Touch();
  SetTypeCode(3241);
  SetResultList(results);
}

XAVSelectByOverprintMode::XAVSelectByOverprintMode(const XAVSelectByOverprintMode& other)
    : XAVOperation(other), XAVSelection(other), fMode(other.fMode) {
  gMode.Touch();
}

void XAVSelectByOverprintMode::GetName(GText& out) const { CopyLocalizedText(492954, out); }

void XAVSelectByOverprintMode::GetDescription(GText& out) const {
  GText mode;
  // The two mode texts have consecutive numbers: mode 0 takes 492952 and mode 1 takes 492953. Any
  // other mode leaves the inserted text empty.
  if (fMode == 0 || fMode == 1) CopyLocalizedText(492952 + static_cast<uint32_t>(fMode), mode);
  CopyLocalizedText(492955, out);
  out.Format1(mode);
}

void XAVSelectByOverprintMode::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMode);
}

void XAVSelectByOverprintMode::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Reset first, so that a mode missing from the dictionary does not leave the earlier one of this
  // object in force.
  fMode = 0;
  dict.GetInt(1, fMode);
}

void XAVSelectByOverprintMode::VisitGraphicObject(XAElement& e) {
  // A paint counts only when the element really uses it: a stroke overprint flag on an element
  // that is only filled does not make it overprint.
  const bool overprint = (e.HasFill() && e.GetOverprint(true) == kOverprintOn) ||
                         (e.HasStroke() && e.GetOverprint(false) == kOverprintOn);
  int32_t mode = 0;
  // The mode is asked only of an element that overprints. When GetOverprintMode returns false
  // there is no match, so the initial 0 is not mistaken for a real mode 0.
  const bool selected = overprint && e.GetOverprintMode(mode) && mode == fMode;
  e.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}

// Select by Overprint.

XAVSelectByOverprint::XAVSelectByOverprint(int32_t fill, int32_t stroke)
    : fFillTest(fill != kNoTest), fFillOn(fill == kNoTest || fill == kOverprintOn), fStrokeTest(stroke != kNoTest),
      fStrokeOn(stroke == kNoTest || stroke == kOverprintOn) {
  // A paint that is not tested gets its "on" flag set all the same. With fill 999 and stroke 0,
  // fill is untested but on, stroke is tested and off, and WriteProperties stores 1 + 8 = 9.
  gOverprint.Touch();
  SetTypeCode(2103);
}

XAVSelectByOverprint::XAVSelectByOverprint(const XAVSelectByOverprint& other)
    : XAVOperation(other), XAVSelection(other), fFillTest(other.fFillTest), fFillOn(other.fFillOn),
      fStrokeTest(other.fStrokeTest), fStrokeOn(other.fStrokeOn) {
  gOverprint.Touch();
}

void XAVSelectByOverprint::GetName(GText& out) const { CopyLocalizedText(472600, out); }

void XAVSelectByOverprint::GetDescription(GText& out) const {
  if (fFillTest && fStrokeTest) {
    // One "On" or "Off" serves both paints when they agree; otherwise the text names the two
    // states, fill first.
    if (fFillOn == fStrokeOn) {
      CopyLocalizedText(472604, out);
      out.Format1(OnOff(fFillOn));
    } else {
      CopyLocalizedText(472601, out);
      out.Format2(OnOff(fFillOn), OnOff(fStrokeOn));
    }
    return;
  }
  if (fFillTest || fStrokeTest) {
    GText paint;
    CopyLocalizedText(fStrokeTest ? 471231 : 471230, paint);
    CopyLocalizedText(472602, out);
    out.Format2(paint, OnOff(fStrokeTest ? fStrokeOn : fFillOn));
    return;
  }
  CopyLocalizedText(472603, out);
}

bool XAVSelectByOverprint::Validate(GText& message) const {
  if (fFillTest || fStrokeTest) return true;
  CopyLocalizedText(472606, message);
  return false;
}

void XAVSelectByOverprint::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The default constructor arguments set all four flags and so give 1 + 2 + 4 + 8 = 15.
  dict.SetInt(1, (fFillOn ? 1 : 0) | (fFillTest ? 2 : 0) | (fStrokeOn ? 4 : 0) | (fStrokeTest ? 8 : 0));
}

void XAVSelectByOverprint::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Without a stored value all flags are cleared. No paint is then tested, Validate fails and a
  // visit selects nothing.
  int32_t flags = 0;
  dict.GetInt(1, flags);
  fFillOn = (flags & 1) != 0;
  fFillTest = (flags & 2) != 0;
  fStrokeOn = (flags & 4) != 0;
  fStrokeTest = (flags & 8) != 0;
}

void XAVSelectByOverprint::VisitGraphicObject(XAElement& e) {
  // Both tests must hold when both are set. Without this check for at least one test, an operation
  // that tests nothing would select every element with a graphics state.
  bool selected = e.HasGState() && (fFillTest || fStrokeTest);
  // Compares two yes/no answers, so a test for "off" accepts any value but 2. HasFill is not
  // consulted here; the flag of the graphics state decides.
  if (selected && fFillTest && (e.GetOverprint(true) == kOverprintOn) != fFillOn) selected = false;
  if (selected && fStrokeTest && (e.GetOverprint(false) == kOverprintOn) != fStrokeOn) selected = false;
  e.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}

// Select Objects by Rendering Intent.

XAVSelectByRenderingIntent::XAVSelectByRenderingIntent(uint32_t kindMask, int32_t intent)
    : fKindMask(kindMask), fIntent(intent) {
  // A code outside 666-669 is kept in fIntent but leaves the name empty.
  gIntent.Touch();
  SetTypeCode(3149);
  if (intent >= kAbsoluteColorimetric && intent <= kSaturationIntent)
    fIntentName = NameBytes(kIntentNames[intent - kAbsoluteColorimetric]);
}

// Starts from code 0 with an empty name, then takes the given name as it is. "Perceptual" is found
// at index 2 and sets code 668; an unknown name keeps code 0 and is still matched by its bytes.
XAVSelectByRenderingIntent::XAVSelectByRenderingIntent(uint32_t kindMask, const GBytes& intentName)
    : XAVSelectByRenderingIntent(kindMask, 0) {
  fIntentName = intentName;
  for (int32_t i = 0; i < 4; ++i)
    if (SameBytes(intentName, NameBytes(kIntentNames[i]))) fIntent = kAbsoluteColorimetric + i;
}

XAVSelectByRenderingIntent::XAVSelectByRenderingIntent(const XAVSelectByRenderingIntent& other)
    : XAVOperation(other), XAVSelection(other), fKindMask(other.fKindMask), fIntent(other.fIntent),
      fIntentName(other.fIntentName) {
  gIntent.Touch();
}

void XAVSelectByRenderingIntent::GetName(GText& out) const { CopyLocalizedText(405270, out); }

void XAVSelectByRenderingIntent::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, static_cast<int32_t>(fKindMask));
  dict.SetInt(2, fIntent);
}

void XAVSelectByRenderingIntent::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t mask = 0, intent = 0;
  dict.GetInt(1, mask);
  dict.GetInt(2, intent);
  fKindMask = static_cast<uint32_t>(mask);
  fIntent = intent;
  // A code outside the four leaves the name as it was.
  if (intent >= kAbsoluteColorimetric && intent <= kSaturationIntent)
    fIntentName = NameBytes(kIntentNames[intent - kAbsoluteColorimetric]);
}

void XAVSelectByRenderingIntent::VisitGraphicObject(XAElement& e) {
  // An element passes only if its kind has no bit outside the mask. With mask 0x4800 a kind of
  // 0x4000 leaves 0 and passes, while 0x8000 stays over and is refused.
  bool selected = (e.GetKind() & ~fKindMask) == 0 && e.HasGState() && !e.IsMapped();
  if (selected) {
    GText intent;
    e.GetRenderingIntent(intent, true);
    // Intent names are PDF names: their bytes are their UTF-8 form.
    GBytes name;
    intent.ConvertTo(name, UTF8Encoding::Instance());
    // Zero bytes at the end are cut off, because fIntentName holds none: "Perceptual" with a
    // terminator would be 11 bytes against 10 and would not match.
    int32_t length = name.Length();
    while (length > 0 && name.Data()[length - 1] == 0) --length;
    selected = SameBytes(GBytes(name.Data(), length), fIntentName);
  }
  e.PushBit(selected);
}

// Select Flatness.

XAVSelectFlatness::XAVSelectFlatness(double limit, int32_t mode)
    : fLimit(!(limit >= 0) ? 0 : limit > 100 ? 100 : limit), fMode(mode) {
  // The limit is tested as "not at least 0", which also turns a NaN into 0; a plain "below 0"
  // would let it through. A limit of 150 becomes 100.
  gFlatness.Touch();
  SetTypeCode(3142);
}

XAVSelectFlatness::XAVSelectFlatness(const XAVSelectFlatness& other)
    : XAVOperation(other), XAVPathSelectionBase(other), fLimit(other.fLimit), fMode(other.fMode) {
  gFlatness.Touch();
}

void XAVSelectFlatness::GetName(GText& out) const { CopyLocalizedText(492410, out); }

void XAVSelectFlatness::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetReal(1, fLimit);
  dict.SetInt(2, fMode);
}

void XAVSelectFlatness::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A dictionary without the mode leaves 0, with which VisitPath selects nothing.
  fLimit = 0;
  fMode = 0;
  dict.GetReal(1, fLimit);
  dict.GetInt(2, fMode);
}

void XAVSelectFlatness::VisitPath(XAElement& path) {
  const double x = path.GetFlatness();
  // The tolerance keeps values that are practically equal to the limit out of both modes. With a
  // limit of 50, mode 1 takes values below 49.9991 and mode 2 values above 50.0009, so 49.9995 is
  // in neither.
  const bool selected = (fMode == 1 && x < fLimit - kFlatnessTolerance) || (fMode == 2 && x > fLimit + kFlatnessTolerance);
  path.PushBit(selected);
}
