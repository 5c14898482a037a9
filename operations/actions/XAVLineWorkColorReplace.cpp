/*
 * Replaces one fill colour by another in a line-work layer, whole or within an area. Replace walks
 * the layer's content, and each matching element is recoloured, split into an outside and an
 * inside image mask, or left alone. Every change goes into fChanges, which RestoreOldValue reads
 * backwards, so its indices hold only in that order. Recolouring goes through the model elements,
 * while splitting edits the host content directly. The layer must therefore be rebuilt after a
 * split before model indices can be used again.
 */
#include "operations/actions/XAVLineWorkColorReplace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GNumeric.h"
#include "foundation/system/GFileStream.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"

namespace {
constexpr int32_t kTypeCode = 1006;
constexpr int32_t kLineWorkLayer = 2;
constexpr int32_t kLeaveOverprint = 1;
constexpr int32_t kOverprintOn = 2;
// Steps a curve segment is flattened into when a path is rasterised.
constexpr int kCurveSteps = 16;

class LineWorkRegistration : public GModule {
 public:
  // The file-level object below runs this constructor during static initialisation, which is how
  // the module gets on the hook before Init is called.
  LineWorkRegistration() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{111006, "Color was globally changed"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 1);
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
LineWorkRegistration gRegistration;

// Fixed numbers carry 16 fraction bits, so 98304 becomes 1.5.
double Real(ASFixed f) { return f / 65536.0; }

// The comparisons are strict, so boxes that merely share an edge count as overlapping. Top is the
// larger y, as in page space.
bool Overlaps(const ASFixedRect& a, const ASFixedRect& b) {
  return !(a.right < b.left || a.left > b.right || a.top < b.bottom || a.bottom > b.top);
}

// A 1-bit mask's samples, rows from the top, each padded to whole bytes.
struct MaskSamples {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ASUns8> bytes;
  // Rounds up to whole bytes: a row of 10 samples takes (10 + 7) / 8 = 2 bytes.
  int32_t RowBytes() const { return (width + 7) / 8; }
  // The leftmost sample is the highest bit of its byte: x = 10 reads byte 1 of the row, shifted
  // right by 5. There is no range check, so x and y must lie within width and height.
  bool Get(int32_t x, int32_t y) const { return (bytes[y * RowBytes() + x / 8] >> (7 - x % 8)) & 1; }
  void Set(int32_t x, int32_t y, bool on) {
    ASUns8& b = bytes[y * RowBytes() + x / 8];
    const ASUns8 bit = static_cast<ASUns8>(0x80 >> (x % 8));
    b = on ? (b | bit) : (b & ~bit);
  }
};

// The page position of the centre of sample (x, y) of an image placed by
// the matrix (rows from the top of the unit square).
XAPoint SampleCentre(const ASFixedMatrix& m, int32_t width, int32_t height, int32_t x, int32_t y) {
  // The half steps aim at the middle of a sample, and v is flipped because row 0 is at the top:
  // with two rows, row 0 gives v = 0.75 and row 1 gives 0.25.
  const double u = (x + 0.5) / width, v = 1.0 - (y + 0.5) / height;
  return XAPoint{Real(m.a) * u + Real(m.c) * v + Real(m.h), Real(m.b) * u + Real(m.d) * v + Real(m.v)};
}

// A new image mask over the samples, painted in the colour, with the
// graphics state and clip of the element it stands for.
PDEImage MakeMask(const PDEImageAttrs& attrs, const ASFixedMatrix& matrix, const MaskSamples& samples,
                  const XAColor& color, PDEElement source) {
  PDEColorSpec spec;
  color.CopyTo(spec);
  PDEImage image = PDEImageCreate(&attrs, sizeof attrs, &matrix, 0, spec.space, &spec, nullptr, nullptr,
                                  samples.bytes.data(), static_cast<ASUns32>(samples.bytes.size()));
  if (image == nullptr) return nullptr;
  PDEGraphicState state;
  PDEElementGetGState(source, &state, sizeof state);
  state.fillColorSpec = spec;
  state.wasSetFlags |= 3;
  PDEElementSetGState(reinterpret_cast<PDEElement>(image), &state, sizeof state);
  // Taking over the clip keeps the new mask cut off where the old element was.
  PDEElementSetClip(reinterpret_cast<PDEElement>(image), PDEElementGetClip(source));
  return image;
}

// The sub-paths of a host path as polygons in page space (curves
// flattened), through the path's matrix.
std::vector<std::vector<XAPoint>> SubPathPolygons(PDEPath path, const double matrix[6]) {
  // The call without a buffer only asks for the size. Clearing the low two bits keeps whole 32-bit
  // words: 22 bytes count as 20, which is five words.
  const ASUns32 size = PDEPathGetData(path, nullptr, 0) & ~3u;
  std::vector<ASInt32> words(size / 4);
  if (size > 0) PDEPathGetData(path, words.data(), size);
  std::vector<std::vector<XAPoint>> out;
  XAPoint current{0, 0};
  auto at = [&](size_t i) { return XAPoint{Real(words[i]), Real(words[i + 1])}; };
  auto add = [&](XAPoint p) {
    // A segment that comes before any move still needs a polygon to go into.
    if (out.empty()) out.emplace_back();
    out.back().push_back(p);
    current = p;
  };
  // Evaluates the cubic Bezier at t = 1/16, 2/16 and so on up to 1, which lands on p3. The start
  // point is left out because it is already in the polygon, and it is copied first because add
  // moves current.
  auto curve = [&](XAPoint p1, XAPoint p2, XAPoint p3) {
    const XAPoint p0 = current;
    for (int s = 1; s <= kCurveSteps; ++s) {
      const double t = static_cast<double>(s) / kCurveSteps, r = 1 - t;
      add(XAPoint{r * r * r * p0.x + 3 * r * r * t * p1.x + 3 * r * t * t * p2.x + t * t * t * p3.x,
                  r * r * r * p0.y + 3 * r * r * t * p1.y + 3 * r * t * t * p2.y + t * t * t * p3.y});
    }
  };
  for (size_t i = 0; i < words.size();) {
    const ASInt32 op = words[i];
    // The number of coordinate pairs after each operator; an operator not listed has none. A
    // record is 1 + 2 * points words long, so operator 2 with its three pairs takes 7.
    const size_t points = op == 0 || op == 1 ? 1 : op == 2 ? 3 : op == 3 || op == 4 || op == 5 ? 2 : 0;
    // A record cut short ends the walk before at() can read past the words: a line operator at
    // word 4 needs 7 words in all.
    if (i + 1 + 2 * points > words.size()) break;
    if (op == 0) {
      out.emplace_back();
      add(at(i + 1));
    } else if (op == 1) {
      add(at(i + 1));
    } else if (op == 2) {
      curve(at(i + 1), at(i + 3), at(i + 5));
    } else if (op == 3) {
      // This form stores no first control point; the current point serves as one.
      curve(current, at(i + 1), at(i + 3));
    } else if (op == 4) {
      // Here the end point doubles as the second control point.
      curve(at(i + 1), at(i + 3), at(i + 3));
    } else if (op == 5) {
      // A rectangle is stored as its origin and its size, and becomes a polygon of its four
      // corners.
      const XAPoint o = at(i + 1), s = at(i + 3);
      out.emplace_back();
      add(o);
      add(XAPoint{o.x + s.x, o.y});
      add(XAPoint{o.x + s.x, o.y + s.y});
      add(XAPoint{o.x, o.y + s.y});
      // Segments that follow without a move must not extend the rectangle. If none follow, the
      // empty polygon is dropped below.
      out.emplace_back();
    }
    i += 1 + 2 * points;
  }
  // Transforming after the flattening is enough, since an affine matrix maps points of a curve
  // onto the mapped curve.
  for (std::vector<XAPoint>& polygon : out)
    for (XAPoint& p : polygon) p.Transform(matrix);
  // Fewer than three points enclose nothing. This also guarantees callers that polygon[0] exists.
  out.erase(std::remove_if(out.begin(), out.end(), [](const auto& p) { return p.size() < 3; }), out.end());
  return out;
}

// The decoded samples of an image mask; empty when they cannot be read.
std::vector<ASUns8> ReadMaskSamples(XAImage& image) {
  std::unique_ptr<GInputStream> reader(image.OpenSampleReader());
  if (!reader) return {};
  const int32_t length = reader->GetLength();
  if (length <= 0) return {};
  std::vector<ASUns8> out(static_cast<size_t>(length));
  // A short read discards everything, so a partly filled buffer is not taken for samples.
  if (reader->ReadBytes(out.data(), length) != length) return {};
  return out;
}
}  // namespace

// An empty fArea stands for the whole layer throughout the class, so an outline that is too short
// is simply not stored.
XAVLineWorkColorReplace::XAVLineWorkColorReplace(const XAColor& from, int32_t fromOverprint, const XAColor& to,
                                                 int32_t toOverprint, const std::vector<XAPoint>* area)
    : fFrom(from), fFromOverprint(fromOverprint), fTo(to), fToOverprint(toOverprint) {
  SetTypeCode(kTypeCode);
  if (area != nullptr && area->size() >= 3) {
    fArea = *area;
    // Repeating the first point makes the last edge part of the outline: a triangle given as three
    // points is stored as four.
    if (fArea.front().x != fArea.back().x || fArea.front().y != fArea.back().y) fArea.push_back(fArea.front());
    double l = fArea[0].x, r = l, b = fArea[0].y, t = b;
    for (const XAPoint& p : fArea) {
      l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), t = std::max(t, p.y);
    }
    fAreaBounds = ASFixedRect{DoubleToFixed(l), DoubleToFixed(t), DoubleToFixed(r), DoubleToFixed(b)};
  }
}

