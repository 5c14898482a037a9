// A session read back from the session list of a certified file: its
// session document extracted into a temporary file and opened through the
// host, its recorded kind, comment and change records. Its effective kind
// is 5 (tampered with) until its stamp has been checked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "certification/engine/SVSession.h"
#include "certification/engine/SVSessionEnv.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"
#include "session/XAChangeDescription.h"

struct SVChangeRecord {
  std::string applicationKey;  // "A" and the application index
  XAChangeDescription snapshot;
};

struct SVApplicationRecord {
  std::string key;
  GText cryptic, longUser, shortUser, version;
};

class JobProfile;

class SVHistorySession {
 public:
  // Reads the entry at once; an entry that is not a stream with an integer
  // "Version", or whose document cannot be opened, keeps the defaults.
  SVHistorySession(PDDoc certified, CosObj sessions, int32_t index);
  ~SVHistorySession();
  SVHistorySession(const SVHistorySession&) = delete;
  SVHistorySession& operator=(const SVHistorySession&) = delete;

  bool HasDocument() const { return fDocument != nullptr; }
  int32_t GetRecordedKind() const { return fRecordedKind; }
  int32_t GetKind() const { return fKind; }
  const GText& GetComment() const { return fComment; }
  const std::vector<SVChangeRecord>& GetChanges() const { return fChanges; }
  const std::vector<SVApplicationRecord>& GetApplications() const { return fApplications; }
  bool WasBatchLeftOpen() const { return fBatchLeftOpen; }
  // Who worked in the session and where.
  const SVSessionEnv& GetSessionEnv() const { return fEnv; }
  SVSessionEnv GetSessionEnvironment() const { return fEnv; }
  const GText& GetEnvironmentName() const { return fEnvironmentName; }
  // Recorded for kinds 1 to 3 only; 1 January 1900 otherwise.
  void GetStartTime(GDayTime& out) const { out = fStartTime; }
  bool GetEndTime(GDayTime& out) const {
    out = fEndTime;
    return true;
  }
  // Null when the session recorded none.
  const SVInfoTexts* GetJobInfo() const { return fJobInfo ? &*fJobInfo : nullptr; }
  // Whether a PDF Profile was chosen (or cleared) in the session.
  bool IsProfileChanged() const { return fProfileChanged; }
  // The PDF Profile chosen in the session, bound in its session document;
  // null when none was or it cannot be read as a profile.
  JobProfile* GetNewProfile() const { return fNewProfile.get(); }
  // For recorded kinds 1 to 3: every change with its application's texts
  // (empty when the session names no such application).
  void CollectChanges(std::vector<SVChangeWithApplication>& out) const;
  // The session document's "SealvantWF" dictionary and its "Molvar" entry;
  // the Cos null object when absent.
  CosObj GetCertificationDictionary() const;
  CosObj GetMolvarEntry() const;
  bool HasMolvarDictionary() const;
  // The workflow preflight's profile database recorded in the session.
  bool ExtractProfileDatabase(const GFile& destination) const;
  bool GetProfileDatabaseVersion(int32_t& version) const;
  // The check of the stamp (done by the caller against the file): on
  // success the effective kind becomes the recorded one.
  void SetVerified(bool verified) {
    fKind = verified ? fRecordedKind : 5;
    fAccepted = false;
  }
  // A newer session's list vouched for this one: it takes its recorded kind
  // and keeps the file id and the stamp the list gave it.
  void AcceptThroughRecord(const std::string& fileId, const std::string& oldStamp) {
    fKind = fRecordedKind;
    fAccepted = true;
    fFileId = fileId;
    fOldStamp = oldStamp;
  }
  bool IsAcceptedThroughRecord() const { return fAccepted; }
  const std::string& GetFileId() const { return fFileId; }
  const std::string& GetOldStamp() const { return fOldStamp; }

 private:
  void Read(CosObj dict);
  // "Applications" and "EditLog": all of them, or nothing when one record
  // or application is malformed.
  void ReadEditLog(CosObj dict);

  PDDoc fDocument = nullptr;
  GFile fFile;
  int32_t fRecordedKind = 5;
  int32_t fKind = 5;
  bool fAccepted = false;
  std::string fFileId, fOldStamp;
  GText fComment;
  GText fEnvironmentName;
  GDayTime fStartTime{1, 1, 1900, false};
  GDayTime fEndTime{1, 1, 1900, false};
  SVSessionEnv fEnv;
  std::optional<SVInfoTexts> fJobInfo;
  bool fProfileChanged = false;
  std::unique_ptr<JobProfile> fNewProfile;
  bool fBatchLeftOpen = false;
  std::vector<SVChangeRecord> fChanges;
  std::vector<SVApplicationRecord> fApplications;
};
