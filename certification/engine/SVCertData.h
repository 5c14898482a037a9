// The certification data of an open document: its certification
// information and, while the document is certified, its active session.
// It takes part in the host's saves of a certified document: the will-save
// step closes open change batches, makes the save incremental and adds the
// session's entry with a zero stamp; the did-save step patches the entry's
// stamp into the saved file and starts a new active session.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSaveDecision.h"
#include "certification/engine/SVSession.h"

// What a check of a certified file found.
struct SVSessionCheck {
  bool stampFound = false;  // the entry and its "/Stamp" were located
  bool finished = false;    // the stamp is not the zero placeholder
  bool valid = false;       // the covered bytes still digest to it
  int64_t length = 0;       // the length it covers
  // The session's kind as its own document records it, or 5 (tampered
  // with) when its stamp does not hold or its document cannot be read.
  int32_t kind = 5;
  // Accepted through a newer session's list instead of its own stamp; the
  // file id that list gives it.
  bool vouched = false;
  std::string fileId;
  std::string oldStamp;
  // Whether it carries a session list, and the file ids that list names.
  bool molvar = false;
  std::vector<std::string> listedFileIds;
};
struct SVFileCheck {
  bool certified = false;
  bool certificationValid = false;
  int64_t certifiedLength = 0;
  std::vector<SVSessionCheck> sessions;
  int64_t fileLength = 0;
  // Bytes after the last stamped length (or fewer than it): revisions made
  // by another program, or a cut file.
  bool changedOutsideWorkflow = false;
  // Every stamp holds and nothing was added outside the workflow.
  bool Intact() const;
};

// Raised and lowered in pairs around the workflow's own preflight, whose
// save of the document is not asked about.
class SuspendCounter {
 public:
  void Raise() { ++fCount; }
  void Lower() {
    if (fCount > 0) --fCount;
  }
  bool IsRaised() const { return fCount > 0; }

 private:
  int32_t fCount = 0;
};

class SVCertData {
 public:
  // Asks a clone of the installed save decision about full saves.
  explicit SVCertData(PDDoc doc);
  ~SVCertData();
  SVCertData(const SVCertData&) = delete;
  SVCertData& operator=(const SVCertData&) = delete;

  SVCertInfo& GetCertInfo() { return fInfo; }
  // The active session of a certified document (made when first asked);
  // null for a document that is not certified.
  SVSession* GetActiveSession();
  // Makes the active session when there is none, with the kind of the last
  // stored session when that is 2 or 3 (its preflight still speaks for the
  // document), else 1.
  void EnsureActiveSession();
  // The last of the stored sessions (pending ones included), or null.
  SVHistorySession* LastStoredSession();
  // The stored sessions, oldest first; CollectSessions adds the active
  // session after them.
  void CollectStoredSessions(std::vector<SVSessionInterface*>& out);
  void CollectSessions(std::vector<SVSessionInterface*>& out);
  bool IsSaving() const { return fSaving; }
  // The comment of the session that records revisions made outside the
  // workflow; the listeners of channels 1000056 and 1000060 may set it.
  void SetForeignChangeComment(const GText& comment) { fForeignComment = comment; }
  // Answers of the listeners of channel 1000058, for the save under way:
  // the user chose not to save (the host is asked to cancel the save), or
  // the workflow preflight ran before it.
  void SetSaveCancelled() { fSaveCancelled = true; }
  void SetPreflightRan() { fPreflightRan = true; }
  bool PreflightRan() const { return fPreflightRan; }
  // How the file, when the document opened, had been changed outside the
  // workflow, so that the user is told what no longer holds.
  enum class OutsideChange {
    kNone,
    kRepaired,            // the host had to repair the file
    kRevisionsAdded,      // revisions were saved after the newest stamp
    kNewestStampFails,    // a byte the newest stamp covers changed or is gone
    kCertificationVoid,   // the newest stamp holds, the bytes the certification rests on changed
  };
  OutsideChange GetOutsideChangeAtOpening() const { return fOutsideChange; }
  bool WasChangedOutsideAtOpening() const { return fOutsideChange != OutsideChange::kNone; }