// The indirect bases are virtual, so this class has to construct them itself; left out of the
// list, they would be default-constructed instead of copied. Each copied change takes its own
// reference below, because every copy releases its elements when destroyed.
XAVLineWorkColorReplace::XAVLineWorkColorReplace(const XAVLineWorkColorReplace& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVLayerChange(other),
      fFrom(other.fFrom),
      fFromOverprint(other.fFromOverprint),
      fTo(other.fTo),
      fToOverprint(other.fToOverprint),
      fArea(other.fArea),
      fAreaBounds(other.fAreaBounds),
      fChanges(other.fChanges),
      fResolution(other.fResolution) {
  for (const Change& change : fChanges)
    if (change.element != nullptr) PDEAcquire(change.element);
}

XAVLineWorkColorReplace::~XAVLineWorkColorReplace() { ClearChanges(); }

// Gives up the replaced elements held for undo, so after this the earlier changes can no longer be
// taken back.
void XAVLineWorkColorReplace::ClearChanges() {
  for (const Change& change : fChanges)
    if (change.element != nullptr) PDERelease(change.element);
  fChanges.clear();
}

// On an early return fResolution stays 0, and the next Replace looks again.
void XAVLineWorkColorReplace::ReadResolution() {
  XAEditContext* edit = XAEditContext::Current();
  GText text;
  if (edit == nullptr || edit->GetDocument() == nullptr || !GetDocInfoText(edit->GetDocument(), "LW Resolution", text))
    return;
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  // At most eight characters, so the number stays far inside a long.
  const std::string digits = std::string(bytes.CStr() != nullptr ? bytes.CStr() : "").substr(0, 8);
  // The conversion stops at the first character that is not a digit: "600 dpi" gives 600, "abc"
  // gives 0, and "12000" is then limited to 4800.
  const long value = std::strtol(digits.c_str(), nullptr, 10);
  fResolution = value <= 0 ? 0 : static_cast<int32_t>(std::min<long>(value, kMaxResolution));
}

// The box test only rules elements out. One that passes may still lie outside the outline itself,
// which Replace settles afterwards.
bool XAVLineWorkColorReplace::Qualifies(XAElement& element) const {
  if (!fArea.empty()) {
    ASFixedRect box;
    element.GetBBox(box);
    if (!Overlaps(box, fAreaBounds)) return false;
  }
  XAColor fill;
  element.GetFillColor(fill);
  if (!fill.Equals(fFrom)) return false;
  return fToOverprint == kLeaveOverprint || element.GetOverprint(true) == fFromOverprint;
}

bool XAVLineWorkColorReplace::OutlineCrosses(const ASFixedRect& box) const {
  return !fArea.empty() && PolylineIntersectsRect(fArea.data(), static_cast<int>(fArea.size()), Real(box.left),
                                                  Real(box.bottom), Real(box.right), Real(box.top));
}

// Meaningful only when OutlineCrosses is false for the same box: the box then lies wholly on one
// side of the outline, and its centre answers for all of it.
bool XAVLineWorkColorReplace::AreaContainsCentre(const ASFixedRect& box) const {
  return PointInPolygon((Real(box.left) + Real(box.right)) / 2, (Real(box.bottom) + Real(box.top)) / 2, fArea.data(),
                        static_cast<int>(fArea.size()));
}

namespace {
struct SplitParts {
  PDEImage outside = nullptr;
  PDEImage inside = nullptr;
};

// Every painted sample goes to the inside part when its centre lies inside
// the area, else to the outside part. Which bit value paints follows the
// mask's Decode array, so both parts keep the old mask's array.
SplitParts SplitSamples(const std::vector<XAPoint>& area, const PDEImageAttrs& attrs, const ASFixedMatrix& matrix,
                        const MaskSamples& samples, const XAColor& outsideColor, const XAColor& insideColor,
                        PDEElement source) {
  // A Decode pair of 1 0 makes ones paint. With 0 1, or with no array, zeros paint.
  const bool paintedIsOne = (attrs.flags & kPDEImageHaveDecode) != 0 && attrs.decode[0] > attrs.decode[1];
  // Both parts start as full copies, and each painted sample is then blanked in exactly one of
  // them. Together they paint what the old mask painted, with no gap and no sample painted twice.
  MaskSamples outside = samples, inside = samples;
  bool anyOutside = false, anyInside = false;
  for (int32_t y = 0; y < samples.height; ++y) {
    for (int32_t x = 0; x < samples.width; ++x) {
      if (samples.Get(x, y) != paintedIsOne) continue;
      const XAPoint p = SampleCentre(matrix, samples.width, samples.height, x, y);
      if (PointInPolygon(p.x, p.y, area.data(), static_cast<int>(area.size()))) {
        outside.Set(x, y, !paintedIsOne);
        anyInside = true;
      } else {
        inside.Set(x, y, !paintedIsOne);
        anyOutside = true;
      }
    }
  }
  SplitParts parts;
  if (anyOutside) parts.outside = MakeMask(attrs, matrix, outside, outsideColor, source);
  if (anyInside) parts.inside = MakeMask(attrs, matrix, inside, insideColor, source);
  return parts;
}

// The out list takes over the parts' references. The inside list only repeats the pointers and
// holds no reference, so it must not be released as well.
void AddParts(const SplitParts& parts, std::vector<PDEElement>& out, std::vector<PDEElement>& inside) {
  if (parts.outside != nullptr) out.push_back(reinterpret_cast<PDEElement>(parts.outside));
  if (parts.inside != nullptr) {
    out.push_back(reinterpret_cast<PDEElement>(parts.inside));
    inside.push_back(reinterpret_cast<PDEElement>(parts.inside));
  }
}

void ReleaseAll(std::vector<PDEElement>& elements) {
  for (PDEElement e : elements) PDERelease(e);
  elements.clear();
}
}  // namespace

void XAVLineWorkColorReplace::Recolor(XAElement& element, const XAColor& color, int32_t overprint) const {
  element.SetFillColor(color, false);
  // The test looks at fToOverprint and not at the argument, so undo also leaves the overprint
  // alone when the replace did not touch it.
  if (fToOverprint != kLeaveOverprint) element.SetOverprint(overprint == kOverprintOn, true);
}

std::vector<PDEElement> XAVLineWorkColorReplace::SplitImageMask(XAImage& mask, std::vector<PDEElement>& inside) const {
  const PDEImageAttrs attrs = mask.GetAttributes();
  MaskSamples samples;
  samples.width = attrs.width;
  samples.height = attrs.height;
  samples.bytes = ReadMaskSamples(mask);
  // The size check is done in 64 bits before any sample is read: a mask of 10 by 3 needs 2 * 3 = 6
  // bytes. Longer data is accepted and trimmed below.
  if (attrs.width <= 0 || attrs.height <= 0 || attrs.bitsPerComponent != 1 ||
      static_cast<int64_t>(samples.bytes.size()) < int64_t{samples.RowBytes()} * samples.height)
    return {};
  samples.bytes.resize(static_cast<size_t>(samples.RowBytes()) * samples.height);
  ASFixedMatrix matrix;
  PDEElementGetMatrix(mask.GetHostElement(), &matrix);
  const SplitParts parts = SplitSamples(fArea, attrs, matrix, samples, fFrom, fTo, mask.GetHostElement());
  std::vector<PDEElement> out;
  std::vector<PDEElement> newInside;
  AddParts(parts, out, newInside);
  // Without a painted sample inside the area the mask stays as it is.
  if (newInside.empty()) {
    // The outside part may already have been made and is still owned here.
    ReleaseAll(out);
    return {};
  }
  inside.insert(inside.end(), newInside.begin(), newInside.end());
  return out;
}

// Each sub-path is rasterised on a sample grid of its own and split at once, so one path can yield
// several pairs of masks. An fResolution of 0 would divide by zero below; Replace calls this only
// with a positive one.
std::vector<PDEElement> XAVLineWorkColorReplace::RasterisePath(XAElement& path, std::vector<PDEElement>& inside) const {
  double matrix[6];
  path.GetMatrixDoubles(matrix);
  const std::vector<std::vector<XAPoint>> polygons =
      SubPathPolygons(reinterpret_cast<PDEPath>(path.GetHostElement()), matrix);
  std::vector<PDEElement> out;
  for (const std::vector<XAPoint>& polygon : polygons) {
    double l = polygon[0].x, r = l, b = polygon[0].y, t = b;
    for (const XAPoint& p : polygon) {
      l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), t = std::max(t, p.y);
    }
    // Points become samples at 72 to the inch: 36 points at 600 dpi give 300. The minimum of 1
    // keeps a very thin shape from getting an empty mask.
    const int64_t width = std::max<int64_t>(1, std::llround(fResolution * (r - l) / 72));
    const int64_t height = std::max<int64_t>(1, std::llround(fResolution * (t - b) / 72));
    // The document sizes the mask: a path too large for the budget is left
    // as it was rather than allocating without bound.
    if (width * height > kMaxMaskSamples) {
      ReleaseAll(out);
      return {};
    }
    MaskSamples samples;
    samples.width = static_cast<int32_t>(width);
    samples.height = static_cast<int32_t>(height);
    samples.bytes.assign(static_cast<size_t>(samples.RowBytes()) * samples.height, 0);
    PDEImageAttrs attrs;
    attrs.flags = kPDEImageIsXObject | kPDEImageIsMask | kPDEImageHaveDecode;
    attrs.width = samples.width;
    attrs.height = samples.height;
    attrs.bitsPerComponent = 1;
    attrs.decode[0] = fixedOne;
    attrs.decode[1] = 0;
    const double scale = 72.0 / fResolution;
    // The size comes from the rounded sample count and not from the path's box, so samples stay
    // square: 36.05 points at 600 dpi round to 300 samples, placed 36 points wide.
    const ASFixedMatrix placed{DoubleToFixed(scale * width), 0, 0, DoubleToFixed(scale * height), DoubleToFixed(l),
                               DoubleToFixed(b)};
    // Painted (1 with the Decode pair 1 0) where the sample's centre lies in
    // the sub-path.
    for (int32_t y = 0; y < samples.height; ++y)
      for (int32_t x = 0; x < samples.width; ++x) {
        const XAPoint p = SampleCentre(placed, samples.width, samples.height, x, y);
        if (PointInPolygon(p.x, p.y, polygon.data(), static_cast<int>(polygon.size()))) samples.Set(x, y, true);
      }
    AddParts(SplitSamples(fArea, attrs, placed, samples, fFrom, fTo, path.GetHostElement()), out, inside);
  }
  return out;
}

