/*
 * Reads a placed image's attributes, colour, intent, resolution and samples from its host object,
 * and builds a new host object when the intent changes. GetImageCosObj tells an XObject from an
 * inline image, and the intent look-up and the rebuilds branch on its answer. JPEG 2000 data is
 * asked for its own header where the dictionary or the host gives no depth or colour space. Host
 * calls that could leave something unfreed run in RunInHostFrame, which returns the error so that
 * cleanup comes before ASRaise. The module at the top owns the frame path, buffer and masks, which
 * exist between its Init and Exit.
 */
#include "pdfmodel/elements/XAImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "color/XAColor.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAMemoryReader.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/elements/XAVItemTest.h"
#include "pdfmodel/resources/XAImageDataStream.h"

namespace {

constexpr FeedbackColor kHandlePen{0.0, 0.0, 1.0};  // the pen of elements that are not mapped
constexpr int32_t kSampleBufferCapacity = 1024;
constexpr int32_t kJPXDecodeBits = 256;
// A header box that starts beyond this many bytes is not found, and the depth or family then
// counts as not given.
constexpr ASInt32 kJPXProbeBytes = 4096;
// The depth is read from the header box up to index 13, so a box cut off before its fourteenth
// byte is refused.
constexpr size_t kJPXHeaderBytes = 14;

// The image unit's module: the frame path, the sample buffer and the masks.
struct XAImageModule : GModule {
  XAImageModule() { RegisterEngineModule(this); }
  void Init() override;
  void Exit() override;

  PDEPath framePath = nullptr;
  XAImageSampleBuffer* sampleBuffer = nullptr;
  uint8_t* bitMasks = nullptr;
} gImageModule;

void XAImageModule::Init() {
  SetStarted(true);
  framePath = PDEPathCreate();
  // The unit square of image space and its two diagonals.
  const struct {
    ASUns32 op;
    ASFixed x, y;
  } segments[] = {{kPDEMoveTo, 0, 0},        {kPDELineTo, fixedOne, 0}, {kPDELineTo, fixedOne, fixedOne},
                  {kPDELineTo, 0, fixedOne}, {kPDEClosePath, 0, 0},     {kPDEMoveTo, 0, 0},
                  {kPDELineTo, fixedOne, fixedOne}, {kPDEMoveTo, 0, fixedOne}, {kPDELineTo, fixedOne, 0}};
  for (const auto& s : segments) PDEPathAddSegment(framePath, s.op, s.x, s.y, 0, 0, 0, 0);
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  // Only the line width is marked as set; the other values are the host's defaults.
  gs.wasSetFlags = kGStateLineWidthFlag;
  gs.lineWidth = 0;
  PDEElementSetGState(framePath, &gs, sizeof gs);
  PDEPathSetPaintOp(framePath, 1);
  // The overflow pointer starts null. Exit frees it with delete[], so a block hung on it has to
  // come from new[].
  sampleBuffer = new XAImageSampleBuffer{new uint8_t[kSampleBufferCapacity], kSampleBufferCapacity, nullptr};
  // Nine entries, because the widths 0 and 8 both count: entry 0 is 0, entry 1 is 1, entry 4 is 15
  // and entry 8 is 255.
  bitMasks = new uint8_t[9];
  for (int n = 0; n <= 8; ++n) bitMasks[n] = static_cast<uint8_t>((1u << n) - 1);
}

void XAImageModule::Exit() {
  SetStarted(false);
  if (framePath) PDERelease(framePath);
  // Each pointer is cleared once its object is gone, so the accessors answer null after the module
  // has stopped, as they do before Init.
  framePath = nullptr;
  if (sampleBuffer) {
    delete[] sampleBuffer->overflow;
    delete[] sampleBuffer->data;
    delete sampleBuffer;
  }
  sampleBuffer = nullptr;
  delete[] bitMasks;
  bitMasks = nullptr;
}

bool IsStream(CosObj o) { return CosObjGetType(o) == CosStream; }

void ToDoubles(const ASFixedMatrix& m, double out[6]) {
  // The translation goes last, at indexes 4 and 5, which is where Invert and Transform look for
  // it.
  const ASFixed in[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
  FixedMatrixToDoubles(in, out);
}

// The inverse; a singular matrix counts as the identity.
void Invert(const double m[6], double out[6]) {
  const double det = m[0] * m[3] - m[1] * m[2];
  if (std::fabs(det) < 2.56e-10) {
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, out);
    return;
  }
  // Worked out in full before it is copied, so m and out may be the same array. A scale of 2 with
  // a shift of 10 along x becomes a scale of 0.5 with a shift of -5.
  const double r[6] = {m[3] / det,
                       -m[1] / det,
                       -m[2] / det,
                       m[0] / det,
                       (m[2] * m[5] - m[3] * m[4]) / det,
                       (m[1] * m[4] - m[0] * m[5]) / det};
  std::copy(r, r + 6, out);
}

void Transform(const double m[6], double x, double y, double& ox, double& oy) {
  ox = m[0] * x + m[2] * y + m[4];
  oy = m[1] * x + m[3] * y + m[5];
}

// An intent text with the removal marker hidden when asked.
GText IntentText(const char* name, bool hideRemovalMarker) {
  // The marker is a stored name that stands for a removal; a caller that hides it sees an empty
  // intent, others get the marker text itself.
  if (hideRemovalMarker && std::strcmp(name, kRemoveIntentMarker) == 0) return GText("");
  return GText(name);
}

}  // namespace

