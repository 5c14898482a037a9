/*
 * Finds images whose bits per component equal the number in the settings and lists them in the
 * report. TestObject puts the hits into the record and Report turns it into a result line. The
 * number is a setting, stored under key 1, while the name and the result text speak of 16 whatever
 * it is.
 */
#include "operations/checks/XAVCheckImages16Bits.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 492980;
constexpr uint32_t kResultText = 309107;
constexpr int32_t kBitsKey = 17;

const GStringTableEntry kTexts[] = {
    {492980, "Check for Images with 16 Bits Per Channel"},
    {309107, "Image uses 16 bits per channel"},
};
// The only place here that fixes the number at 16; ReadProperties can replace it with a stored
// one.
XAVCheckRegistration gRegistration("XAVCheckImages16Bits", [] { return static_cast<XAVOperation*>(new XAVCheckImages16Bits(16)); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

void XAVCheckImages16Bits::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckImages16Bits::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBitsPerComponent);
}

void XAVCheckImages16Bits::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fBitsPerComponent);
}

void XAVCheckImages16Bits::TestObject(XANode& item, XARecordDatabase* report) {
  auto* image = dynamic_cast<XAImage*>(&item);
  // The match is exact, so an image with more bits than the setting is not a hit either.
  if (image == nullptr || image->GetBitsPerComponentFromDict() != fBitsPerComponent) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckImages16BitsCode, false);
  WriteObjectEntry(record, *image, true);
  record.SetInt(kBitsKey, fBitsPerComponent);
}

bool XAVCheckImages16Bits::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckImages16BitsCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckImages16BitsCode, i);
    // The same words whatever the number of bits asked for.
    AddObjectResult(writer, record, CheckText(kResultText));
    // A single record that is not a warning turns the result false; an empty report gives true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