bool XAVLineWorkColorReplace::ApplyNewValue(XANode& node) {
  auto* layer = dynamic_cast<XALayer*>(&node);
  if (layer == nullptr || layer->GetScitexLayerKind() != kLineWorkLayer) {
    // Records of an earlier layer must go, or undo would apply them to this one.
    ClearChanges();
    return false;
  }
  Replace(*layer);
  return !fChanges.empty();
}

// Redo searches the layer afresh and builds new records, which works because undo has put the old
// colour back.
void XAVLineWorkColorReplace::ReapplyNewValue(XANode& node) {
  if (auto* layer = dynamic_cast<XALayer*>(&node)) Replace(*layer);
}

void XAVLineWorkColorReplace::Replace(XALayer& layer) {
  ClearChanges();
  if (fResolution == 0) ReadResolution();
  XAContent* model = layer.GetContent();
  PDEContent content = PDEContainerGetContent(reinterpret_cast<PDEContainer>(layer.GetHostElement()));
  if (model == nullptr || content == nullptr) return;
  std::vector<PDEElement> inside;
  bool rebuilt = false;
  // Going from the last element to the first keeps the model usable without a rebuild: putting two
  // elements in place of one at index i shifts only the indices above i, which are already done.
  for (int32_t i = PDEContentGetNumElems(content) - 1; i >= 0; --i) {
    XAElement* element = model->GetChild(i, kWholeElement);
    // Model and host are read by the same index, so an element is changed only where both agree on
    // it.
    if (element == nullptr || element->GetHostElement() != PDEContentGetElem(content, i) || !Qualifies(*element))
      continue;
    ASFixedRect box;
    element->GetBBox(box);
    const bool crosses = OutlineCrosses(box);
    const bool whole = fArea.empty() || (!crosses && AreaContainsCentre(box));
    const bool mask = element->IsKindOf(kImageKind) && static_cast<XAImage*>(element)->IsImageMask();
    const bool path = element->IsKindOf(kPathKind) && element->HasFill();
    if (!mask && !path) continue;
    if (whole) {
      Recolor(*element, fTo, fToOverprint);
      fChanges.push_back({mask ? ChangeKind::kRecoloredImage : ChangeKind::kRecoloredPath, i, 1, nullptr});
      continue;
    }
    // What is left is either outside the area or crossed by its outline; only the crossed ones go
    // on.
    if (!crosses || (path && fResolution == 0)) continue;
    std::vector<PDEElement> parts =
        mask ? SplitImageMask(*static_cast<XAImage*>(element), inside) : RasterisePath(*element, inside);
    if (parts.empty()) continue;
    // The new elements take the old one's place in the same step, the
    // outside part first; the old one is kept for undo.
    PDEElement old = element->GetHostElement();
    // The reference is taken before the removal, which could otherwise drop the last one. It
    // passes to the change record.
    PDEAcquire(old);
    PDEContentRemoveElem(content, i);
    const auto count = static_cast<int32_t>(parts.size());
    // The index names the element to insert after: with i = 3, two parts go in after 2 and 3 and
    // end up at 3 and 4. For i = 0 the first goes in after -1, at the front.
    for (int32_t k = 0; k < count; ++k) PDEContentAddElem(content, i - 1 + k, parts[static_cast<size_t>(k)]);
    ReleaseAll(parts);
    fChanges.push_back({mask ? ChangeKind::kSplitImage : ChangeKind::kRasterisedPath, i, count, old});
    rebuilt = true;
  }
  if (!rebuilt) return;
  // The model still describes the content before the splits, so it is rebuilt once for all of
  // them, and the pointer is fetched again below.
  layer.RebuildContent();
  if (fToOverprint == kLeaveOverprint) return;
  // The inside parts take the new overprint once they are elements of the
  // layer again.
  model = layer.GetContent();
  for (int32_t i = 0; model != nullptr && i < model->GetCount(); ++i) {
    XAElement* element = model->GetChild(i, kWholeElement);
    // The inside parts are recognised by their host pointers, since their indices may have moved
    // with later splits.
    if (element != nullptr &&
        std::find(inside.begin(), inside.end(), element->GetHostElement()) != inside.end())
      element->SetOverprint(fToOverprint == kOverprintOn, true);
  }
}

