// The image's sample passes: the layout and arithmetic of samples, the
// component ranges, and the rebuild of an image whose samples change
// (baking a Decode array, transfer functions), the colour under a point and
// the palette of an image.
//
// Samples are handled at 1, 2, 4, 8 and 16 bits per component; an image of
// any other depth is refused rather than read with a wrong mask.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAFunction.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/resources/ByteRecordTable.h"
#include "pdfmodel/resources/XAPatternRef.h"

// Where the samples of an image lie: n components of bpc bits per sample,
// rows padded to a whole byte.
struct XAImage::Layout {
  int32_t n = 0, bpc = 0, width = 0, height = 0;
  uint32_t maxSample = 0;
  size_t rowBytes = 0;
  // Chooses where ReadRow takes its rows from: the stream when true, the whole buffer when false.
  bool xobject = false;
  std::vector<uint8_t> whole;  // an inline image's decoded data
  ASStm stream = nullptr;      // an XObject's decoded data, read forwards
  // The row the stream will deliver next. It only grows, as the stream is not rewound.
  int32_t nextRow = 0;

  // False for a depth the passes do not handle or an empty image.
  bool Set(const PDEImageAttrs& attrs, int32_t components) {
    n = components, bpc = attrs.bitsPerComponent, width = attrs.width, height = attrs.height;
    if (bpc == 16) {
      maxSample = 0xFFFF;
    } else if (bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8) {
      // The host's mask table is used when there is one; otherwise the mask is computed, 4 bits
      // giving 15.
      maxSample = ImageBitMasks() ? ImageBitMasks()[bpc] : (1u << bpc) - 1;
    } else {
      return false;
    }
    if (n <= 0 || width <= 0 || height <= 0) return false;
    // Rounded up to a whole byte: a mask 10 pixels wide has 10 bits a row and takes (10 + 7) / 8 =
    // 2 bytes.
    rowBytes = (static_cast<size_t>(width) * n * bpc + 7) / 8;
    return true;
  }
  uint32_t Unpack(const uint8_t* row, int32_t x, int32_t j) const {
    // The sample's position in bits from the start of the row. With 3 components of 4 bits,
    // component 2 of pixel 1 lies at (3 + 2) * 4 = 20, so byte 2 is shifted by 8 - 4 - 4 = 0 and
    // the mask keeps its low half. At 16 bits the high byte comes first.
    const size_t p = (static_cast<size_t>(x) * n + j) * bpc;
    if (bpc == 16) return (uint32_t{row[p / 8]} << 8) | row[p / 8 + 1];
    return (row[p / 8] >> (8 - (p % 8) - bpc)) & maxSample;
  }
  void Pack(uint8_t* row, int32_t x, int32_t j, uint32_t s) const {
    const size_t p = (static_cast<size_t>(x) * n + j) * bpc;
    if (bpc == 16) {
      row[p / 8] = static_cast<uint8_t>(s >> 8);
      row[p / 8 + 1] = static_cast<uint8_t>(s);
      return;
    }
    // The bits are only added to the byte, so the row must be zeroed before its first sample is
    // packed.
    row[p / 8] |= static_cast<uint8_t>(s << (8 - (p % 8) - bpc));
  }
  // A value within (lo, hi) as a sample; values outside are clamped.
  uint32_t ToSample(double v, double lo, double hi) const {
    // Rounds down: at 8 bits, 0.5 in (0, 1) gives 127.5 and so 127. A reversed range works too,
    // 0.25 in (1, 0) giving 191. A range of no width gives 0.
    const double s = hi != lo ? maxSample * (v - lo) / (hi - lo) : 0;
    // Written as a negation so that a value that is not a number also ends as 0.
    if (!(s > 0)) return 0;
    return s >= maxSample ? maxSample : static_cast<uint32_t>(s);
  }
  // Sample 0 gives lo and maxSample gives hi, also when lo is the larger. Set must have succeeded
  // first, or this divides by zero.
  double ToValue(uint32_t s, double lo, double hi) const { return lo + (hi - lo) * s / maxSample; }
  // The layout owns its stream, so pass it by reference: a copy would close the same stream again.
  ~Layout() {
    if (stream) ASStmClose(stream);
  }
};