std::vector<ASUns8> XAImage::ReadStoredData(PDEImage image, bool& encoded) {
  ASUns32 length = 0;
  encoded = PDEImageDataIsEncoded(image, &length) != 0;
  // The host fills in the length only for encoded data here, so decoded samples need a separate
  // question; a negative answer counts as no data.
  if (!encoded) length = static_cast<ASUns32>(std::max<ASInt32>(PDEImageGetDataLen(image), 0));
  // The spare bytes keep the pointer handed to the host valid even when the length is 0; the
  // resize below cuts them off, so callers see exactly the stored length.
  std::vector<ASUns8> data(static_cast<size_t>(length) + 10);
  PDEImageGetData(image, encoded ? kPDEImageEncodedData : 0, data.data());
  data.resize(length);
  return data;
}

namespace {

// The clip, graphics state and the Interpolate and StructParents entries of
// the old image go to the new one.
void CopyPlacement(PDEImage from, PDEImage to) {
  PDEElementSetClip(to, PDEElementGetClip(from));
  PDEGraphicState gs;
  PDEElementGetGState(from, &gs, sizeof gs);
  PDEElementSetGState(to, &gs, sizeof gs);
  CopyImageInterpolateAndStructParents(from, to);
}

}  // namespace

// Null until the module's Init has run. The path belongs to the module, so callers must not
// release it.
PDEPath ImageFramePath() { return gImageModule.framePath; }
XAImageSampleBuffer* GetImageSampleBuffer() { return gImageModule.sampleBuffer; }
const uint8_t* ImageBitMasks() { return gImageModule.bitMasks; }

// ---- Construction and identity -------------------------------------------

XAImage::XAImage(PDEElement host, int32_t pageNumber, int32_t) : XAElement(host, pageNumber) { gImageModule.Touch(); }

XAImage::XAImage(const XAImage& other) : XAElement(other) { gImageModule.Touch(); }

bool XAImage::IsTransparent() const {
  // A soft mask settles the answer; the extended graphics state is consulted only without one.
  if (PDEImageHasSMask(fHost)) return true;
  return ExtGStateUsesTransparency();
}

bool XAImage::IsKindOf(uint32_t kind) const {
  if (kind == kImageKind || kind == kGraphicObjectKind) return true;
  // Only an image mask is painted with the fill colour, so only a mask counts as a painted object;
  // other images carry their own colours.
  if (kind == kPaintedObjectKind) return IsImageMask();
  return XAElement::IsKindOf(kind);
}

PDEImageAttrs XAImage::GetAttributes() const {
  PDEImageAttrs attrs;
  PDEImageGetAttrs(fHost, &attrs, sizeof attrs);
  return attrs;
}

CosObj XAImage::GetImageCosObj() const {
  // Starts as a null object, so that for an inline image the callers' IsStream test fails and they
  // take their other branch.
  CosObj cos = CosNewNull();
  if (PDEImageIsCosObj(fHost)) PDEImageGetCosObj(fHost, &cos);
  return cos;
}

// ---- Attributes ------------------------------------------------------------

void XAImage::GetSize(int32_t out[2]) const {
  const PDEImageAttrs a = GetAttributes();
  out[0] = a.width;
  out[1] = a.height;
}

