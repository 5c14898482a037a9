// The record of an edit log document ("Edit Log.pdf") in the certification
// plug-in. Following one of its links finds the certified document it was
// written for (opening it when needed: never from another computer, and
// only after asking), brings it to the front on the page of the change and
// highlights the changes of that session there.
#pragma once

#include "platform/hostapi/PDModel.h"
#include "session/XADocumentRecord.h"

class SVEditLogRecord : public XAEditLogRecord {
 public:
  // Link states (the record's origin value).
  enum : int32_t { kLinksSilenced = 1, kNotLookedFor = 2, kLinked = 3 };
  explicit SVEditLogRecord(AVDoc view) : XAEditLogRecord(view) {}
  // Ends the highlight in the certified document and unlinks it.
  ~SVEditLogRecord() override;

  // The link's action carries the session index ("KWEL:Data1") and the
  // change index ("KWEL:Data2"). A document that cannot be found is told
  // once; then, as after a link without both integers, the edit log's links
  // are no longer followed.
  void FollowLink(PDAction action) override;
};

// The edit log record of a view whose document is an edit log, made and
// registered when the view opens; null for any other view.
XADocumentRecord* CreateEditLogRecordIfEditLog(AVDoc view);
// Removes and deletes the edit log record of a closed document; false when
// the document had none.
bool RemoveEditLogRecord(PDDoc doc);
// The same when its view closed (the view is compared, not asked).
bool RemoveEditLogRecordOfView(AVDoc view);
// Removes and deletes every edit log record (at unload).
void RemoveAllEditLogRecords();