namespace {

bool IsProcessOrCalibrated(int32_t family) {
  // For any other family the Decode and transfer passes give up and the image keeps its samples.
  return family == kColorFamilyDeviceGray || family == kColorFamilyDeviceRGB || family == kColorFamilyDeviceCMYK ||
         family == kColorFamilyCalGray || family == kColorFamilyCalRGB;
}

int32_t BaseFamily(const XAColor& color) {
  XAColor base(color);
  base.ResolveToBase(false);
  return base.GetFamily();
}

double Transfer(const XATransferList& list, int32_t i, double x) {
  // A list too short for component i, or with an empty entry there, falls back to the first
  // function, so one function can serve all components. The first entry must be set, which
  // ApplyTransferFunctions checks.
  void* chosen = i < list.Count() && *list.At(i) ? *list.At(i) : *list.At(0);
  auto* f = static_cast<XAFunctionRef*>(chosen);
  XARealArray in, out;
  in.Append(x);
  f->Evaluate(in, out);
  // A function that yields nothing leaves the value as it was.
  return out.Count() > 0 ? out[0] : x;
}

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

}  // namespace

int32_t XAImage::SampleComponents(const XAColor& color, const PDEImageAttrs& attrs) const {
  // A mask has one sample per pixel however many components its paint has.
  return (attrs.flags & kPDEImageIsMask) ? 1 : color.GetComponentCount();
}

void XAImage::GetComponentRanges(XAComponentRanges& out, const PDEImageAttrs& attrs, const XAColor& color, int32_t n,
                                 uint32_t maxSample) {
  out.clear();
  // A Decode array overrides the natural ranges of the space, whatever the family.
  if (attrs.flags & kPDEImageHaveDecode) {
    // The host keeps four pairs; components beyond them take the default.
    for (int32_t i = 0; i < n; ++i)
      out.emplace_back(i < 4 ? FixedToDouble(attrs.decode[2 * i]) : 0, i < 4 ? FixedToDouble(attrs.decode[2 * i + 1]) : 1);
    return;
  }
  switch (color.GetFamily()) {
    case kColorFamilyLab: {
      double amin, amax, bmin, bmax;
      color.GetLabRange(amin, amax, bmin, bmax);
      out = {{0, 100}, {amin, amax}, {bmin, bmax}};
      break;
    }
    case kColorFamilyICCBased: {
      std::vector<double> pairs(static_cast<size_t>(2 * n));
      color.GetComponentRanges(pairs.data(), n);
      for (int32_t i = 0; i < n; ++i) out.emplace_back(pairs[2 * i], pairs[2 * i + 1]);
      break;
    }
    case kColorFamilyIndexed:
      // With this range the decoded value is the palette index itself: at 8 bits, sample 7 gives
      // 7.
      out.emplace_back(0, maxSample);
      break;
    default:
      out.assign(static_cast<size_t>(n), {0, 1});
  }
  // Callers index the pairs up to n without looking at the size, so a case that gave fewer, such
  // as the single pair of Indexed, is filled up with (0, 1).
  out.resize(static_cast<size_t>(std::max(n, 0)), {0, 1});
}