int32_t XAImage::GetBitsPerComponent() const { return GetAttributes().bitsPerComponent; }

bool XAImage::IsImageMask() const { return (GetAttributes().flags & kPDEImageIsMask) != 0; }

int32_t XAImage::GetMask() const {
  // The mask flag comes first, so the dictionary is not looked at for an image mask. A soft mask
  // is not reported here; IsTransparent asks for it.
  if (IsImageMask()) return 1;
  const CosObj cos = GetImageCosObj();
  if (!IsStream(cos)) return 0;
  const CosType type = CosObjGetType(CosDictGet(CosStreamDict(cos), ASAtomFromString("Mask")));
  return type == CosStream ? 2 : type == CosArray ? 3 : 0;
}

void XAImage::GetFilters(GArray<int32_t>& out) const {
  PDEFilterArray* filters = nullptr;
  // The array is declared outside the frame so that it can be freed after a host error in the
  // middle of the loop as well as after a full run.
  const ASInt32 error = RunInHostFrame([&] {
    filters = CopyImageFilterArray(fHost);
    for (ASInt32 i = 0; filters && i < filters->numFilters; ++i)
      out.Append(FilterTypeFromName(ASAtomGetString(filters->spec[i].name)));
  });
  if (error != 0) {
    // The list keeps what was appended; the error's text is dropped.
    char text[1024];
    ASGetErrorString(error, text, sizeof text);
  }
  HostFree(filters);
}

bool XAImage::IsJPX() const {
  if (!IsStream(GetImageCosObj())) return false;
  GArray<int32_t> filters;
  GetFilters(filters);
  for (int32_t i = 0; i < filters.Count(); ++i)
    if (filters[i] == kJPXDecodeBits) return true;
  return false;
}

int32_t XAImage::GetBitsPerComponentFromDict() const {
  const CosObj cos = GetImageCosObj();
  if (!IsStream(cos)) return 0;
  const CosObj dict = CosStreamDict(cos);
  const ASAtom key = ASAtomFromString("BitsPerComponent");
  // An entry that is present decides the matter: one that is not an integer gives 0, and the JPEG
  // 2000 header is read only when the key is missing.
  if (CosDictKnown(dict, key)) {
    const CosObj bpc = CosDictGet(dict, key);
    return CosObjGetType(bpc) == CosInteger ? CosIntegerValue(bpc) : 0;
  }
  return IsJPX() ? GetJPXBitsPerComponent(cos) : 0;
}

namespace {
// The first bytes of a stream's stored data, at most the probe's length.
std::vector<char> JPXProbe(CosObj stream) {
  std::vector<char> head(kJPXProbeBytes);
  ASStm stm = CosStreamOpenStm(stream, 1);
  // A failed read gives a negative count, which becomes an empty probe, and no box is found in
  // that.
  const ASInt32 got = std::max<ASInt32>(ASStmRead(head.data(), 1, kJPXProbeBytes, stm), 0);
  ASStmClose(stm);
  head.resize(static_cast<size_t>(got));
  return head;
}

// The content of the first box of that type, when at least `need` bytes of
// it were read; null otherwise.
const uint8_t* JPXBox(const std::vector<char>& head, const char (&type)[5], size_t need) {
  // The type is matched by its four letters alone, without walking the box structure. The array's
  // fifth character is the terminating zero and stays out of the search.
  const auto at = std::search(head.begin(), head.end(), type, type + 4);
  if (at == head.end() || at == head.begin()) return nullptr;
  const size_t content = static_cast<size_t>(at - head.begin()) + 4;
  // The match lies wholly inside the probe, so content is at most the probe's size and this
  // unsigned subtraction cannot wrap.
  if (head.size() - content < need) return nullptr;
  return reinterpret_cast<const uint8_t*>(head.data() + content);
}

// The enumerated colour spaces of a JPEG 2000 file's colour box that name
// a device family other than RGB.
constexpr uint32_t kJPXGreyscale = 17, kJPXCMYK = 12;
}  // namespace

