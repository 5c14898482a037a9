/*
 * Turns a click on an edit log's link into a highlighted change in the certified document. Records
 * are made for views whose document is an edit log, entered both in the shared document registry
 * and in a list kept here, and taken out of both when the document or its view closes. FollowLink
 * finds or opens the certified document, links the two records both ways, reads two integers from
 * the action and hands them to the session record. The origin value carries the link state from
 * one click to the next.
 */
#include "certification/engine/SVEditLogRecord.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVSessionRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "report/DocumentInfo.h"
#include "ui/toolkit/UIAlert.h"

namespace {
constexpr int32_t kLocateErrorTitle = 7051, kLocateErrorMessage = 7052;
constexpr int32_t kStopIcon = 3;

void RegisterLocateTexts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  static const GStringTableEntry kTexts[] = {
      {kLocateErrorTitle, "Error locating document"},
      {kLocateErrorMessage,
       "The original PDF document for this report could not be found\n\nYou will not be able to use the "
       "hyperlinks in this report."},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

// Owns the records: RemoveFirstEditLogRecord takes them out of the list and deletes them.
std::vector<SVEditLogRecord*>& EditLogRecords() {
  static std::vector<SVEditLogRecord*> records;
  return records;
}

bool IntegerEntry(CosObj dict, const char* key, int32_t& out) {
  const CosObj value = CosDictGet(dict, ASAtomFromString(key));
  if (CosObjGetType(value) != CosInteger) return false;
  out = CosIntegerValue(value);
  return true;
}
}  // namespace

SVEditLogRecord::~SVEditLogRecord() {
  if (auto* session = dynamic_cast<SVSessionRecord*>(FindLinked(kOrdinaryDocument))) {
    // The session may have been linked to another edit log since, so its pointer is cleared only
    // while it still names this record.
    if (session->FindLinked(kEditLogDocument) == this) session->SetLinked(kEditLogDocument, nullptr);
    session->EndHighlight();
  }
}

void SVEditLogRecord::FollowLink(PDAction action) {
  if (GetOrigin() == kLinksSilenced) return;
  RegisterLocateTexts();
  DocumentInfo info;
  RunInHostFrame([&] { info = DocumentInfo(GetHostDocument(), true); });
  XADocumentRecord* certified = FindLinked(kOrdinaryDocument);
  if (!certified || GetOrigin() == kNotLookedFor) {
    bool changed = false;
    certified = OpenDocumentByPath(info, changed);
    SetLinked(kOrdinaryDocument, certified);
  }
  // The state is set before the alert, so after a failed search the next click returns at the top
  // of FollowLink without a second message.
  SetOrigin(certified ? kLinked : kLinksSilenced);
  if (!certified) {
    ShowAlert(kLocateErrorTitle, kLocateErrorMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
    return;
  }
  auto* session = dynamic_cast<SVSessionRecord*>(certified);
  if (!session || certified->GetKind() != kOrdinaryDocument) {
    SetOrigin(kLinksSilenced);
    return;
  }
  session->SetLinked(kEditLogDocument, this);
  int32_t sessionIndex = 0, changeIndex = 0;
  bool read = false;
  RunInHostFrame([&] {
    // A host error in this frame leaves read false, which silences the links just as a missing
    // integer does.
    const CosObj dict = PDActionGetCosObj(action);
    read = CosObjGetType(dict) == CosDict && IntegerEntry(dict, "KWEL:Data1", sessionIndex) &&
           IntegerEntry(dict, "KWEL:Data2", changeIndex);
  });
  if (!read) {
    SetOrigin(kLinksSilenced);
    return;
  }
  session->BringDocumentToFront();
  session->SetHighlight(sessionIndex, changeIndex);
}

XADocumentRecord* CreateEditLogRecordIfEditLog(AVDoc view) {
  if (!view || !HasEditLog(view)) return nullptr;
  // Declared outside the frame so that a record whose registration fails can still be deleted; it
  // enters the list only after success.
  SVEditLogRecord* record = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    record = new SVEditLogRecord(view);
    RegisterDocumentRecord(record->GetCosDoc(), record);
  });
  if (error != 0) {
    delete record;
    return nullptr;
  }
  EditLogRecords().push_back(record);
  return record;
}

namespace {
// Removes and deletes the first record that matches; false when none does.
template <typename Match>
bool RemoveFirstEditLogRecord(Match matches) {
  auto& records = EditLogRecords();
  const auto it = std::find_if(records.begin(), records.end(), matches);
  if (it == records.end()) return false;
  SVEditLogRecord* record = *it;
  // Unregistering needs the record's Cos document and so precedes the delete; erasing first keeps
  // a dead pointer out of the list.
  records.erase(it);
  UnregisterDocumentRecord(record->GetCosDoc());
  delete record;
  return true;
}
}  // namespace

bool RemoveEditLogRecord(PDDoc doc) {
  if (EditLogRecords().empty() || !doc) return false;
  // The view may be gone already: the record is found by its Cos document.
  CosDoc cos = nullptr;
  RunInHostFrame([&] { cos = PDDocGetCosDoc(doc); });
  return RemoveFirstEditLogRecord([cos](SVEditLogRecord* record) { return record->GetCosDoc() == cos; });
}

bool RemoveEditLogRecordOfView(AVDoc view) {
  return RemoveFirstEditLogRecord([view](SVEditLogRecord* record) { return record->GetView() == view; });
}

void RemoveAllEditLogRecords() {
  while (RemoveFirstEditLogRecord([](SVEditLogRecord*) { return true; })) {
  }
}
