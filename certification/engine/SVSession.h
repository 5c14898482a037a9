// The active session of a certified document: what the registered
// applications changed since the last save (change descriptions), the
// change batches they have open, the session's kind, comment, start time,
// job information and personal-information override, and its private
// session document, into which its certification dictionary and the
// workflow preflight's profile database are written.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "certification/engine/SVSessionDocument.h"
#include "certification/engine/SVSessionEnv.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GText.h"
#include "session/XAChangeDescription.h"

// Session kinds ("DocState").
enum SVSessionKind : int32_t {
  kSessionNotPreflighted = 1,
  kSessionPreflightErrors = 2,
  kSessionPreflightOK = 3,
  kSessionEditedUncertified = 4,
  kSessionTampered = 5,
};

// Told with the host PDF document once per outermost change batch (or per
// description added outside a batch).
inline constexpr int32_t kChangeListChangedChannel = 1000052;

// Posted by the workflow preflight with {host PDF document, errors flag}:
// the active session of that document becomes kind 2 (errors) or 3.
inline constexpr int32_t kWorkflowPreflightChannel = 1000055;

// Eleven texts in the order Name, Company, Street, City, State, Country,
// Phone, Fax, Email, Message, PostalCode: the job information and the
// personal information.
using SVInfoTexts = std::array<GText, 11>;
// The keys of the job information dictionary, in that order.
extern const char* const kJobInfoKeys[11];

// One element of a session's change list: the texts and items of the
// description, who reported it and its process-wide id.
struct SVChangeDescriptionEntry {
  int32_t id = 0;
  int32_t application = -1;
  int32_t code = 0;
  XAChangeDescription snapshot;
};

// One change description with the four texts of the application that made
// it, for readers of a session.
struct SVChangeWithApplication {
  XAChangeDescription snapshot;
  GText cryptic, longUser, shortUser, version;
};

class JobProfile;

// What every session of a certified document answers, the active one and
// those read back from the file alike: readers of a document's history
// (dialogs, the profile and job information of the workflow) walk them as
// one list.
class SVSessionInterface {
 public:
  virtual ~SVSessionInterface() = default;
  virtual void GetComment(GText& out) const = 0;
  virtual int32_t GetKind() const = 0;
  virtual void GetEnvironmentName(GText& out) const = 0;
  virtual void GetStartTime(GDayTime& out) const = 0;
  // False when the session has no end time (it still runs).
  virtual bool GetEndTime(GDayTime& out) const = 0;
  virtual SVSessionEnv GetSessionEnvironment() const = 0;
  virtual void CollectChanges(std::vector<SVChangeWithApplication>& out) const = 0;
  virtual bool IsProfileChanged() const = 0;
  virtual JobProfile* GetNewProfile() const = 0;
  // Null when the session has none.
  virtual const SVInfoTexts* GetJobInfo() const = 0;
  virtual bool ExtractProfileDatabase(const GFile& destination) const = 0;
  virtual bool GetProfileDatabaseVersion(int32_t& version) const = 0;
  virtual CosObj GetCertificationDictionary() const = 0;
  virtual bool HasMolvarDictionary() const = 0;
};

class SVSession : public SVSessionInterface {
 public:
  // The active session of a document (kind 1, 2 or 3); it follows the
  // workflow preflight's results for its document.
  explicit SVSession(PDDoc document, int32_t kind = kSessionNotPreflighted);
  // A session of revisions made outside the workflow (kind 4): its stamp
  // covers the file's first `stampedLength` bytes, already on disk.
  SVSession(PDDoc document, const GText& comment, int64_t stampedLength);
  ~SVSession() override;
  SVSession(const SVSession&) = delete;
  SVSession& operator=(const SVSession&) = delete;

  // 0 for the active session, whose stamp is made after the save.
  int64_t GetStampedLength() const { return fStampedLength; }
  PDDoc GetHostDocument() const { return fDocument; }

  // Batches belong to the application that began them and nest per
  // application; descriptions added inside a batch are kept as they come and
  // the change notice is posted when the application's outermost batch ends.
  void BeginChangeBatch(int32_t application);
  // False when the application has no open batch.
  bool EndChangeBatch(int32_t application);
  bool HasOpenBatch(int32_t application) const;
  // While any application has a batch open, the session records nothing of
  // the host's changes itself.
  bool IsAnyBatchOpen() const;
  // Ends every batch of the application (-1: of every application) and
  // records that a batch was left open.
  void CloseChangeBatches(int32_t application);
  bool WasBatchLeftOpen() const { return fBatchLeftOpen; }

  // The new description's id (process-wide, from 1). A kind 2 or 3 becomes
  // 1: the preflight no longer speaks for the document.
  int32_t AddChangeDescription(int32_t application, const XAEditSnapshot& snapshot, int32_t code);
  // Removes only a description that the same application added.
  bool RemoveChangeDescription(int32_t application, int32_t id);
  const std::vector<SVChangeDescriptionEntry>& GetChangeDescriptions() const { return fChanges; }
  int32_t GetLastChangeCode() const { return fLastChangeCode; }
  // Appends every description with its application's texts, in order.
  void CollectChanges(std::vector<SVChangeWithApplication>& out) const override;