int32_t XAImage::GetJPXBitsPerComponent(CosObj stream) {
  const std::vector<char> head = JPXProbe(stream);
  const uint8_t* box = JPXBox(head, "ihdr", kJPXHeaderBytes);
  if (box == nullptr) return 0;
  int32_t depth = box[13] == 7 ? box[12] : box[10];
  if (depth == 0) return 0;
  if (depth >= 128) depth -= 128;  // the sign bit
  // The header stores the depth less one: a byte of 7 gives 8 bits, and so does 135, once 128 has
  // been taken off for signed samples.
  return depth > 0 ? depth + 1 : 0;
}

const char* XAImage::GetJPXDeviceFamily(CosObj stream) {
  const std::vector<char> head = JPXProbe(stream);
  const uint8_t* header = JPXBox(head, "ihdr", kJPXHeaderBytes);
  if (header == nullptr) return nullptr;
  // The channel count is stored high byte first: the bytes 0 and 3 give 3.
  int32_t channels = header[8] << 8 | header[9];
  // A palette gives each sample as many channels as its columns.
  if (const uint8_t* palette = JPXBox(head, "pclr", 3)) channels = palette[2];
  // An enumerated space (method 1) names the family; a profile (method 2)
  // leaves it to the channels.
  if (const uint8_t* colour = JPXBox(head, "colr", 7); colour != nullptr && colour[0] == 1) {
    const uint32_t space = static_cast<uint32_t>(colour[3]) << 24 | colour[4] << 16 | colour[5] << 8 | colour[6];
    if (space == kJPXGreyscale) return "DeviceGray";
    if (space == kJPXCMYK) return "DeviceCMYK";
    if (channels >= 3 && channels != 4) return "DeviceRGB";
  }
  switch (channels) {
    case 1:
    case 2:  // grey with an alpha channel
      return "DeviceGray";
    case 3:
      return "DeviceRGB";
    case 4:
      return "DeviceCMYK";
    default:
      return nullptr;
  }
}

void XAImage::GetStreamCompressionRatio(uint32_t& out) const {
  if (!PDEImageIsCosObj(fHost)) {
    out = 1000;
    return;
  }
  CosObj cos = CosNewNull();
  PDEImageGetCosObj(fHost, &cos);
  if (!IsStream(cos)) {
    out = 0;
    return;
  }
  const double stored = static_cast<uint32_t>(CosStreamLength(cos));
  // The decoded length follows from the image's attributes: rows of whole
  // bytes, as many as it is high. Decoding the samples only to measure
  // them would fail for filters the host cannot decode (JPEG 2000) and cost
  // a whole image's memory.
  const PDEImageAttrs attrs = GetAttributes();
  // An image mask has one component whatever colour it is painted in, so its colour is not asked
  // for.
  int32_t components = 1;
  if (!IsImageMask()) {
    XAColor color(0.0);
    GetFillColor(color);
    components = color.GetComponentCount();
  }
  const int32_t bits = attrs.bitsPerComponent > 0 ? attrs.bitsPerComponent : GetBitsPerComponentFromDict();
  // The product is taken in 64 bits and each row is rounded up to whole bytes: 10 pixels of 1 bit
  // take (10 + 7) / 8 = 2 bytes. A 100 by 50 RGB image of 8 bits has rows of 300 bytes, 15000 in
  // all; stored in 1500 bytes it gives 100.
  const int64_t rowBytes = (int64_t{attrs.width} * components * bits + 7) / 8;
  const double decoded = static_cast<double>(rowBytes) * attrs.height;
  // Nothing decoded gives no ratio: unknown.
  out = decoded > 0 ? static_cast<uint32_t>(std::min(stored * 1000.0 / decoded + 0.5, 4294967295.0)) : 0;
}

int64_t XAImage::GetDecodedDataSize() const {
  XAColor color(0.0);
  GetFillColor(color);
  int32_t size[2];
  GetSize(size);
  // The first factor makes the whole product 64 bits wide. Rows are not padded, unlike in
  // GetStreamCompressionRatio: 10 by 10 samples of 1 bit are 100 bits, hence 12 bytes here against
  // 20 there.
  const int64_t bits = int64_t{color.GetComponentCount()} * GetBitsPerComponentFromDict() * size[1] * size[0];
  return bits / 8;
}

