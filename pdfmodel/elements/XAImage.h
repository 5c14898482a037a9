// The image element: one host image (an image XObject placed on the page or
// an inline image). Every attribute is read from the host on each call; the
// element caches nothing. Changing an image never touches the host image in
// place, since an XObject may be placed many times: a new host image is made
// and swapped in under the same element.
#pragma once

#include <cstdint>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/system/GFileStream.h"
#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

class ByteRecordTable;
class XAFunctionRef;

// (lo, hi) per component: the values that sample 0 and the largest sample
// stand for.
using XAComponentRanges = std::vector<std::pair<double, double>>;
// One transfer function for every component, or one per component.
using XATransferList = GPtrArray;

class XAImage : public XAElement {
 public:
  // Takes its own reference on the host image; the third argument is not
  // used.
  XAImage(PDEElement host, int32_t pageNumber, int32_t unused = 0);
  XAImage(const XAImage& other);
  ~XAImage() override = default;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteImage(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoImage(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoImage(*this); }

  // ---- Identity and drawing ----
  XAImage* Clone() const override { return new XAImage(*this); }
  bool IsTransparent() const override;
  uint32_t GetKind() const override { return kImageKind; }
  bool IsKindOf(uint32_t kind) const override;
  // Handles at the corners of the placed unit square.
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  // The placed unit square with both diagonals.
  void DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t unused) const override;
  // An image mask repainted in DeviceGray black, or for other images a
  // black-filled unit square in the image's place; the caller owns it.
  PDEElement CopyHostInBlack() const override;
  // The text runs and sub-paths of the image's clip that go with it: those
  // whose text or path only the clip holds, and of sub-paths only those that
  // do not strictly enclose the image's box.
  void AddRelatedElements(void* context, GPtrArray& list) override;

  // ---- Colours and rendering intent ----
  bool HasFill() const override { return IsImageMask(); }
  // An image mask's paint; for other images the image's space with every
  // component 0.
  void GetFillColor(XAColor& out) const override;
  // An image mask is rebuilt in the colour; other images keep theirs.
  void SetFillColor(const XAColor& color, bool keepTint) override;
  // Converts the samples to the family; a failure leaves the image as it
  // was before any step and answers false.
  bool ConvertFillColor(int32_t family, const XAColorSpaceParams* options, bool runTransferPass) override;
  bool ConvertFillColorToSpaceOf(const XAColor& reference) override;
  // Swaps an ICC-based space for the device space it stands for, or back.
  virtual bool RelabelColorSpace(const XAColor& color);
  // The image rebuilt in the colour's space, its data unchanged.
  void ReplaceColorSpace(const XAColor& color);
  // Moves a Separation or DeviceN image (or an Indexed one over such a
  // space) onto the alternate space; the colour follows.
  bool ConvertSpotToAlternate(XAColor& color);
  bool ConvertSpotSamples(XAColor& color);
  bool RelabelIndexedSpace(XAColor& color);
  void GetStrokeColor(XAColor& out) const override { GetFillColor(out); }
  bool ConvertStrokeColor(int32_t, const XAColorSpaceParams*) override { return false; }
  bool ConvertStrokeColorToSpaceOf(const XAColor&) override { return false; }
  // The XObject's Intent first, then the attributes' intent, then the
  // graphics state's.
  void GetRenderingIntent(GText& out, bool hideRemovalMarker) const override;
  // A non-zero stateOnly sets the graphics state's intent alone. Otherwise
  // the image gets a new host image carrying the intent; host errors are
  // raised after the element is left as it was.
  void SetRenderingIntent(const GText& name, int32_t stateOnly) override;
  bool IsFilled() const override { return true; }
  bool IsStroked() const override { return false; }
  // A new host image placed like this one (the caller owns it) that states
  // no intent of its own: an XObject becomes a copy without "Intent" (the
  // XObject itself may be placed elsewhere and stays as it is), an inline
  // image loses the intent of its attributes. Host errors are raised with
  // nothing changed.
  PDEImage CopyWithoutIntent() const;