// Null means the image has no filters. Otherwise the array belongs to the caller, who gives it
// back with HostFree.
PDEFilterArray* XAImage::CopyFilterArrayForRebuild(const XAColor& color, const PDEImageAttrs& attrs) const {
  PDEFilterArray* filters = CopyImageFilterArray(fHost);
  if (filters == nullptr) return nullptr;
  CosObj cos = GetImageCosObj();
  CosDoc doc = CosObjGetType(cos) == CosStream ? CosObjGetDoc(cos) : nullptr;
  // An inline image is not a stream in a document, so its parameter dictionaries are made in the
  // scratch document.
  if (doc == nullptr) doc = GetScratchCosDoc();
  for (ASInt32 i = 0; i < filters->numFilters; ++i) {
    PDEFilterSpec& f = filters->spec[i];
    const char* name = ASAtomGetString(f.name);
    // The encoder is told the component count of the new space, which can differ from the old one,
    // for example 4 after a change from RGB to CMYK.
    if (std::strcmp(name, "DCTDecode") == 0) {
      CosObj parms = CosNewDict(doc, false, 3);
      CosDictPut(parms, Atom("Colors"), CosNewInteger(doc, false, PDEColorSpaceGetNumComps(color.GetColorSpace())));
      CosDictPut(parms, Atom("Columns"), CosNewInteger(doc, false, attrs.width));
      CosDictPut(parms, Atom("Rows"), CosNewInteger(doc, false, attrs.height));
      f.encodeParms = parms;
    } else if (std::strcmp(name, "CCITTFaxDecode") == 0 && CosObjGetType(f.encodeParms) == CosDict) {
      // A copy: the old image keeps its own parameters.
      CosObj parms = CosObjCopy(f.encodeParms, doc, false);
      // Only keys already present are updated; the other CCITT settings come over with the copy.
      if (CosDictKnown(parms, Atom("Columns"))) CosDictPut(parms, Atom("Columns"), CosNewInteger(doc, false, attrs.width));
      if (CosDictKnown(parms, Atom("Rows"))) CosDictPut(parms, Atom("Rows"), CosNewInteger(doc, false, attrs.height));
      f.encodeParms = parms;
    }
  }
  return filters;
}

bool XAImage::ReadRow(const Layout& layout, int32_t row, std::vector<uint8_t>& out) {
  // Reading opens the stream and moves nextRow on, although callers pass the layout as const.
  auto& l = const_cast<Layout&>(layout);
  out.assign(l.rowBytes + 1, 0);
  if (!l.xobject) {
    const size_t at = l.rowBytes * static_cast<size_t>(row);
    // Inline data shorter than the image's size claims makes the row fail instead of being read
    // past its end.
    if (at + l.rowBytes > l.whole.size()) return false;
    std::copy_n(l.whole.begin() + static_cast<std::ptrdiff_t>(at), l.rowBytes, out.begin());
    return true;
  }
  if (l.stream == nullptr) l.stream = PDEImageGetDataStm(fHost, 0);
  // An earlier row cannot be had again, so callers must ask for rows in rising order.
  if (l.stream == nullptr || row < l.nextRow) return false;
  const auto want = static_cast<ASInt32>(l.rowBytes);
  // Rows before the wanted one are read and overwritten: asking a new layout for row 5 reads six
  // rows. A short read fails the call.
  while (l.nextRow <= row) {
    if (ASStmRead(reinterpret_cast<char*>(out.data()), 1, want, l.stream) != want) return false;
    ++l.nextRow;
  }
  return true;
}

