/*
 * Reports elements whose graphics state carries a custom undercolour removal, transfer function,
 * halftone or black generation, and PostScript elements. The four detections share one frame: the
 * base class filters the element, asks the subclass through HasCustomEntry() and opens a record
 * under the check's type code. Report() works back from that code to the variant and asks the
 * subclass for the text through ResultTextOf(). The PostScript check stands outside this frame and
 * looks at the element's kind alone. Variants of one detection run the same test and differ in
 * code and text.
 */
#include "operations/checks/XAVGraphicsStateDetections.h"

#include "operations/checks/CheckResultLine.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVItemWrapper.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
// One table for all five checks: names, and per detection three texts in the order any object,
// text and line art, image. A code that CheckText() is given in this file has to be listed here.
const GStringTableEntry kTexts[] = {
    {410465, "Detect Custom Undercolor Removal"},
    {410470, "Detect Custom Transfer Function"},
    {410460, "Detect Custom Halftone"},
    {400190, "Detect Custom Black Generation"},
    {410505, "Check for inline PS code"},
    {111177, "Object contains an undercolor removal function"},
    {111178, "Text and line art contain an undercolor removal function"},
    {111179, "Image contains an undercolor removal function"},
    {111168, "Object contains a transfer function"},
    {111169, "Text and line art contains a transfer function"},
    {111170, "Image contains a transfer function"},
    {111171, "Object contains a halftone"},
    {111172, "Text and line art contains a halftone"},
    {111173, "Image contains a halftone"},
    {111174, "Object contains a black generation function"},
    {111175, "Text and line art contains a black generation function"},
    {111176, "Image contains a black generation function"},
    {111189, "Page description contains embedded PostScript code"},
    {301138, "Custom undercolor removal function found"},
    {301110, "Custom undercolor removal function found for text or line art"},
    {301111, "Custom undercolor removal function found for image"},
    {301132, "Custom transfer function found"},
    {301098, "Custom transfer function found for text or line art"},
    {301099, "Custom transfer function found for image"},
    {301134, "Custom halftone found"},
    {301102, "Custom halftone found for text or line art"},
    {301103, "Custom halftone found for image"},
    {301136, "Custom black generation function found"},
    {301106, "Custom black generation function found for text or line art"},
    {301107, "Custom black generation function found for image"},
    {301050, "Page description contains inline PS code"},
};

// Detection needs a constructor taking variant and level. The explicit return type turns the
// wrapper pointer into the base pointer that the registrations below hand out.
template <class Detection>
XAVOperation* Wrapped(int32_t variant) {
  return new XAVItemWrapper(new Detection(variant, 2));
}

// The texts go with the first registration of the file; one prototype per
// variant.
XAVCheckRegistration gBlackGeneration0("XAVDetectCustomBlackGeneration", [] { return Wrapped<XAVDetectCustomBlackGeneration>(0); },
                                       kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// Shares its name with the registrations before and after it, so the name does not tell the
// variants apart. The type code does: 1174, 1175 and 1176 for variants 0, 1 and 2.
XAVCheckRegistration gBlackGeneration1("XAVDetectCustomBlackGeneration", [] { return Wrapped<XAVDetectCustomBlackGeneration>(1); }, nullptr, 0);
XAVCheckRegistration gBlackGeneration2("XAVDetectCustomBlackGeneration", [] { return Wrapped<XAVDetectCustomBlackGeneration>(2); }, nullptr, 0);
XAVCheckRegistration gHalftone0("XAVDetectCustomHalftone", [] { return Wrapped<XAVDetectCustomHalftone>(0); }, nullptr, 0);
XAVCheckRegistration gHalftone1("XAVDetectCustomHalftone", [] { return Wrapped<XAVDetectCustomHalftone>(1); }, nullptr, 0);
XAVCheckRegistration gHalftone2("XAVDetectCustomHalftone", [] { return Wrapped<XAVDetectCustomHalftone>(2); }, nullptr, 0);
// Built without Wrapped(), because this check has no variant and its constructor takes only the
// level.
XAVCheckRegistration gInlinePS("XAVCheckInlinePS", [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckInlinePS(2))); }, nullptr, 0);
XAVCheckRegistration gTransfer0("XAVDetectCustomTransferFunction", [] { return Wrapped<XAVDetectCustomTransferFunction>(0); }, nullptr, 0);
XAVCheckRegistration gTransfer1("XAVDetectCustomTransferFunction", [] { return Wrapped<XAVDetectCustomTransferFunction>(1); }, nullptr, 0);
XAVCheckRegistration gTransfer2("XAVDetectCustomTransferFunction", [] { return Wrapped<XAVDetectCustomTransferFunction>(2); }, nullptr, 0);
XAVCheckRegistration gUndercolor0("XAVDetectCustomUndercolorRemoval", [] { return Wrapped<XAVDetectCustomUndercolorRemoval>(0); }, nullptr, 0);
XAVCheckRegistration gUndercolor1("XAVDetectCustomUndercolorRemoval", [] { return Wrapped<XAVDetectCustomUndercolorRemoval>(1); }, nullptr, 0);
XAVCheckRegistration gUndercolor2("XAVDetectCustomUndercolorRemoval", [] { return Wrapped<XAVDetectCustomUndercolorRemoval>(2); }, nullptr, 0);