  // ---- OPI and hit tests ----
  XAElement* GetOPIElement() override;
  // Whether the rectangle overlaps the placed unit square, edges included.
  bool HostHitTest(const ASFixedRect& r, int32_t unused) override;
  // The host's rectangle test on the placed frame path; false on a host
  // error.
  bool RoughHitTest(const ASFixedRect& r, int32_t unused) override;

  // ---- Added operations ----
  virtual void ImageHook(void*) {}
  // The decoded samples written to the file; the file's close result.
  virtual bool WriteSamples(GStdFile& file);
  // A reader over the decoded samples from position 0; the caller owns it.
  virtual GInputStream* OpenSampleReader();

  // ---- Attributes ----
  void GetSize(int32_t out[2]) const;
  int32_t GetBitsPerComponent() const;
  // BitsPerComponent of the XObject, else the JPEG 2000 header's depth; 0
  // when neither gives one.
  int32_t GetBitsPerComponentFromDict() const;
  static int32_t GetJPXBitsPerComponent(CosObj stream);
  // The device family ("DeviceGray", "DeviceRGB", "DeviceCMYK") of JPEG 2000
  // data by its header: its colour box's enumerated space, else its
  // channels; null when the header gives none. An image without a
  // ColorSpace entry takes it.
  static const char* GetJPXDeviceFamily(CosObj stream);
  // Whether the image's data is JPEG 2000 (a JPXDecode filter).
  bool IsJPX() const;
  bool IsImageMask() const;
  // 1 image mask, 2 explicit mask image, 3 colour-key mask, 0 none.
  int32_t GetMask() const;
  // The filter-type bits of the image's filters, in order, appended.
  void GetFilters(GArray<int32_t>& out) const;
  // Stored length per thousand of the decoded length, which follows from
  // the attributes without decoding: 1000 for an inline image, 0 when
  // unknown (no stream, no samples).
  void GetStreamCompressionRatio(uint32_t& out) const;
  // Components x bits per component x width x height / 8, in bytes; an
  // image may hold more than 2 GB of samples.
  int64_t GetDecodedDataSize() const;
  // Samples per inch along the placed axes; 0 for an axis along which the
  // box is empty.
  void GetResolution(double& x, double& y) const;
  // The shared unit-square frame path, moved onto this image.
  PDEPath GetFramePath() const;