// Decodes each pixel with the plan's input ranges, lets change compute the new values, and packs
// them with the output ranges. The element is not touched: the caller owns the result and swaps it
// in. Null means refused or failed.
PDEImage XAImage::RebuildSamples(const RebuildPlan& plan, const SampleChange& change) {
  const PDEImageAttrs attrs = GetAttributes();
  XAColor color(-1.0);
  GetFillColor(color);
  Layout in, out;
  // The output keeps the old size and depth; only its component count may differ.
  if (!in.Set(attrs, SampleComponents(color, attrs)) || !out.Set(attrs, plan.outComponents)) return nullptr;
  if (plan.inRanges.size() < static_cast<size_t>(in.n) || plan.outRanges.size() < static_cast<size_t>(out.n))
    return nullptr;
  in.xobject = PDEImageIsCosObj(fHost) != 0;
  if (!in.xobject) {
    // Sized from the host's own length, which is what it writes.
    in.whole.assign(static_cast<size_t>(std::max<ASInt32>(PDEImageGetDataLen(fHost), 0)) + 1, 0);
    PDEImageGetData(fHost, 0, in.whole.data());
    // The spare byte gave the host a valid buffer even for empty data. It is dropped so that
    // ReadRow checks against the real length.
    in.whole.pop_back();
  }
  ASFixedMatrix matrix;
  GetMatrix(matrix);
  XATempImageFile temp;  // removed on every path
  PDEImage fresh = nullptr;
  std::vector<uint8_t> row, packed(out.rowBytes);
  std::vector<double> values(static_cast<size_t>(in.n)), results(static_cast<size_t>(out.n));
  const ASInt32 error = RunInHostFrame([&] {
    // The new samples go to a temporary file row by row, so only one unpacked row is held in
    // memory here.
    temp.Open();
    ASStm write = temp.OpenWrite();
    // Leaving the frame early, here and in the loop, raises no error but leaves fresh null, which
    // is how callers learn of the failure.
    if (write == nullptr) return;
    for (int32_t y = 0; y < in.height; ++y) {
      if (!ReadRow(in, y, row)) return;
      // Pack only adds bits, so what the previous row left must be cleared.
      std::fill(packed.begin(), packed.end(), 0);
      for (int32_t x = 0; x < in.width; ++x) {
        for (int32_t j = 0; j < in.n; ++j)
          values[j] = in.ToValue(in.Unpack(row.data(), x, j), plan.inRanges[j].first, plan.inRanges[j].second);
        if (!change(values, results)) return;
        for (int32_t j = 0; j < out.n; ++j)
          out.Pack(packed.data(), x, j, out.ToSample(results[j], plan.outRanges[j].first, plan.outRanges[j].second));
      }
      const auto length = static_cast<ASInt32>(packed.size());
      if (ASStmWrite(reinterpret_cast<const char*>(packed.data()), 1, length, write) != length) return;
    }
    ASStm read = temp.ReopenForReading();
    fresh = PDEImageCreate(&plan.attrs, sizeof plan.attrs, &matrix, 0, plan.spec.space, plan.withValue ? &plan.spec : nullptr,
                           plan.filters, read, nullptr, 0);
    CopyImageAttributes(fHost, fresh, plan.copyDecode);
    CopyImageInterpolateAndStructParents(fHost, fresh);
  });
  // The image may have been created before a later host call raised; it is then released and not
  // returned half set up.
  if (error != 0 && fresh != nullptr) {
    PDERelease(fresh);
    fresh = nullptr;
  }
  return fresh;
}

// A plan over the image's own colour and attributes; the caller adjusts it.
XAImage::RebuildPlan::RebuildPlan(const XAImage& image) : color(-1.0) {
  // Both range lists stay empty here, and RebuildSamples refuses a plan whose lists are shorter
  // than its component counts, so each caller must fill them.
  attrs = image.GetAttributes();
  image.GetFillColor(color);
  color.ValidOrBlack();
  color.CopyTo(spec);
  // Only a mask passes its colour value along, since that is its paint; other images pass just
  // their space.
  withValue = (attrs.flags & kPDEImageIsMask) != 0;
  outComponents = image.SampleComponents(color, attrs);
  filters = image.CopyFilterArrayForRebuild(color, attrs);
}

// Frees whatever the plan holds at the end, so a caller that puts in other filters must free the
// first ones itself.
XAImage::RebuildPlan::~RebuildPlan() { HostFree(filters); }

// ---- Decode arrays --------------------------------------------------------------

bool XAImage::ApplyDecodeArray(PDEImage& out) {
  // On false out is null and there is nothing to swap in. That covers an image with no need for
  // baking as well as a failed pass.
  out = nullptr;
  const PDEImageAttrs attrs = GetAttributes();
  if (!(attrs.flags & kPDEImageHaveDecode)) return false;
  XAColor color(-1.0);
  GetFillColor(color);
  // For an Indexed image the pairs map samples to palette indices, not to colour values, so they
  // are left in place.
  if (!(attrs.flags & kPDEImageIsMask) && color.GetFamily() == kColorFamilyIndexed) return false;
  const int32_t n = SampleComponents(color, attrs);
  for (int32_t i = 0; i < n && i < 4; ++i) {
    // Pairs of 0 and 1 change nothing. The first pair that differs starts the baking, which then
    // handles all components at once.
    if (attrs.decode[2 * i] != 0 || attrs.decode[2 * i + 1] != fixedOne) return BakeDecodeSamples(out);
  }
  return false;
}

