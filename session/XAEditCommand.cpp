#include "session/XAEditCommand.h"

#include <memory>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/system/GOSVersion.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/hostapi/HostError.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"

namespace {
bool gRunning = false;

// An edit runs with its session locked, so that the host's notifications
// of the change do not reach it.
class RunningEdit {
 public:
  explicit RunningEdit(XADocSession& session) : fSession(session) {
    gRunning = true;
    fSession.BeginLock();
  }
  ~RunningEdit() {
    fSession.EndLock();
    gRunning = false;
  }

 private:
  XADocSession& fSession;
};
}  // namespace

XAEditCommand::XAEditCommand(XAVOperation* operation, int32_t nameCode, XADocSession& session)
    : fOperation(operation),
      fNameCode(nameCode),
      fSession(session),
      fDoc(session.GetHostDocument()),
      fPageNumber(session.GetCurrentPageNumber()) {}

XAEditCommand::~XAEditCommand() { delete fOperation; }

XAEditCommand::PageState XAEditCommand::Capture() const {
  PDPage page = PDDocAcquirePage(fDoc, fPageNumber);
  CosObj dict = PDPageGetCosObj(page);
  PageState state{CosDictGet(dict, ASAtomFromString("Contents")), CosDictGet(dict, ASAtomFromString("Resources"))};
  PDPageRelease(page);
  return state;
}

void XAEditCommand::Restore(const PageState& state) const {
  // The session's own elements hold the content that is being replaced.
  fSession.ReleaseOwnedElements();
  fSession.GetSelection().Clear();
  PDPage page = PDDocAcquirePage(fDoc, fPageNumber);
  CosObj dict = PDPageGetCosObj(page);
  const ASAtom contents = ASAtomFromString("Contents"), resources = ASAtomFromString("Resources");
  if (CosObjGetType(state.contents) == CosNull) {
    if (CosDictKnown(dict, contents)) CosDictRemove(dict, contents);
  } else {
    CosDictPut(dict, contents, state.contents);
  }
  if (CosObjGetType(state.resources) == CosNull) {
    if (CosDictKnown(dict, resources)) CosDictRemove(dict, resources);
  } else {
    CosDictPut(dict, resources, state.resources);
  }
  PDPageNotifyChanged(page);
  PDPageRelease(page);
}

void XAEditCommand::Apply() {
  if (fRan) {
    Restore(fAfter);
    fApplied = true;
    return;
  }
  fRan = true;
  fApplied = true;
  fBefore = Capture();
  PDPage page = PDDocAcquirePage(fDoc, fPageNumber);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // Only elements of this page's content can change it.
  std::vector<XAElement*> selection;
  XASelection& selected = fSession.GetSelection();
  for (int32_t i = 0; i < selected.Count(); ++i) selection.push_back(selected.Item(i));
  XAEditContext context(fDoc, fPageNumber, page, content, {});
  for (XAElement* element : selection)
    if (element && context.IndexOf(element->GetHostElement()) >= 0) context.Add(element);
  XAEditContext::SetCurrent(&context);
  try {
    fChanged = fOperation->ExecuteOnSelection(context);
    if (fChanged) PDPageSetPDEContent(page, gHostBinding.extension);
  } catch (const HostError&) {
    // A change the host refused leaves the page as it was.
    fChanged = false;
  }
  XAEditContext::SetCurrent(nullptr);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  fAfter = fChanged ? Capture() : fBefore;
}

void XAEditCommand::Revert() {
  Restore(fBefore);
  fApplied = false;
}

bool IsEditRunning() { return gRunning; }

int32_t RunActionAsEdit(XAVOperation* operation, int32_t a, int32_t, int32_t, int32_t) {
  if (gRunning) {
    GBeep();
    return 1;
  }
  std::unique_ptr<XAVOperation> owned(operation);
  XADocSession* session = GetCurrentDocumentSession();
  XAUndoManager* history = session ? session->GetUndoManager() : nullptr;
  if (!operation || !history || !session->GetHostDocument()) return 2;
  const int32_t code = a != 0 ? a : operation->GetTypeCode();
  RunningEdit running(*session);
  auto* command = new XAEditCommand(owned.release(), code, *session);
  try {
    history->Push(command);
  } catch (...) {
    // The first run failed before the history took the command.
    delete command;
    throw;
  }
  return 0;
}
