#include "session/SVPageRunCommand.h"

#include <algorithm>
#include <memory>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "operations/fixes/XAVCompressObjectsZIP.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/EmbedCreatedFonts.h"
#include "session/ProgressReporter.h"
#include "session/XADocSession.h"

namespace {
// The record keys of the result dictionary: a page the run could not
// process (its index under kErrorPageKey), and the document's refusal to
// let its pages be changed.
constexpr int32_t kPageErrorKey = 0, kNotEditableKey = 1, kErrorPageKey = 17;
constexpr ASInt32 kPageChangedValue = 1;

// The last run's state, kept until the next run for the caller to read:
// 0 before a run, -1 after a host error on a page, and at the end the
// user's cancel as 1 or 0.
int32_t cancelState = 0;
// A page could not be saved, a page without content was broken, or the
// final compression raised a host error.
bool runFailed = false;
// Set by the caller before a run.
bool compressAfterRun = false;
}  // namespace

SVPageRunCommand::SVPageRunCommand(const XAVActionSequence& sequence, XADocSession& session)
    : XAEditCommand(sequence, &session, false) {}

SVPageRunCommand::~SVPageRunCommand() = default;

int32_t SVPageRunCommand::Run(XAVActionSequence& sequence, XADocSession& session, XARecordDatabase* results) {
  if (EditLibraryBusy()) return 1;
  SVPageRunCommand command(sequence, session);
  cancelState = 0;
  command.SetResultDict(results);
  return ExecuteWithoutUndo(command, session);
}

void SVPageRunCommand::SetCompressAfterRun(bool on) { compressAfterRun = on; }
bool SVPageRunCommand::WasCancelled() { return cancelState > 0; }
bool SVPageRunCommand::HasFailed() { return runFailed; }

void SVPageRunCommand::NoteChange(XAVOperation* change) {
  // No undo: the record goes at once.
  std::unique_ptr<XAVOperation> dropped(change);
  fChanged = true;
  if (IsLoggingChanges()) fLogIds.push_back(SourceIndexOf(fCurrentItem));
}

void SVPageRunCommand::MarkPageChanged(int32_t page, bool whole) {
  fChanged = true;
  XAEditCommand::MarkPageChanged(page, whole);
}

void SVPageRunCommand::CollectChanges(int32_t) {
  if (!fContext) return;
  for (auto& change : fContext->TakeRecordedChanges()) NoteChange(change.release());
}

void SVPageRunCommand::NotePageHostError(int32_t page) {
  RecordPageError(page);
  cancelState = -1;
}

void SVPageRunCommand::RecordPageError(int32_t page) {
  if (!fReport) return;
  XACosDict record = XACosDict::OpenChild(fReport, kPageErrorKey, false);
  record.SetInt(kErrorPageKey, page);
}

void SVPageRunCommand::BeginProgress(int32_t first, int32_t last, int32_t items) {
  StartProgress(first, last, items, GText());
}

void SVPageRunCommand::EndProgress() {
  if (!fProgressStarted) return;
  // A host error on a page does not count as the user's cancel.
  if (cancelState != 0)
    cancelState = 0;
  else
    cancelState = ProgressReporter::Instance().IsCancelled() ? 1 : 0;
  XAEditCommand::EndProgress();
}

int32_t SVPageRunCommand::Execute() {
  runFailed = false;
  SetCurrentEdit(this, true);
  bool saveError = false;
  RunUnderEditColors([&] { saveError = RunPages(); });
  SetCurrentEdit(nullptr, true);
  // The page that could not be saved fails the whole run, once it is
  // wound up.
  if (saveError) throw -1;
  return 0;
}