// Taking the changes back in reverse makes each index valid again. After splits into two at 5 and
// then at 2, the first pair sits at 6 and 7; undoing the one at 2 moves it back to 5 and 6.
void XAVLineWorkColorReplace::RestoreOldValue(XANode& node) {
  auto* layer = dynamic_cast<XALayer*>(&node);
  if (layer == nullptr) return;
  PDEContent content = PDEContainerGetContent(reinterpret_cast<PDEContainer>(layer->GetHostElement()));
  if (content == nullptr) return;
  bool stale = false;
  for (auto change = fChanges.rbegin(); change != fChanges.rend(); ++change) {
    if (change->element != nullptr) {
      // A record that reaches past the end no longer fits the content and is skipped.
      if (change->index + change->count > PDEContentGetNumElems(content)) continue;
      // The index stays the same because the following elements move down after each removal.
      for (int32_t k = 0; k < change->count; ++k) PDEContentRemoveElem(content, change->index);
      PDEContentAddElem(content, change->index - 1, change->element);
      stale = true;
      continue;
    }
    // Recolouring needs a model that matches the host content. Rebuilding only at this point lets
    // a run of restored elements share one rebuild.
    if (stale) {
      layer->RebuildContent();
      stale = false;
    }
    XAContent* model = layer->GetContent();
    if (XAElement* element = model != nullptr ? model->GetChild(change->index, kWholeElement) : nullptr)
      Recolor(*element, fFrom, fFromOverprint);
  }
  if (stale) layer->RebuildContent();
}

void XAVLineWorkColorReplace::WriteReportEntry(XANode& layer, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, layer);
}