bool XAImage::BakeDecodeSamples(PDEImage& out) {
  out = nullptr;
  PDEImageAttrs attrs = GetAttributes();
  XAColor color(-1.0);
  GetFillColor(color);
  // A mask's paint may be unset: its samples are no colours anyway.
  if (attrs.flags & kPDEImageIsMask) color.ValidOrBlack();
  if (!IsProcessOrCalibrated(BaseFamily(color))) return false;
  // Used only for the component count and the highest sample value that the ranges need;
  // RebuildSamples sets up its own layouts.
  Layout probe;
  if (!probe.Set(attrs, SampleComponents(color, attrs))) return false;
  XAComponentRanges ranges;
  GetComponentRanges(ranges, attrs, color, probe.n, probe.maxSample);
  RebuildPlan plan(*this);
  // The pairs end up in the samples, so a flag left set would have them applied a second time.
  plan.attrs.flags &= ~kPDEImageHaveDecode;
  plan.inRanges = ranges;
  // Decoded with the pairs, packed with the default range (0, 1).
  plan.outRanges.assign(ranges.size(), {0, 1});
  // The values pass through unchanged, since the work lies in the two range lists. At 8 bits with
  // Decode 1 0, sample 0 is read as 1 and written as 255; with Decode 0 0.5, sample 255 is read as
  // 0.5 and written as 127.
  out = RebuildSamples(plan, [](const std::vector<double>& v, std::vector<double>& r) {
    r = v;
    return true;
  });
  return out != nullptr;
}

// ---- Transfer functions ------------------------------------------------------------

bool XAImage::ApplyTransferToColor(XAColor& color, const XATransferList& list) {
  if (list.Count() == 0) return false;
  switch (color.GetFamily()) {
    case kColorFamilyDeviceRGB:
    case kColorFamilyCalRGB: {
      double c[3];
      color.GetRGB(c[0], c[1], c[2]);
      // Functions 0, 1 and 2 serve red, green and blue.
      for (int i = 0; i < 3; ++i) c[i] = Transfer(list, i, c[i]);
      color.SetRGB(c[0], c[1], c[2]);
      return true;
    }
    case kColorFamilyDeviceCMYK: {
      double c[4];
      color.GetCMYK(c[0], c[1], c[2], c[3]);
      // Transfer functions work on additive values, where 1 is light, so inks are complemented on
      // the way in and out. Ink 0.25 goes in as 0.75, and an answer of 0.5 makes the ink 0.5.
      for (int i = 0; i < 4; ++i) c[i] = 1 - Transfer(list, i, 1 - c[i]);
      color.SetCMYK(c[0], c[1], c[2], c[3]);
      return true;
    }
    case kColorFamilyDeviceGray:
    case kColorFamilyCalGray:
      // Gray uses the last of four functions; with a list of one, Transfer falls back to that one.
      color.SetGray(Transfer(list, 3, color.GetGray()));
      return true;
    default:
      return false;
  }
}

bool XAImage::ApplyTransferFunctions(const XATransferList* list, PDEImage& out) {
  out = nullptr;
  // One function for all components or a set of four is accepted. The first must be set because
  // Transfer falls back on it.
  if (list == nullptr || (list->Count() != 1 && list->Count() != 4) || *list->At(0) == nullptr) return false;
  XAColor color(-1.0);
  GetFillColor(color);
  // The indices of an Indexed image are no colours, so its palette is changed instead of its
  // samples.
  return color.GetFamily() == kColorFamilyIndexed ? ApplyTransferToPalette(*list, out)
                                                  : ApplyTransferToSamples(*list, out);
}

