// The colour value: its lifetime, assignment, components and comparison, and
// the colour module that keeps the atoms and the four process colours.
#include "color/XAColor.h"

#include <algorithm>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/XAColorSpaceFacts.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

// The number of values kept in fSpec.value that this code reads or writes. DeviceN colours do not
// use these slots; their values live in the fSpec.colors object.
constexpr int32_t kSlots = 7;

// Registers the module while static objects are being constructed. Instance builds the module on
// demand, so the order in which source files are initialized does not matter.
struct ColorModuleRegistration {
  ColorModuleRegistration() { RegisterEngineModule(&XAColorModule::Instance()); }
} gColorModuleRegistration;

void Touch() { XAColorModule::Instance().Touch(); }

// The components of a colour that is invalid get read as black.
XAColorSpec BlackSpec() {
  XAColorSpec spec;
  // The space is lent by the module and not acquired here, so whoever keeps the record must
  // acquire it, as InitFrom does.
  spec.space = XAColorModule::Instance().GetBlackSpace();
  // 65536 is 1.0 in 16.16 fixed point; slot 3 is the black component, so this is full black.
  spec.value[3] = 65536;
  return spec;
}

}  // namespace

// ---- Lifetime ---------------------------------------------------------------

XAColor::XAColor(double gray) {
  Touch();
  // A negative gray leaves the colour invalid and without a space; XAColorModule::Init uses this
  // to make an empty colour.
  if (gray < 0) return;
  // The space comes before the value because AdoptSpace clears the whole record, values included.
  AdoptSpace(CreateColorSpace(kColorIndexDeviceGray));
  fSpec.value[0] = DoubleToFixed(gray);
}

XAColor::XAColor(double r, double g, double b) {
  Touch();
  AdoptSpace(CreateColorSpace(kColorIndexDeviceRGB));
  const double v[3] = {r, g, b};
  WriteSlots(v, 3);
}

XAColor::XAColor(double c, double m, double y, double k) {
  Touch();
  AdoptSpace(CreateColorSpace(kColorIndexDeviceCMYK));
  const double v[4] = {c, m, y, k};
  WriteSlots(v, 4);
}

XAColor::XAColor(const XAColor& other) {
  Touch();
  // A copy of an invalid colour stays invalid, unlike operator=, which turns the target black.
  if (other.IsValid()) InitFrom(other.fSpec);
}

XAColor::~XAColor() { Release(); }

// Bit 0 of the flags says whether the memory is freed too. Without it only the destructor runs and
// the storage stays with the caller.
void XAColor::DeletingDestructor(XAColor* color, uint32_t flags) {
  if (color == nullptr) return;
  if (flags & 1) {
    delete color;
  } else {
    color->~XAColor();
  }
}

void DeleteOwnedColor(XAColor*& owner) {
  delete owner;
  owner = nullptr;
}

// Drops the references this colour holds and blanks the record, so a second call has nothing left
// to release.
void XAColor::Release() {
  if (IsValid()) {
    if (fSpec.space) PDERelease(fSpec.space);
    if (fSpec.pattern) PDERelease(fSpec.pattern);
    if (fSpec.colors) PDERelease(fSpec.colors);
  }
  fSpec = XAColorSpec();
  fValid = 0;
}

// Takes over the caller's reference without acquiring another, so the caller must not release the
// space. A null space leaves the colour invalid, which is why the Make methods check IsValid
// before writing values.
void XAColor::AdoptSpace(PDEColorSpace space) {
  Release();
  if (space == nullptr) return;
  fSpec.space = space;
  fValid = 1;
}

void XAColor::InitFrom(const XAColorSpec& spec) {
  Touch();
  // Copying the colour's own record has to stop here: Release would blank it before it could be
  // read.
  if (&spec == &fSpec) return;
  Release();
  // A record without a space is no colour.
  if (spec.space == nullptr) return;
  // Unlike AdoptSpace this shares the objects: the source keeps its references and the colour
  // acquires its own, to be balanced by Release.
  fSpec = spec;
  PDEAcquire(fSpec.space);
  if (fSpec.pattern) PDEAcquire(fSpec.pattern);
  if (fSpec.colors) PDEAcquire(fSpec.colors);
  fValid = 1;
}

