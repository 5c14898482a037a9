/*
 * Shows the sessions of a certified document and lets the user view one, save the document as it
 * was at a session's end, or compare two such states. A row number stands for the same state
 * throughout: 0 is the original document, 1 to StoredCount() are the stored sessions, and the next
 * one is the running session if there is one. Snapshots are made by copying the beginning of the
 * document's file up to the length recorded for that state, or are looked for in another file when
 * the session was accepted through a record. Both comparisons build on OpenSnapshot, which writes
 * such a copy to the temporary folder and opens it, while the running session is shown by the live
 * document itself.
 */
#include "certification/engine/SVHistoryDialog.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVCertData.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVEditLogNavigator.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionInfoDialog.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/engine/SVStampValue.h"
#include "certification/engine/SVTemporaryCopies.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
constexpr int32_t kPdfFileType = 1;
constexpr int32_t kStopIcon = 3;
constexpr int32_t kCopyBlock = 4096;

// Apart from kCannotWriteText, these ids need an entry in kTexts.
enum : uint32_t {
  kStillRunningText = 104014,
  kNoValueText = 104015,
  kOriginalRow = 104500,
  kSnapshotPrompt = 104501,
  kNotCertifiedRow = 104502,
  kCorruptRow = 104503,
  kSnapshotTitle = 104510,
  kVisualCompareTitle = 104511,
  kVisualCorrupt = 104523,
  kSnapshotFailed = 104522,
  // A file that cannot be opened for writing (the foundation's text).
  kCannotWriteText = 2461,
  kNoDigitalSignatures = 104524,
  kEditLogCompareTitle = 104512,
  kEditLogCorrupt = 104525,
  kSnapshotFileText = 104552,
  kOriginalDocumentText = 104553,
  kSessionFileText = 104550,
  kOriginalFileText = 104551,
};

// The fixed rows 104500, 104502 and 104503 hold two tabs, to fill the same three columns as the
// rows built in CollectHistoryRows. "%1" in the snapshot names is replaced by the row number in
// OpenSnapshot.
const GStringTableEntry kTexts[] = {
    {104000, "Tarlemo Sealvant PDF History"},
    {104001, "Document Sessions"},
    {104002, "Compare"},
    {104003, "Save"},
    {104010, "Session"},
    {104011, "User"},
    {104012, "End Date and Time"},
    {104013, "Double-click on a session to view its details."},
    {104014, "Still running"},
    {104015, "-"},
    {104020, "Use these buttons to compare the state of the document at the end of the selected session with another "
             "point in the workflow."},
    {104021, "Use this button to save a snapshot of the document as it was at the end of the selected session."},
    {104041, "Visually (side-by-side)"},
    {104042, "Using the Edit Log"},
    {104043, "Save Snapshot for End of Session"},
    {104044, "Close"},
    {104045, "Select Session"},
    {104100, "Select Session for Comparison"},
    {104500, "Original document\t-\t-"},
    {104501, "Save Snapshot for End of Session"},
    {104502, "Non-Certified session\t-\t-"},
    {104503, "Corrupt session\t-\t-"},
    {104510, "Save Snapshot"},
    {104511, "Visual Compare"},
    {104512, "Edit Log Compare"},
    {104522, "\nUnable to create a snapshot.\n\n This Sealvant PDF Document is corrupt."},
    {104523, "\nUnable to do a visual compare.\n\nOne of the selected sessions is corrupt."},
    {104524, "\nUnable to do a visual compare.\n\nDigital signatures plugin (Digsig.api) is not installed."},
    {104525, "\nUnable to do an Edit Log compare.\n\nOne of the selected sessions is corrupt."},
    {104530, "Select file with original session"},
    {104531, "Open document with original session"},
    {104532, "\nThe Selected document didn't contain the selected session."},
    {104550, "Session %1"},
    {104551, "Original File"},
    {104552, "Snapshot %1"},
    {104553, "Original Document"},
};

constexpr int32_t kEnglish = 0x656E5553;