bool XAImage::ApplyTransferToSamples(const XATransferList& list, PDEImage& out) {
  out = nullptr;
  const PDEImageAttrs attrs = GetAttributes();
  XAColor color(-1.0);
  GetFillColor(color);
  if (!IsProcessOrCalibrated(BaseFamily(color))) return false;
  Layout probe;
  if (!probe.Set(attrs, SampleComponents(color, attrs))) return false;
  XAComponentRanges ranges;
  GetComponentRanges(ranges, attrs, color, probe.n, probe.maxSample);
  XAColor work(color);
  RebuildPlan plan(*this);
  // Unlike the baking pass, this one keeps the Decode array, so samples are packed through the
  // same pairs they were read with. With Decode 1 0 at 8 bits, a result of 0.5 is written as 127,
  // which those pairs read back as about 0.5.
  plan.inRanges = plan.outRanges = ranges;
  plan.copyDecode = true;
  out = RebuildSamples(plan, [&](const std::vector<double>& v, std::vector<double>& r) {
    const auto n = static_cast<int32_t>(v.size());
    // One working colour is reused for all pixels; it supplies the space in which the components
    // are understood.
    work.SetComponents(v.data(), n);
    ApplyTransferToColor(work, list);
    r.resize(v.size());
    work.GetComponents(r.data(), n);
    return true;
  });
  return out != nullptr;
}

// Builds an image with the same indices over a new, transferred palette. On success the caller
// owns out; on false it is null.
bool XAImage::ApplyTransferToPalette(const XATransferList& list, PDEImage& out) {
  out = nullptr;
  XAColor base(-1.0);
  GetFillColor(base);
  base.ResolveToBase(false);
  if (!IsProcessOrCalibrated(base.GetFamily())) return false;
  const int32_t m = base.GetComponentCount();
  const PDEImageAttrs attrs = GetAttributes();
  PDEColorSpace space = PDEImageGetColorSpace(fHost);
  CosObj array = CosNewNull();
  if (space) PDEColorSpaceGetCosObj(space, &array);
  // An Indexed space is an array of the family name, the base space, the highest index and the
  // lookup table.
  if (CosObjGetType(array) != CosArray || CosArrayLength(array) != 4) return false;
  const CosObj lookup = CosArrayGet(array, 3);
  // Only a palette stored as a stream is handled; one given as a string leaves the image
  // unchanged.
  if (CosObjGetType(lookup) != CosStream) return false;
  const CosObj hivalObj = CosArrayGet(array, 2);
  const ASInt32 hival = CosObjGetType(hivalObj) == CosInteger ? CosIntegerValue(hivalObj) : 0;
  // A palette has at most 256 entries; anything else is a damaged space.
  if (hival < 0 || hival > 255 || m <= 0) return false;
  // One byte per component per entry: an RGB base with a highest index of 255 needs 3 * 256 = 768
  // bytes. A table that yields fewer is refused below.
  const auto length = static_cast<ASInt32>(m * (hival + 1));
  std::vector<char> table(static_cast<size_t>(length));
  ASStm tableStm = CosStreamOpenStm(lookup, 2);
  const ASInt32 got = ASStmRead(table.data(), 1, length, tableStm);
  ASStmClose(tableStm);
  if (got != length) return false;
  std::vector<double> v(static_cast<size_t>(m));
  for (ASInt32 e = 0; e <= hival; ++e) {
    auto* entry = reinterpret_cast<uint8_t*>(table.data()) + e * m;
    for (int32_t j = 0; j < m; ++j) v[j] = entry[j] / 255.0;
    base.SetComponents(v.data(), m);
    ApplyTransferToColor(base, list);
    base.GetComponents(v.data(), m);
    // Results outside 0 to 1 are clamped before the cast and fractions are dropped: 0.25 becomes
    // 63.75 and so 63.
    for (int32_t j = 0; j < m; ++j) entry[j] = static_cast<uint8_t>(std::clamp(v[j], 0.0, 1.0) * 255);
  }
  CosDoc doc = CosObjGetDoc(array);
  ASFixedMatrix matrix;
  GetMatrix(matrix);
  XAColor indexed(-1.0);
  GetFillColor(indexed);
  PDEFilterArray* filters = CopyFilterArrayForRebuild(indexed, attrs);
  PDEColorSpace newSpace = nullptr;
  ASStm source = nullptr;
  // Declared outside the frame because the memory stream over it is read until source is closed.
  std::vector<uint8_t> whole;
  const ASInt32 error = RunInHostFrame([&] {
    // A new stream and array are made in the space's own document. The old ones are not edited, so
    // other images that use them keep their colours.
    CosObj newTable = CosNewStream(doc, true, ASMemStmRdOpen(table.data(), static_cast<ASUns32>(length)), 0, true,
                                   CosNewNull(), CosNewNull(), length);
    CosObj newArray = CosNewArray(doc, false, 4);
    for (ASInt32 i = 0; i < 3; ++i) CosArrayPut(newArray, i, CosArrayGet(array, i));
    CosArrayPut(newArray, 3, newTable);
    newSpace = PDEColorSpaceCreateFromCosObj(&newArray);
    const ASInt32 dataLength = std::max<ASInt32>(PDEImageGetDataLen(fHost), 0);
    if (PDEImageIsCosObj(fHost)) {
      source = PDEImageGetDataStm(fHost, 0);
    } else {
      whole.assign(static_cast<size_t>(dataLength) + 1, 0);
      PDEImageGetData(fHost, 0, whole.data());
      source = ASMemStmRdOpen(reinterpret_cast<char*>(whole.data()), static_cast<ASUns32>(dataLength));
    }
    // The indices are passed decoded and unchanged, and the old Decode array stays valid because
    // it only concerns indices.
    out = PDEImageCreate(&attrs, sizeof attrs, &matrix, 0, newSpace, nullptr, filters, source, nullptr,
                         static_cast<ASUns32>(dataLength));
    CopyImageAttributes(fHost, out, true);
    CopyImageInterpolateAndStructParents(fHost, out);
  });
  // Reached whether or not the frame raised, as everything released here is declared before it.
  if (source) ASStmClose(source);
  if (newSpace) PDERelease(newSpace);
  HostFree(filters);
  if (error != 0 && out != nullptr) {
    PDERelease(out);
    out = nullptr;
  }
  return out != nullptr;
}

