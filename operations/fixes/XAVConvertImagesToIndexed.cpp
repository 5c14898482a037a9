/*
 * Turns an image into an 8-bit Indexed one and keeps the replaced image for undo. ApplyNewValue
 * filters out unsuitable images, collects the distinct colours, and has IndexSamples translate
 * every pixel into a position among them. An image with a Cos stream is then rebuilt as a Flate
 * stream, any other goes to ConvertInline; both end in Replace, which alone sets fChanged and
 * fills fSavedImage. SwapSavedImage needs those two fields, so it does nothing until a conversion
 * has succeeded.
 */
#include "operations/fixes/XAVConvertImagesToIndexed.h"

#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileStream.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/resources/ByteRecordTable.h"

namespace {
constexpr int32_t kTypeCode = 2099;
constexpr int32_t kColorKeyMask = 3;

class ConvertImagesToIndexedRegistration : public GModule {
 public:
  ConvertImagesToIndexedRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVConvertImagesToIndexed",
                      [] { return static_cast<XAVOperation*>(new XAVConvertImagesToIndexed); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410605, "Convert Images to Indexed"},
        {112099, "Image converted to indexed"},
        {308175, "Image converted to indexed (%1 x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ConvertImagesToIndexedRegistration gRegistration;

ASAtom A(const char* name) { return ASAtomFromString(name); }

// One index byte per pixel: the pixel's colour among the distinct colours.
// False when the samples cannot be read in full or a colour is unknown.
bool IndexSamples(XAImage& image, const ByteRecordTable& colors, int32_t width, int32_t height, int32_t bpc,
                  std::string& out) {
  const int32_t n = colors.RecordSize();
  // Rows start on a byte boundary, so the bits are rounded up: 10 pixels of 3 one-bit components
  // are 30 bits and take 4 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(n) * static_cast<size_t>(bpc) + 7) / 8;
  std::unique_ptr<GInputStream> reader(image.OpenSampleReader());
  if (!reader) return false;
  std::vector<uint8_t> row(rowBytes), record(static_cast<size_t>(n));
  out.clear();
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  const uint32_t mask = (1u << bpc) - 1;
  for (int32_t y = 0; y < height; ++y) {
    if (reader->ReadBytes(row.data(), static_cast<int32_t>(rowBytes)) != static_cast<int32_t>(rowBytes)) return false;
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t j = 0; j < n; ++j) {
        const size_t bit = (static_cast<size_t>(x) * n + j) * bpc;
        // Two neighbouring bytes form a 16-bit window that is shifted until the sample is at the
        // bottom. With 4 bits, 3 components, x = 1 and j = 0, bit is 12: the window starts at byte
        // 1, the shift is 16 - 4 - 4 = 8, and the mask leaves the low half of byte 1. The last
        // byte of a row is paired with 0 so that nothing past the row is read.
        const uint32_t word = (static_cast<uint32_t>(row[bit / 8]) << 8) | (bit / 8 + 1 < rowBytes ? row[bit / 8 + 1] : 0);
        record[j] = static_cast<uint8_t>((word >> (16 - bpc - bit % 8)) & mask);
      }
      // The position has to fit the single byte pushed below, so the table may hold at most 256
      // colours.
      const int32_t index = colors.IndexOf(record.data());
      if (index < 0) return false;
      out.push_back(static_cast<char>(index));
    }
  }
  return true;
}

// Gives -1 when Length is missing or not an integer, which makes the size comparison in
// ApplyNewValue drop the conversion.
int32_t StoredLength(CosObj stream) {
  const CosObj length = CosDictGet(CosStreamDict(stream), A("Length"));
  return CosObjGetType(length) == CosInteger ? CosIntegerValue(length) : -1;
}
}  // namespace

XAVConvertImagesToIndexed::XAVConvertImagesToIndexed() { SetTypeCode(kTypeCode); }