bool SVPageRunCommand::RunPages() {
  fState = kRunning;
  ClearChangedAreas();
  const bool certified = IsCertified();
  std::unique_ptr<XAVActionSequence> list(BuildRunList(certified));
  const int32_t n = list->Count();
  Publish();
  XADocument* model = SessionDocument();
  PDDoc doc = HostDocument();
  // The operations' document visits come before the pages and after them
  // (unless a page ends the run); a host error there is passed by.
  DocumentPass(*list, certified, true);

  const int32_t count = model ? model->GetPageCount() : 0;
  fPageCountAtStart = count;
  int32_t first = fSequence.GetFirstPage() == -1 ? 0 : fSequence.GetFirstPage();
  int32_t last = fSequence.GetLastPage() == -1 ? count - 1 : fSequence.GetLastPage();
  SetPageExceptionsEnabled(true);
  // The compression after the pages takes as long as a pass over them.
  BeginProgress(first, compressAfterRun ? last + count : last, n);
  first = std::max(first, 0);
  last = std::min(last, count - 1);

  ProgressReporter& progress = ProgressReporter::Instance();
  const bool canModify = !fSession || fSession->CanModify();
  bool notEditableNoted = false;
  bool saveError = false;
  try {
    for (fCurrentPage = first; fCurrentPage <= last; ++fCurrentPage) {
      XAPage* page = GetPageByIndex(fCurrentPage);
      if (!page) break;
      fPageRemoved = false;
      fChanged = false;
      RunItemsOnPage(*list, *page, certified);
      if (fPageRemoved) NoteRemovedPage(last);
      fCurrentItem = -1;
      if (fChanged && !fPageRemoved) {
        if (canModify) {
          const int32_t number = fCurrentPage;
          const ASInt32 code = RunInHostFrame([&] {
            if (HostIsAtLeast5()) {
              PDPage host = PDDocAcquirePage(doc, number);
              PDPageEntry262(host, kPageChangedValue);
              PDPageRelease(host);
            }
            page->SaveContent(true);
          });
          if (code != 0) NotePageHostError(fCurrentPage);
        } else if (!notEditableNoted) {
          if (fReport) XACosDict::OpenChild(fReport, kNotEditableKey, false);
          notEditableNoted = true;
        }
      }
      fChanged = false;
      progress.Step(1, 0);
      if (progress.IsCancelled()) break;
    }
    fCurrentItem = -1;
    DocumentPass(*list, certified, false);
  } catch (const XAPage::EXNilContent& missing) {
    fMissingContentPage = missing.GetPageNumber();
    RecordPageError(fMissingContentPage);
    // Only a page that is no page at all fails the run.
    bool broken = false;
    const ASInt32 code = RunInHostFrame([&] {
      PDPage host = PDDocAcquirePage(doc, fMissingContentPage);
      broken = CosObjGetType(PDPageGetCosObj(host)) != CosDict;
      PDPageRelease(host);
    });
    if (broken || code != 0) runFailed = true;
  } catch (const XAPage::EXPageSaveError&) {
    runFailed = true;
    saveError = true;
  }
  SetPageExceptionsEnabled(false);
  fCurrentItem = -1;

  if (!runFailed) {
    if (doc) RunInHostFrame([&] { EmbedCreatedFonts(doc); });
    // A cancelled run leaves the objects as they are.
    if (compressAfterRun && !progress.IsCancelled()) CompressObjects();
  }
  for (int32_t i = 0; i < n; ++i) list->At(i)->EndRun();
  EndProgress();
  list.reset();
  FlushChangeDescription();
  ClearChangedAreas();
  fState = kIdle;
  fLogging = false;
  fContext->SetTracksAllPages(false);
  Unpublish();
  if (model) model->ReleaseCachedPage();
  return saveError;
}

void SVPageRunCommand::CompressObjects() {
  XADocument* model = SessionDocument();
  if (!model) return;
  XAVCompressObjectsZIP fix;
  // It is no item of the profile: its work is not reported.
  fix.SetEnabled(false);
  model->PushBit(true);
  const ASInt32 code = RunInHostFrame([&] { fix.VisitDocument(*model); });
  model->PopBit();
  CollectChanges(-1);
  if (code != 0) runFailed = true;
  ProgressReporter::Instance().Step(fPageCountAtStart, 0);
}
