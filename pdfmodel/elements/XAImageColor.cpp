// The image's colour operations: a mask's new paint, conversions of the
// samples to another family, relabelling between ICC-based and device
// spaces, and moving an image off a Separation or DeviceN space. Every
// change makes a new host image and swaps it in under the element.
#include <algorithm>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "color/XAScratchStack.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFunction.h"
#include "pdfmodel/elements/XAImage.h"

namespace {

// Lifts the element's hide states for the guard's life, so that the host
// image shows its real matrix to the host calls that read it.
class LiftedHideStates {
 public:
  // The old states are read before the body changes them, and only a state that was hiding is
  // lifted. A guard made while another is alive therefore finds nothing to lift and leaves the
  // restoring to the outer one.
  explicit LiftedHideStates(XAElement& e) : fElement(e), fInvisible(!e.IsVisible()), fHidden(e.IsHidden()) {
    if (fInvisible) e.SetVisible(true);
    if (fHidden) e.SetHidden(false);
  }
  ~LiftedHideStates() {
    if (fInvisible) fElement.SetVisible(false);
    if (fHidden) fElement.SetHidden(true);
  }
  LiftedHideStates(const LiftedHideStates&) = delete;
  LiftedHideStates& operator=(const LiftedHideStates&) = delete;

 private:
  // The states are restored through the element, not a host image, because the host image is
  // usually swapped while the guard lives. The element must outlive the guard.
  XAElement& fElement;
  bool fInvisible, fHidden;
};

bool IsSpot(int32_t family) { return family == kColorFamilySeparation || family == kColorFamilyDeviceN; }

// The family a relabelling compares: spot spaces by their process family,
// Indexed by its base's.
int32_t RelabelFamily(const XAColor& color) {
  const int32_t family = color.GetFamily();
  if (IsSpot(family)) return color.GetProcessFamily();
  if (family != kColorFamilyIndexed) return family;
  // Resolving changes the colour it is called on, so a copy is resolved and the caller's colour
  // stays Indexed.
  XAColor base(color);
  base.ResolveToBase(false);
  return IsSpot(base.GetFamily()) ? base.GetProcessFamily() : base.GetFamily();
}

// The run's rebuilt XObjects: the source stream, the space it was rebuilt
// into and how, and the first image rebuilt.
struct SharedRebuild {
  CosObj source;
  XAColor color;
  // Keeps apart rebuilds of one stream into one space that still differ, such as with and without
  // a colour value, or samples converted between other profiles.
  std::string how;
  // Holds a reference taken in Keep and given up when the outermost share ends.
  PDEImage rebuilt;
};
struct SharedRebuilds {
  // The number of XAImageRebuildShare objects alive. At zero nothing is shared: Find answers null
  // and Keep stores nothing.
  int32_t depth = 0;
  std::vector<SharedRebuild> kept;
};
SharedRebuilds& Shared() {
  static SharedRebuilds shared;
  return shared;
}

}  // namespace

XAImageRebuildShare::XAImageRebuildShare() { ++Shared().depth; }

XAImageRebuildShare::~XAImageRebuildShare() {
  SharedRebuilds& shared = Shared();
  // Shares nest, and an inner one only lowers the count, so images kept under it stay available
  // until the outermost share ends.
  if (--shared.depth > 0) return;
  std::vector<SharedRebuild> kept;
  // The list is emptied before the releases start, so nothing reached from a release can find an
  // image that is about to go.
  kept.swap(shared.kept);
  // Each release runs in a host frame of its own and its error is dropped, so one failure does not
  // keep the others from being released.
  for (SharedRebuild& entry : kept) RunInHostFrame([&] { PDERelease(entry.rebuilt); });
}