// ---- Colour under a point and palette ----------------------------------------------

bool XAImage::GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& r) {
  // Finds the sample under the rectangle's left and top corner and gives its colour. False means
  // that no colour was found there; overprint is set in either case.
  XAColor color(-1.0);
  GetFillColor(color);
  overprint = GetOverprint(true);
  const PDEImageAttrs attrs = GetAttributes();
  Layout layout;
  if (!layout.Set(attrs, SampleComponents(color, attrs))) return false;
  layout.xobject = PDEImageIsCosObj(fHost) != 0;
  double m[6] = {1, 0, 0, 1, 0, 0};
  GetMatrixDoubles(m);
  double inv[6] = {1, 0, 0, 1, 0, 0};
  const double det = m[0] * m[3] - m[1] * m[2];
  // A matrix that is nearly singular cannot be inverted, and the identity stays in use instead.
  if (std::fabs(det) >= 2.56e-10) {
    const double t[6] = {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det, (m[2] * m[5] - m[3] * m[4]) / det,
                         (m[1] * m[4] - m[0] * m[5]) / det};
    std::copy(t, t + 6, inv);
  }
  const double w = layout.width, h = layout.height;
  const double px = FixedToDouble(r.left), py = FixedToDouble(r.top);
  const double X = w * inv[0] * px + w * inv[2] * py + w * inv[4];
  // The inverse matrix takes the point into the unit square of the image. Its y runs upwards while
  // rows count from the top, so y is turned over. For a 10 by 10 image drawn 100 wide and 50 high
  // at the origin, the point (25, 42) becomes (0.25, 0.84), so X is 2.5 and Y is 1.6: column 2,
  // row 1.
  const double Y = -h * inv[1] * px - h * inv[3] * py - h * inv[5] + h;
  const auto clampTo = [](double v, int32_t hi) {
    // Points outside the image take the nearest edge sample, so the index stays between 0 and hi -
    // 1.
    if (!(v > 0)) return 0;
    return v >= hi ? hi - 1 : static_cast<int32_t>(v);
  };
  const int32_t column = clampTo(X, layout.width), row = clampTo(Y, layout.height);
  if (!layout.xobject) {
    layout.whole.assign(static_cast<size_t>(std::max<ASInt32>(PDEImageGetDataLen(fHost), 0)) + 1, 0);
    PDEImageGetData(fHost, 0, layout.whole.data());
    layout.whole.pop_back();
  }
  std::vector<uint8_t> line;
  if (!ReadRow(layout, row, line)) return false;
  XAComponentRanges ranges;
  GetComponentRanges(ranges, attrs, color, layout.n, layout.maxSample);
  std::vector<double> v(static_cast<size_t>(layout.n));
  for (int32_t j = 0; j < layout.n; ++j)
    v[j] = layout.ToValue(layout.Unpack(line.data(), column, j), ranges[j].first, ranges[j].second);
  if (attrs.flags & kPDEImageIsMask) {
    // A mask paints where its decoded value is 0. Elsewhere it leaves the page showing and has no
    // colour to report; where it does paint, the answer is the fill colour itself.
    if (v[0] > 0) return false;
  } else {
    color.SetComponents(v.data(), layout.n);
  }
  out = color;
  if (out.GetFamily() == kColorFamilyPattern && out.GetPatternKind() == 3) {
    // The fill here varies over the page, so the shading is asked for the colour at this very
    // point.
    XAShadingRef shading(out.GetSpec());
    return shading.Apply(ASFixedPoint{r.left, r.top}, out);
  }
  return true;
}

