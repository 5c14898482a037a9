/*
 * Announces each report record through the broadcaster while it is the one posted last, and
 * decodes link actions into a key and an instance number. The record's own address serves as the
 * posted value, so construction and destruction have to match.
 */
#include "report/XAReportRecord.h"

#include "plugin/CosCalls.h"
#include "plugin/HostCalls.h"
#include "plugin/PDModelCalls.h"
#include "session/XABroadcaster.h"

XAReportRecord::XAReportRecord(ReportOrigin origin, AVDoc view) : XADocumentRecord(view, 2), fOrigin(origin) {
  XABroadcaster::Post(kBroadcastRecord, reinterpret_cast<intptr_t>(this));
}

XAReportRecord::~XAReportRecord() {
  // A record posted later has replaced this value and must stay announced, so only the record's
  // own address is withdrawn.
  if (XABroadcaster::GetLastValue(kBroadcastRecord) == reinterpret_cast<intptr_t>(this))
    XABroadcaster::Post(kBroadcastRecord, 0);
  if (XADocumentRecord* checked = FindLinked(kOrdinaryDocument)) checked->SetLinked(kReportDocument, nullptr);
}

void XAReportRecord::LocateOriginal(PDAction action) {
  if (fOrigin == kReportUnreachable) return;
  ASInt32 key = 0, instance = 0;
  if (!ReadLinkTarget(action, key, instance)) return;
  // Opening the checked document and showing the result come with the report
  // database and the Navigator.
}

bool XAReportRecord::ReadLinkTarget(PDAction action, ASInt32& key, ASInt32& instance) {
  CosObj dict = PDActionGetCosObj(action);
  if (CosObjGetType(dict) != CosDict) return false;
  CosObj id = CosDictGet(dict, ASAtomFromString("KWEL:ActionID"));
  if (CosObjGetType(id) != CosInteger) return false;
  key = CosIntegerValue(id);
  // The key is already written here, so the outputs count only when true is returned.
  if (key == 7 || key == 8) return false;
  CosObj sub = CosDictGet(dict, ASAtomFromString("KWEL:ActionSub"));
  instance = CosObjGetType(sub) == CosInteger ? CosIntegerValue(sub) : 0;
  // A missing or non-integer sub entry and a stored -1 all give instance 0.
  if (instance == -1) instance = 0;
  return true;
}
