/*
 * Counts the action dictionaries in a document and reports how many there are. TestObject resets
 * the counter and starts the walk, which passes values to Classify; IsActionDictionary decides
 * whether each one counts. A total above zero goes into a record, from which Report later posts
 * the line.
 */
#include "operations/checks/XAVCheckActionDictionaries.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492935;
constexpr uint32_t kResultText = 308528;

const GStringTableEntry kTexts[] = {
    {492935, "Check for Action Dictionaries"},
    {113211, "Detected actions"},
    {308528, "Document contains actions (%1x)"},
};
XAVCheckRegistration gRegistration("XAVCheckActionDictionaries", [] { return static_cast<XAVOperation*>(new XAVCheckActionDictionaries); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

std::vector<ASAtom> ActionTypeNames() {
  static const char* const kNames[] = {"GoTo",  "GoToR",      "Launch",    "Thread",     "URI",
                                       "Sound", "Movie",      "Hide",      "Named",      "SubmitForm",
                                       "ResetForm", "ImportData", "JavaScript", "SetState"};
  // The names become atoms so that IsActionDictionary can match a name by comparing atoms instead
  // of strings.
  std::vector<ASAtom> atoms;
  for (const char* name : kNames) atoms.push_back(ASAtomFromString(name));
  return atoms;
}

bool IsActionDictionary(CosObj value, const std::vector<ASAtom>& actionTypes) {
  if (CosObjGetType(value) != CosDict) return false;
  const CosObj type = CosDictGet(value, ASAtomFromString("Type"));
  // A Type entry, when present, decides alone: Type "Annot" with S "URI" is no action, while Type
  // "Action" is one whatever its S holds. Only without a Type does S decide, and it must then be
  // one of the listed names.
  if (CosObjGetType(type) != CosNull)
    return CosObjGetType(type) == CosName && CosNameValue(type) == ASAtomFromString("Action");
  const CosObj s = CosDictGet(value, ASAtomFromString("S"));
  if (CosObjGetType(s) != CosName) return false;
  return std::find(actionTypes.begin(), actionTypes.end(), CosNameValue(s)) != actionTypes.end();
}

// Returns kKeepEntry whatever the value is, because this visitor only counts.
int32_t XAVActionCounter::Classify(CosObj value) {
  if (IsActionDictionary(value, fTypes)) ++count;
  return kKeepEntry;
}

void XAVCheckActionDictionaries::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckActionDictionaries::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  // The counter is a member that outlives the call; without the reset, the actions of one document
  // would be added to the next.
  fCounter.Reset();
  // A damaged object ends the walk; what was counted until then is kept.
  RunInHostFrame([&] { WalkActionDictionaries(document->GetHostDocument(), fCounter); });
  // A document without actions gets no record and so no line in the report.
  if (fCounter.count == 0) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckActionDictionariesCode, true);
  WritePageEntry(record, item, true);
  record.SetInt(kRecordOccurrencesKey, fCounter.count);
}

bool XAVCheckActionDictionaries::Report(XACosDict& record, ReportWriter& writer) {
  // Turns false at the first entry that is not a warning; a record without entries gives true.
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckActionDictionariesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckActionDictionariesCode, i);
    const bool warning = IsWarningRecord(record);
    // The stored number of occurrences fills %1, so three actions read "Document contains actions
    // (3x)".
    writer.AddResultWithNumber(SeverityTextOf(record), kResultText, OccurrencesOf(record));
    allWarnings = allWarnings && warning;
  }
  EndCheckReport(writer);
  return allWarnings;
}
