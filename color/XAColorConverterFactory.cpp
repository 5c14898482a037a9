/*
 * Picks and assembles the converter for a pair of colour spaces. CreateColorConverter turns both
 * family names into F values and Make branches on the source family. Pairs with a direct formula
 * get a formula converter; others get a composed converter whose inner converters come from Make
 * again, so the result can be a small tree. Where profile paths or ICC-based spaces apply, an Init
 * call may give the outer converter a transform, and the formulas beneath it are then the
 * fallback. The finished tree is asked whether it can convert before the caller receives it.
 */
#include "color/XAColorConverterFactory.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColorConverters.h"
#include "color/XAStreamReader.h"
#include "platform/hostapi/HostError.h"

namespace {

using Ptr = std::unique_ptr<XAColorConverter>;

// kXYZ has no entry in the name table of FamilyOfName: it comes from a profile's signature or as
// the middle step of a chain. kNone stands for an unknown name, a null space or an unlisted
// signature.
enum class F { kNone, kGray, kRGB, kCMYK, kLab, kXYZ, kCalGray, kCalRGB, kICC };

// What a converter is made with: the two spaces and the two profile paths.
struct Args {
  PDEColorSpace sourceSpace;
  PDEColorSpace destinationSpace;
  // A null path on either side keeps InitFromPaths from making a transform, which is how the
  // fallback converters below are held to their formulas.
  const char* sourcePath;
  const char* destinationPath;
};

F FamilyOfName(const char* name) {
  static const struct {
    const char* name;
    F family;
  } kNames[] = {{"CalGray", F::kCalGray},     {"CalRGB", F::kCalRGB}, {"DeviceCMYK", F::kCMYK},
                {"DeviceGray", F::kGray},     {"Lab", F::kLab},       {"DeviceRGB", F::kRGB},
                {"ICCBased", F::kICC}};
  if (!name) return F::kNone;
  for (const auto& n : kNames)
    if (std::strcmp(name, n.name) == 0) return n.family;
  return F::kNone;
}

F FamilyOfSpace(PDEColorSpace space) {
  if (!space) return F::kNone;
  return FamilyOfName(ASAtomGetString(PDEColorSpaceGetName(space)));
}

// The family a profile's data colour space stands for; none for others.
F FamilyOfProfile(PDEColorSpace space) {
  if (!space) return F::kNone;
  CosObj cos;
  PDEColorSpaceGetCosObj(space, &cos);
  switch (ICCProfileSignature(cos)) {
    case kIccSigCMYK:
      return F::kCMYK;
    case kIccSigGray:
      return F::kGray;
    case kIccSigLab:
      return F::kLab;
    case kIccSigRGB:
      return F::kRGB;
    case kIccSigXYZ:
      return F::kXYZ;
    default:
      return F::kNone;
  }
}

// Zero means no signature; between two plain paths, Build makes no transform when either signature
// is zero.
uint32_t Signature(F f) {
  switch (f) {
    case F::kGray:
      return kIccSigGray;
    case F::kRGB:
      return kIccSigRGB;
    case F::kCMYK:
      return kIccSigCMYK;
    case F::kLab:
      return kIccSigLab;
    case F::kXYZ:
      return kIccSigXYZ;
    default:
      return 0;
  }
}

// Every converter inside another must exist: a failed allocation there
// raises out of memory (the outer one's failure gives null).
Ptr Checked(Ptr p) {
  CheckAllocation(p.get());
  return p;
}

// Uses push_back because a braced list would have to copy its elements and unique_ptr cannot be
// copied. The fold runs left to right, so the first argument becomes inner 0, the step a chain
// runs first.
template <class... P>
std::vector<Ptr> List(P&&... inners) {
  std::vector<Ptr> list;
  (list.push_back(Checked(std::forward<P>(inners))), ...);
  return list;
}

Ptr Formula(XAColorFormula formula) { return Ptr(new (std::nothrow) XAFormulaConverter(formula)); }

Ptr Composed(XAComposition composition, std::vector<Ptr> inners) {
  return Ptr(new (std::nothrow) XAComposedConverter(composition, std::move(inners)));
}

Ptr WithPaths(Ptr converter, F source, F destination, const Args& a) {
  if (converter) converter->InitFromPaths(Signature(source), Signature(destination), a.sourcePath, a.destinationPath);
  return converter;
}

Ptr Make(F s, F d, const Args& a);

// The converters between the device families, Lab and XYZ.
Ptr MakeDevice(F s, F d, const Args& a) {
  using XF = XAColorFormula;
  using XC = XAComposition;
  // Equal families still get the paths: two different RGB profiles need a real conversion, and the
  // plain copy serves when there is no transform.
  if (s == d) return WithPaths(Formula(XF::kCopy), s, d, a);
  auto pathsFormula = [&](XF f) { return WithPaths(Formula(f), s, d, a); };
  auto pathsComposed = [&](XC c, std::vector<Ptr> inners) { return WithPaths(Composed(c, std::move(inners)), s, d, a); };
  switch (s) {
    case F::kRGB:
      if (d == F::kCMYK) return pathsFormula(XF::kRGBToCMYK);
      if (d == F::kGray) return pathsFormula(XF::kRGBToGray);
      // RGB reaches Lab by way of XYZ. Both steps produce three channels, so the second can run in
      // place in the Lab destination.
      if (d == F::kLab) return pathsComposed(XC::kChainOfTwo, List(Make(F::kRGB, F::kXYZ, a), Make(F::kXYZ, F::kLab, a)));
      // Without a call to InitFromPaths the converter holds no transform, so the formula does the
      // work, as for the other pairs here with XYZ on just one side.
      if (d == F::kXYZ) return Formula(XF::kRGBToXYZ);
      break;
    case F::kLab:
      if (d == F::kCMYK)
        return pathsComposed(XC::kChainOfThree, List(Make(F::kLab, F::kXYZ, a), Make(F::kXYZ, F::kRGB, a),
                                                     Make(F::kRGB, F::kCMYK, a)));
      // The XYZ and RGB steps need three channels and a gray destination has one, so they go
      // through a temporary row rather than the destination.
      if (d == F::kGray)
        return pathsComposed(XC::kChainThroughTemporary, List(Make(F::kLab, F::kXYZ, a), Make(F::kXYZ, F::kRGB, a),
                                                              Make(F::kRGB, F::kGray, a)));
      if (d == F::kRGB) return pathsComposed(XC::kChainOfTwo, List(Make(F::kLab, F::kXYZ, a), Make(F::kXYZ, F::kRGB, a)));
      if (d == F::kXYZ) return Formula(XF::kLabToXYZ);
      break;
    case F::kGray:
      if (d == F::kCMYK) return pathsFormula(XF::kGrayToCMYK);
      if (d == F::kRGB) return pathsFormula(XF::kGrayToRGB);
      if (d == F::kLab)
        return pathsComposed(XC::kChainOfThree, List(Make(F::kGray, F::kRGB, a), Make(F::kRGB, F::kXYZ, a),
                                                     Make(F::kXYZ, F::kLab, a)));
      if (d == F::kXYZ) return Composed(XC::kChainOfTwo, List(Make(F::kGray, F::kRGB, a), Make(F::kRGB, F::kXYZ, a)));
      break;
    case F::kCMYK:
      if (d == F::kGray) return pathsFormula(XF::kCMYKToGray);
      if (d == F::kRGB) return pathsFormula(XF::kCMYKToRGB);
      if (d == F::kLab)
        return pathsComposed(XC::kChainOfThree, List(Make(F::kCMYK, F::kRGB, a), Make(F::kRGB, F::kXYZ, a),
                                                     Make(F::kXYZ, F::kLab, a)));
      if (d == F::kXYZ) return Composed(XC::kChainOfTwo, List(Make(F::kCMYK, F::kRGB, a), Make(F::kRGB, F::kXYZ, a)));
      break;
    case F::kXYZ:
      if (d == F::kLab) return Formula(XF::kXYZToLab);
      if (d == F::kRGB) return Formula(XF::kXYZToRGB);
      // The one-channel destination cannot hold the RGB step, so it is written back over the XYZ
      // samples in the source row.
      if (d == F::kGray) return Composed(XC::kChainInSource, List(Make(F::kXYZ, F::kRGB, a), Make(F::kRGB, F::kGray, a)));
      if (d == F::kCMYK) return Composed(XC::kChainInSource, List(Make(F::kXYZ, F::kRGB, a), Make(F::kRGB, F::kCMYK, a)));
      break;
    default:
      break;
  }
  // Make passes two families of the device group, and each such pair has returned above; a family
  // added to the group without a case here ends in this error.
  ASRaise(kErrNoColorConverter);
}

// A source of a device family, Lab or XYZ to an ICC-based space: through
// the system, else by the family of the destination's profile.
Ptr MakeToICC(F s, const Args& a) {
  const F y = FamilyOfProfile(a.destinationSpace);
  std::vector<Ptr> inner;
  // The null destination path leaves the inner converter without a transform. For DeviceRGB to a
  // CMYK profile, y is kCMYK and the inner converter is the plain kRGBToCMYK formula. With an
  // unlisted profile the list stays empty and the transform is the sole way to convert.
  if (y != F::kNone) inner = List(Make(s, y, Args{a.sourceSpace, nullptr, a.sourcePath, nullptr}));
  Ptr converter = Composed(XAComposition::kProfileFallback, std::move(inner));
  if (converter) converter->InitFromPathToSpace(Signature(s), a.sourcePath, a.destinationSpace);
  return converter;
}

// An ICC-based source: through the system, else by the family of its profile.
Ptr MakeFromICC(F d, const Args& a) {
  const F x = FamilyOfProfile(a.sourceSpace);
  std::vector<Ptr> inner;
  // When d is kICC this goes on to MakeToICC, so an RGB profile to a CMYK profile gives a fallback
  // within a fallback, ending in kRGBToCMYK. The null source path keeps the inner converters
  // without a transform.
  if (x != F::kNone) inner = List(Make(x, d, Args{nullptr, a.destinationSpace, nullptr, a.destinationPath}));
  Ptr converter = Composed(XAComposition::kProfileFallback, std::move(inner));
  if (!converter) return converter;
  if (d == F::kICC)
    converter->InitFromSpaces(a.sourceSpace, a.destinationSpace);
  else
    converter->InitFromSpaceToPath(a.sourceSpace, Signature(d), a.destinationPath);
  return converter;
}

Ptr Make(F s, F d, const Args& a) {
  using XC = XAComposition;
  using XF = XAColorFormula;
  // Lab and XYZ count as device families here because MakeDevice handles them too.
  const bool device = [](F f) { return f == F::kGray || f == F::kRGB || f == F::kCMYK || f == F::kLab || f == F::kXYZ; }(s);
  const bool deviceTarget = d == F::kGray || d == F::kRGB || d == F::kCMYK || d == F::kLab || d == F::kXYZ;
  if (s == F::kICC) {
    if (d == F::kCalGray) return Composed(XC::kForward, List(Make(F::kICC, F::kGray, a)));
    if (d == F::kCalRGB) return Composed(XC::kForward, List(Make(F::kICC, F::kRGB, a)));
    if (d != F::kXYZ && (deviceTarget || d == F::kICC)) return MakeFromICC(d, a);
  } else if (device) {
    if (d == F::kICC) return MakeToICC(s, a);
    if (deviceTarget) return MakeDevice(s, d, a);
    if (s != F::kXYZ && d == F::kCalGray) {
      // Device gray and CalGray samples are exchanged unchanged; the Cal space's own parameters
      // are not applied in this direction.
      if (s == F::kGray) return Formula(XF::kCopyOne);
      return Composed(XC::kForward, List(Make(s, F::kGray, a)));
    }
    if (s != F::kXYZ && d == F::kCalRGB) {
      if (s == F::kRGB) return Formula(XF::kCopyThree);
      return Composed(XC::kForward, List(Make(s, F::kRGB, a)));
    }
  } else if (s == F::kCalRGB) {
    auto toXYZ = [&] { return Ptr(new (std::nothrow) XACalRGBConverter(XACalRGBConverter::Target::kXYZ, a.sourceSpace)); };
    switch (d) {
      case F::kCalGray:
      case F::kGray:
        return Ptr(new (std::nothrow) XACalRGBConverter(XACalRGBConverter::Target::kGray, a.sourceSpace));
      case F::kCMYK:
      case F::kLab:
      case F::kRGB:
        // For CMYK the second step is itself a chain that overwrites its source. Here that source
        // is the destination buffer, so the caller's source row is left alone.
        return Composed(XC::kChainOfTwo, List(toXYZ(), Make(F::kXYZ, d, a)));
      case F::kICC: {
        std::vector<Ptr> inners;
        // kSecondOnly skips slot 0, so it stays null. List cannot build this pair, because Checked
        // would take the null for a failed allocation.
        inners.push_back(nullptr);
        inners.push_back(Checked(Make(F::kRGB, F::kICC, a)));
        return Composed(XC::kSecondOnly, std::move(inners));
      }
      default:
        break;
    }
  } else if (s == F::kCalGray) {
    if (d == F::kGray) return Formula(XF::kCopyOne);
    if (d == F::kCalRGB || d == F::kCMYK || d == F::kLab || d == F::kRGB || d == F::kICC)
      return Composed(XC::kForward, List(Make(F::kGray, d, a)));
  }
  ASRaise(kErrNoColorConverter);
}

}  // namespace

XAColorConverter* CreateColorConverter(PDEColorSpace source, PDEColorSpace destination, const char* sourcePath,
                                       const char* destinationPath) {
  const F s = FamilyOfSpace(source);
  const F d = FamilyOfSpace(destination);
  if (s == F::kNone || d == F::kNone) ASRaise(kErrNoColorConverter);
  Ptr converter = Make(s, d, Args{source, destination, sourcePath, destinationPath});
  // A null converter means the outer allocation failed and is returned as null. Otherwise
  // CanConvert accepts a transform at once, or else looks down through the inner converters.
  if (converter && !converter->CanConvert()) ASRaise(kErrNoColorConverter);
  return converter.release();
}
