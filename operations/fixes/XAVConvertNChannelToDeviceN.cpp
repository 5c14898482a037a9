/*
 * Replaces NChannel colour spaces by DeviceN ones in images, fills and strokes. ApplyNewValue
 * picks the path: an ordinary image gets a new colour space and its former host element is kept in
 * fSavedImage, while fills, strokes and stencil masks go through GiveColor, which runs an
 * XAVChangeColor step on the element. RestoreOldValue therefore deals with images alone.
 */
#include "operations/fixes/XAVConvertNChannelToDeviceN.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 433040, kSummaryText = 309202;

class ConvertNChannelRegistration : public GModule {
 public:
  ConvertNChannelRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVConvertNChannelToDeviceN",
                      [] { return static_cast<XAVOperation*>(new XAVConvertNChannelToDeviceN); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Convert NChannel Color Space to DeviceN"},
        {kSummaryText, "Converted NChannel color space to DeviceN"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ConvertNChannelRegistration gRegistration;

// The colour converted, or false when it is no NChannel colour.
bool Converted(const XAColor& color, XAColor& out) {
  if (!color.IsValid()) return false;
  // The conversion works on a copy, so the element's colour is not altered. After a false result
  // out holds the unconverted colour and must not be used.
  out = color;
  return out.ConvertNChannelToDeviceN();
}
}  // namespace

XAVConvertNChannelToDeviceN::XAVConvertNChannelToDeviceN() { SetTypeCode(kConvertNChannelToDeviceNCode); }

XAVConvertNChannelToDeviceN::XAVConvertNChannelToDeviceN(const XAVConvertNChannelToDeviceN& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      fProduced(other.fProduced),
      fSavedImage(other.fSavedImage) {}

XAVOperation* XAVConvertNChannelToDeviceN::Clone() const {
  auto* clone = new XAVConvertNChannelToDeviceN(*this);
  // Dropped only after the copy was made, so the clone is the one left with the saved image.
  const_cast<XAVConvertNChannelToDeviceN*>(this)->fSavedImage.Release();
  return clone;
}

void XAVConvertNChannelToDeviceN::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

// Equal results are drawn from fProduced, so elements whose colours convert alike are given one
// and the same colour object. The pointer is taken after push_back, as growing the container may
// move its elements.
bool XAVConvertNChannelToDeviceN::GiveColor(XAElement& element, const XAColor& converted, bool fill) {
  const XAColor* given = nullptr;
  for (const XAColor& earlier : fProduced)
    if (earlier.Equals(converted)) given = &earlier;
  if (given == nullptr) {
    fProduced.push_back(converted);
    given = &fProduced.back();
  }
  XAVChangeColor step(*given, fill, false);
  return ExecuteOnElement(step, step, element);
}

bool XAVConvertNChannelToDeviceN::ApplyNewValue(XANode& node) {
  fSavedImage.Release();
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  XAColor color(-1.0), converted(-1.0);
  auto* image = dynamic_cast<XAImage*>(element);
  if (image != nullptr && !image->IsImageMask()) {
    image->GetFillColor(color);
    if (!Converted(color, converted)) return false;
    PDEElement previous = image->GetHostElement();
    // This extra reference keeps the old host element alive through the replacement, both for undo
    // and so that the pointer comparison below cannot meet a new element at a reused address. Each
    // way out must release it or pass it to fSavedImage.
    PDEAcquire(previous);
    // The image is rebuilt over its unchanged data; the XObject itself,
    // which other placements may share, stays as it is.
    try {
      image->ReplaceColorSpace(converted);
    } catch (...) {
      PDERelease(previous);
      throw;
    }
    if (image->GetHostElement() == previous) {
      PDERelease(previous);
      return false;
    }
    fSavedImage.Keep(previous);
    return true;
  }
  // The calls below stand to the left of "|| given" so that they run in any case. The other way
  // round, a converted fill would short-circuit the stroke and leave it in NChannel.
  bool given = false;
  if (element->HasFill()) {
    element->GetFillColor(color);
    if (Converted(color, converted)) given = GiveColor(*element, converted, true) || given;
  }
  // A stencil mask is painted with the fill colour alone, so images have no stroke to convert.
  if (image == nullptr && element->HasStroke()) {
    element->GetStrokeColor(color);
    if (Converted(color, converted)) given = GiveColor(*element, converted, false) || given;
  }
  return given;
}

void XAVConvertNChannelToDeviceN::RestoreOldValue(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image != nullptr) fSavedImage.Swap(*image);
}

void XAVConvertNChannelToDeviceN::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

bool XAVConvertNChannelToDeviceN::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(kSummaryText, line);
  // Three occurrences, for example, add " (3 x)" to the summary text.
  line.Append(GText(" ("));
  line.Append(GText(count));
  line.Append(GText(" x)"));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