// The list of the history and of the comparison dialog: three columns.
#define SV_HISTORY_LIST(id, x, y, w, h, third) \
  kClassTabListBox, id, 30, 4, x, y, w, h, 40, 1, 3, 41, 2, 0, 3, 41, 2, 1, 184, 41, 2, 2, third
#define SV_CAPTION(id, text, x, y, w, h) kClassCaption, id, 30, 4, x, y, w, h, 2, 1, text, 0
#define SV_BUTTON(id, text, x, y, w, h) kClassTextButton, id, 30, 4, x, y, w, h, 2, 1, text, 0

constexpr int32_t kHistoryLayout[] = {
    kClassDialogWindow, SVHistoryDialog::kDefinition, kEnglish,
    30, 4, 100, 100, 610, 370,  2, 1, 104000,  48, 1, 3,
    20, 1, SVHistoryDialog::kCloseButton,  21, 1, SVHistoryDialog::kCloseButton,  1,
    kClassGroupBox, 104001,  30, 4, 10, 10, 590, 210,  2, 1, 104001,  1,
      SV_CAPTION(104010, 104010, 13, 20, 170, 16),
      SV_CAPTION(104011, 104011, 194, 20, 220, 16),
      SV_CAPTION(104012, 104012, 419, 20, 160, 16),
      SV_HISTORY_LIST(SVHistoryDialog::kSessionList, 10, 40, 570, 140, 409),  29, 1, SVHistoryDialog::kListDoubleClick,  0,
      SV_CAPTION(104013, 104013, 10, 186, 570, 16),
      0,
    kClassGroupBox, 104002,  30, 4, 10, 228, 390, 102,  2, 1, 104002,  1,
      SV_CAPTION(104020, 104020, 10, 18, 370, 42),
      SV_BUTTON(SVHistoryDialog::kVisualCompare, 104041, 10, 66, 180, 22),
      SV_BUTTON(SVHistoryDialog::kEditLogCompare, 104042, 200, 66, 180, 22),
      0,
    // The snapshot's explanation takes three lines.
    kClassGroupBox, 104003,  30, 4, 410, 228, 190, 102,  2, 1, 104003,  1,
      SV_CAPTION(104021, 104021, 10, 18, 170, 42),
      SV_BUTTON(SVHistoryDialog::kSaveSnapshot, 104043, 10, 66, 170, 22),
      0,
    SV_BUTTON(SVHistoryDialog::kCloseButton, 104044, 500, 340, 100, 22),
    0};

// kSelectOK serves both as the button's id and as the result of Run that ChooseComparisonSession
// tests for.
enum : int32_t { kSelectDefinition = 104100, kSelectList = 104105, kSelectCancel = 104106, kSelectOK = 104107 };
constexpr int32_t kSelectLayout[] = {
    kClassDialogWindow, kSelectDefinition, kEnglish,
    30, 4, 120, 120, 610, 256,  2, 1, 104100,  48, 1, 3,  20, 1, kSelectOK,  21, 1, kSelectCancel,  1,
    kClassGroupBox, 104101,  30, 4, 10, 10, 590, 200,  2, 1, 104100,  1,
      SV_CAPTION(104102, 104010, 13, 20, 170, 16),
      SV_CAPTION(104103, 104011, 194, 20, 240, 16),
      SV_CAPTION(104104, 104012, 439, 20, 140, 16),
      SV_HISTORY_LIST(kSelectList, 10, 40, 570, 150, 439),  0,
      0,
    SV_BUTTON(kSelectCancel, 12, 390, 222, 100, 22),
    SV_BUTTON(kSelectOK, 104045, 500, 222, 100, 22),
    0};

#undef SV_HISTORY_LIST
#undef SV_CAPTION
#undef SV_BUTTON

GText Text(uint32_t id) { return GetLocalizedText(id); }

// A range test, so it depends on the order of the session kinds: a kind added between these two
// counts as a workflow session.
bool IsWorkflowKind(int32_t kind) { return kind >= kSessionNotPreflighted && kind <= kSessionPreflightOK; }