// The stream, the space and the way of rebuilding must all match. The image returned is still the
// share's own: callers place a copy of it and do not release it.
PDEImage XAImageRebuildShare::Find(CosObj source, const XAColor& color, const std::string& how) {
  SharedRebuilds& shared = Shared();
  if (shared.depth == 0 || CosObjGetType(source) != CosStream) return nullptr;
  for (const SharedRebuild& entry : shared.kept)
    if (entry.how == how && CosObjEqual(entry.source, source) && entry.color.SameColorSpace(color))
      return entry.rebuilt;
  return nullptr;
}

void XAImageRebuildShare::Keep(CosObj source, const XAColor& color, const std::string& how, PDEImage rebuilt) {
  SharedRebuilds& shared = Shared();
  if (shared.depth == 0 || CosObjGetType(source) != CosStream || rebuilt == nullptr) return;
  // The share's own reference; the caller's passes to the element when the image is swapped in.
  PDEAcquire(rebuilt);
  shared.kept.push_back({source, color, how, rebuilt});
}

// Copies a kept rebuild and gives it this placement's matrix and attributes, since the kept one
// carries those of the first placement. Host errors pass through, so both callers run it inside a
// host frame. The caller owns the copy.
PDEImage XAImage::PlaceSharedRebuild(PDEImage rebuilt) const {
  ASFixedMatrix matrix;
  GetMatrix(matrix);
  auto copy = reinterpret_cast<PDEImage>(PDEElementCopy(reinterpret_cast<PDEElement>(rebuilt), 0));
  try {
    PDEElementSetMatrix(reinterpret_cast<PDEElement>(copy), matrix);
    // The copy's stream has the attributes already.
    CopyImageAttributes(fHost, copy, false);
  } catch (...) {
    // Nobody else knows of the copy yet, so it would leak if it were not released before the error
    // goes on.
    PDERelease(copy);
    throw;
  }
  return copy;
}

// Makes a new host image with the same samples under another space and swaps it in. Returns 0 or
// the host's error, and on an error the element keeps its old image.
ASInt32 XAImage::RebuildWithColor(const XAColor& color, bool withValue) {
  XAColor valid(color);
  valid.ValidOrBlack();
  XAColorSpec spec{};
  valid.CopyTo(spec);
  PDEImageAttrs attrs = GetAttributes();
  ASFixedMatrix matrix;
  GetMatrix(matrix);
  PDEFilterArray* filters = CopyFilterArrayForRebuild(valid, attrs);
  // With filters the data is carried over still encoded; without them it is taken decoded. The
  // stream, its length and the create flag must all follow this one choice.
  const bool encoded = filters != nullptr;
  PDEImage fresh = nullptr;
  ASStm stm = nullptr;
  CosObj source = CosNewNull();
  const std::string how = withValue ? "space and value" : "space";
  bool shared = false;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj cos = GetImageCosObj();
    source = cos;
    if (PDEImage kept = XAImageRebuildShare::Find(cos, valid, how)) {
      // The XObject was rebuilt into this space before in the run: this
      // placement takes a copy of that image, so both name one new XObject.
      shared = true;
      fresh = PlaceSharedRebuild(kept);
    } else if (CosObjGetType(cos) == CosStream) {
      const auto length = static_cast<ASUns32>(encoded ? CosStreamLength(cos) : PDEImageGetDataLen(fHost));
      stm = PDEImageGetDataStm(fHost, encoded ? kPDEImageEncodedData : 0);
      fresh = PDEImageCreate(&attrs, sizeof attrs, &matrix, encoded ? kPDEImageEncodedData : 0, spec.space,
                             withValue ? &spec : nullptr, filters, stm, nullptr, length);
    } else {
      // ReadStoredData reports here whether inline data came still encoded. The flag and the
      // filters follow that answer, because filters named over decoded bytes would make the host
      // decode plain samples.
      bool stored = false;
      const std::vector<ASUns8> data = ReadStoredData(fHost, stored);
      fresh = PDEImageCreate(&attrs, sizeof attrs, &matrix, stored ? kPDEImageEncodedData : 0, spec.space,
                             withValue ? &spec : nullptr, stored ? filters : nullptr, nullptr, data.data(),
                             static_cast<ASUns32>(data.size()));
    }
    // A shared copy had its attributes copied in PlaceSharedRebuild.
    if (!shared) {
      CopyImageAttributes(fHost, fresh, true);
      CopyImageInterpolateAndStructParents(fHost, fresh);
    }
    PDEGraphicState gs;
    PDEElementGetGState(fresh, &gs, sizeof gs);
    // The fill colour in the graphic state is set as well, for shared copies too, so that it names
    // the same space as the image.
    gs.fillColorSpec = spec;
    gs.wasSetFlags |= kGStateFillFlags;
    PDEElementSetGState(fresh, &gs, sizeof gs);
  });
  // The stream and filters are declared outside the frame, so they are given back here whether or
  // not a host call raised.
  if (stm) ASStmClose(stm);
  HostFree(filters);
  if (error != 0) {
    if (fresh) PDERelease(fresh);
    return error;
  }
  if (!shared) XAImageRebuildShare::Keep(source, valid, how, fresh);
  // The element takes over the new image's reference and hands back the old image, which is
  // released here.
  PDERelease(ReplaceHostElement(fresh));
  return 0;
}

