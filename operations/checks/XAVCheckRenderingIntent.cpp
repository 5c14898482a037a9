#include "operations/checks/XAVCheckRenderingIntent.h"

#include <map>
#include <utility>

#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kModeKey = 16;
constexpr int32_t kFoundKey = 17;
constexpr int32_t kRequiredKey = 20;

const char* const kIntentNames[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Perceptual", "Saturation"};

const GStringTableEntry kTexts[] = {
    {410510, "Check Rendering Intent"},
    {111154, "Rendering intent is incorrect"},
    {405281, "Paths"},
    {405282, "Text"},
    {405283, "Images"},
    {405284, "All rendering objects"},
    {405310, "Must use"},
    {405311, "Must use some rendering"},
    {405312, "Must not use"},
    {405313, "Must not use any rendering"},
    {405271, "Absolute Colorimetric"},
    {405272, "Relative Colorimetric"},
    {405273, "Perceptual"},
    {405274, "Saturation"},
    {405316, "Rendering"},
    {308453, "Object does not use %1 rendering intent"},
    {308454, "Object uses %1 rendering intent"},
    {308455, "Object doen not use any rendering intent"},
    {300503, "Absolute Colorimetric"},
    {300504, "Relative Colorimetric"},
    {300505, "Perceptual"},
    {300506, "Saturation"},
};
XAVCheckRegistration gRegistration("XAVCheckRenderingIntent", [] {
  return static_cast<XAVOperation*>(new XAVCheckRenderingIntent(kImageKind, kIntentAbsoluteColorimetric, kIntentMustUse));
}, kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The record index of every setting (mode, intent) hit in this run.
std::map<std::pair<int16_t, int16_t>, int32_t> gRecords;

std::string NameOf(int32_t code) { return code >= 696 && code <= 699 ? kIntentNames[code - 696] : std::string(); }

std::string BytesOf(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

GText WithIntent(uint32_t message, int32_t intent) {
  GText text = CheckText(message);
  if (intent >= 696 && intent <= 699) text.Format1(CheckText(300503 + static_cast<uint32_t>(intent - 696)));
  return text;
}
}  // namespace

int32_t XAVCheckRenderingIntent::IntentCode(const std::string& name) {
  for (int32_t i = 0; i < 4; ++i)
    if (name == kIntentNames[i]) return 696 + i;
  return -1;
}

XAVCheckRenderingIntent::XAVCheckRenderingIntent(int32_t intentObjectKinds, int32_t requiredIntent, int32_t intentMode)
    : fIntentObjectKinds(intentObjectKinds),
      fRequiredIntent(requiredIntent),
      fIntentMode(intentMode),
      fRequiredIntentName(NameOf(requiredIntent)) {
  SetTypeCode(kCheckRenderingIntentCode);
}

XAVCheckRenderingIntent::XAVCheckRenderingIntent(int32_t intentObjectKinds, const std::string& intentName,
                                                 int32_t intentMode)
    : fIntentObjectKinds(intentObjectKinds),
      fRequiredIntent(IntentCode(intentName)),
      fIntentMode(intentMode),
      fRequiredIntentName(intentName) {
  SetTypeCode(kCheckRenderingIntentCode);
}

void XAVCheckRenderingIntent::GetName(GText& out) const { out = CheckText(410510); }

void XAVCheckRenderingIntent::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fIntentMode);
  dict.SetInt(2, fRequiredIntent);
  dict.SetInt(3, fIntentObjectKinds);
}

void XAVCheckRenderingIntent::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fIntentMode);
  dict.GetInt(2, fRequiredIntent);
  dict.GetInt(3, fIntentObjectKinds);
  const std::string name = NameOf(fRequiredIntent);
  if (!name.empty()) fRequiredIntentName = name;
}

void XAVCheckRenderingIntent::BeginRun() { gRecords.clear(); }
void XAVCheckRenderingIntent::EndRun() { gRecords.clear(); }

void XAVCheckRenderingIntent::TestObject(XANode& item, XARecordDatabase* report) {
  const uint32_t kind = item.GetKind();
  if ((kind & static_cast<uint32_t>(fIntentObjectKinds)) != kind) return;
  auto* element = dynamic_cast<XAElement*>(&item);
  if (element == nullptr || !element->HasGState() || element->IsMapped()) return;
  GText intent;
  element->GetRenderingIntent(intent, true);
  const std::string found = BytesOf(intent);
  bool hit = false;
  switch (fIntentMode) {
    case kIntentMustUse: hit = found != fRequiredIntentName; break;
    case kIntentMustNotUse: hit = found == fRequiredIntentName; break;
    case kIntentMustUseSome: hit = found.empty(); break;
    case kIntentMustNotUseAny: hit = !found.empty(); break;
    default: break;
  }
  if (!hit) return;
  const auto setting = std::make_pair(static_cast<int16_t>(fIntentMode), static_cast<int16_t>(fRequiredIntent));
  auto known = gRecords.find(setting);
  XACosDict record = known != gRecords.end() && !IsReportDataMode()
                         ? XACosDict::OpenChildAt(report, kCheckRenderingIntentCode, known->second)
                         : XACosDict::OpenChild(report, kCheckRenderingIntentCode, true);
  if (known == gRecords.end()) gRecords[setting] = record.CountChildren(kCheckRenderingIntentCode) - 1;
  WriteObjectEntry(record, *element, true);
  record.SetInt(kModeKey, fIntentMode);
  record.SetInt(kFoundKey, IntentCode(found));
  record.SetInt(kRequiredKey, fRequiredIntent);
}

bool XAVCheckRenderingIntent::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckRenderingIntentCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckRenderingIntentCode, i);
    int32_t mode = 0, found = -1, required = -1;
    record.GetInt(kModeKey, mode);
    record.GetInt(kFoundKey, found);
    record.GetInt(kRequiredKey, required);
    GText message;
    if (mode == kIntentMustUse)
      message = WithIntent(308453, required);
    else if (mode == kIntentMustNotUse || mode == kIntentMustNotUseAny)
      message = WithIntent(308454, found);
    else if (mode == kIntentMustUseSome)
      message = CheckText(308455);
    AddObjectResult(writer, record, message);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