GText UserOf(const SVSessionInterface& session) {
  const GText& name = session.GetSessionEnvironment().fields[SVSessionEnv::kUserName];
  return name.IsEmpty() ? Text(kNoValueText) : name;
}

// The old items go first, because Refresh fills the same list again and again. Without a list box
// under the id nothing happens.
void FillList(UIPanel& panel, int32_t id, const std::vector<GText>& rows) {
  auto* list = dynamic_cast<ListBox*>(panel.GetControl(id));
  if (!list) return;
  list->DeleteAllItems();
  for (const GText& row : rows) list->AppendItem(row);
}

// Deletes the file when it is there; false when it stays.
bool RemoveExisting(GFile& file) { return !file.Exists() || (file.Delete() && !file.Exists()); }

// Whether a file can be written at the place, found without changing what
// is there: an existing file is opened for writing and closed again, a new
// one is made and removed again.
bool CanWriteAt(const GFile& target) {
  GFile file = target;
  // Asked before the file is opened, since opening with ASFILE_CREATE makes one and the answer
  // would then be true in either case.
  const bool existed = file.Exists();
  bool writable = false;
  RunInHostFrame([&] {
    ASPathName path = CreateHostPathName(file);
    if (!path) return;
    const ASFileSys fileSys = ASGetDefaultFileSys();
    ASFile out = nullptr;
    // ASFILE_CREATE is added only where there is no file yet, so an existing one is opened for
    // writing and no more.
    const ASUns16 mode = static_cast<ASUns16>(existed ? ASFILE_WRITE : ASFILE_WRITE | ASFILE_CREATE);
    writable = ASFileSysOpenFile(fileSys, path, mode, &out) == 0 && out;
    if (out) ASFileClose(out);
    ASFileSysReleasePath(fileSys, path);
  });
  // The empty file made by the test goes again; a file that was there before is not touched.
  if (writable && !existed) RemoveExisting(file);
  return writable;
}

// Lets the user pick the second state of a comparison from the same rows as the history list. The
// row picked first stays visible, so that the row numbers agree, but it cannot be confirmed.
class SVCompareSelectDialog : public UIModalDialog {
 public:
  SVCompareSelectDialog(const std::vector<GText>& rows, int32_t compared)
      : UIModalDialog(kSelectDefinition, 0, kSelectOK, kSelectCancel), fRows(rows), fCompared(compared) {
    SetLayout(kSelectLayout);
  }
  // The row chosen when the dialog ended.
  int32_t Selected() const { return fSelected; }

 protected:
  void Refresh() override {
    // Filled on the first refresh only; filling again would delete the items and with them the
    // user's selection.
    if (!fFilled) {
      fFilled = true;
      FillList(*this, kSelectList, fRows);
    }
    UpdateButton();
  }
  void OnControl(int32_t id) override {
    if (id == kSelectList) UpdateButton();
  }
  void OnMessage(int32_t message, void* data) override {
    if (message == kSelectList) UpdateButton();
    UIModalDialog::OnMessage(message, data);
  }

 private:
  void UpdateButton() {
    // The choice is copied at each change, so Selected() can answer after Run has ended without
    // asking the list control.
    fSelected = GetControlValue(kSelectList);
    EnableControl(kSelectOK, fSelected >= 0 && fSelected != fCompared);
  }
  std::vector<GText> fRows;
  int32_t fCompared;
  int32_t fSelected = -1;
  bool fFilled = false;
};

// The host table of the digital-signatures plug-in, looked up once.
struct DigitalSignatures {
  // Kept apart from the table so that a plug-in found missing is remembered too and not looked up
  // again.
  bool asked = false;
  HFT table = nullptr;
};
// One object for the whole process: the answer is shared by all history dialogs, whichever
// document they show.
DigitalSignatures& Signatures() {
  static DigitalSignatures signatures;
  return signatures;
}
}  // namespace

void RegisterHistoryStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