void XAColor::Reset(const XAColor* src) {
  if (src == this) return;
  if (src == nullptr || !src->IsValid()) {
    Release();
    return;
  }
  InitFrom(src->fSpec);
}

void XAColor::Assign(const XAColor& src) { Reset(&src); }

// The target always leaves its old colour behind. With an invalid source it must be released
// first, because ValidOrBlack leaves a valid colour unchanged.
XAColor& XAColor::operator=(const XAColor& other) {
  if (&other == this) return *this;
  if (other.IsValid()) {
    Assign(other);
  } else {
    Release();
    ValidOrBlack();
  }
  return *this;
}

XAColor& XAColor::ValidOrBlack() {
  if (IsValid()) return *this;
  AdoptSpace(CreateColorSpace(kColorIndexDeviceCMYK));
  fSpec.value[3] = 65536;
  return *this;
}

// The handles are copied without being acquired, so they last only as long as this colour, or for
// black the module, keeps them.
void XAColor::CopyTo(XAColorSpec& out) const { out = IsValid() ? fSpec : BlackSpec(); }

CosObj XAColor::GetCosColorSpace() const {
  CosObj space{};
  if (!IsValid() || fSpec.space == nullptr) return space;
  // On an error a fresh zeroed object is returned rather than one the failed call may have partly
  // written.
  if (RunInHostFrame([&] { PDEColorSpaceGetCosObj(fSpec.space, &space); }) != 0) return CosObj{};
  return space;
}

// Builds the new space from the name and its CMYK equivalent at full tint, then stores the tint in
// slot 0. The previous space, values and references are gone afterwards, so anything needed from
// them must be read before the call.
void XAColor::MakeSeparation(const char* name, double c, double m, double y, double k, double tint) {
  Touch();
  const double values[4] = {c, m, y, k};
  XASeparationParams params{name, kColorFamilyDeviceCMYK, values};
  AdoptSpace(CreateColorSpace(kColorIndexSeparation, &params));
  if (IsValid()) fSpec.value[0] = DoubleToFixed(tint);
}

void XAColor::MakeSeparationAlt(const char* name, double r, double g, double b, double tint) {
  Touch();
  const double values[3] = {r, g, b};
  XASeparationParams params{name, kColorFamilyCalRGB, values};
  AdoptSpace(CreateColorSpace(kColorIndexSeparation, &params));
  if (IsValid()) fSpec.value[0] = DoubleToFixed(tint);
}

void XAColor::MakeICCBased(const GFile& profile, double v0, double v1, double v2, double v3) {
  Touch();
  AdoptSpace(CreateColorSpace(kColorIndexICCBased, &profile));
  const double v[4] = {v0, v1, v2, v3};
  // Four slots are written whatever the profile holds; with a three-channel profile v3 merely
  // lands in slot 3.
  if (IsValid()) WriteSlots(v, 4);
}

// ---- Comparison -------------------------------------------------------------

int32_t XAColor::GetFamily() const {
  if (!IsValid() || fSpec.space == nullptr) return kColorFamilyNone;
  const int32_t family = SharedColorSpaceFamily(fSpec.space, [](PDEColorSpace space) -> int32_t {
    // The space knows the name of its family (abbreviations spelled out),
    // the name its Cos object starts with: one question instead of a walk
    // of the object.
    ASAtom name = ASAtomNull;
    if (RunInHostFrame([&] { name = PDEColorSpaceGetName(space); }) != 0) return -1;
    return GetColorFamilyOfName(name, 3);
  });
  // A host error comes out of the callback as -1 and is reported as no family, the same answer an
  // invalid colour gives.
  return family < 0 ? kColorFamilyNone : family;
}

