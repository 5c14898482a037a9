/*
 * Compares the point size of each text run it is handed with a limit and records the runs that
 * fall outside it. ReportObject does the test by size mode and stores limit, size and plate count
 * in the record, so that Report can later build its message from the record and the type code
 * alone. Both must therefore agree on the record keys. Three registrations offer the one class as
 * minimum, maximum and plate-bound minimum check.
 */
#include "operations/checks/XAVCheckTextPointSize.h"

#include "operations/checks/CheckResultLine.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr uint32_t kNameText = 410530;
constexpr uint32_t kDescriptionText = 410531;
constexpr uint32_t kMinimumText = 472110;
constexpr uint32_t kMaximumText = 472111;
constexpr uint32_t kTooSmallText = 301075;
constexpr uint32_t kTooLargeText = 301128;
constexpr uint32_t kPlatesTooSmallText = 301076;

constexpr int32_t kLimitKey = 16;
constexpr int32_t kSizeKey = 17;
constexpr int32_t kPlatesKey = 20;
// A size within this distance of the limit passes.
constexpr double kTolerance = 0.01;

// Placeholder order matters: in 301075 the size is %1, while in 301076 the plate count is %1 and
// the size %2, and Report passes its arguments to match. The table goes in with the first
// registration only; the other two pass none.
const GStringTableEntry kTexts[] = {
    {410530, "Check Text Point Size"},
    {410531, "Check %1 Text Point Size"},
    {472110, "Minimum"},
    {472111, "Maximum"},
    {472115, "Text point size is"},
    {450501, "pt"},
    {301075, "Text point size %1 is less than %2"},
    {301128, "Point size of text is greater than %1"},
    {301076, "Text point size %2, colored with %1 or more color plates, is less than %3"},
    {111121, "Pointsize of text is too low"},
    {111122, "Pointsize of text is too high"},
    {111147, "Pointsize of text with specific number of colorplates is too low"},
};

// Severity level 2 and a plate count of 4 hold for all three registered checks; only limit and
// mode differ.
XAVOperation* Wrapped(double limit, int32_t mode) {
  return new XAVItemWrapper(new XAVCheckTextPointSize(limit, mode, 2, 4));
}
XAVCheckRegistration gMinimum("XAVCheckTextPointSize", [] { return Wrapped(5.0, 1); }, kTexts,
                              static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gMaximum("XAVCheckTextPointSize", [] { return Wrapped(20.0, 2); }, nullptr, 0);
XAVCheckRegistration gPlates("XAVCheckTextPointSize", [] { return Wrapped(7.0, 3); }, nullptr, 0);

// Gives 0 for an unknown mode, which the constructor takes as the sign to leave the type code
// alone.
int32_t CodeOfMode(int32_t mode) {
  switch (mode) {
    case 1:
      return kCheckTextPointSizeMinCode;
    case 2:
      return kCheckTextPointSizeMaxCode;
    case 3:
      return kCheckTextPointSizePlatesCode;
    default:
      return 0;
  }
}

// The value starts at 0, so a key that GetReal does not fill reads as 0.
double RealOf(const XACosDict& record, int32_t key) {
  double value = 0;
  record.GetReal(key, value);
  return value;
}
}  // namespace

XAVCheckTextPointSize::XAVCheckTextPointSize(double pointSizeLimit, int32_t sizeMode, int32_t level, int32_t plateCount)
    : XAVLightCheck(level), fPointSizeLimit(pointSizeLimit), fSizeMode(sizeMode), fPlateCount(plateCount) {
  if (const int32_t code = CodeOfMode(sizeMode)) SetTypeCode(code);
}

void XAVCheckTextPointSize::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckTextPointSize::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  // Only mode 2 reads as "Maximum"; the plate-bound mode 3 is described as "Minimum" too.
  out.Format1(CheckText(fSizeMode == 2 ? kMaximumText : kMinimumText));
}

// Keys 1 to 3 are the stored form of the settings; ReadSettings must use the same keys with the
// same types.
void XAVCheckTextPointSize::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetReal(1, fPointSizeLimit);
  store.SetInt(2, fSizeMode);
  store.SetInt(3, fPlateCount);
}

void XAVCheckTextPointSize::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  store.GetReal(1, fPointSizeLimit);
  store.GetInt(2, fSizeMode);
  store.GetInt(3, fPlateCount);
}

void XAVCheckTextPointSize::ReportObject(XANode& element, XARecordDatabase* records) {
  if (!element.IsKindOf(kTextRunKind)) return;
  auto* run = dynamic_cast<XATextRun*>(&element);
  if (run == nullptr) return;
  const double size = run->GetPointSize();
  bool hit = false;
  // Mode 3 compares just like mode 1 and does not look at colour plates here. With a limit of 5.0
  // a run of 4.995 passes and one of 4.98 is a hit; with a maximum of 20.0 a hit starts above
  // 20.01.
  if (fSizeMode == 1 || fSizeMode == 3)
    hit = size < fPointSizeLimit - kTolerance;
  else if (fSizeMode == 2)
    hit = size > fPointSizeLimit + kTolerance;
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(element, record, true);
  record.SetReal(kLimitKey, fPointSizeLimit);
  record.SetReal(kSizeKey, size);
  record.SetInt(kPlatesKey, fPlateCount);
}

bool XAVCheckTextPointSize::Report(XACosDict& record, ReportWriter& writer) {
  // The size shows as many decimals as it takes to read below (or above)
  // the limit, which shows as it is set.
  const double limitValue = RealOf(record, kLimitKey), sizeValue = RealOf(record, kSizeKey);
  // Both numbers share one count of decimals, so the message cannot show them at different
  // precision.
  const int32_t decimals = ComparedDecimals(sizeValue, limitValue, 1);
  const GText limit = ComparedText(limitValue, decimals, 1);
  const GText size = ComparedText(sizeValue, decimals, 1);
  GText message;
  switch (GetTypeCode()) {
    case kCheckTextPointSizeMinCode:
      message = CheckText(kTooSmallText);
      message.Format2(size, limit);
      break;
    case kCheckTextPointSizeMaxCode:
      message = CheckText(kTooLargeText);
      // The maximum message names the limit alone, so it needs no precision matched to a size.
      message.Format1(LimitText(limitValue, 1));
      break;
    case kCheckTextPointSizePlatesCode: {
      int32_t plates = 0;
      record.GetInt(kPlatesKey, plates);
      message = CheckText(kPlatesTooSmallText);
      message.Format3(GText(plates), size, limit);
      break;
    }
    default:
      // A type code without a message posts no line and still returns true.
      return true;
  }
  return PostLocatedCheckLine(record, writer, message);
}
