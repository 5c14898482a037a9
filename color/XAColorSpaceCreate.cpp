// New host colour spaces: device and calibrated spaces from the editing
// layer, ICC-based, Separation and DeviceN spaces built as Cos objects in the
// scratch document first.
#include <cstring>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "color/XAColorCos.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFilter.h"

using namespace colorcos;

namespace {

// The length of an ICC profile header; a file shorter than this, or without
// the "acsp" signature at byte 36, is no profile.
constexpr int32_t kICCHeaderLength = 128;

// CalGray has a single gamma, so the other two places stay 0. CreateCalibrated converts the matrix
// and the range as well but does not pass them on for this family.
const XAColorSpaceParams kCalGrayDefaults = {
    {0.9505, 1.0, 1.089}, {0, 0, 0}, {2.2222, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}};
const XAColorSpaceParams kCalRGBDefaults = {
    {0.9505, 1.0, 1.089},
    {0, 0, 0},
    {2.2222, 2.2222, 2.2222},
    {0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9505},
    {0, 0, 0, 0}};
// The range holds the lowest and highest a, then the lowest and highest b. Gamma and matrix are
// not passed on for Lab.
const XAColorSpaceParams kLabDefaults = {
    {0.9505, 1.0, 1.089}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {-128, 127, -128, 127}};

CosObj Name(CosDoc doc, ASAtom atom) { return CosNewName(doc, false, atom); }
CosObj Name(CosDoc doc, const char* name) { return Name(doc, ASAtomFromString(name)); }
CosObj Int(CosDoc doc, ASInt32 v) { return CosNewInteger(doc, false, v); }
// Fixed numbers have 16 fraction bits, so values are stored in steps of 1/65536.
CosObj Fixed(CosDoc doc, double v) { return CosNewFixed(doc, false, DoubleToFixed(v)); }

// The object itself when it lives in the document, else a copy there.
CosObj InDoc(CosObj obj, CosDoc doc) {
  if (CosObjGetType(obj) == CosNull) return obj;
  if (CosObjGetDoc(obj) == doc) return obj;
  return CosObjCopy(obj, doc, true);
}

CosObj FixedArray(CosDoc doc, const double* values, int count) {
  CosObj array = CosNewArray(doc, false, count);
  for (int i = 0; i < count; ++i) CosArrayPut(array, i, Fixed(doc, values[i]));
  return array;
}

// A two-sample function stream (FunctionType 0, one input) over the bytes.
CosObj SampledStream(CosDoc doc, const uint8_t* samples, ASUns32 count, CosObj range) {
  // The byte count must be twice the number of outputs: all outputs at input 0 come first, then
  // all outputs at input 1. Inputs between the two are interpolated linearly.
  const XAColorAtoms& a = ColorAtoms();
  CosObj dict = CosNewDict(doc, false, 5);
  CosDictPut(dict, a.FunctionType, Int(doc, 0));
  CosObj domain = CosNewArray(doc, false, 2);
  CosArrayPut(domain, 0, Int(doc, 0));
  CosArrayPut(domain, 1, Int(doc, 1));
  CosDictPut(dict, a.Domain, domain);
  // There is no Decode entry, so samples are scaled to Range: byte 0 gives an output's lower bound
  // and byte 0xFF its upper bound. The callers rely on this to put their colour values in the
  // range and keep the sample bytes constant.
  CosDictPut(dict, a.Range, range);
  CosObj size = CosNewArray(doc, false, 1);
  CosArrayPut(size, 0, Int(doc, 2));
  CosDictPut(dict, a.Size, size);
  CosDictPut(dict, a.BitsPerSample, Int(doc, 8));
  GBytes bytes(samples, static_cast<int32_t>(count));
  ASStm stm = ASMemStmRdOpen(reinterpret_cast<const char*>(bytes.Data()), count);
  // PDF requires streams to be indirect objects, hence the first true, while the dictionary itself
  // is direct. The bytes go in as they are, without a filter, and the -1 reads the source to its
  // end.
  CosObj stream = CosNewStream(doc, true, stm, 0, false, dict, CosNewNull(), -1);
  ASStmClose(stm);
  return stream;
}

PDEColorSpace CreateCalibrated(int32_t index, const XAColorSpaceParams* params) {
  const XAColorSpaceParams& p =
      params ? *params
             : (index == kColorIndexCalGray ? kCalGrayDefaults
                                            : index == kColorIndexCalRGB ? kCalRGBDefaults : kLabDefaults);
  // The host structure holds pointers to these arrays rather than values, so they must live until
  // PDEColorSpaceCreate has returned.
  float white[3], black[3], gamma[3], matrix[9], range[4];
  for (int i = 0; i < 3; ++i) {
    white[i] = static_cast<float>(p.whitePoint[i]);
    black[i] = static_cast<float>(p.blackPoint[i]);
    gamma[i] = static_cast<float>(p.gamma[i]);
  }
  for (int i = 0; i < 9; ++i) matrix[i] = static_cast<float>(p.matrix[i]);
  for (int i = 0; i < 4; ++i) range[i] = static_cast<float>(p.range[i]);
  PDEColorSpaceStruct s;
  s.whitePoint = white;
  s.blackPoint = black;
  const char* family = "Lab";
  if (index == kColorIndexCalGray || index == kColorIndexCalRGB) {
    s.gamma = gamma;
    family = index == kColorIndexCalGray ? "CalGray" : "CalRGB";
    if (index == kColorIndexCalRGB) s.matrix = matrix;
  } else {
    s.range = range;
  }
  return PDEColorSpaceCreate(ASAtomFromString(family), &s);
}

PDEColorSpace CreateICCBased(const GFile* file) {
  if (file == nullptr) return nullptr;
  ASFileSys fileSys = ASGetDefaultFileSys();
  ASPathName path = CreateHostPathName(*file);
  if (path == nullptr) return nullptr;
  ASFile asFile = nullptr;
  const ASErrorCode error = ASFileSysOpenFile(fileSys, path, kASFileModeRead, &asFile);
  // Released before the result is tested, so a failed open frees the path as well.
  ASFileSysReleasePath(fileSys, path);
  if (error != 0 || asFile == nullptr) return nullptr;

  char header[kICCHeaderLength];
  const ASInt32 got = ASFileRead(asFile, header, kICCHeaderLength);
  // The length is tested first because a short read leaves the rest of the header buffer unset.
  if (got < kICCHeaderLength || std::memcmp(header + 36, "acsp", 4) != 0) {
    ASFileClose(asFile);
    return nullptr;
  }
  // N by the data colour space: RGB and Lab 3, CMYK 4, gray and any other 1.
  ASInt32 components = 1;
  // Signatures fill four bytes, padded with a blank, so the blank in "RGB " and "Lab " is part of
  // the match.
  if (std::memcmp(header + 16, "RGB ", 4) == 0 || std::memcmp(header + 16, "Lab ", 4) == 0) components = 3;
  if (std::memcmp(header + 16, "CMYK", 4) == 0) components = 4;

  CosDoc doc = GetScratchCosDoc();
  const XAColorAtoms& a = ColorAtoms();
  CosObj stream = CosNewNull();
  // The stream holds the whole profile, header included.
  ASFileSetPos(asFile, 0);
  ASStm stm = ASFileStmRdOpen(asFile, 0);
  try {
    CosObj dict = CosNewDict(doc, false, 2);
    CosDictPut(dict, ASAtomFromString("Filter"), Name(doc, FilterTypeName(kFilterFlate)));
    // The true after the offset says that the source bytes are not encoded yet, so the host
    // compresses them with the filter named in the dictionary. Without it the raw profile would be
    // labelled as Flate data.
    stream = CosNewStream(doc, true, stm, 0, true, dict, CosNewNull(), -1);
  } catch (...) {
    // Host errors arrive here as exceptions; both handles are closed before the error goes on to
    // the caller.
    ASStmClose(stm);
    ASFileClose(asFile);
    throw;
  }
  ASStmClose(stm);
  ASFileClose(asFile);
  CosDictPut(CosStreamDict(stream), a.N, Int(doc, components));

  CosObj array = CosNewArray(doc, true, 2);
  CosArrayPut(array, 0, Name(doc, a.ICCBased));
  CosArrayPut(array, 1, stream);
  return PDEColorSpaceCreateFromCosObj(&array);
}

// The values are the colour at full tint: four numbers for DeviceCMYK, three for CalRGB. The
// result is the four-element array of family, colourant name, alternate space and tint transform,
// and PDF fixes that order.
PDEColorSpace CreateSeparation(const XASeparationParams* params) {
  if (params == nullptr || params->name == nullptr || params->values == nullptr) return nullptr;
  // Only these two kinds have an alternate and a tint transform to write; a
  // Separation array without them is a colour space viewers refuse.
  if (params->kind != kColorFamilyDeviceCMYK && params->kind != kColorFamilyCalRGB) return nullptr;
  CosDoc doc = GetScratchCosDoc();
  const XAColorAtoms& a = ColorAtoms();
  const double* v = params->values;
  CosObj array = CosNewArray(doc, true, 4);
  CosArrayPut(array, 0, Name(doc, a.Separation));
  CosArrayPut(array, 1, Name(doc, params->name));
  if (params->kind == kColorFamilyDeviceCMYK) {
    // Tint 0 reads the four zero bytes and gives no ink; tint 1 reads the 0xFF bytes and gives the
    // upper bounds, which are the colour's own values. A cyan value of 0.8 at tint 0.5 therefore
    // comes out at about 0.4. A value of 0 makes the range [0 0], so that ink stays 0 at every
    // tint.
    static const uint8_t kSamples[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    CosObj range = CosNewArray(doc, false, 8);
    for (int i = 0; i < 4; ++i) {
      CosArrayPut(range, 2 * i, Int(doc, 0));
      CosArrayPut(range, 2 * i + 1, Fixed(doc, v[i]));
    }
    CosArrayPut(array, 2, Name(doc, a.DeviceCMYK));
    CosArrayPut(array, 3, SampledStream(doc, kSamples, 8, range));
  } else {
    // The samples run the other way for RGB, where no ink means white: tint 0 reads 0xFF and gives
    // the upper bound 1, tint 1 reads 0 and gives the lower bound, the colour's own value. With a
    // red value of 0.4, tint 0.5 gives about 0.7.
    static const uint8_t kSamples[6] = {0xFF, 0xFF, 0xFF, 0, 0, 0};
    const XAColorSpaceParams& cal = kCalRGBDefaults;
    CosObj dict = CosNewDict(doc, true, 4);
    CosDictPut(dict, a.WhitePoint, FixedArray(doc, cal.whitePoint, 3));
    CosDictPut(dict, a.BlackPoint, FixedArray(doc, cal.blackPoint, 3));
    CosDictPut(dict, a.Gamma, FixedArray(doc, cal.gamma, 3));
    CosDictPut(dict, a.Matrix, FixedArray(doc, cal.matrix, 9));
    CosObj alternate = CosNewArray(doc, false, 2);
    CosArrayPut(alternate, 0, Name(doc, a.CalRGB));
    CosArrayPut(alternate, 1, dict);
    CosObj range = CosNewArray(doc, false, 6);
    for (int i = 0; i < 3; ++i) {
      CosArrayPut(range, 2 * i, Fixed(doc, v[i]));
      CosArrayPut(range, 2 * i + 1, Int(doc, 1));
    }
    CosArrayPut(array, 2, alternate);
    CosArrayPut(array, 3, SampledStream(doc, kSamples, 6, range));
  }
  return PDEColorSpaceCreateFromCosObj(&array);
}

PDEColorSpace CreateDeviceN(const XADeviceNParams* params) {
  if (params == nullptr || params->colorants == nullptr || params->alternate == nullptr) return nullptr;
  const XAColorArray& colorants = *params->colorants;
  const int32_t n = colorants.Count();
  if (n <= 0) return nullptr;
  // Each colourant must be a Separation colour naming its colourant.
  std::vector<CosObj> spaces;
  // All colourants are checked before anything is built in the scratch document, so an unsuitable
  // one ends the call without leaving partial objects there.
  for (const XAColor& colorant : colorants) {
    if (!colorant.IsValid()) return nullptr;
    CosObj space = colorant.GetCosColorSpace();
    if (GetColorSpaceFamily(space, 2) != kColorFamilySeparation || Length(space) < 2 ||
        !IsName(CosArrayGet(space, 1))) {
      return nullptr;
    }
    spaces.push_back(space);
  }
  CosObj alternateSpace = CosNewNull();
  PDEColorSpaceGetCosObj(params->alternate, &alternateSpace);

  CosDoc doc = GetScratchCosDoc();
  const XAColorAtoms& a = ColorAtoms();
  CosObj names = CosNewArray(doc, true, n);
  CosObj colorantDict = CosNewDict(doc, true, n);
  for (int32_t i = 0; i < n; ++i) {
    // The names array sets the order of the tint components, so it follows the order of the
    // colourants. If a name occurs twice, the array lists it twice while the dictionary keeps the
    // later space.
    const ASAtom name = CosNameValue(CosArrayGet(spaces[i], 1));
    CosArrayPut(names, i, Name(doc, name));
    CosDictPut(colorantDict, name, InDoc(spaces[i], doc));
  }
  CosObj tint = params->tintTransform;
  // Both types are accepted because a PDF function may be a plain dictionary, such as an
  // exponential one, or a stream, such as a sampled one.
  if (IsStream(tint) || IsDict(tint)) {
    tint = InDoc(tint, doc);
  } else {
    // The pass-through calculator function: n inputs left as n outputs.
    CosObj dict = CosNewDict(doc, false, 3);
    CosDictPut(dict, a.FunctionType, Int(doc, 4));
    CosObj domain = CosNewArray(doc, false, 2 * n);
    CosObj range = CosNewArray(doc, false, 2 * n);
    for (int32_t i = 0; i < n; ++i) {
      CosArrayPut(domain, 2 * i, Int(doc, 0));
      CosArrayPut(domain, 2 * i + 1, Int(doc, 1));
      CosArrayPut(range, 2 * i, Int(doc, 0));
      CosArrayPut(range, 2 * i + 1, Int(doc, 1));
    }
    CosDictPut(dict, a.Domain, domain);
    CosDictPut(dict, a.Range, range);
    // An empty procedure leaves the n inputs on the operand stack, where they become the outputs,
    // so this fits an alternate space of n components, such as four colourants over DeviceCMYK.
    // The length 2 counts the braces without the closing zero byte.
    static const char kPassThrough[] = "{}";
    ASStm stm = ASMemStmRdOpen(kPassThrough, 2);
    tint = CosNewStream(doc, true, stm, 0, false, dict, CosNewNull(), -1);
    ASStmClose(stm);
  }
  CosObj attributes = CosNewDict(doc, true, 1);
  CosDictPut(attributes, a.Colorants, colorantDict);

  CosObj array = CosNewArray(doc, true, 5);
  CosArrayPut(array, 0, Name(doc, a.DeviceN));
  CosArrayPut(array, 1, names);
  // An object from another document cannot be placed in this array directly, so the alternate goes
  // through InDoc as the colourant spaces did.
  CosArrayPut(array, 2, InDoc(alternateSpace, doc));
  CosArrayPut(array, 3, tint);
  CosArrayPut(array, 4, attributes);
  return PDEColorSpaceCreateFromCosObj(&array);
}

}  // namespace

// The index decides which type the untyped pointer is cast to, and nothing checks it, so the two
// must agree: XAColorSpaceParams for CalGray, CalRGB and Lab, GFile for ICCBased, and the matching
// structure for Separation and DeviceN. Device spaces ignore it. Null selects the defaults for the
// calibrated spaces and gives a null result for the other three kinds. An index without a case,
// such as Pattern, also gives null.
PDEColorSpace CreateColorSpace(int32_t index, const void* params) {
  switch (index) {
    case kColorIndexDeviceGray:
      return PDEColorSpaceCreateFromName(ColorAtoms().DeviceGray);
    case kColorIndexDeviceRGB:
      return PDEColorSpaceCreateFromName(ColorAtoms().DeviceRGB);
    case kColorIndexDeviceCMYK:
      return PDEColorSpaceCreateFromName(ColorAtoms().DeviceCMYK);
    case kColorIndexCalGray:
    case kColorIndexCalRGB:
    case kColorIndexLab:
      return CreateCalibrated(index, static_cast<const XAColorSpaceParams*>(params));
    case kColorIndexICCBased:
      return CreateICCBased(static_cast<const GFile*>(params));
    case kColorIndexSeparation:
      return CreateSeparation(static_cast<const XASeparationParams*>(params));
    case kColorIndexDeviceN:
      return CreateDeviceN(static_cast<const XADeviceNParams*>(params));
    default:
      return nullptr;
  }
}

// Indexes run one below families; a family outside DeviceGray to Pattern gives -1, which is not a
// usable index.
int32_t ColorFamilyToIndex(int32_t family) {
  return (family >= kColorFamilyDeviceGray && family <= kColorFamilyPattern) ? family - 1 : -1;
}

// The inverse of ColorFamilyToIndex, with -1 again for a number out of range.
int32_t ColorIndexToFamily(int32_t index) {
  return (index >= kColorIndexDeviceGray && index <= kColorIndexPattern) ? index + 1 : -1;
}