void XAImage::GetResolution(double& x, double& y) const {
  int32_t size[2];
  GetSize(size);
  double box[4];
  GetBoundingBox(box);
  double m[6] = {1, 0, 0, 1, 0, 0};
  GetMatrixDoubles(m);
  // The angle of the image's x axis on the page. It decides how much of the width and of the
  // height in samples falls along each side of the box.
  const double theta = std::atan2(m[1], m[0]);
  const double c = std::fabs(std::cos(theta)), s = std::fabs(std::sin(theta));
  const double w = box[2] - box[0], h = box[3] - box[1];
  // A box without extent along an axis has no resolution there: unknown.
  x = w != 0 ? (size[0] * c + size[1] * s) * 72 / w : 0;
  y = h != 0 ? (size[0] * s + size[1] * c) * 72 / h : 0;
}

PDEPath XAImage::GetFramePath() const {
  ASFixedMatrix m;
  GetMatrix(m);
  // One path serves all callers and its matrix is overwritten on each call, so the result must be
  // used before another element places it.
  PDEElementSetMatrix(ImageFramePath(), m);
  return ImageFramePath();
}

// ---- Drawing ---------------------------------------------------------------

void XAImage::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  ASFixedMatrix m;
  GetMatrix(m);
  // Image-space corners in the order top left, top right, bottom left, bottom right. Each goes
  // through the image's matrix into page space and then through the caller's matrix.
  const ASFixedPoint unit[4] = {{0, fixedOne}, {fixedOne, fixedOne}, {0, 0}, {fixedOne, 0}};
  ASFixedPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    ASFixedPoint placed;
    ASFixedMatrixTransform(&placed, &m, &unit[i]);
    ASFixedMatrixTransform(&corners[i], &matrix, &placed);
  }
  DrawQuadHandles(view, corners, kHandlePen, false);
}

void XAImage::DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t) const {
  if (!IsVisible()) return;
  ASFixedMatrix m;
  GetMatrix(m);
  DrawMatrixBox(view, m, pen);
}

PDEElement XAImage::CopyHostInBlack() const {
  ASFixedMatrix m;
  GetMatrix(m);
  if (IsImageMask()) {
    PDEImageAttrs attrs = GetAttributes();
    XAColor black(0.0);
    XAColorSpec spec{};
    black.CopyTo(spec);
    ASStm stm = PDEImageGetDataStm(fHost, 0);
    PDEImage copy = nullptr;
    // The error is held back until the sample stream is closed, then raised again.
    const ASInt32 error = RunInHostFrame(
        [&] { copy = PDEImageCreate(&attrs, sizeof attrs, &m, 0, spec.space, &spec, nullptr, stm, nullptr, 0); });
    ASStmClose(stm);
    if (error != 0) ASRaise(error);
    PDEElementSetClip(copy, PDEElementGetClip(fHost));
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    black.CopyTo(gs.fillColorSpec);
    const PDEGraphicState own = ReadGState();
    if (own.extGState) {
      CosObj ext = CosNewNull();
      PDEExtGStateGetCosObj(own.extGState, &ext);
      InternCosObject(ext);
      gs.extGState = PDEExtGStateCreate(ext);
    }
    // Only the extended graphics state is marked as set beside the black fill colour; the line
    // settings of the image's own state are not carried over.
    gs.wasSetFlags = kGStateExtGStateFlag;
    PDEElementSetGState(copy, &gs, sizeof gs);
    // The element keeps its own reference once the state is set, so the one from the create call
    // is given up here.
    if (gs.extGState) PDERelease(gs.extGState);
    CopyImageInterpolateAndStructParents(fHost, copy);
    return copy;
  }
  PDEPath path = CreateRectanglePath(0, 0, fixedOne, fixedOne, true);
  if (path == nullptr) return nullptr;
  PDEElementSetClip(path, PDEElementGetClip(fHost));
  // The image's state goes on first because it still holds the old fill colour; set after
  // SetFillColor it would undo the black.
  PDEGraphicState gs = ReadGState();
  PDEElementSetGState(path, &gs, sizeof gs);
  PDEPathSetPaintOp(path, 2);
  double placement[6];
  GetMatrixDoubles(placement);
  XASubPath whole(path, -1);
  // The rectangle was made as a unit square, so the image's own matrix moves it exactly into the
  // image's place.
  whole.ConcatMatrix(placement);
  whole.SetFillColor(XAColor(0.0), false);
  return path;
}

// ---- Colours ---------------------------------------------------------------

