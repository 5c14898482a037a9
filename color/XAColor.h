// The colour value passed around the whole plug-in, the questions asked of
// Cos colour spaces (family, the space beneath, colourants, tint transforms,
// CIE parameters), the making of new host colour spaces, and the colour
// module that keeps the atoms every colour operation uses.
//
// A colour wraps the editing layer's colour specification and behaves as a
// value: copies acquire the host objects, destruction releases them. An
// invalid colour holds no host object.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDFEdit.h"

class GFile;
class GICCProfile;
class GText;

// Colour-space family codes.
enum XAColorFamily : int32_t {
  kColorFamilyNone = 0,
  kColorFamilyDeviceGray = 1,
  kColorFamilyDeviceRGB = 2,
  kColorFamilyDeviceCMYK = 3,
  kColorFamilyCalGray = 4,
  kColorFamilyCalRGB = 5,
  kColorFamilyLab = 6,
  kColorFamilyICCBased = 7,
  kColorFamilySeparation = 8,
  kColorFamilyDeviceN = 9,
  kColorFamilyIndexed = 10,
  kColorFamilyPattern = 11,
};

// Colour-space indices of CreateColorSpace: the family code less one.
enum XAColorSpaceIndex : int32_t {
  kColorIndexDeviceGray = 0,
  kColorIndexDeviceRGB = 1,
  kColorIndexDeviceCMYK = 2,
  kColorIndexCalGray = 3,
  kColorIndexCalRGB = 4,
  kColorIndexLab = 5,
  kColorIndexICCBased = 6,
  kColorIndexSeparation = 7,
  kColorIndexDeviceN = 8,
  kColorIndexIndexed = 9,
  kColorIndexPattern = 10,
};

// Pattern kinds read from a colour's pattern object.
enum XAPatternKind : int32_t {
  kPatternKindNone = 0,
  kPatternKindUncolouredTiling = 1,
  kPatternKindColouredTiling = 2,
  kPatternKindShading = 3,
};

// Components compare equal when they differ by less than this.
inline constexpr double kColorComponentTolerance = 0.001;

// The editing layer's colour specification: space, seven 16.16 components,
// the DeviceN values (DeviceN only) and the pattern (Pattern only).
using XAColorSpec = PDEColorSpec;

class XAColor;
using XAColorArray = GArray<XAColor>;

// Parameters of the calibrated spaces, in this order.
struct XAColorSpaceParams {
  double whitePoint[3];
  double blackPoint[3];
  double gamma[3];   // CalGray uses the first only
  double matrix[9];  // CalRGB
  double range[4];   // Lab: amin, amax, bmin, bmax
};

// A Separation space over a process alternate. kind is a family code:
// DeviceCMYK (values c, m, y, k) or CalRGB (values r, g, b), the alternate
// colour at full tint. Any other kind is refused.
struct XASeparationParams {
  const char* name = nullptr;
  int32_t kind = kColorFamilyDeviceCMYK;
  const double* values = nullptr;
};

// A DeviceN space over Separation colourants. A tint transform that is
// neither a stream nor a dictionary is replaced by a pass-through function.
struct XADeviceNParams {
  const XAColorArray* colorants = nullptr;
  CosObj tintTransform{};
  PDEColorSpace alternate = nullptr;
};

// ---- Cos colour spaces ----------------------------------------------------

// Family code 0 to 11 of a name or of element 0 of a non-empty array. Names
// of level 2 (Separation, DeviceN) count only at level 2 or 3, those of
// level 3 (Indexed, Pattern) only at level 3.
int32_t GetColorSpaceFamily(CosObj space, int32_t level);
// The same for the name's atom.
int32_t GetColorFamilyOfName(ASAtom name, int32_t level);
// While depth > 0, an Indexed or Pattern array of more than one element is
// replaced by its element 1.
CosObj ResolveBaseColorSpace(CosObj space, int32_t depth);
// Element 2 of an array of more than three elements, one level resolved;
// anything else as it is.
CosObj GetAlternateColorSpace(CosObj space);
// A number of an array or dictionary (integer or fixed); the default for a
// missing entry, another type or an object of the wrong kind.
double CosArrayGetNumber(CosObj array, int32_t index, double defaultValue);
double CosDictGetNumber(CosObj dict, ASAtom key, double defaultValue);
// The four outputs of a four-element Separation array's tint transform at
// the tint; false (outputs untouched) for any other shape or output count.
bool EvaluateTintToCMYK(CosObj separation, double tint, double& c, double& m, double& y, double& k);