bool XAColor::SameColorSpace(const XAColor& other) const {
  // Invalid colours stand for black, as they would after being made valid.
  if (!IsValid() || !other.IsValid()) {
    const XAColor a = IsValid() ? *this : XAColor(0, 0, 0, 1);
    const XAColor b = other.IsValid() ? other : XAColor(0, 0, 0, 1);
    return a.IsValid() && b.IsValid() && a.SameColorSpace(b);
  }
  const int32_t family = GetFamily();
  if (family != other.GetFamily()) return false;
  // A device space is fully told by its family, so no objects are compared. The test relies on the
  // order of the family numbers: one placed between gray and CMYK would count as a device space
  // here.
  if (family >= kColorFamilyDeviceGray && family <= kColorFamilyDeviceCMYK) return true;
  if (family == kColorFamilyPattern) {
    if (fSpec.pattern == nullptr || other.fSpec.pattern == nullptr) return false;
    // Two handles may stand for the same pattern, so differing ones are compared by the content of
    // their Cos objects.
    if (fSpec.pattern != other.fSpec.pattern) {
      CosObj a{}, b{};
      if (RunInHostFrame([&] {
            PDEPatternGetCosObj(fSpec.pattern, &a);
            PDEPatternGetCosObj(other.fSpec.pattern, &b);
          }) != 0) {
        return false;
      }
      if (!CosObjDeepEqual(a, b)) return false;
    }
    const int32_t kind = ReadPatternKind();
    // Coloured tilings and shadings carry their own colours, so the space beside them has no say.
    // An uncoloured tiling takes its colour from that space and goes on to the comparison below.
    if (kind == kPatternKindColouredTiling || kind == kPatternKindShading) return true;
  } else if (family == kColorFamilyDeviceN) {
    if (IsNChannel() != other.IsNChannel()) return false;
  }
  if (fSpec.space == other.fSpec.space) return true;
  return CosObjDeepEqual(GetCosColorSpace(), other.GetCosColorSpace());
}

bool XAColor::Equals(const XAColor& other) const {
  // The spaces are compared first, so that one component count can serve both colours and values
  // are matched component by component.
  if (!SameColorSpace(other)) return false;
  if (!IsValid() || !other.IsValid()) {
    const XAColor a = IsValid() ? *this : XAColor(0, 0, 0, 1);
    const XAColor b = other.IsValid() ? other : XAColor(0, 0, 0, 1);
    return a.IsValid() && b.IsValid() && a.Equals(b);
  }
  const int32_t n = GetComponentCount();
  // A space without components has no values to tell apart, so equal spaces are enough.
  if (n <= 0) return true;
  // Room on the stack for what a colour space can hold; more on the heap.
  constexpr int32_t kOnStack = 32;
  double aStack[kOnStack], bStack[kOnStack];
  std::vector<double> aHeap, bHeap;
  double* a = aStack;
  double* b = bStack;
  if (n > kOnStack) {
    aHeap.resize(static_cast<size_t>(n));
    bHeap.resize(static_cast<size_t>(n));
    a = aHeap.data();
    b = bHeap.data();
  }
  GetComponents(a, n);
  other.GetComponents(b, n);
  for (int32_t i = 0; i < n; ++i) {
    // Stored values are 16.16 fixed point and 0.3 falls between two steps (19660.8), so the
    // comparison allows a tolerance instead of asking for exact equality.
    if (!NearlyEqual(a[i], b[i], kColorComponentTolerance)) return false;
  }
  return true;
}

// ---- Components -------------------------------------------------------------

void XAColor::WriteSlots(const double* values, int32_t n) {
  for (int32_t i = 0; i < std::min(n, kSlots); ++i) fSpec.value[i] = DoubleToFixed(values[i]);
}

// The slot is read whatever the space is, so on a separation this gives the tint. GetRGB and
// GetCMYK read their slots in the same unchecked way.
double XAColor::GetGray() const { return FixedToDouble(fSpec.value[0]); }

void XAColor::GetRGB(double& r, double& g, double& b) const {
  r = FixedToDouble(fSpec.value[0]);
  g = FixedToDouble(fSpec.value[1]);
  b = FixedToDouble(fSpec.value[2]);
}

void XAColor::GetCMYK(double& c, double& m, double& y, double& k) const {
  c = FixedToDouble(fSpec.value[0]);
  m = FixedToDouble(fSpec.value[1]);
  y = FixedToDouble(fSpec.value[2]);
  k = FixedToDouble(fSpec.value[3]);
}

// Only the number changes, not the space; SetRGB and SetCMYK do the same, so the colour must
// already be in the matching space.
void XAColor::SetGray(double gray) { fSpec.value[0] = DoubleToFixed(gray); }