// Adds exactly one row per stored session, in their order, so that row n stays fStored[n - 1].
// Sessions that cannot be described get a fixed text instead of being left out; skipping them
// would shift the rows after them to the wrong snapshots.
void CollectHistoryRows(const std::vector<SVSessionInterface*>& stored, const SVSession* running,
                        std::vector<GText>& rows) {
  rows.clear();
  rows.push_back(Text(kOriginalRow));
  for (const SVSessionInterface* session : stored) {
    const int32_t kind = session->GetKind();
    if (!IsWorkflowKind(kind)) {
      rows.push_back(Text(kind == kSessionTampered ? kCorruptRow : kNotCertifiedRow));
      continue;
    }
    GText row;
    session->GetEnvironmentName(row);
    row.Append(GText("\t"));
    row.Append(UserOf(*session));
    row.Append(GText("\t"));
    GDayTime end;
    // A stored session without an end time still gets its third column, filled with "-".
    if (session->GetEndTime(end)) {
      GText date, time;
      end.FormatDate(date, false);
      end.FormatTime(time, false);
      row.Append(date);
      row.Append(GText(" - "));
      row.Append(time);
    } else {
      row.Append(Text(kNoValueText));
    }
    rows.push_back(row);
  }
  // The running session comes last: with three stored sessions it is row 4, which the comparisons
  // compute as StoredCount() + 1.
  if (running) {
    GText row;
    running->GetEnvironmentName(row);
    row.Append(GText("\t"));
    row.Append(UserOf(*running));
    row.Append(GText("\t"));
    row.Append(Text(kStillRunningText));
    rows.push_back(row);
  }
}

// Gives -1 when the dialog is cancelled, a value that can never be a row. The caller passes the
// row already chosen as compared.
int32_t ChooseComparisonSession(const std::vector<GText>& rows, int32_t compared) {
  SVCompareSelectDialog dialog(rows, compared);
  if (dialog.Run(1, false) != kSelectOK) return -1;
  return dialog.Selected();
}

SVHistoryDialog::SVHistoryDialog(XADocumentRecord& record, SVCertData& data, const std::vector<GFile>& compareWith)
    : UIModalDialog(kDefinition, 0, kCloseButton, kCloseButton),
      fRecord(record),
      fData(data),
      fCompareWith(compareWith) {
  SetLayout(kHistoryLayout);
  // Without a certification dictionary the stored list stays empty, and the original document's
  // row is then followed at most by the running session.
  if (IsCertificationDictionary(data.GetCertInfo())) data.CollectStoredSessions(fStored);
  fRunning = data.GetActiveSession();
}

void SVHistoryDialog::Refresh() {
  // Read before FillList deletes the items, and set again after it. On the first refresh there is
  // nothing to keep, so no row is selected.
  const int32_t selected = fFilled ? GetControlValue(kSessionList) : -1;
  fFilled = true;
  std::vector<GText> rows;
  CollectHistoryRows(fStored, fRunning, rows);
  FillList(*this, kSessionList, rows);
  SetControlValue(kSessionList, selected);
  UpdateButtons();
}

void SVHistoryDialog::UpdateButtons() {
  const int32_t row = GetControlValue(kSessionList);
  EnableControl(kVisualCompare, row >= 0);
  EnableControl(kEditLogCompare, row >= 0);
  // The running session has no recorded end and so no snapshot: with three stored sessions, rows 0
  // to 3 can be saved and row 4 cannot.
  EnableControl(kSaveSnapshot, row >= 0 && row <= StoredCount());
}

