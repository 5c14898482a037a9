/*
 * Lets the checks of one class share a report record per setting, a mode with a limit.
 * RecordSettingHit looks the setting up and either adds the object to the record at the same index
 * or appends a list entry and a record together; the two reading functions later turn the stored
 * limit and mode into text. Whoever clears the list must do so in step with the records, or the
 * indexes no longer match.
 */
#include "operations/checks/XAVReportedSettings.h"

int32_t XAVReportedSettings::Find(int32_t mode, double limit) {
  auto matches = [&](int32_t i) { return fEntries[i].mode == mode && fEntries[i].limit == limit; };
  // The range test covers the -1 that Clear leaves. A miss further down keeps fLast as it was.
  if (fLast >= 0 && fLast < Count() && matches(fLast)) return fLast;
  // Searching from the end returns the newest entry when a setting is listed twice.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (matches(i)) return fLast = i;
  return -1;
}

int32_t XAVReportedSettings::Add(int32_t mode, double limit) {
  fEntries.push_back({mode, limit});
  return fLast = Count() - 1;
}

void XAVReportedSettings::Clear() {
  fEntries.clear();
  fLast = -1;
}

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"

void RecordSettingHit(XAVCheck& check, XAVReportedSettings& settings, XARecordDatabase* report,
                      XAElement& element, int32_t mode, double limit, bool shareInDataMode) {
  const int32_t code = check.GetTypeCode();
  const int32_t index = settings.Find(mode, limit);
  // In report data mode with shareInDataMode false a known setting is appended again, so the list
  // can hold duplicates, each with its own record.
  if (index >= 0 && (shareInDataMode || !IsReportDataMode())) {
    XACosDict record = XACosDict::OpenChildAt(report, code, index);
    check.WriteObjectEntry(record, element, true);
    return;
  }
  settings.Add(mode, limit);
  XACosDict record = XACosDict::OpenChild(report, code, true);
  check.WriteObjectEntry(record, element, true);
  record.SetReal(kSettingLimitKey, limit);
  record.SetInt(kSettingModeKey, mode);
}

bool ReportSettingRecords(XACosDict& record, ReportWriter& writer, int32_t typeCode, uint32_t lessText,
                          uint32_t moreText, GText (*argumentOf)(double limit)) {
  bool result = true;
  const int32_t count = record.CountChildren(typeCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(typeCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    double limit = 0;
    int32_t mode = 0;
    record.GetReal(kSettingLimitKey, limit);
    record.GetInt(kSettingModeKey, mode);
    writer.AddCountedResultWithText(SeverityTextOf(record), mode == 1 ? lessText : moreText, argumentOf(limit),
                                    OccurrencesOf(record), 1, ref.page + 1, ref);
    // One record that is no warning makes the result false for good; with no records it stays
    // true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void SettingRecordName(const XACosDict& record, uint32_t lessText, uint32_t moreText, GText& out) {
  double limit = 0;
  int32_t mode = 0;
  record.GetReal(kSettingLimitKey, limit);
  record.GetInt(kSettingModeKey, mode);
  out = CheckText(mode == 1 ? lessText : moreText);
  out.Format1(GText(limit, GBytes("%f")));
}