void XAImage::SetFillColor(const XAColor& color, bool) {
  // Only a mask is painted with the fill colour; any other image has its colours in its samples
  // and is left as it is.
  if (!IsImageMask()) return;
  LiftedHideStates lifted(*this);
  if (const ASInt32 error = RebuildWithColor(color, true)) ASRaise(error);
}

void XAImage::ReplaceColorSpace(const XAColor& color) {
  LiftedHideStates lifted(*this);
  if (const ASInt32 error = RebuildWithColor(color, true)) ASRaise(error);
}

// A mask only has its paint converted. Other images go through up to three steps: off a spot
// space, off an ICC space without a usable profile, then the samples themselves. True means the
// image was changed.
bool XAImage::ConvertFillColor(int32_t family, const XAColorSpaceParams* options, bool runTransferPass) {
  XAColor c(-1.0);
  GetFillColor(c);
  if (IsImageMask()) {
    if (!c.DiffersFromFamily(family) || !c.ConvertToFamily(family, options)) return false;
    SetFillColor(c, false);
    return true;
  }
  // Every step below swaps the host image; the original comes back when a
  // later step fails, so that a failed conversion changes nothing.
  PDEImage original = GetHostElement();
  // An extra reference, because the first swap releases the element's own and the original must
  // survive for rollBack.
  PDEAcquire(original);
  const auto rollBack = [&] {
    // After a swap the extra reference passes back to the element and the current image is
    // released. Without a swap the extra reference is simply dropped.
    if (GetHostElement() != original) {
      PDERelease(ReplaceHostElement(original));
    } else {
      PDERelease(original);
    }
    return false;
  };
  bool changed = false;
  int32_t h = c.GetBaseFamily(false);
  if (IsSpot(h)) {
    if (!ConvertSpotToAlternate(c)) return rollBack();
    changed = true;
    h = c.GetBaseFamily(false);
  }
  if (h == kColorFamilyICCBased && !c.HasUsableICCProfile() && c.ConvertICCToDevice()) {
    ReplaceColorSpace(c);
    changed = true;
    h = c.GetBaseFamily(false);
  }
  const int32_t l = c.GetFamily() == kColorFamilyIndexed ? h : c.GetFamily();
  // The family argument is numbered one below the values GetFamily returns, so it is raised by one
  // before the two are compared.
  const int32_t m = family + 1;
  GText source, target;
  bool convert = l != m;
  if (XAScratchStack::Instance().IsColorManagementOn()) {
    XAScratchStack::Instance().GetSourceProfile(h, source);
    XAScratchStack::Instance().GetTargetProfile(m, target);
    // Equal families are still converted when both profiles are named and differ, for example RGB
    // samples going from one RGB profile to another.
    if (source.Length() > 0 && target.Length() > 0 && !(source == target)) convert = true;
  }
  if (convert) {
    LiftedHideStates lifted(*this);
    PDEImage baked = nullptr;
    // Decode pairs belong to the components of the old space, so they are worked into the samples
    // before these change family.
    if (ApplyDecodeArray(baked)) PDERelease(ReplaceHostElement(baked));
    if (runTransferPass && GetTransferPassProc() != nullptr) GetTransferPassProc()(*this);
    PDEColorSpace space = CreateColorSpace(family, options);
    // An XObject the run converted this way before (not one a step above
    // made anew for this placement) is placed as that conversion.
    const CosObj xobject = GetImageCosObj();
    XAColor into(-1.0);
    if (space) {
      XAColorSpec spec{};
      spec.space = space;
      into.InitFrom(spec);
    }
    // The profile names are part of the key: the same target space reached from another source
    // profile gives other samples.
    const std::string how = "samples from " + std::string(PlatformBytes(source).CStr()) + " to " +
                            std::string(PlatformBytes(target).CStr());
    const PDEImage kept = space ? XAImageRebuildShare::Find(xobject, into, how) : nullptr;
    PDEImage converted = nullptr;
    ASInt32 result = 0;
    if (kept)
      result = RunInHostFrame([&] { converted = PlaceSharedRebuild(kept); });
    else
      result = ReencodeImageData(GetHostElement(), PlatformBytes(source).CStr(), PlatformBytes(target).CStr(),
                                 family, &space, &converted);
    if (result == 0 && converted != nullptr && !kept) XAImageRebuildShare::Keep(xobject, into, how, converted);
    if (space) PDERelease(space);
    // This also undoes the spot and ICC steps above, which may have swapped the image already.
    if (result != 0 || converted == nullptr) return rollBack();
    PDERelease(ReplaceHostElement(converted));
    changed = true;
  }
  PDERelease(original);
  return changed;
}

