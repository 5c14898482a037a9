// The history of a certified document: a dialog that lists the original
// document, every stored session and the running one, and from there saves
// the document as it was at the end of a session (a snapshot: the file's
// first bytes that the session's stamp covers, with the header's minor
// version digit as it was), compares two points of the history, or shows a
// session's details.
#pragma once

#include <cstdint>
#include <vector>

#include "certification/engine/SVStamp.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"
#include "ui/toolkit/UIDialog.h"

class SVCertData;
class SVHistorySession;
class SVSession;
class SVSessionInterface;
class XADocumentRecord;

// The texts of the history dialogs.
void RegisterHistoryStrings();

class SVHistoryDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 104000,
    kCloseButton = 104004,
    kVisualCompare = 104041,
    kEditLogCompare = 104042,
    kSaveSnapshot = 104043,
    kSessionList = 104050,
    kListDoubleClick = 104051,
  };
  // For the document's record (an ordinary certified document) and the
  // compare-with list of the workflow.
  SVHistoryDialog(XADocumentRecord& record, SVCertData& data, const std::vector<GFile>& compareWith);

  // Rows: 0 the original document, 1 to S the stored sessions, S + 1 the
  // running session.
  int32_t StoredCount() const { return static_cast<int32_t>(fStored.size()); }
  // The document as it was at the end of the row's session (row 0: before
  // the first session) written to the target; false when a stamp does not
  // hold or the file cannot be written (nothing is left at the target
  // then).
  bool WriteSessionSnapshot(int32_t row, const GFile& target);
  bool WriteSnapshotOfDocument(int64_t length, const GFile& target, const SVHeaderPatch& patch);
  // The document file's first `length` bytes into the target, the header's
  // minor digit restored when the patch is active.
  static bool WriteFilePrefix(PDDoc doc, int64_t length, const GFile& target, const SVHeaderPatch& patch);
  // The two rows opened as snapshots in windows of their own (the running
  // session's row is the document itself) and the edit log navigator over
  // the changes of the sessions between them; false when a snapshot could
  // not be made or opened (what was opened is closed again).
  bool CompareByEditLog(int32_t a, int32_t b);
  // The two rows handed side by side to the digital-signatures plug-in's
  // comparison (the running session's row is the document itself, brought
  // to the front; other rows are snapshots opened without their
  // certification); the snapshots are closed and deleted again, also after
  // a failure. False when the plug-in is not there or a snapshot could not
  // be made.
  bool CompareVisually(int32_t a, int32_t b);
  // The snapshot of a row whose session (row 0: the original document) lies
  // in the file the document was saved from under another name: taken from
  // that file as the file mapping's entry names it, embedded or by its path
  // (never one to another computer, and only after asking), else from a
  // file the user chooses. index: -1 for the original document, else the
  // row.
  bool FindOriginalSession(CosObj entry, const GFile& target, int32_t index);
  // The snapshot of the original document (-1) or of a row out of another
  // certified file.
  static bool ExtractFromFile(const GFile& file, int32_t index, const GFile& target);
  // The snapshot out of an embedded earlier file (a Cos stream holding the
  // whole file): from that file itself when tryFirst is set, else (or when
  // that fails) from the files embedded in its own file mapping, in the
  // order of their ids. The temporary copies are deleted again.
  static bool SearchEmbeddedFile(CosObj stream, const GFile& target, int32_t index, bool tryFirst);

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;
  // The list's messages: its selection and its double click.
  void OnMessage(int32_t message, void* data) override;

 private:
  void UpdateButtons();
  void SaveSnapshot();
  void ShowDetails(int32_t row);
  bool VisualCompareAvailable();
  // Asks for the second row and compares it with the selected one, side
  // by side or through the edit log; a comparison that was made ends the
  // dialog, one that failed is told.
  void CompareWithSelected(bool visually);
  // The row's snapshot written to the temporary file of that name (row 0:
  // the original document's name) and opened without its certification;
  // null when it cannot be made.
  PDDoc OpenSnapshot(int32_t row, uint32_t nameText, uint32_t originalText, GFile& file);
  // The file mapping's entry for the row's session in another file (row 0:
  // the original document); the Cos null object when there is none.
  CosObj OtherFileEntry(int32_t row);

  XADocumentRecord& fRecord;
  SVCertData& fData;
  std::vector<SVSessionInterface*> fStored;
  SVSession* fRunning = nullptr;
  std::vector<GFile> fCompareWith;
  bool fFilled = false;
};

// The row texts of the history list (columns separated by tabs).
void CollectHistoryRows(const std::vector<SVSessionInterface*>& stored, const SVSession* running,
                        std::vector<GText>& rows);

// Runs the history dialog for the current document when it is a certified
// ordinary document.
void HistoryDialogRun(const std::vector<GFile>& compareWith);

// The digital-signatures plug-in's table and its comparison entry, which
// shows two documents side by side; what it answers is not looked at.
inline constexpr const char kDigitalSignaturesTable[] = "DigSigHFT";
enum : ASUns32 { kDigSigCompareDocumentsSelector = 1 };
using DigSigCompareDocumentsProc = ASBool (*)(PDDoc a, PDDoc b, ASInt32 flags);

// Takes the certification dictionary out of a snapshot opened for a
// comparison and clears its needs-save flag; false when its catalog is no
// dictionary.
bool RemoveCertificationDictionary(PDDoc doc);

// Asks for the second row of a comparison: the row chosen, or -1 when the
// dialog was cancelled.
int32_t ChooseComparisonSession(const std::vector<GText>& rows, int32_t compared);