  // The host's will-save and did-save notifications for this document. A
  // full save is put to the save decision first: saved uncertified (action
  // 0), kept certified (1), made incremental (2) or cancelled (3); a
  // linearized full save that repeats the plain one before it to the same
  // path is not asked again. Every other save of a certified document is
  // made incremental and records the active session.
  void OnWillSave(PDDocSaveParams params);
  // Answers false when the save wrote the file but its session stamp could
  // not be written: the user has been told, the save does not count as one
  // of the workflow's (its entry is taken out again, the session goes on),
  // and the caller makes the save fail.
  bool OnDidSave(ASInt32 error);
  // The last save was refused for its stamp (and the user told so).
  bool WasStampRefused() const { return fStampRefused; }
  // The last save did not happen or does not count, and the user knows:
  // told why (its session or stamp could not be written) or by the user's
  // own answer (a question cancelled, no place chosen).
  bool WasSaveStopped() const { return fSaveStopped; }
  // The host repaired the file when it opened it, or a cut took the
  // certification from it, and the document has not been saved since: the
  // next save rewrites the file whole.
  bool NeedsWholeRewrite();
  // The reduced handlers of a save that records no session entry: the
  // will-save step only lists a pending session of kind 4 (edited outside
  // the workflow) for a certified document; the did-save step either lets
  // the active session go on (failure) or starts a new one (success).
  void OnWillSaveUncertified();
  void OnDidSaveUnstamped(ASInt32 error);
  SuspendCounter& GetSuspendCounter() { return fSuspend; }
  bool IsSuspended() const { return fSuspend.IsRaised(); }
  // The last answer of the save decision ({0, 1} before any full save).
  SVSaveDecisionAnswer GetDecision() const { return fDecision; }
  // The job information of the session at the index (-1 or beyond the
  // stored sessions: the active one)
  // or, when it has none, of the nearest earlier session that has; none
  // when no session has any.
  std::optional<SVInfoTexts> JobInfoOfSession(int32_t index);
  std::optional<SVInfoTexts> CurrentJobInfo() { return JobInfoOfSession(-1); }
  // Walking back from the session at the index (-1: the active one), the
  // PDF Profile chosen in the nearest workflow session (kind 1 to 3) that
  // chose or cleared one; null when none did or it was cleared. A stored
  // session's profile stays valid until the session cache is cleared (at
  // the next save).
  JobProfile* ProfileOfSession(int32_t index);
  // The PDF Profile the workflow currently certifies against.
  JobProfile* CurrentProfile() { return ProfileOfSession(-1); }
  // The status of the current profile against the profiles of the
  // compare-with databases: 0 without a current profile; else 2 equal, 5
  // stricter, 3 equal but ambiguous, 6 stricter but ambiguous, 4 nothing
  // matched. names: the profiles that gave it, each name once.
  int32_t ProfileStatus(const std::vector<GFile>& compareWith, std::vector<GText>& names);
  // The same for the profile of the session at the index (as
  // ProfileOfSession takes it).
  int32_t ProfileStatusOfSession(int32_t index, const std::vector<GFile>& compareWith, std::vector<GText>& names);
  // Whether session data may be stored binary: not when the current
  // profile asks for ASCII data.
  bool IsBinaryAllowed();
  // The newest profile database of the preflights that speak for the
  // document: walking back from the active session while the sessions are
  // preflighted (kind 2 or 3), the first that holds one.
  bool ExtractLastProfileDatabase(const GFile& destination);
  bool LastProfileDatabaseVersion(int32_t& version);

  // Drops the active session and the certification (the file loses it with
  // the next save).
  void RemoveCertification();

  // Reads the saved file raw and checks the certification stamp and every
  // session's stamp.
  SVFileCheck CheckFile();
  // The stored sessions, oldest first: the newest checked by their stamps
  // until one that passes carries a session list, the older ones as far as
  // that list vouches for them.
  std::vector<SVSessionCheck> CheckStoredSessions();

  // The certification dictionary's "FileMapping", made when missing.
  CosObj GetFileMapping();
  // Maps the document's current file under the id (a new one when empty),
  // its relative path taken against the base; by the decision's flag every
  // embedded file is dropped first (0) or this one is embedded (1).
  void AssignFileId(const std::vector<std::string>& known, CosObj mapping, const GFile& base, bool binary,
                    SVSaveDecisionAnswer decision, std::string& id);
  // Writes the active session's list of the stored sessions before a full
  // save that keeps the document certified.
  void WriteSessionList(PDDocSaveParams params, bool binary, SVSaveDecisionAnswer decision);