// Lists the distinct pixels of an image, once as stored samples and once scaled to 8 bits. The
// tables are complete only when this returns true; a failure on the way can leave them partly
// filled.
bool XAImage::CollectPalette(ByteRecordTable& raw, ByteRecordTable& eightBit) {
  XAColor color(-1.0);
  GetFillColor(color);
  const int32_t family = color.GetFamily();
  if (family == kColorFamilyIndexed || family == kColorFamilyPattern) return false;
  const PDEImageAttrs attrs = GetAttributes();
  Layout layout;
  if (!layout.Set(attrs, SampleComponents(color, attrs))) return false;
  // Records are bytes: only samples of at most 8 bits fit.
  if (layout.n <= 1 || layout.n * layout.bpc <= 8 || layout.bpc > 8) return false;
  layout.xobject = PDEImageIsCosObj(fHost) != 0;
  if (!layout.xobject) {
    layout.whole.assign(static_cast<size_t>(std::max<ASInt32>(PDEImageGetDataLen(fHost), 0)) + 1, 0);
    PDEImageGetData(fHost, 0, layout.whole.data());
    layout.whole.pop_back();
  }
  // A record is one whole pixel with a byte per component, whatever the depth of the samples.
  raw.Reset(layout.n);
  eightBit.Reset(layout.n);
  std::vector<uint8_t> line, record(static_cast<size_t>(layout.n));
  for (int32_t y = 0; y < layout.height; ++y) {
    if (!ReadRow(layout, y, line)) return false;
    for (int32_t x = 0; x < layout.width; ++x) {
      for (int32_t j = 0; j < layout.n; ++j) record[j] = static_cast<uint8_t>(layout.Unpack(line.data(), x, j));
      // Each colour is kept at its first appearance, so the table's order follows the image from
      // the top left.
      if (raw.IndexOf(record.data()) >= 0) continue;
      // With 256 records held, one more new colour ends the search at once.
      if (raw.Count() > 255 || !raw.Append(record.data())) return false;  // more than 256 colours
    }
  }
  XAComponentRanges ranges;
  GetComponentRanges(ranges, attrs, color, layout.n, layout.maxSample);
  // Scaling runs once per distinct colour, not per pixel, and appends in the order of the raw
  // table.
  for (int32_t i = 0; i < raw.Count(); ++i) {
    for (int32_t j = 0; j < layout.n; ++j) {
      // Decoded through the ranges first, so a Decode array counts: a 4-bit sample of 15 becomes
      // 255, but 127 under a pair of 0 and 0.5.
      const double x = layout.ToValue(raw.GetByte(i, j), ranges[j].first, ranges[j].second) * 255;
      record[j] = static_cast<uint8_t>(!(x > 0) ? 0 : x > 255 ? 255 : x);
    }
    eightBit.Append(record.data());
  }
  return true;
}