// ---- Making colour spaces -------------------------------------------------

// A new host colour space with one reference for the caller. params is
// null or, by index: const XAColorSpaceParams* (3 to 5), const GFile* (6),
// const XASeparationParams* (7), const XADeviceNParams* (8). Null for an
// index outside 0 to 8, a file that is not an ICC profile, a Separation of
// another kind, or a DeviceN without valid Separation colourants.
PDEColorSpace CreateColorSpace(int32_t index, const void* params = nullptr);
// Family 1 to 11 to index 0 to 10 and back; -1 outside.
int32_t ColorFamilyToIndex(int32_t family);
int32_t ColorIndexToFamily(int32_t index);

// ---- The colour value -----------------------------------------------------

class XAColor {
 public:
  // DeviceGray; a negative level gives an invalid colour.
  explicit XAColor(double gray = 0.0);
  XAColor(double r, double g, double b);
  XAColor(double c, double m, double y, double k);
  // A valid source is copied with its objects acquired; an invalid source
  // gives an invalid colour.
  XAColor(const XAColor& other);
  ~XAColor();
  // Destroys a heap colour, and frees it when bit 0 of flags is set.
  static void DeletingDestructor(XAColor* color, uint32_t flags);

  // Assigning an invalid colour gives DeviceCMYK black; the source is left
  // as it is.
  XAColor& operator=(const XAColor& other);
  // An invalid source makes this colour invalid.
  void Assign(const XAColor& src);
  // Releases the current value; no source leaves the colour invalid.
  void Reset(const XAColor* src);
  // Copies the record and acquires its space and present optional objects.
  void InitFrom(const XAColorSpec& spec);

  // Remake this colour. When the space cannot be made the colour ends
  // invalid.
  void MakeSeparation(const char* name, double c, double m, double y, double k, double tint);
  void MakeSeparationAlt(const char* name, double r, double g, double b, double tint);
  void MakeICCBased(const GFile& profile, double v0, double v1, double v2, double v3);

  bool IsValid() const { return fValid != 0; }
  // An invalid colour becomes DeviceCMYK (0, 0, 0, 1).
  XAColor& ValidOrBlack();
  // The record, borrowing the colour's references, to hand to host calls;
  // an invalid colour gives DeviceCMYK black (borrowed from the colour
  // module) and stays invalid.
  void CopyTo(XAColorSpec& out) const;
  const XAColorSpec& GetSpec() const { return fSpec; }
  PDEColorSpace GetColorSpace() const { return fSpec.space; }
  // The Cos object of the colour's space (null object when it has none).
  CosObj GetCosColorSpace() const;

  // ---- families and comparison ----
  int32_t GetFamily() const;
  bool SameColorSpace(const XAColor& other) const;
  bool Equals(const XAColor& other) const;
  int32_t GetBaseFamily(bool keepIndexed) const;
  int32_t GetPatternKind() const;
  int32_t ReadPatternKind() const;
  int32_t GetProcessFamily() const;
  int32_t GetComponentCount() const;
  bool IsNChannel() const;
  int32_t GetIndexedLookup() const;
  CosObj GetEffectiveCosColorSpace() const;

  // ---- components ----
  double GetGray() const;
  void GetRGB(double& r, double& g, double& b) const;
  void GetCMYK(double& c, double& m, double& y, double& k) const;
  void SetGray(double gray);
  void SetRGB(double r, double g, double b);
  void SetCMYK(double c, double m, double y, double k);
  void GetComponents(double* out, int32_t n) const;
  double GetComponent(int32_t i) const;
  void SetComponents(const double* values, int32_t n);
  void SetComponent(int32_t i, double value);
  void ClearComponents();
  int32_t CountNonZeroComponents() const;
  bool GetFirstNonZeroColorant(int32_t& index, double& value, GBytes& name) const;

