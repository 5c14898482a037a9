/*
 * Tests how far an image's stream was compressed by a chosen filter and reports it when that
 * breaks a limit. TestObject gets the stored size as a share of the decoded size, lets Breaks
 * judge it, and notes the limit and mode in the record. Report later words its line from that
 * record alone, not from the settings. The limit is held twice, as a ratio for the wording and as
 * a percentage for the test, and the two must agree.
 */
#include "operations/checks/XAVCheckImageCompression.h"

#include "binding/HostFrame.h"
#include "foundation/base/GArray.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 405250;
constexpr uint32_t kResultText = 308441;
constexpr uint32_t kNotText = 405267;
constexpr uint32_t kLessThan = 440000;
constexpr uint32_t kEqualTo = 440002;
constexpr uint32_t kMoreThan = 440005;
constexpr int32_t kLimitKey = 17;
constexpr int32_t kModeKey = 20;

const GStringTableEntry kTexts[] = {
    {405250, "Check Image Compression"},
    {405251, "CCITT Fax"},
    {405252, "DCT (JPEG)"},
    {405253, "Flate (ZIP)"},
    {405254, "LZW"},
    {405255, "Run Length"},
    {405256, "JBIG2"},
    {405257, "JPEG2000"},
    {405265, "Compression ratio of"},
    {405266, "images must be"},
    {405267, " not"},
    {308441, "Compression ratio of image is %1 %2 %3"},
    {113147, "Image is compressed with inappriopriate filters"},
};
XAVCheckRegistration gRegistration("XAVCheckImageCompression",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckImageCompression(8, 5, 1.0)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]),
                                   &RegisterComparisonTexts);
}  // namespace

// The percentage is the inverse of the ratio: a limit of 4 gives 25 percent. As the divisor,
// ratioLimit must not be 0.
XAVCheckImageCompression::XAVCheckImageCompression(int32_t filterMask, int32_t compareMode, double ratioLimit)
    : fFilterMask(filterMask), fCompareMode(compareMode), fRatioLimit(ratioLimit), fPercentLimit(100.0 / ratioLimit) {
  SetTypeCode(kCheckImageCompressionCode);
}

void XAVCheckImageCompression::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckImageCompression::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Only a JPEG2000 setting needs the newer settings version.
  if ((fFilterMask & kJPXFilterKind) == 0) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fFilterMask);
  dict.SetInt(2, fCompareMode);
  // Both shapes of the limit are stored, and ReadProperties takes each as it stands without
  // working one out from the other.
  dict.SetReal(3, fRatioLimit);
  dict.SetReal(4, fPercentLimit);
}

void XAVCheckImageCompression::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fFilterMask);
  dict.GetInt(2, fCompareMode);
  dict.GetReal(3, fRatioLimit);
  dict.GetReal(4, fPercentLimit);
}

// The modes name what the ratio must be, but x is a percentage, which falls as the ratio rises, so
// the signs look turned round. Limit 4 gives 25: in mode 5 (at least 4) a stored size of 30
// percent is a ratio of about 3.3, and 30 > 25 is a hit. A mode outside 1 to 6 never hits.
bool XAVCheckImageCompression::Breaks(double x) const {
  switch (fCompareMode) {
    case 1: return x <= fPercentLimit;
    case 2: return x < fPercentLimit;
    case 3: return x != fPercentLimit;
    case 4: return x == fPercentLimit;
    case 5: return x > fPercentLimit;
    case 6: return x >= fPercentLimit;
    default: return false;
  }
}

void XAVCheckImageCompression::TestObject(XANode& item, XARecordDatabase* report) {
  auto* image = dynamic_cast<XAImage*>(&item);
  if (image == nullptr || fFilterMask == 0) return;
  GArray<int32_t> filters;
  image->GetFilters(filters);
  bool hit = false;
  // Stops at the first hit, so an image with two matching filters is entered once.
  for (int i = 0; i < filters.Count() && !hit; ++i) {
    const int32_t f = filters[i];
    if ((f & fFilterMask) != f) continue;
    uint32_t ratio = 0;
    // Image data the host cannot decode has no ratio to judge.
    if (RunInHostFrame([&] { image->GetStreamCompressionRatio(ratio); }) != 0) return;
    // The figure counts tenths of a percent: 305 becomes 30.5.
    hit = Breaks(ratio * 0.1);
  }
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckImageCompressionCode, false);
  WriteObjectEntry(record, *image, true);
  record.SetReal(kLimitKey, fRatioLimit);
  record.SetInt(kModeKey, fCompareMode);
}

bool XAVCheckImageCompression::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckImageCompressionCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckImageCompressionCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    double limit = 0;
    int32_t mode = 0;
    record.GetReal(kLimitKey, limit);
    record.GetInt(kModeKey, mode);
    // The line tells what was found, the opposite of what the mode asks for: "less than" (1) turns
    // into "not less than", "less than or equal to" (2) into "more than", "more than or equal to"
    // (5) into "less than".
    const bool negated = mode == 1 || mode == 3 || mode == 6;
    const uint32_t words = (mode == 2 || mode == 6) ? kMoreThan : (mode == 3 || mode == 4) ? kEqualTo : kLessThan;
    GText line = CheckText(kResultText);
    line.Format3(negated ? CheckText(kNotText) : GText(""), CheckText(words), LimitText(limit, 1));
    writer.AddCountedTextResult(SeverityTextOf(record), line, OccurrencesOf(record), 1, ref.page + 1, ref);
    // One record that is not a warning makes the result false for good; without records it stays
    // true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