void SVHistoryDialog::OnControl(int32_t id) {
  switch (id) {
    case kSessionList: UpdateButtons(); break;
    case kSaveSnapshot: SaveSnapshot(); break;
    case kVisualCompare:
      // Tested before the second session is asked for, so the user does not choose one in vain.
      if (!VisualCompareAvailable()) {
        ShowAlert(kVisualCompareTitle, kNoDigitalSignatures, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
        return;
      }
      CompareWithSelected(true);
      break;
    case kEditLogCompare: CompareWithSelected(false); break;
    default: break;
  }
}

void SVHistoryDialog::CompareWithSelected(bool visually) {
  const int32_t row = GetControlValue(kSessionList);
  if (row < 0) return;
  std::vector<GText> rows;
  // Built by the same function and from the same sessions as the main list, so the number the
  // second dialog gives means the same state here.
  CollectHistoryRows(fStored, fRunning, rows);
  const int32_t other = ChooseComparisonSession(rows, row);
  if (other < 0 || other == row) return;
  if (visually ? CompareVisually(row, other) : CompareByEditLog(row, other)) {
    // The comparison is what the user looks at now.
    ListenToMessage(kCloseButton, nullptr);
    return;
  }
  if (visually)
    ShowAlert(kVisualCompareTitle, kVisualCorrupt, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
  else
    ShowAlert(kEditLogCompareTitle, kEditLogCorrupt, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
}

// Makes the state at the end of a row available as an open document. On success the caller has to
// close the document and see that the file is deleted; on failure neither is left. The
// certification dictionary is taken out of the opened copy, not out of the file on disk.
PDDoc SVHistoryDialog::OpenSnapshot(int32_t row, uint32_t nameText, uint32_t originalText, GFile& file) {
  if (!GetTempFolder(file)) return nullptr;
  GText name = Text(row == 0 ? originalText : nameText);
  // Row 2 turns "Session %1" into "Session 2"; the original document's name has no number to fill
  // in.
  if (row != 0) name.Format1(GText(row));
  file.SetFileName(name);
  if (!WriteSessionSnapshot(row, file)) return nullptr;
  PDDoc doc = nullptr;
  ASPathName path = CreateHostPathName(file);
  if (path) {
    // When the host raises an error the document stays null, and the path is still released below.
    RunInHostFrame([&] { doc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  }
  if (doc)
    RemoveCertificationDictionary(doc);
  else
    file.Delete();  // no snapshot is left behind that nothing shows
  return doc;
}

// Side 0 is row a and side 1 is row b. Snapshots made here are recorded in opened together with
// their files and are gone again when the method returns, whether the comparison worked or not.
bool SVHistoryDialog::CompareVisually(int32_t a, int32_t b) {
  if (!VisualCompareAvailable()) return false;
  const int32_t running = StoredCount() + 1;
  PDDoc docs[2] = {nullptr, nullptr};
  std::vector<std::pair<PDDoc, GFile>> opened;
  bool made = true;
  for (const int32_t side : {1, 0}) {
    const int32_t row = side == 1 ? b : a;
    // If there is no running session, a row past the stored ones goes to OpenSnapshot, which fails
    // because WriteSessionSnapshot refuses that row.
    if (row == running && fRunning) {
      // The live document is not added to opened, so the clean-up below does not close the user's
      // own document.
      docs[side] = fData.GetCertInfo().GetDocument();
      // The certification's records keep no view of their own: the
      // document's window is the one showing it.
      RunInHostFrame([&] {
        if (AVDoc view = FindViewOfDocument(docs[side])) AVDocBringToFront(view);
      });
    } else {
      GFile file;
      docs[side] = OpenSnapshot(row, kSessionFileText, kOriginalFileText, file);
      if (docs[side]) opened.emplace_back(docs[side], file);
    }
    made = made && docs[side];
    if (!made) break;
  }
  bool compared = false;
  if (made) {
    for (const auto& snapshot : opened) RunInHostFrame([&] { PDDocClearFlags(snapshot.first, 1); });
    const HFT table = Signatures().table;
    // VisualCompareAvailable at the top has looked the table up. If the entry is null, or the host
    // raises an error during the call, the result is false.
    const auto compare = HostEntry<DigSigCompareDocumentsProc>(table, kDigSigCompareDocumentsSelector);
    compared = compare && RunInHostFrame([&] { compare(docs[0], docs[1], 0); }) == 0;
  }
  for (auto& snapshot : opened) {
    // Closed before its file is deleted, as the document was opened from that file.
    RunInHostFrame([&] { PDDocClose(snapshot.first); });
    snapshot.second.Delete();
  }
  return compared;
}

// Opens both states in windows and hands them to the navigator with the changes that lie between
// them. Unlike the visual comparison, success leaves the snapshots open, so their files are given
// to KeepTemporaryCopy instead of being deleted here.
bool SVHistoryDialog::CompareByEditLog(int32_t a, int32_t b) {
  // Any navigator still open is closed before new documents are opened; this happens even when the
  // comparison then fails.
  CloseEditLogNavigator();
  const int32_t running = StoredCount() + 1;
  XADocumentRecord* records[2] = {nullptr, nullptr};
  std::vector<PDDoc> opened;
  const auto open = [&](int32_t row) -> XADocumentRecord* {
    if (row == running && fRunning) return &fRecord;
    GFile file;
    const PDDoc doc = OpenSnapshot(row, kSnapshotFileText, kOriginalDocumentText, file);
    if (!doc) return nullptr;
    // Recorded before the view is opened, so a snapshot whose window fails to open is still closed
    // by the clean-up.
    opened.push_back(doc);
    // The snapshot's file goes when the snapshot closes.
    KeepTemporaryCopy(doc, file);
    GText name;
    file.GetFileName(name);
    GBytes title;
    name.ConvertTo(title, GetSystemEncoding());
    AVDoc view = nullptr;
    RunInHostFrame([&] { view = AVDocOpenFromPDDoc(doc, title.CStr()); });
    if (!view) return nullptr;
    // The view holds the snapshot from now on: it closes with the view.
    RunInHostFrame([&] { PDDocRelease(doc); });
    // A null record counts as a failure as well; the clean-up then finds the view and closes it.
    return GetDocumentRecordOf(doc);
  };
  records[1] = open(b);
  records[0] = records[1] ? open(a) : nullptr;
  if (!records[0] || !records[1]) {
    // What was opened goes again.
    for (PDDoc doc : opened)
      RunInHostFrame([&] {
        // Once released, the document belongs to its view and must be closed through it. Without a
        // view it is still held here and is closed directly.
        if (AVDoc view = FindViewOfDocument(doc))
          AVDocClose(view, true);
        else
          PDDocClose(doc);
      });
    return false;
  }
  for (PDDoc doc : opened) RunInHostFrame([&] { PDDocClearFlags(doc, 1); });
  std::vector<SVSessionInterface*> sessions;
  fData.CollectSessions(sessions);
  std::vector<SVChangeWithApplication> changes;
  // sessions[i] belongs to row i + 1, so the changes between the ends of rows 1 and 3 are those of
  // indexes 1 and 2, the sessions of rows 2 and 3. The order in which the two rows were chosen
  // makes no difference.
  for (int32_t i = std::min(a, b); i < std::max(a, b) && i < static_cast<int32_t>(sessions.size()); ++i)
    sessions[static_cast<size_t>(i)]->CollectChanges(changes);
  OpenEditLogNavigator(&fRecord, records[0], records[1], changes);
  return true;
}

// The result says whether the document has a catalog dictionary, not whether something was
// removed: a document without a certification dictionary gives true as well.
bool RemoveCertificationDictionary(PDDoc doc) {
  bool catalog = false;
  RunInHostFrame([&] {
    const CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
    catalog = CosObjGetType(root) == CosDict;
    const CosObj privateDict = GetPrivateDictionary(PDDocGetCosDoc(doc), false);
    if (CosObjGetType(privateDict) == CosDict &&
        CosObjGetType(CosDictGet(privateDict, ASAtomFromString(kCertificationDictKey))) == CosDict)
      CosDictRemove(privateDict, ASAtomFromString(kCertificationDictKey));
  });
  // A host frame of its own, so the flag is cleared even when an error ended the first one early.
  RunInHostFrame([&] { PDDocClearFlags(doc, 1); });
  return catalog;
}

// The list's messages are handled first and then passed on in any case, so the base dialog still
// sees them.
void SVHistoryDialog::OnMessage(int32_t message, void* data) {
  if (message == kListDoubleClick)
    ShowDetails(GetControlValue(kSessionList));
  else if (message == kSessionList)
    UpdateButtons();
  UIModalDialog::OnMessage(message, data);
}

void SVHistoryDialog::ShowDetails(int32_t row) {
  // Row 0, the original document, has no session to show, and a double-click with nothing selected
  // gives a negative row; both end here.
  if (row < 1 || !IsCertificationDictionary(fData.GetCertInfo())) return;
  std::vector<SVSessionInterface*> sessions;
  fData.CollectSessions(sessions);
  // Rows count from 1 for sessions, while the collected list and the profile lookups count from 0:
  // row 3 is index 2.
  const int32_t index = row - 1;
  if (index >= static_cast<int32_t>(sessions.size())) return;
  std::vector<GText> names;
  const int32_t status = fData.ProfileStatusOfSession(index, fCompareWith, names);
  ShowSessionInfo(*sessions[static_cast<size_t>(index)], fData.ProfileOfSession(index), status);
}

bool SVHistoryDialog::VisualCompareAvailable() {
  DigitalSignatures& signatures = Signatures();
  // Marked as asked before the lookup, so an error raised by the host also counts as an answer:
  // the table stays null and visual comparison stays unavailable.
  if (!signatures.asked) {
    signatures.asked = true;
    RunInHostFrame([&] { signatures.table = ASExtensionMgrGetHFT(ASAtomFromString("DigSigHFT"), 1); });
  }
  return signatures.table != nullptr;
}

void SVHistoryDialog::SaveSnapshot() {
  const int32_t row = GetControlValue(kSessionList);
  // The same limits as in UpdateButtons, checked again here because the row is read anew.
  if (row < 0 || row > StoredCount()) return;
  const GFile document = FileOfDocument(fData.GetCertInfo().GetDocument());
  GText name;
  document.GetName(name);
  name.Append(GText("_"));
  // For a document named Report and row 2 the proposal is "Report_2", to which the PDF type then
  // adds its extension. Row 0 gives "Report_0".
  name.Append(GText(row));
  GText extension;
  if (const GFileType* pdf = GFileType::Find(kPdfFileType)) {
    GFile typed;
    typed.SetName(name);
    typed.ApplyTypeExtension(*pdf, true);
    typed.GetFileName(name);
  }
  GFile target;
  // Leaving the file dialog without a choice ends the command with no message.
  if (!ChooseFileToSave(target, Text(kSnapshotPrompt), name, GFileType::Find(kPdfFileType))) return;
  if (WriteSessionSnapshot(row, target)) return;
  // A place the user cannot write is told as such; the document is not
  // called corrupt for it.
  if (!CanWriteAt(target)) {
    GText path;
    target.GetNativePath(path);
    ShowAlert(kSnapshotTitle, kCannotWriteText, kStopIcon, kAlertOK, 0, 0, GBytes(), 0, &path);
    return;
  }
  ShowAlert(kSnapshotTitle, kSnapshotFailed, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
}

// Finds out how many bytes of which file make up the state of the row, and has them written to the
// target. Row 0 takes its length from the certification stamp, the others from the stamp of their
// own session. False means that nothing usable could be written; the callers decide on the
// message.
bool SVHistoryDialog::WriteSessionSnapshot(int32_t row, const GFile& target) {
  if (row < 0 || row > StoredCount()) return false;
  SVHeaderPatch patch;
  if (row == 0) {
    auto* first = fStored.empty() ? nullptr : dynamic_cast<SVHistorySession*>(fStored.front());
    // The original document of a file saved under another name lies in
    // that earlier file.
    if (first && first->IsAcceptedThroughRecord()) {
      const CosObj entry = OtherFileEntry(0);
      // -1 asks for the original document, where the call for a stored session passes its row.
      return CosObjGetType(entry) == CosDict && FindOriginalSession(entry, target, -1);
    }
    int64_t length = 0;
    if (!fData.GetCertInfo().CheckCertificationStamp(length, patch)) return false;
    return WriteSnapshotOfDocument(length, target, patch);
  }
  // Row 1 is the first stored session, hence the - 1. A stored session of another class gives null
  // and has no snapshot.
  auto* session = dynamic_cast<SVHistorySession*>(fStored[static_cast<size_t>(row - 1)]);
  if (!session) return false;
  if (session->IsAcceptedThroughRecord()) {
    const CosObj entry = OtherFileEntry(row);
    return CosObjGetType(entry) == CosDict && FindOriginalSession(entry, target, row);
  }
  uint8_t stamp[16];
  // Verify runs first: it fills in the patch used for the copy, and a session that fails it is not
  // written at all.
  if (!session->Verify(patch) || !session->GetStamp(stamp)) return false;
  return WriteSnapshotOfDocument(GetStampLength(stamp), target, patch);
}

bool SVHistoryDialog::WriteSnapshotOfDocument(int64_t length, const GFile& target, const SVHeaderPatch& patch) {
  const PDDoc doc = fData.GetCertInfo().GetDocument();
  return doc && WriteFilePrefix(doc, length, target, patch);
}

// Copies the first length bytes of the document's file to the target and then sets the header's
// minor version back where the patch says so. An existing file at the target is removed
// beforehand, and failing to remove it ends the method before anything is read.
bool SVHistoryDialog::WriteFilePrefix(PDDoc doc, int64_t length, const GFile& target, const SVHeaderPatch& patch) {
  GFile file = target;
  if (length <= 0 || !RemoveExisting(file)) return false;
  bool written = false;
  RunInHostFrame([&] {
    const SVHostFile source(PDDocGetFile(doc));
    // A file shorter than the recorded length cannot hold the state asked for. Leaving here,
    // before the target is created, keeps an incomplete copy from being started.
    if (!source.IsOpen() || source.GetSize() < length || !source.SetPosition(0)) return;
    ASPathName path = CreateHostPathName(file);
    if (!path) return;
    ASFile out = nullptr;
    const ASFileSys fileSys = ASGetDefaultFileSys();
    if (ASFileSysOpenFile(fileSys, path, static_cast<ASUns16>(ASFILE_WRITE | ASFILE_CREATE), &out) != 0 || !out) {
      ASFileSysReleasePath(fileSys, path);
      return;
    }
    char block[kCopyBlock];
    int64_t copied = 0;
    bool complete = true;
    while (complete && copied < length) {
      // A length of 10000 is copied as 4096, 4096 and 1808 bytes.
      const int32_t want = static_cast<int32_t>(std::min<int64_t>(kCopyBlock, length - copied));
      const int32_t got = source.Read(block, want);
      // A short read or a short write ends the loop, and the copy then counts as failed, even if
      // its beginning is good.
      complete = got == want && ASFileWrite(out, block, got) == got;
      copied += got;
    }
    // The patched position must lie within the copied part; otherwise the write would lengthen the
    // snapshot.
    if (complete && patch.active && patch.patchedPosition >= 0 && patch.patchedPosition < length) {
      // One digit replaces one digit, so no offset in the copy moves: an oldMinor of 4 writes "4"
      // over the minor now in the header.
      const char digit = static_cast<char>('0' + patch.oldMinor % 10);
      ASFileSetPos(out, static_cast<ASFilePos>(patch.patchedPosition));
      complete = ASFileWrite(out, &digit, 1) == 1;
    }
    // Closed before the frame ends, because the removal of a failed copy below needs the file
    // closed.
    ASFileClose(out);
    ASFileSysReleasePath(fileSys, path);
    // Set as the last step, so an error raised anywhere in the frame leaves it false and the
    // target is removed.
    written = complete;
  });
  // Nothing half-written stays at the target.
  if (!written) RemoveExisting(file);
  return written;
}

// Does nothing, and shows no message, when there is no current document, when it is not of the
// ordinary kind, or when it has no certification dictionary.
void HistoryDialogRun(const std::vector<GFile>& compareWith) {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return;
  SVCertData* data = GetCertDataOf(record);
  if (!data || !IsCertificationDictionary(data->GetCertInfo())) return;
  // The dialog lives on the stack and runs modally, so the record and the data it was given are
  // needed only until Run returns.
  SVHistoryDialog dialog(*record, *data, compareWith);
  dialog.Run(1, false);
}