bool XAImage::ConvertFillColorToSpaceOf(const XAColor& x) {
  XAColor c(-1.0);
  GetFillColor(c);
  if (IsImageMask()) {
    if (!c.ConvertToSpaceOf(x)) return false;
    SetFillColor(c, false);
    return true;
  }
  const int32_t f = c.GetFamily();
  if (f == kColorFamilyIndexed) {
    XAColor copy(c);
    copy.ConvertToSpaceOf(x);
    ReplaceColorSpace(copy);
    return true;
  }
  // The component count and order stay the same here, so a new label is enough: a DeviceRGB image
  // can take an ICC space whose device family is RGB. The range test relies on the device families
  // being numbered in a row.
  if (f >= kColorFamilyDeviceGray && f <= kColorFamilyDeviceCMYK && x.GetFamily() == kColorFamilyICCBased &&
      x.GetICCDeviceFamily() == f) {
    ReplaceColorSpace(x);
    return true;
  }
  return false;
}

bool XAImage::RelabelColorSpace(const XAColor& x) {
  if (IsImageMask()) {
    SetFillColor(x, false);
    return false;
  }
  XAColor c(-1.0);
  GetFillColor(c);
  const int32_t a = RelabelFamily(c), b = RelabelFamily(x);
  // Allowed in either direction between an ICC space and its own device family. DeviceRGB to
  // DeviceCMYK meets neither condition, as its samples would be read with the wrong component
  // count.
  const bool may = (a == kColorFamilyICCBased && b == c.GetICCDeviceFamily()) ||
                   (b == kColorFamilyICCBased && a == x.GetICCDeviceFamily());
  if (!may) return false;
  ReplaceColorSpace(x);
  return true;
}