  int32_t GetKind() const override { return fKind; }
  void SetKind(int32_t kind) { fKind = kind; }
  // Joins or leaves the channels the active session follows, the workflow
  // preflight's results and the host's changes of its document (recorded as
  // descriptions of the session's own): a session that a save is writing
  // follows nothing.
  void Subscribe();
  void Unsubscribe();
  // Kind 2 or 3 becomes 1; the old kind.
  int32_t ResetPreflightState();

  void GetComment(GText& out) const override { out = fComment; }
  const GText& GetComment() const { return fComment; }
  // Replaces the comment and marks the document as needing a save.
  void SetComment(const GText& comment);
  // The plug-in's long product name.
  void GetEnvironmentName(GText& out) const override;
  void GetStartTime(GDayTime& out) const override { out = fStartTime; }
  // The active session has no end time: the start time and false.
  bool GetEndTime(GDayTime& out) const override {
    out = fStartTime;
    return false;
  }
  // Who works in the session: the personal-information override when set,
  // else the workflow's personal information, with the system's texts.
  SVSessionEnv GetSessionEnvironment() const override;

  // Null when the session has none.
  const SVInfoTexts* GetJobInfo() const override { return fJobInfo ? &*fJobInfo : nullptr; }
  // Stores the job information and marks the document as needing a save;
  // with recordChange the session describes the change itself. Posts the
  // change notice.
  void SetJobInfo(const SVInfoTexts& texts, bool recordChange);
  // The personal information this session records instead of the
  // workflow's; nothing is marked, recorded or posted.
  void SetPersonalInfo(const SVInfoTexts& texts);
  // Sets the host document's needs-save flag, once per session.
  void MarkDocumentModified();

  // Whether a PDF Profile was chosen (or cleared) for the workflow in this
  // session.
  bool IsProfileChanged() const override { return fProfileChanged; }
  // The PDF Profile chosen in this session; null when none was or it was
  // cleared.
  JobProfile* GetNewProfile() const override;
  // Copies the profile into the session document under "NewProfile" (none
  // clears it), marks the document as needing a save and ends what the
  // preflight said for it; with recordChange the session describes the
  // change itself. Posts the change notice. False without a session
  // document.
  bool SetNewProfile(const JobProfile* profile, bool recordChange);

  // The workflow preflight's profile database, Flate-compressed into the
  // session document under "ProfileDB" with its version; false without a
  // session document or when the file cannot be read.
  bool WriteProfileDatabase(const GFile& database, int32_t version);
  // Only for kinds 2 and 3, whose preflight the database belongs to.
  bool ExtractProfileDatabase(const GFile& destination) const override;
  bool GetProfileDatabaseVersion(int32_t& version) const override;

  // The session document's "SealvantWF" dictionary (made direct when
  // missing); the Cos null object without a session document.
  CosObj GetCertificationDictionary() const override;
  CosObj GetOrCreateMolvarDictionary() const;
  bool HasMolvarDictionary() const override;
  // Writes the session's certification dictionary into its session
  // document and embeds that into `certified` as a new session entry
  // ("Version" 1, "Stamp": zero for the active session, else the stamp of
  // the file's first stamped-length bytes, and "Info" when a session-list
  // record was written); the Cos null object on failure.
  CosObj WriteSessionStream(CosDoc certified, bool compress);

 private:
  void PostChangeNotice();
  // A change of the session's own: the text in every registered language.
  void RecordOwnChange(uint32_t textId, int32_t code);
  void CollectLanguageTexts(uint32_t textId, std::vector<XAEditText>& out) const;
  class HostChangeListener;
  // A host change told with the record's first word (a document, a page or
  // a Cos object), recorded when it concerns this session's document.
  void RecordHostChange(uint32_t text, int32_t subject, int32_t code, uintptr_t word);
  CosObj ProfileDatabaseStream() const;
  void FillCertificationDictionary(CosDoc doc, CosObj dict) const;

  PDDoc fDocument;
  int32_t fKind = kSessionNotPreflighted;
  int32_t fLastChangeCode = 0;
  int64_t fStampedLength = 0;
  GText fComment;
  GDayTime fStartTime;
  std::map<int32_t, int32_t> fBatchDepth;  // application -> open batches
  std::vector<SVChangeDescriptionEntry> fChanges;
  std::optional<SVInfoTexts> fJobInfo;
  std::optional<SVInfoTexts> fPersonalInfo;
  std::unique_ptr<SVSessionDocument> fSessionDocument;
  std::unique_ptr<JobProfile> fNewProfile;
  bool fProfileChanged = false;
  std::unique_ptr<GEventListener> fPreflightListener;
  std::unique_ptr<GEventListener> fChangeListener;
  bool fSubscribed = false;
  bool fBatchLeftOpen = false;
  bool fNoticePending = false;
  bool fModifiedOnce = false;
};
