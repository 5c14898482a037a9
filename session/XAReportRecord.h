// The record of an open preflight report: a document whose links lead back
// to the problems in the checked document.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDModel.h"
#include "session/XADocumentRecord.h"

class JobProfile;
class JobProfileFile;
class XAVActionSequence;

// 1 the checked document cannot be reached (links do nothing), 2 the report
// holds a report database whose checked document is not located yet, 3 linked
// to its checked document.
enum ReportOrigin : int32_t { kReportUnreachable = 1, kReportUnlocated = 2, kReportLinked = 3 };

class XAReportRecord : public XADocumentRecord {
 public:
  XAReportRecord(XADocument* model, ReportOrigin origin);
  // The record of a report open in a view; posts itself as the current
  // record.
  XAReportRecord(ReportOrigin origin, AVDoc view);
  // Posts no current record when it was the last one posted, and leaves the
  // checked document's record.
  ~XAReportRecord() override;
  XAReportRecord(const XAReportRecord&) = delete;
  XAReportRecord& operator=(const XAReportRecord&) = delete;

  ReportOrigin GetOrigin() const { return fOrigin; }
  void SetOrigin(ReportOrigin origin) { fOrigin = origin; }
  // Called with the host action of the link the user followed in the report;
  // ends by showing the Navigator (through its report service) on the
  // linked result.
  virtual void LocateOriginal(PDAction action);

  // The result a report link names: its integer "KWEL:ActionID" and the
  // instance under "KWEL:ActionSub" (0 when missing or -1). False when the
  // action's object is no dictionary, the key is no integer, or the key is
  // one of the values 7 and 8 that name no single result.
  static bool ReadLinkTarget(PDAction action, ASInt32& key, ASInt32& instance);

  // The PDF Profile the report carries, or null; the record keeps it.
  JobProfile* GetProfile();
  // The operations of the Action List the report carries, loaded once; null
  // when it carries none. The record keeps the sequence.
  XAVActionSequence* OpenEmbeddedActionLists();
  // Drops the profile read from the document; it is read again when asked.
  void ReleasePageCache();

 private:
  ReportOrigin fOrigin;
  std::unique_ptr<JobProfileFile> fProfileFile;
  bool fProfileFileTried = false;
  std::unique_ptr<XAVActionSequence> fEmbeddedActions;
};
