// The certification data of an open document: its certification
// information and, while the document is certified, its active session.
// It takes part in the host's saves of a certified document: the will-save
// step closes open change batches, makes the save incremental and adds the
// session's entry with a zero stamp; the did-save step patches the entry's
// stamp into the saved file and starts a new active session.
#pragma once

#include <memory>
#include <vector>

#include "certification/engine/SVCertInfo.h"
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

class SVCertData {
 public:
  explicit SVCertData(PDDoc doc);
  ~SVCertData();
  SVCertData(const SVCertData&) = delete;
  SVCertData& operator=(const SVCertData&) = delete;

  SVCertInfo& GetCertInfo() { return fInfo; }
  // The active session of a certified document (made when first asked);
  // null for a document that is not certified.
  SVSession* GetActiveSession();
  bool IsSaving() const { return fSaving; }

  // The host's will-save and did-save notifications for this document.
  void WillSave(PDDocSaveParams params);
  void DidSave(ASInt32 error);

  // Reads the saved file raw and checks the certification stamp and every
  // session's stamp.
  SVFileCheck CheckFile();

 private:
  // At opening: revisions that no stored session covers (another program
  // saved the file, or the host repaired it) become sessions of kind 4, and
  // the change is told on channel 1000056 (1000060 after a repair).
  void Start();
  void AddForeignSession(int64_t length);
  // The minor version of the file's header as probed, -1 when unknown.
  int32_t HeaderMinorVersion();
  // Notes in the newest session entry that this save raises the header's
  // minor version, so that earlier stamps are checked with the old digit.
  void RecordVersionChange();

  SVCertInfo fInfo;
  std::unique_ptr<SVSession> fSession;
  bool fSaving = false;
  bool fEntryWritten = false;
  // The "Sessions" entries that the file holds (the rest were added since).
  int32_t fStoredSessions = 0;
  int32_t fHeaderMinor = -1;
};

// Told with {host PDF document} when revisions made outside the workflow
// were found at opening, and when the host repaired a certified file.
inline constexpr int32_t kForeignRevisionsChannel = 1000056;
inline constexpr int32_t kRepairedAtOpeningChannel = 1000060;