void XAColor::SetRGB(double r, double g, double b) {
  const double v[3] = {r, g, b};
  WriteSlots(v, 3);
}

void XAColor::SetCMYK(double c, double m, double y, double k) {
  const double v[4] = {c, m, y, k};
  WriteSlots(v, 4);
}

// The caller provides room for n values. DeviceN values are asked from the host one by one; other
// colours come from the slots, and with n of 9 the last two read 0.
void XAColor::GetComponents(double* out, int32_t n) const {
  if (out == nullptr || n <= 0) return;
  if (GetFamily() == kColorFamilyDeviceN) {
    for (int32_t i = 0; i < n; ++i) {
      ASFixed value = 0;
      // A values object shorter than the space reads as 0 beyond its end.
      if (fSpec.colors) RunInHostFrame([&] { value = PDEDeviceNColorsGetColorValue(fSpec.colors, i); });
      out[i] = FixedToDouble(value);
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) out[i] = i < kSlots ? FixedToDouble(fSpec.value[i]) : 0.0;
}

double XAColor::GetComponent(int32_t i) const {
  if (i < 0) return 0.0;
  // Fetches everything up to the wanted component, three values for i = 2, so that slots and
  // DeviceN objects are handled in one place.
  std::vector<double> values(static_cast<size_t>(i) + 1);
  GetComponents(values.data(), i + 1);
  return values[i];
}

void XAColor::SetComponents(const double* values, int32_t n) {
  if (values == nullptr || n < 0) return;
  if (GetFamily() == kColorFamilyDeviceN) {
    std::vector<ASFixed> fixed(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) fixed[i] = DoubleToFixed(values[i]);
    // The values object is replaced as a whole, so n should be the full component count of the
    // space. The old object is released only after the new one has been created.
    PDEDeviceNColors colors = PDEDeviceNColorsCreate(fixed.data(), n);
    if (fSpec.colors) PDERelease(fSpec.colors);
    fSpec.colors = colors;
    return;
  }
  WriteSlots(values, n);
}

void XAColor::SetComponent(int32_t i, double value) {
  if (i < 0) return;
  if (GetFamily() == kColorFamilyDeviceN) {
    const int32_t n = GetComponentCount();
    if (i >= n) return;
    // One DeviceN value is changed by reading all of them, altering one and building a new values
    // object through SetComponents.
    std::vector<double> values(static_cast<size_t>(n));
    GetComponents(values.data(), n);
    values[i] = value;
    SetComponents(values.data(), n);
    return;
  }
  if (i < kSlots) fSpec.value[i] = DoubleToFixed(value);
}

// The space is kept and only the values go to 0, which means no ink in CMYK but black in RGB.
void XAColor::ClearComponents() {
  if (GetFamily() == kColorFamilyDeviceN) {
    const int32_t n = std::max(GetComponentCount(), 0);
    std::vector<double> zeros(static_cast<size_t>(n), 0.0);
    SetComponents(zeros.data(), n);
    return;
  }
  for (ASFixed& v : fSpec.value) v = 0;
}

int32_t XAColor::CountNonZeroComponents() const {
  const int32_t n = GetComponentCount();
  if (n <= 0) return 0;
  std::vector<double> values(static_cast<size_t>(n));
  GetComponents(values.data(), n);
  // Only values above 0 count, so {0, 0.5, -0.2, 1} gives 2.
  return static_cast<int32_t>(std::count_if(values.begin(), values.end(), [](double v) { return v > 0; }));
}

// Values and names share their index, so the name found belongs to the value found. When nothing
// is above 0 the three outputs are left as they were.
bool XAColor::GetFirstNonZeroColorant(int32_t& index, double& value, GBytes& name) const {
  const int32_t n = GetComponentCount();
  if (n <= 0) return false;
  std::vector<double> values(static_cast<size_t>(n));
  std::vector<GBytes> names(static_cast<size_t>(n));
  GetComponents(values.data(), n);
  GetColorantNames(names.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    if (values[i] > 0) {
      index = i;
      value = values[i];
      name = names[i];
      return true;
    }
  }
  return false;
}

void XAColor::SetSpotCMYK(double c, double m, double y, double k) {
  // Name and tint are read before MakeSeparation replaces the space and values they come from;
  // SetSpotName saves the CMYK equivalent and tint for the same reason.
  const GBytes name = GetSpotName();
  const double tint = GetComponent(0);
  MakeSeparation(name.IsEmpty() ? "" : name.CStr(), c, m, y, k, tint);
}

void XAColor::SetSpotName(const char* name) {
  double c = 0, m = 0, y = 0, k = 0;
  GetSpotCMYK(c, m, y, k);
  const double tint = GetComponent(0);
  MakeSeparation(name, c, m, y, k, tint);
}

// ---- The colour module ------------------------------------------------------

XAColorModule& XAColorModule::Instance() {
  // Built on first use, so the registration object and colours made during static initialization
  // find it ready.
  static XAColorModule module;
  return module;
}

const XAColorAtoms& ColorAtoms() { return XAColorModule::Instance().Atoms(); }

// Indexes 0 to 3 are cyan, magenta, yellow and black. The module keeps ownership, and Exit deletes
// the colours.
const XAColor* XAColorModule::GetProcessColor(int32_t i) const {
  return (i >= 0 && i < 4) ? fProcess[i] : nullptr;
}

void XAColorModule::Init() {
  // Set before the work below, because the XAColor constructor used there calls Touch on this same
  // module.
  SetStarted(true);
  XAColorAtoms& a = fAtoms;
  struct {
    ASAtom* atom;
    const char* name;
  } const kAtoms[] = {
      {&a.Alternate, "Alternate"},   {&a.BitsPerSample, "BitsPerSample"}, {&a.BlackPoint, "BlackPoint"},
      {&a.C1, "C1"},                 {&a.CalGray, "CalGray"},             {&a.CalRGB, "CalRGB"},
      {&a.Colorants, "Colorants"},   {&a.ColorSpace, "ColorSpace"},       {&a.DeviceCMYK, "DeviceCMYK"},
      {&a.DeviceGray, "DeviceGray"}, {&a.DeviceN, "DeviceN"},             {&a.DeviceRGB, "DeviceRGB"},
      {&a.Domain, "Domain"},         {&a.FunctionType, "FunctionType"},   {&a.Gamma, "Gamma"},
      {&a.ICCBased, "ICCBased"},     {&a.Indexed, "Indexed"},             {&a.Lab, "Lab"},
      {&a.Matrix, "Matrix"},         {&a.N, "N"},                         {&a.NChannel, "NChannel"},
      {&a.PaintType, "PaintType"},   {&a.Pattern, "Pattern"},             {&a.PatternType, "PatternType"},
      {&a.Range, "Range"},           {&a.Separation, "Separation"},       {&a.Shading, "Shading"},
      {&a.G, "G"},                   {&a.RGB, "RGB"},                     {&a.CMYK, "CMYK"},
      {&a.I, "I"},                   {&a.Size, "Size"},                   {&a.WhitePoint, "WhitePoint"},
      {&a.Subtype, "Subtype"},
  };
  for (const auto& entry : kAtoms) *entry.atom = ASAtomFromString(entry.name);

  fBlackSpace = CreateColorSpace(kColorIndexDeviceCMYK);
  static const char* const kNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int i = 0; i < 4; ++i) {
    double values[4] = {0, 0, 0, 0};
    // Each process colour is a separation whose CMYK equivalent is its own ink alone: for i = 1
    // Magenta gets {0, 1, 0, 0}, with a tint of 65536, that is 1.0.
    values[i] = 1.0;
    XASeparationParams params{kNames[i], kColorFamilyDeviceCMYK, values};
    XAColorSpec spec;
    spec.space = CreateColorSpace(kColorIndexSeparation, &params);
    spec.value[0] = 65536;
    fProcess[i] = new XAColor(-1.0);
    fProcess[i]->InitFrom(spec);
    // InitFrom acquired its own reference, so the one from CreateColorSpace is given back here.
    if (spec.space) PDERelease(spec.space);
  }
}

// The pointers are set to null as their objects go, so a repeated Exit releases nothing twice and
// GetProcessColor returns null afterwards.
void XAColorModule::Exit() {
  SetStarted(false);
  for (XAColor*& color : fProcess) DeleteOwnedColor(color);
  if (fBlackSpace) PDERelease(fBlackSpace);
  fBlackSpace = nullptr;
}