 private:
  // At opening: revisions that no stored session covers (another program
  // saved the file, or the host repaired it) become sessions of kind 4, and
  // the change is told on channel 1000056 (1000060 after a repair).
  void Start();
  // Adds the active session's entry for the save under way and makes the
  // save incremental.
  void AddActiveSession(PDDocSaveParams params);
  // Walks back from the active session while the sessions are preflighted
  // until `take` answers true for one of them.
  bool WalkPreflightedSessions(const std::function<bool(SVSessionInterface&)>& take);
  // The sessions as CollectSessions lists them, one at a time: settled (the
  // stamp checked as needed) or only as their entries record them.
  int32_t CollectedSessionCount();
  SVSessionInterface* CollectedSessionAt(int32_t index, bool settled);
  void AddForeignSession(int64_t length, const GText& comment);
  // The session entry of the save under way could not be written: the save
  // is cancelled and the user told.
  void RefuseUnwrittenSession(PDDocSaveParams params);
  // Whether the save writes to the document's own file (no other path).
  bool IsInPlace(PDDocSaveParams params);
  // Asks the save decision where the save goes and points the save there;
  // false when no place was chosen.
  bool ChooseSavePlace(PDDocSaveParams params);
  void ReleaseChosenPlace();
  // Whatever vouches for the oldest bytes still holds: the certification
  // stamp, or the stamp of the newest session that carries a list of the
  // sessions before it (the newest stamp itself is checked apart).
  bool EarliestVouchHolds();
  // The document's file does not begin with its header.
  bool HasBytesBeforeHeader();
  // The file holds a piece of a certification (its dictionary, its key or
  // a session entry's stamp) that the document as opened lacks: in a file
  // the host repaired or read up to an earlier revision, or after its last
  // end marker (a revision cut short).
  bool FileLostCertification();
  bool WasRepairedAtOpening();
  // The minor version of the file's header as probed, -1 when unknown.
  int32_t HeaderMinorVersion();
  // Notes in the newest session entry that this save raises the header's
  // minor version, so that earlier stamps are checked with the old digit.
  void RecordVersionChange();

  SVCertInfo fInfo;
  std::unique_ptr<SVSession> fSession;
  GText fForeignComment;
  OutsideChange fOutsideChange = OutsideChange::kNone;
  // The file names a certification the document as opened lacks
  // (FileLostCertification).
  bool fLostCertificationAtOpening = false;
  bool fSaving = false;
  bool fEntryWritten = false;
  // The index of the session entry added for the save under way.
  int32_t fAddedIndex = -1;
  // The "Sessions" entries that the file holds (the rest were added since).
  int32_t fStoredSessions = 0;
  int32_t fHeaderMinor = -1;
  SuspendCounter fSuspend;
  std::unique_ptr<SVSaveDecisionProvider> fDecider;
  SVSaveDecisionAnswer fDecision{0, 1};
  bool fSaveCancelled = false;
  bool fPreflightRan = false;
  bool fRepeatedSave = false;
  bool fStampRefused = false;
  bool fSaveStopped = false;
  // Any save since opening succeeded (a file the host repaired is whole
  // again then).
  bool fSavedSinceOpening = false;
  // The place the user chose for the save under way, released after it.
  ASPathName fChosenPath = nullptr;
  // The previous full save: its flags (-1 when none), document and path.
  int32_t fPreviousFlags = -1;
  PDDoc fPreviousDoc = nullptr;
  std::string fPreviousPath;
};

// The version of the profile database the workflow writes into a session.
inline constexpr int32_t ProfileDatabaseVersion() { return 1; }

// Told with {host PDF document, certification data} when an incremental
// save of a certified document begins outside a full save.
inline constexpr int32_t kIncrementalSaveChannel = 1000058;

// Told with {host PDF document, certification data} when revisions made
// outside the workflow were found at opening, and when the host repaired a
// certified file.
inline constexpr int32_t kForeignRevisionsChannel = 1000056;
inline constexpr int32_t kRepairedAtOpeningChannel = 1000060;