void XAImage::GetFillColor(XAColor& out) const {
  if (IsImageMask()) {
    XAElement::GetFillColor(out);
    return;
  }
  // An image has no single colour: its space with every component 0.
  XAColorSpec spec{};
  spec.space = PDEImageGetColorSpace(fHost);
  // This start value is what the caller gets when neither the host nor a JPEG 2000 header yields a
  // space.
  XAColor color(-1.0);
  if (spec.space == nullptr) {
    // JPEG 2000 data may leave its space to its own header.
    const char* family = IsJPX() ? GetJPXDeviceFamily(GetImageCosObj()) : nullptr;
    if (family != nullptr) {
      spec.space = PDEColorSpaceCreateFromName(ASAtomFromString(family));
      color.InitFrom(spec);
      // This space was created here and is released once the colour has been read from it; the one
      // obtained from the image is only borrowed and is not released.
      PDERelease(reinterpret_cast<PDEObject>(spec.space));
    }
  } else {
    color.InitFrom(spec);
  }
  out.Reset(&color);
}

// ---- Rendering intent ------------------------------------------------------

void XAImage::GetRenderingIntent(GText& out, bool hideRemovalMarker) const {
  const CosObj cos = GetImageCosObj();
  if (IsStream(cos)) {
    const CosObj intent = CosDictGet(CosStreamDict(cos), ASAtomFromString("Intent"));
    // An Intent entry of any type other than a name is passed over, and the attributes are tried
    // next.
    if (CosObjGetType(intent) == CosName) {
      out = IntentText(ASAtomGetString(CosNameValue(intent)), hideRemovalMarker);
      return;
    }
  }
  const ASAtom own = GetAttributes().intent;
  const char* text = own != ASAtomNull ? ASAtomGetString(own) : "";
  if (text != nullptr && *text != 0) {
    out = IntentText(text, hideRemovalMarker);
    return;
  }
  XAElement::GetRenderingIntent(out, hideRemovalMarker);
}

void XAImage::SetRenderingIntent(const GText& name, int32_t stateOnly) {
  // Setting the state alone needs no new host image, so a placement of a shared XObject can take
  // this way without a copy.
  if (stateOnly) {
    XAElement::SetRenderingIntent(name, stateOnly);
    return;
  }
  const ASAtom intent = ASAtomFromString(PlatformBytes(name).CStr());
  const CosObj cos = GetImageCosObj();
  PDEImage fresh = nullptr;
  ASInt32 error = 0;
  if (IsStream(cos)) {
    // The XObject may be placed elsewhere too: this placement gets a copy
    // that carries the intent.
    error = RunInHostFrame([&] {
      CosObj copy = CosObjCopy(cos, CosObjGetDoc(cos), false);
      CosDictPut(CosStreamDict(copy), ASAtomFromString("Intent"), CosNewName(CosObjGetDoc(copy), false, intent));
      ASFixedMatrix m;
      GetMatrix(m);
      // A mask has no colour space of its own: it takes the fill colour of the graphics state as
      // its value, while other images pass their space and no value.
      const bool mask = IsImageMask();
      XAColorSpec fill = ReadGState().fillColorSpec;
      fresh = PDEImageCreateFromCosObj(&copy, &m, mask ? nullptr : PDEImageGetColorSpace(fHost), mask ? &fill : nullptr);
      CopyPlacement(fHost, fresh);
    });
  } else {
    PDEImageAttrs attrs = GetAttributes();
    const char* own = attrs.intent != ASAtomNull ? ASAtomGetString(attrs.intent) : "";
    // Without an intent in its attributes an inline image is not rebuilt; the name goes into its
    // graphics state alone.
    if (own == nullptr || *own == 0) {
      XAElement::SetRenderingIntent(name, stateOnly);
      return;
    }
    PDEFilterArray* filters = nullptr;
    error = RunInHostFrame([&] {
      ASFixedMatrix m;
      GetMatrix(m);
      const bool mask = (attrs.flags & kPDEImageIsMask) != 0;
      XAColorSpec fill = ReadGState().fillColorSpec;
      bool encoded = false;
      const std::vector<ASUns8> data = ReadStoredData(fHost, encoded);
      filters = CopyImageFilterArray(fHost);
      attrs.intent = intent;
      // The data goes back in the form it was read in. The flag has to match it, or the host would
      // take encoded bytes for samples or the reverse.
      fresh = PDEImageCreate(&attrs, sizeof attrs, &m, encoded ? kPDEImageEncodedData : 0,
                             PDEImageGetColorSpace(fHost), mask ? &fill : nullptr, filters, nullptr, data.data(),
                             static_cast<ASUns32>(data.size()));
      CopyPlacement(fHost, fresh);
    });
    HostFree(filters);
  }
  if (error != 0) {
    // Nothing changed: the half-made image goes and the caller hears why.
    if (fresh) PDERelease(fresh);
    ASRaise(error);
  }
  // The swap comes last, after the steps that can fail in the frame, so an error leaves the
  // element on its old host image. The image it replaced is released here.
  PDERelease(ReplaceHostElement(fresh));
  // An inline image gets the name in its graphics state as well, so both places agree. For an
  // XObject the dictionary entry is enough, since GetRenderingIntent reads it first.
  if (!IsStream(cos)) XAElement::SetRenderingIntent(name, stateOnly);
}

