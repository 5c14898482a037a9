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
#include "certification/engine/SVStamp.h"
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

class SVHistoryDocument;

class SVHistorySession : public SVSessionInterface {
 public:
  // Reads the entry at once; an entry that is not a stream with an integer
  // "Version", or whose document cannot be opened, keeps the defaults.
  SVHistorySession(PDDoc certified, CosObj sessions, int32_t index);
  ~SVHistorySession() override;
  SVHistorySession(const SVHistorySession&) = delete;
  SVHistorySession& operator=(const SVHistorySession&) = delete;

  bool HasDocument() const;
  int32_t GetRecordedKind() const { return fRecordedKind; }
  int32_t GetKind() const override { return fKind; }
  const GText& GetComment() const { return fComment; }
  void GetComment(GText& out) const override { out = fComment; }
  const std::vector<SVChangeRecord>& GetChanges() const { return fChanges; }
  const std::vector<SVApplicationRecord>& GetApplications() const { return fApplications; }
  bool WasBatchLeftOpen() const { return fBatchLeftOpen; }
  // Who worked in the session and where.
  const SVSessionEnv& GetSessionEnv() const { return fEnv; }
  SVSessionEnv GetSessionEnvironment() const override { return fEnv; }
  const GText& GetEnvironmentName() const { return fEnvironmentName; }
  void GetEnvironmentName(GText& out) const override { out = fEnvironmentName; }
  // Recorded for kinds 1 to 3 only; 1 January 1900 otherwise.
  void GetStartTime(GDayTime& out) const override { out = fStartTime; }
  bool GetEndTime(GDayTime& out) const override {
    out = fEndTime;
    return true;
  }
  // Null when the session recorded none.
  const SVInfoTexts* GetJobInfo() const override { return fJobInfo ? &*fJobInfo : nullptr; }
  // Whether a PDF Profile was chosen (or cleared) in the session.
  bool IsProfileChanged() const override { return fProfileChanged; }
  // The PDF Profile chosen in the session, bound in its session document;
  // null when none was or it cannot be read as a profile.
  JobProfile* GetNewProfile() const override { return fNewProfile.get(); }
  // For recorded kinds 1 to 3: every change with its application's texts
  // (empty when the session names no such application).
  void CollectChanges(std::vector<SVChangeWithApplication>& out) const override;
  // The session document's "SealvantWF" dictionary and its "Molvar" entry;
  // the Cos null object when absent.
  CosObj GetCertificationDictionary() const override;
  CosObj GetMolvarEntry() const;
  bool HasMolvarDictionary() const override;
  // The workflow preflight's profile database recorded in the session.
  bool ExtractProfileDatabase(const GFile& destination) const override;
  bool GetProfileDatabaseVersion(int32_t& version) const override;
  // The session's 16-byte stamp: the one a newer session's list gave it,
  // else its entry's "Stamp"; when that is still the zero placeholder (the
  // object in memory predates the patch of its save), the value the file
  // holds at the entry, looked for in earlier revisions while it is zero.
  virtual bool GetStamp(uint8_t out[16]) const;
  // Checks the stamp against the certified file: the covered bytes (the
  // stamp's own value left out when it lies among them) must digest to it,
  // with the header's minor version digit as it was before a later session
  // raised it. The patch is filled from the later sessions and keeps the
  // position it restored, so that a copy of the covered bytes can restore
  // it too. On success the effective kind becomes the recorded one; a
  // failed check leaves it as it was.
  bool Verify(SVHeaderPatch& patch);
  // What the last check found: whether a stamp was found, whether it held,
  // and the length it covers.
  bool IsStampFound() const { return fStampLength >= 0; }
  bool IsStampValid() const { return fStampValid; }
  int64_t GetStampedLength() const { return fStampLength; }
  // A newer session's list vouched for this one: it takes its recorded kind
  // and keeps the file id and the stamp the list gave it.
  void AcceptThroughRecord(const std::string& fileId, const std::string& oldStamp);
  bool IsAcceptedThroughRecord() const { return fAccepted; }
  const std::string& GetFileId() const { return fFileId; }
  const std::string& GetOldStamp() const { return fOldStamp; }
  // Pending sessions answer a copy of themselves; a stored session none.
  virtual SVHistorySession* Clone() const { return nullptr; }

 protected:
  // A session that is not read from an entry: the kind and comment, empty
  // texts and dates, a default session environment, no profile, no job
  // information.
  SVHistorySession(int32_t kind, const GText& comment);

 private:
  void Read(CosObj dict);
  // "Applications" and "EditLog": all of them, or nothing when one record
  // or application is malformed.
  void ReadEditLog(CosObj dict);
  // The offset of this entry as the file's first `length` bytes store it,
  // or -1.
  int64_t EntryOffsetInRevision(const SVHostFile& file, int64_t length) const;

  PDDoc fCertified = nullptr;
  CosObj fEntry;
  CosObj fSessions;
  int32_t fIndex = -1;
  std::unique_ptr<SVHistoryDocument> fDocument;
  int32_t fRecordedKind = 5;
  int32_t fKind = 5;
  bool fAccepted = false;
  std::string fFileId, fOldStamp;
  int64_t fStampLength = -1;
  bool fStampValid = false;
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

// A session that the save under way will write: it is listed after the
// stored sessions until the next load of the session list finds the list
// changed. It has no entry, no document and no stamp.
class SVPendingSession : public SVHistorySession {
 public:
  SVPendingSession(int32_t kind, const GText& comment) : SVHistorySession(kind, comment) {}
  SVSessionEnv GetSessionEnvironment() const override { return SVSessionEnv(); }
  // The caller's values stay as they were.
  void GetStartTime(GDayTime&) const override {}
  bool GetEndTime(GDayTime&) const override { return true; }
  void CollectChanges(std::vector<SVChangeWithApplication>&) const override {}
  bool GetStamp(uint8_t[16]) const override { return false; }
  SVHistorySession* Clone() const override { return new SVPendingSession(GetKind(), GetComment()); }
};