// Result texts of codes first, first + 1, first + 2.
uint32_t Pick(int32_t variant, uint32_t any, uint32_t textAndLineArt, uint32_t image) {
  // All three texts are plain integers, so swapping two arguments at a call still compiles and
  // would put the wrong wording on a result.
  switch (variant) {
    case 0:
      return any;
    case 1:
      return textAndLineArt;
    case 2:
      return image;
    default:
      // 0 stands for no text; Report() tests for it before it looks up a text.
      return 0;
  }
}
}  // namespace

XAVGraphicsStateDetection::XAVGraphicsStateDetection(int32_t firstCode, int32_t variant, int32_t level)
    : XAVLightCheck(level), fFirstCode(firstCode) {
  // The codes of a detection are consecutive, and Report() relies on that. Without the range test,
  // variant 3 of the transfer functions would get 1168 + 3 = 1171, the first halftone code.
  if (variant >= 0 && variant <= 2) SetTypeCode(firstCode + variant);
}

void XAVGraphicsStateDetection::ReportObject(XANode& element, XARecordDatabase* records) {
  // The kind is tested before AsElement() is used, and mapped elements are left out here, before
  // their graphics state is looked at.
  if (!element.IsKindOf(kElementKind) || element.IsMapped()) return;
  auto* graphic = element.AsElement();
  // The order matters: the null test guards both calls after it, and HasCustomEntry() is asked
  // only of an element that has a graphics state, so the subclasses need not test for one.
  if (graphic == nullptr || !graphic->HasGState() || !HasCustomEntry(*graphic)) return;
  // Uses the type code and not fFirstCode, so that hits of the three variants are kept under
  // separate codes.
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(element, record, true);
}

bool XAVGraphicsStateDetection::Report(XACosDict& record, ReportWriter& writer) {
  // Undoes the sum made in the constructor: code 1179 of the undercolour removal gives 1179 - 1177
  // = 2, the image text.
  const uint32_t text = ResultTextOf(GetTypeCode() - fFirstCode);
  // A code outside the three variants posts no line, yet the answer is still true.
  if (text == 0) return true;
  return PostLocatedCheckLine(record, writer, CheckText(text));
}

// The name is the same for all three variants; only the result text depends on the variant.
void XAVDetectCustomUndercolorRemoval::GetName(GText& out) const { out = CheckText(410465); }
bool XAVDetectCustomUndercolorRemoval::HasCustomEntry(const XAElement& element) const {
  return element.HasUndercolorRemovalFunction();
}
// Code 1178 arrives here as variant 1 and picks 301110, the text for text and line art.
uint32_t XAVDetectCustomUndercolorRemoval::ResultTextOf(int32_t variant) const {
  return Pick(variant, 301138, 301110, 301111);
}

void XAVDetectCustomTransferFunction::GetName(GText& out) const { out = CheckText(410470); }
bool XAVDetectCustomTransferFunction::HasCustomEntry(const XAElement& element) const {
  return element.HasTransferFunction();
}
// The argument order has to match Pick(): any object, text and line art, image.
uint32_t XAVDetectCustomTransferFunction::ResultTextOf(int32_t variant) const {
  return Pick(variant, 301132, 301098, 301099);
}

void XAVDetectCustomHalftone::GetName(GText& out) const { out = CheckText(410460); }
// Asks for a halftone dictionary, where the other three detections ask for a function.
bool XAVDetectCustomHalftone::HasCustomEntry(const XAElement& element) const { return element.HasHalftoneDictionary(); }
uint32_t XAVDetectCustomHalftone::ResultTextOf(int32_t variant) const { return Pick(variant, 301134, 301102, 301103); }

void XAVDetectCustomBlackGeneration::GetName(GText& out) const { out = CheckText(400190); }
bool XAVDetectCustomBlackGeneration::HasCustomEntry(const XAElement& element) const {
  return element.HasBlackGenerationFunction();
}
// Code 1176 arrives as 1176 - 1174 = 2 and gives 301107.
uint32_t XAVDetectCustomBlackGeneration::ResultTextOf(int32_t variant) const {
  return Pick(variant, 301136, 301106, 301107);
}

void XAVCheckInlinePS::GetName(GText& out) const { out = CheckText(410505); }

void XAVCheckInlinePS::ReportObject(XANode& element, XARecordDatabase* records) {
  // The kind decides alone. Unlike the detections above, this check asks neither IsMapped() nor
  // HasGState(), so mapped PostScript elements are reported too.
  if (!element.IsKindOf(kPostScriptKind)) return;
  XACosDict record = XACosDict::OpenChild(records, kCheckInlinePSCode, false);
  // Passes false where the detections pass true; this asks for the counted form of the record that
  // the class comment describes.
  WriteEntry(element, record, false);
}

bool XAVCheckInlinePS::Report(XACosDict& record, ReportWriter& writer) {
  // The text is fixed, since this check has a single code and no variant to work out.
  return PostLocatedCheckLine(record, writer, CheckText(301050));
}