PDEImage XAImage::CopyWithoutIntent() const {
  const CosObj cos = GetImageCosObj();
  PDEImage fresh = nullptr;
  PDEFilterArray* filters = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    ASFixedMatrix m;
    GetMatrix(m);
    PDEImageAttrs attrs = GetAttributes();
    const bool mask = (attrs.flags & kPDEImageIsMask) != 0;
    XAColorSpec fill = ReadGState().fillColorSpec;
    if (IsStream(cos)) {
      CosObj copy = CosObjCopy(cos, CosObjGetDoc(cos), false);
      CosDictRemove(CosStreamDict(copy), ASAtomFromString("Intent"));
      fresh = PDEImageCreateFromCosObj(&copy, &m, mask ? nullptr : PDEImageGetColorSpace(fHost), mask ? &fill : nullptr);
    } else {
      bool encoded = false;
      const std::vector<ASUns8> data = ReadStoredData(fHost, encoded);
      filters = CopyImageFilterArray(fHost);
      attrs.intent = ASAtomNull;
      fresh = PDEImageCreate(&attrs, sizeof attrs, &m, encoded ? kPDEImageEncodedData : 0, PDEImageGetColorSpace(fHost),
                             mask ? &fill : nullptr, filters, nullptr, data.data(), static_cast<ASUns32>(data.size()));
    }
    // The graphics state comes along as it is, so an intent held there still applies to the copy.
    CopyPlacement(fHost, fresh);
  });
  HostFree(filters);
  if (error != 0) {
    if (fresh) PDERelease(fresh);
    ASRaise(error);
  }
  // The element keeps its present host image; putting the copy in its place is left to the caller.
  return fresh;
}

// ---- OPI and hit tests -----------------------------------------------------

XAElement* XAImage::GetOPIElement() {
  const CosObj cos = GetImageCosObj();
  // An image that names OPI data itself wins over the answer of the base class.
  if (IsStream(cos) && CosDictKnown(CosStreamDict(cos), ASAtomFromString("OPI"))) return this;
  return XAElement::GetOPIElement();
}

bool XAImage::HostHitTest(const ASFixedRect& r, int32_t) {
  double rect[4];
  FixedRectToDoubles(r, rect);
  ASFixedMatrix fixed;
  GetMatrix(fixed);
  double m[6], inverse[6];
  ToDoubles(fixed, m);
  // Testing in image space makes the target the plain unit square, however the image is placed.
  // For an image 50 wide and 40 high at (100, 200), the rectangle from (90, 190) to (110, 210)
  // becomes -0.2 to 0.2 by -0.25 to 0.25 and overlaps.
  Invert(m, inverse);
  // The rectangle's corners in image space; their box against the unit
  // square.
  const double corners[4][2] = {{rect[0], rect[1]}, {rect[2], rect[3]}, {rect[2], rect[1]}, {rect[0], rect[3]}};
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int i = 0; i < 4; ++i) {
    double p[2];
    Transform(inverse, corners[i][0], corners[i][1], p[0], p[1]);
    for (int k = 0; k < 2; ++k) {
      lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
      hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
    }
  }
  // The comparisons include equality, so a rectangle that only touches an edge counts as a hit.
  return 0 <= hi[0] && lo[0] <= 1 && 0 <= hi[1] && lo[1] <= 1;
}

bool XAImage::RoughHitTest(const ASFixedRect& r, int32_t) {
  PDEPath frame = GetFramePath();
  bool hit = false;
  if (RunInHostFrame([&] { hit = PDEElementIsAtRect(frame, r) != 0; }) != 0) return false;
  return hit;
}

