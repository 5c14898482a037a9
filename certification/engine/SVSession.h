// The active session of a certified document: what the registered
// applications changed since the last save (change descriptions), the
// change batches they have open, and the session's kind.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "session/XAEditSnapshot.h"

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

struct SVChangeDescription {
  int32_t id = 0;
  int32_t application = -1;
  int32_t code = 0;
  XAEditSnapshot snapshot;
};

class SVSession {
 public:
  // document: the host document named in the change notices.
  explicit SVSession(void* document) : fDocument(document) {}
  // A session of revisions made outside the workflow (kind 4): its stamp
  // covers the file's first `stampedLength` bytes, already on disk.
  SVSession(void* document, int64_t stampedLength)
      : fDocument(document), fKind(kSessionEditedUncertified), fStampedLength(stampedLength) {}
  // 0 for the active session, whose stamp is made after the save.
  int64_t GetStampedLength() const { return fStampedLength; }

  // Batches belong to the application that began them and nest per
  // application; descriptions added inside a batch are kept as they come and
  // the change notice is posted when the application's outermost batch ends.
  void BeginChangeBatch(int32_t application);
  // False when the application has no open batch.
  bool EndChangeBatch(int32_t application);
  bool HasOpenBatch(int32_t application) const;
  // Ends every batch of the application (-1: of every application) and
  // records that a batch was left open.
  void CloseChangeBatches(int32_t application);
  bool WasBatchLeftOpen() const { return fBatchLeftOpen; }

  // The new description's id (process-wide, from 1).
  int32_t AddChangeDescription(int32_t application, const XAEditSnapshot& snapshot, int32_t code);
  // Removes only a description that the same application added.
  bool RemoveChangeDescription(int32_t application, int32_t id);
  const std::vector<SVChangeDescription>& GetChangeDescriptions() const { return fChanges; }

  int32_t GetKind() const { return fKind; }
  void SetKind(int32_t kind) { fKind = kind; }

 private:
  void PostChangeNotice();

  void* fDocument;
  int32_t fKind = kSessionNotPreflighted;
  int64_t fStampedLength = 0;
  std::map<int32_t, int32_t> fBatchDepth;  // application -> open batches
  std::vector<SVChangeDescription> fChanges;
  bool fBatchLeftOpen = false;
  bool fNoticePending = false;
};