bool XAImage::ConvertSpotToAlternate(XAColor& c) {
  LiftedHideStates lifted(*this);
  // An Indexed image only needs its palette's base changed and keeps its indices; otherwise each
  // sample goes through the tint function.
  return c.GetFamily() == kColorFamilyIndexed ? RelabelIndexedSpace(c) : ConvertSpotSamples(c);
}

bool XAImage::RelabelIndexedSpace(XAColor& c) {
  if (!c.ConvertIndexedSpotBase()) return false;
  return RebuildWithColor(c, false) == 0;
}

bool XAImage::ConvertSpotSamples(XAColor& c) {
  const CosObj array = c.GetCosColorSpace();
  // Separation and DeviceN arrays hold the family name, the colorant names, the alternate space
  // and the tint function, in that order.
  if (CosObjGetType(array) != CosArray || CosArrayLength(array) < 4) return false;
  CosObj altObj = CosArrayGet(array, 2);
  XAColorSpec altSpec{};
  altSpec.space = PDEColorSpaceCreateFromCosObj(&altObj);
  XAColor alternate(-1.0);
  alternate.InitFrom(altSpec);
  PDERelease(altSpec.space);
  if (!alternate.IsValid()) return false;
  XAFunctionRef tint(CosArrayGet(array, 3));
  if (!tint.IsSet()) return false;
  const bool mask = IsImageMask();
  const int32_t k = mask ? 1 : PDEColorSpaceGetNumComps(c.GetColorSpace());
  const int32_t q = mask ? 1 : PDEColorSpaceGetNumComps(alternate.GetColorSpace());
  RebuildPlan plan(*this);
  // A Decode array is used up when the old samples are read, so the new image must not carry it or
  // it would be applied twice.
  PDEImageAttrs noDecode = plan.attrs;
  noDecode.flags &= ~kPDEImageHaveDecode;
  const uint32_t maxSample = plan.attrs.bitsPerComponent == 16 ? 0xFFFF : (1u << plan.attrs.bitsPerComponent) - 1;
  GetComponentRanges(plan.inRanges, plan.attrs, c, k, maxSample);
  // Without a Decode array the tint function's inputs run from 0 to 1.
  if (!(plan.attrs.flags & kPDEImageHaveDecode)) plan.inRanges.assign(static_cast<size_t>(k), {0, 1});
  GetComponentRanges(plan.outRanges, noDecode, alternate, q, maxSample);
  plan.attrs = noDecode;
  plan.outComponents = q;
  plan.withValue = false;
  alternate.CopyTo(plan.spec);
  // The plan came with filters made for the spot space. They are freed here, and the plan's
  // destructor frees the replacements.
  HostFree(plan.filters);
  plan.filters = CopyFilterArrayForRebuild(alternate, noDecode);
  XARealArray in, out;
  // With 8 bits, a Separation sample of 51 goes in as 0.2; if the tint function answers 0, 0.5, 1,
  // 0 for a CMYK alternate, the samples written are 0, 127, 255, 0.
  PDEImage fresh = RebuildSamples(plan, [&](const std::vector<double>& v, std::vector<double>& r) {
    in.RemoveAll();
    for (double x : v) in.Append(x);
    out.RemoveAll();
    tint.Evaluate(in, out);
    // A tint function with the wrong number of results abandons the whole rebuild, and the image
    // stays on its spot space.
    if (out.Count() != q) return false;
    for (int32_t j = 0; j < q; ++j) r[j] = out[j];
    return true;
  });
  if (fresh == nullptr) return false;
  PDEGraphicState gs;
  PDEElementGetGState(fresh, &gs, sizeof gs);
  alternate.CopyTo(gs.fillColorSpec);
  gs.wasSetFlags |= kGStateFillFlags;
  PDEElementSetGState(fresh, &gs, sizeof gs);
  PDERelease(ReplaceHostElement(fresh));
  // Set only after the swap; ConvertFillColor reads the family again from this colour for its next
  // steps.
  c.Assign(alternate);
  return true;
}