XAVConvertImagesToIndexed::XAVConvertImagesToIndexed(const XAVConvertImagesToIndexed& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      fChanged(other.fChanged),
      fSavedImage(other.fSavedImage) {
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVConvertImagesToIndexed::~XAVConvertImagesToIndexed() {
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
}

// The copy holds its own reference by the time this object drops its one, so the image passes to
// the clone without ever being left unreferenced.
XAVOperation* XAVConvertImagesToIndexed::Clone() const {
  auto* clone = new XAVConvertImagesToIndexed(*this);
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

void XAVConvertImagesToIndexed::GetName(GText& out) const { CopyLocalizedText(410605, out); }

bool XAVConvertImagesToIndexed::ApplyNewValue(XANode& node) {
  // Reset at the start so that a failed attempt leaves undo and redo with nothing to swap, even if
  // an image from an earlier call is still held.
  fChanged = false;
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr || image->IsImageMask()) return false;
  // Images whose colour key speaks of the samples the conversion rewrites
  // stay as they are.
  if (image->GetMask() == kColorKeyMask) return false;
  GArray<int32_t> filters;
  image->GetFilters(filters);
  for (int32_t i = 0; i < filters.Count(); ++i)
    if (filters[i] == kFilterDCT) return false;
  ByteRecordTable raw, lookup;
  // raw has the colours as the samples store them and serves for matching; lookup has the bytes
  // that go into the palette. A position found in raw selects the entry in lookup, so both must
  // list the colours in the same order.
  if (!image->CollectPalette(raw, lookup)) return false;
  const PDEImageAttrs attrs = image->GetAttributes();
  std::string indexes;
  if (!IndexSamples(*image, raw, attrs.width, attrs.height, attrs.bitsPerComponent, indexes)) return false;
  const int32_t n = lookup.RecordSize();
  std::string table;
  // The palette is the entries laid end to end: 3 colours of 3 components make 9 bytes, and the
  // highest index written below is then 2.
  for (int32_t i = 0; i < lookup.Count(); ++i)
    for (int32_t j = 0; j < n; ++j) table.push_back(static_cast<char>(lookup.GetByte(i, j)));

  const CosObj old = image->GetImageCosObj();
  if (CosObjGetType(old) != CosStream) return ConvertInline(*image, lookup, table, indexes);
  auto host = static_cast<PDEImage>(image->GetHostElement());
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosDoc doc = CosObjGetDoc(old);
    // The old dictionary's entries carry over, "SMask" and a stencil
    // "Mask" among them; the sample description is the Indexed one.
    CosObj dict = CosObjCopy(CosStreamDict(old), doc, false);
    // These entries describe the old encoding and sample ranges and would misread the new data.
    for (const char* key : {"Length", "Filter", "DecodeParms", "Decode", "DL"}) CosDictRemove(dict, A(key));
    CosObj space = CosNewArray(doc, false, 4);
    CosArrayPut(space, 0, CosNewName(doc, false, A("Indexed")));
    CosArrayPut(space, 1, CosDictGet(CosStreamDict(old), A("ColorSpace")));
    CosArrayPut(space, 2, CosNewInteger(doc, false, lookup.Count() - 1));
    CosArrayPut(space, 3, CosNewString(doc, false, table.data(), static_cast<ASInt32>(table.size())));
    CosDictPut(dict, A("ColorSpace"), space);
    CosDictPut(dict, A("BitsPerComponent"), CosNewInteger(doc, false, 8));
    CosObj decode = CosNewArray(doc, false, 2);
    CosArrayPut(decode, 0, CosNewInteger(doc, false, 0));
    // For 8-bit Indexed samples the range 0 to 255 maps each byte to itself, so byte 7 selects
    // entry 7.
    CosArrayPut(decode, 1, CosNewInteger(doc, false, 255));
    CosDictPut(dict, A("Decode"), decode);
    CosObj parms = CosNewDict(doc, false, 4);
    CosDictPut(parms, A("BitsPerComponent"), CosNewInteger(doc, false, 8));
    // Predictor 2 stores each sample as its difference from the left neighbour, so a row 5 5 6 is
    // kept as 5 0 1, and runs of one colour become zeros that Flate packs well. Columns must be
    // the image width, because the differences start afresh in every row.
    CosDictPut(parms, A("Predictor"), CosNewInteger(doc, false, 2));
    CosDictPut(parms, A("Columns"), CosNewInteger(doc, false, attrs.width));
    CosDictPut(parms, A("Colors"), CosNewInteger(doc, false, 1));
    CosDictPut(dict, A("Filter"), CosNewName(doc, false, A("FlateDecode")));
    CosDictPut(dict, A("DecodeParms"), parms);
    ASStm source = ASMemStmRdOpen(indexes.data(), static_cast<ASUns32>(indexes.size()));
    // The source is encoded on the way in, so Filter and DecodeParms must be in dict already, and
    // the same parms serve for encoding and decoding.
    CosObj stream = CosNewStream(doc, true, source, 0, true, dict, parms, -1);
    ASStmClose(source);
    // A conversion that does not make the image smaller is dropped.
    const int32_t before = StoredLength(old), after = StoredLength(stream);
    // Leaving here keeps fresh null, which Replace reports as no change. Equal lengths count as no
    // gain.
    if (before < 0 || after < 0 || after >= before) return;
    PDEColorSpace indexed = PDEColorSpaceCreateFromCosObj(&space);
    ASFixedMatrix m;
    image->GetMatrix(m);
    fresh = PDEImageCreateFromCosObj(&stream, &m, indexed, nullptr);
    PDERelease(reinterpret_cast<PDEObject>(indexed));
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  return Replace(*image, fresh, error);
}

// Takes over the reference on fresh: it is either released after an error or handed to the
// element.
bool XAVConvertImagesToIndexed::Replace(XAImage& image, PDEImage fresh, ASInt32 error) {
  if (error != 0 || fresh == nullptr) {
    if (fresh != nullptr) PDERelease(fresh);
    return false;
  }
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
  fSavedImage = image.ReplaceHostElement(fresh);
  fChanged = true;
  return true;
}

bool XAVConvertImagesToIndexed::ConvertInline(XAImage& image, const ByteRecordTable& lookup, const std::string& table,
                                              const std::string& indexes) {
  auto host = static_cast<PDEImage>(image.GetHostElement());
  ASUns32 stored = 0;
  bool encoded = false;
  GetImageData(host, stored, encoded);
  // Encoded inline data is left as it is; a result that is not smaller
  // is dropped.
  if (encoded || indexes.size() >= stored) return false;
  XAColor color(-1.0);
  image.GetFillColor(color);
  const CosObj base = color.GetCosColorSpace();
  XAEditContext* edit = XAEditContext::Current();
  const CosDoc doc = edit != nullptr && edit->GetDocument() != nullptr ? PDDocGetCosDoc(edit->GetDocument())
                                                                       : CosObjGetDoc(base);
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    CosObj space = CosNewArray(doc, false, 4);
    CosArrayPut(space, 0, CosNewName(doc, false, A("Indexed")));
    // The base space is copied into doc because it may belong to a document other than the one
    // being edited.
    CosArrayPut(space, 1, CopyCosObjToDoc(base, doc, false));
    CosArrayPut(space, 2, CosNewInteger(doc, false, lookup.Count() - 1));
    CosArrayPut(space, 3, CosNewString(doc, false, table.data(), static_cast<ASInt32>(table.size())));
    PDEColorSpace indexed = PDEColorSpaceCreateFromCosObj(&space);
    PDEImageAttrs attrs = image.GetAttributes();
    attrs.flags |= kPDEImageIsIndexed | kPDEImageHaveDecode;
    attrs.bitsPerComponent = 8;
    attrs.decode[0] = 0;
    // Decode values are 16.16 fixed point, so this is 255.0.
    attrs.decode[1] = 255 * 65536;
    ASFixedMatrix m;
    image.GetMatrix(m);
    fresh = PDEImageCreate(&attrs, sizeof attrs, &m, 0, indexed, nullptr, nullptr, nullptr,
                           reinterpret_cast<const ASUns8*>(indexes.data()), static_cast<ASUns32>(indexes.size()));
    PDERelease(reinterpret_cast<PDEObject>(indexed));
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
  });
  return Replace(image, fresh, error);
}

void XAVConvertImagesToIndexed::SwapSavedImage(XANode& node) {
  auto* image = node.AsElement();
  // fChanged ties the saved image to a conversion that succeeded. The exchange is its own reverse,
  // which lets undo and redo share it.
  if (image == nullptr || !fChanged || fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  fSavedImage = image->ReplaceHostElement(saved);
}

void XAVConvertImagesToIndexed::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}

bool XAVConvertImagesToIndexed::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  // A record without a count is reported as 0 occurrences.
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(308175, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