  // ---- colourants ----
  void GetColorantNames(GBytes* out, int32_t n) const;
  void GetColorantNameList(GBytesArray& names) const;
  GBytes GetSpotName() const;
  bool GetSpotCMYK(double& c, double& m, double& y, double& k) const;
  void SetSpotCMYK(double c, double m, double y, double k);
  void SetSpotName(const char* name);
  bool GetColorantCMYK(const char* colorant, double& c, double& m, double& y, double& k) const;
  int32_t GetColorantProcessFamily(const char* colorant) const;

  // ---- CIE parameters ----
  void GetWhitePoint(double& x, double& y, double& z) const;
  void GetBlackPoint(double& x, double& y, double& z) const;
  void GetGamma(double& r, double& g, double& b) const;
  void GetMatrix(double out[9]) const;
  void GetLabRange(double& amin, double& amax, double& bmin, double& bmax) const;

  // ---- ICC-based spaces (defined with the ICC profile code) ----
  int32_t GetICCDeviceFamily() const;
  void GetProfileName(GText& out) const;
  void GetICCProfile(GICCProfile& out) const;
  bool HasUsableICCProfile() const;
  void GetComponentRanges(double* pairs, int32_t count) const;

  // ---- conversions (defined with the colour conversions) ----
  void ResolveToBase(bool keepIndexed);
  void ConvertToProcess(bool useTintTransform);
  bool GetAlternateColor(double* values, int32_t expected) const;
  bool NeedsConversion(int32_t targetIndex, bool inPlace, bool& differs, GText& sourceName, GText& targetName);
  bool DiffersFromFamily(int32_t targetIndex) const;
  bool ConvertToFamily(int32_t targetIndex, const XAColorSpaceParams* params);
  void ConvertToFirstColorant();

  // ---- colour-space rewrites (defined with the rewrites) ----
  bool ConvertIndexedSpotBase();
  bool ConvertCMYKToDeviceN();
  bool ConvertToSpaceOf(const XAColor& other);
  bool ConvertICCToDevice();
  void ReplaceIndexedBase(const XAColor& other);
  bool ConvertNChannelToDeviceN();

 private:
  // Releases the held objects (valid colours only) and clears the record.
  void Release();
  // Takes over a space with its one reference; null leaves the colour
  // invalid.
  void AdoptSpace(PDEColorSpace space);
  void WriteSlots(const double* values, int32_t n);

  XAColorSpec fSpec;
  uint8_t fValid = 0;
};

// Destroys and frees the colour an owning pointer holds, if any.
void DeleteOwnedColor(XAColor*& owner);

// ---- The colour module ----------------------------------------------------

// The atoms every colour operation uses, made at the module's start.
struct XAColorAtoms {
  ASAtom Alternate, BitsPerSample, BlackPoint, C1, CalGray, CalRGB, Colorants, ColorSpace, DeviceCMYK,
      DeviceGray, DeviceN, DeviceRGB, Domain, FunctionType, Gamma, ICCBased, Indexed, Lab, Matrix, N,
      NChannel, PaintType, Pattern, PatternType, Range, Separation, Shading, G, RGB, CMYK, I, Size,
      WhitePoint, Subtype;
};

class XAColorModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  static XAColorModule& Instance();
  bool IsInitialised() const { return IsStarted(); }
  const XAColorAtoms& Atoms() const { return fAtoms; }
  // The four process Separation colours at tint 1: 0 Cyan, 1 Magenta,
  // 2 Yellow, 3 Black; null outside the module's life.
  const XAColor* GetProcessColor(int32_t i) const;
  // The DeviceCMYK space the module keeps for the black record of CopyTo.
  PDEColorSpace GetBlackSpace() const { return fBlackSpace; }

 private:
  XAColorAtoms fAtoms{};
  XAColor* fProcess[4] = {nullptr, nullptr, nullptr, nullptr};
  PDEColorSpace fBlackSpace = nullptr;
};

// The colour module's atoms (valid between its start and stop).
const XAColorAtoms& ColorAtoms();