  // ---- Samples (passes that rebuild the image hand the new host image to
  // the caller, who wraps it) ----
  static void GetComponentRanges(XAComponentRanges& out, const PDEImageAttrs& attrs, const XAColor& color, int32_t n,
                                 uint32_t maxSample);
  // Bakes a Decode array other than the default into the samples.
  bool ApplyDecodeArray(PDEImage& out);
  bool BakeDecodeSamples(PDEImage& out);
  // A list of 1 or 4 functions, to the palette of an Indexed image, else to
  // the samples.
  bool ApplyTransferFunctions(const XATransferList* list, PDEImage& out);
  bool ApplyTransferToPalette(const XATransferList& list, PDEImage& out);
  bool ApplyTransferToSamples(const XATransferList& list, PDEImage& out);
  static bool ApplyTransferToColor(XAColor& color, const XATransferList& list);
  // The image's colour at the rectangle's left-top corner; false where an
  // image mask leaves the page unpainted.
  bool GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& r) override;
  using XAElement::GetColorIn;
  // The distinct colours of an image of at most 256 of them, raw and as
  // 8-bit components, in order of first appearance.
  bool CollectPalette(ByteRecordTable& raw, ByteRecordTable& eightBit);
  // The image's filters, with encode parameters for re-encoding the image
  // in the colour's space; null without filters. The caller frees it
  // (HostFree).
  PDEFilterArray* CopyFilterArrayForRebuild(const XAColor& color, const PDEImageAttrs& attrs) const;

  PDEImageAttrs GetAttributes() const;
  // The image's Cos object; a null object for an inline image.
  CosObj GetImageCosObj() const;

 private:
  struct Layout;
  // An inline image's stored data: the encoded bytes when the host keeps it
  // encoded, else its decoded samples; sized from the host's own length.
  static std::vector<ASUns8> ReadStoredData(PDEImage image, bool& encoded);
  // The image rebuilt over its unchanged data in the colour's space (with
  // its value when asked), the graphics state's fill following; 0, or the
  // host's error with the element unchanged.
  ASInt32 RebuildWithColor(const XAColor& color, bool withValue);
  // A copy of an image the run rebuilt from this image's XObject, placed
  // as this image is, with its graphics state and clip; raises host errors.
  PDEImage PlaceSharedRebuild(PDEImage rebuilt) const;
  // The number of components per sample: 1 for a mask, else the colour's.
  int32_t SampleComponents(const XAColor& color, const PDEImageAttrs& attrs) const;
  // What a rebuilt image is made of: its attributes, the space and value
  // (the value for masks), filters, the components written per sample and
  // the ranges samples are read and written with.
  struct RebuildPlan {
    explicit RebuildPlan(const XAImage& image);
    RebuildPlan(const RebuildPlan&) = delete;
    RebuildPlan& operator=(const RebuildPlan&) = delete;
    ~RebuildPlan();
    PDEImageAttrs attrs;
    XAColor color;
    XAColorSpec spec{};
    bool withValue = false;
    bool copyDecode = false;
    int32_t outComponents = 0;
    XAComponentRanges inRanges, outRanges;
    PDEFilterArray* filters = nullptr;  // owned
  };
  // Every sample's values (read with the input ranges) changed into the
  // plan's components and written with its output ranges, through a
  // temporary file, into a new host image; null when the pass fails or the
  // change refuses a sample.
  using SampleChange = std::function<bool(const std::vector<double>& in, std::vector<double>& out)>;
  PDEImage RebuildSamples(const RebuildPlan& plan, const SampleChange& change);
  // One row of decoded samples; false when it cannot be read whole.
  bool ReadRow(const Layout& layout, int32_t row, std::vector<uint8_t>& out);
};

// While one is open (an edit's run), an image XObject that several
// elements place (one page painting it twice, two forms, several pages) and
// that the run rebuilds into one colour space becomes one new XObject that
// every one of them places, as the file had it: the first rebuild is kept
// and the later ones place a copy of it. Scopes nest; the outermost one
// lets go of what was kept. Outside a scope every rebuild is new.
class XAImageRebuildShare {
 public:
  XAImageRebuildShare();
  ~XAImageRebuildShare();
  XAImageRebuildShare(const XAImageRebuildShare&) = delete;
  XAImageRebuildShare& operator=(const XAImageRebuildShare&) = delete;
  // The image kept for the XObject rebuilt into the colour's space the
  // way the text names (what the rebuild does and with what settings), not
  // acquired; null when there is none or no scope is open.
  static PDEImage Find(CosObj source, const XAColor& color, const std::string& how);
  // Keeps the image rebuilt from the XObject (acquiring it) while a scope
  // is open.
  static void Keep(CosObj source, const XAColor& color, const std::string& how, PDEImage rebuilt);
};

// The image unit's state, made by its module's start: the unit-square frame
// path with both diagonals, the buffer that holds a mask's data during a
// sample pass, and the sample masks of 0 to 8 bits.
struct XAImageSampleBuffer {
  uint8_t* data = nullptr;
  int32_t capacity = 0;
  uint8_t* overflow = nullptr;
};
// The crossed unit square (outline and diagonals, hairline stroke) that the
// rough hit tests of images and forms map onto their box.
PDEPath ImageFramePath();
XAImageSampleBuffer* GetImageSampleBuffer();
const uint8_t* ImageBitMasks();