// ---- Samples ---------------------------------------------------------------

bool XAImage::WriteSamples(GStdFile& file) {
  if (!file.Open(kFileWrite | kFileCreateAlways)) return false;
  if (GetAttributes().flags & kPDEImageIsXObject) {
    ASStm stm = PDEImageGetDataStm(fHost, 0);
    char block[1024];
    for (;;) {
      const ASInt32 got = ASStmRead(block, 1, sizeof block, stm);
      if (got > 0) file.Write(GBytes(block, got));
      // A short read ends the loop. Samples of exactly 2048 bytes take two full blocks and a third
      // read that returns nothing, and a negative result stops it too.
      if (got < static_cast<ASInt32>(sizeof block)) break;
    }
    ASStmClose(stm);
  } else {
    const ASInt32 length = std::max<ASInt32>(PDEImageGetDataLen(fHost), 0);
    // The extra byte keeps the buffer from being empty when there are no samples; it is not
    // written to the file.
    std::vector<char> data(static_cast<size_t>(length) + 1);
    PDEImageGetData(fHost, 0, reinterpret_cast<ASUns8*>(data.data()));
    file.Write(GBytes(data.data(), length));
  }
  return file.CloseFile();
}

namespace {
// A memory reader over a block of its own: the caller owns only the reader,
// so the block goes with it.
class OwnedBlockReader : public XAMemoryReader {
 public:
  OwnedBlockReader(uint8_t* block, int32_t length) : XAMemoryReader(block, length, 0) {}
  ~OwnedBlockReader() override { Close(); }
};
}  // namespace

GInputStream* XAImage::OpenSampleReader() {
  if (GetAttributes().flags & kPDEImageIsXObject) {
    return new XAImageDataStream(PDEImageGetDataStm(fHost, 0), PDEImageGetDataLen(fHost), 0);
  }
  // An inline image's samples, into a block sized by the host's own length.
  const ASInt32 length = std::max<ASInt32>(PDEImageGetDataLen(fHost), 0);
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
  // Null means there was no memory for the block, so callers have to test the result before
  // reading.
  if (block == nullptr) return nullptr;
  // No reader owns the block yet, so it must be freed here if the host raises an error during the
  // copy.
  try {
    PDEImageGetData(fHost, 0, block);
  } catch (...) {
    std::free(block);
    throw;
  }
  return new OwnedBlockReader(block, length);
}

void XAImage::AddRelatedElements(void*, GPtrArray& list) {
  XAClip* clip = GetClip();
  if (clip == nullptr) return;
  XAElementMap* map = clip->GetElementMap();
  GPtrArray parts;
  XAVItemTest gather(&parts, kTextRunKind | kSubPathKind | 0x2);
  // A fresh visit mark: the clip may have been visited by a walk that is
  // still running.
  map->PushVisitMark();
  // The mark has to come off on both ways out; left on, it would still be in force for the walk
  // that was running before.
  try {
    clip->AcceptExecute(gather);
  } catch (...) {
    map->PopVisitMark();
    throw;
  }
  map->PopVisitMark();
  ASFixedRect box;
  GetBBox(box);
  for (int i = 0; i < parts.Count(); ++i) {
    auto* part = static_cast<XAElement*>(parts[i]);
    const bool run = part->IsKindOf(kTextRunKind);
    XAElement* owner = run ? static_cast<XAElement*>(static_cast<XATextRun*>(part)->GetText())
                           : static_cast<XAElement*>(static_cast<XASubPath*>(part)->GetParentPath());
    // The owning text or path is what gets counted, not the run or sub-path. One without an entry
    // in the map, or with a count other than 1, is in use elsewhere or unknown and stays behind.
    if (owner == nullptr || map->FindElementEntry(owner) == nullptr || map->GetElementRefCount(owner) != 1) continue;
    if (!run) {
      ASFixedRect outer;
      part->GetBBox(outer);
      // All four sides must lie outside the image's box. For an image from 10 to 20 on both axes,
      // a sub-path from 0 to 30 is left out, while one from 10 to 30 shares an edge and is kept.
      // Text runs skip this test.
      if (outer.left < box.left && outer.bottom < box.bottom && outer.right > box.right && outer.top > box.top) continue;
    }
    list.Append(part);
  }
}
