/*
 * Answers the requests of client sessions by checking the handle and passing the work to the
 * workflow context, the command manager or the workflow commands. OpenSession supplies the handle
 * that the other requests must present; an unknown one is refused before anything is changed. Two
 * process-wide pointers hold the installed servers, and Install and Get are the way to them.
 */
#include "certification/shell/SVPrivateLinkServer.h"

#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVStartWorkflow.h"
#include "certification/shell/SVStartWorkflowDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/GSupportReport.h"

namespace {
// Owned here: Install deletes the server it replaces, so callers must not keep a pointer from Get
// across an Install.
SVPrivateLinkServer* gLinkServer = nullptr;
SVRequestServer* gRequestServer = nullptr;

// Looks the handle up at each call, so a session that the context no longer finds is refused from
// then on.
bool Known(int32_t handle) { return SVWorkflowContext::Instance().FindSession(handle) != nullptr; }
}  // namespace

bool SVPrivateLinkServer::OpenSession(const SVClientProduct& product, int32_t& handle) {
  return SVWorkflowContext::Instance().OpenSession(product, handle);
}

bool SVPrivateLinkServer::CloseSession(int32_t handle) {
  if (!Known(handle)) return false;
  SVWorkflowContext::Instance().CloseSession(handle);
  return true;
}

// A client changed what the commands depend on; before init there are no
// commands to refresh.
bool SVPrivateLinkServer::RefreshCommands(int32_t handle) {
  if (!Known(handle)) return false;
  if (SVCommandManager::Exists()) SVCommandManager::Instance().Refresh();
  return true;
}

bool SVPrivateLinkServer::AddListener(int32_t eventId, EngineEventProc callback, int32_t handle) {
  // A null callback is refused here, so the context is never asked through this method to call
  // one.
  if (!Known(handle) || !callback) return false;
  SVWorkflowContext::Instance().AddListener(eventId, callback, handle);
  return true;
}

bool SVPrivateLinkServer::RemoveListener(int32_t eventId, EngineEventProc callback, int32_t handle) {
  if (!Known(handle)) return false;
  SVWorkflowContext::Instance().RemoveListener(eventId, callback, handle);
  return true;
}

void SVPrivateLinkServer::Install(SVPrivateLinkServer* server) {
  // Installing the server already in place keeps it instead of deleting it. Installing null
  // deletes the present one and leaves none.
  if (gLinkServer != server) delete gLinkServer;
  gLinkServer = server;
}
SVPrivateLinkServer* SVPrivateLinkServer::Get() { return gLinkServer; }

bool SVRequestServer::GetPersonalInfo(PersonalInfoRecord& out, int32_t handle) {
  if (!Known(handle)) return false;
  const SVPersonalInfo& info = SVWorkflowContext::Instance().PersonalInfo();
  for (int i = 0; i < SVPersonalInfo::kCount; ++i) out.texts[i] = info.texts[i];
  return true;
}

int32_t SVRequestServer::StartWorkflow(const EngineRunRecord& request, int32_t handle) {
  if (!Known(handle)) return 1;
  // The save comes first only for a document that has a record but no certification dictionary
  // yet. Any result other than 0 ends the request and is the answer, so the dialog does not open.
  if (SVSessionRecord* record = OrdinaryRecordOf(DocumentOfCertificationWord(request.document)))
    if (!IsCertificationDictionary(record->GetCertData().GetCertInfo()))
      if (const int32_t saved = SaveBeforeStart(record->GetDocument()); saved != 0) return saved;
  return EditPropertiesDialog(&request);
}

bool SVRequestServer::RunPreflight(EngineFlagsRecord& record, int32_t handle) {
  if (!Known(handle)) return false;
  RunWorkflowPreflight(record);
  return true;
}

bool SVRequestServer::GetDocumentStatus(EngineStatusRecord& record, int32_t handle) {
  return Known(handle) && GetWorkflowDocumentStatus(record);
}

bool SVRequestServer::ConfirmPreflight(int32_t document, int32_t handle) {
  if (!Known(handle)) return false;
  PDDoc doc = DocumentOfCertificationWord(document);
  if (doc) ConfirmWorkflowPreflight(doc);
  // True means that the document was found; the confirmation itself reports nothing back.
  return doc != nullptr;
}

bool SVRequestServer::GetSystemInfoText(GText& text, int32_t handle) {
  if (!Known(handle)) return false;
  if (GSupportReport* reporter = GetSupportReport()) {
    GText report;
    reporter->BuildReport(report);
    // Added to what the caller's text already holds. Without a reporter the text is unchanged and
    // the answer is still true.
    text.Append(report);
  }
  return true;
}

bool SVRequestServer::SetClientItems(const std::vector<ClientItem>& items, int32_t handle) {
  if (!Known(handle)) return false;
  SVWorkflowContext::Instance().SetClientItems(handle, items);
  return true;
}

void SVRequestServer::Install(SVRequestServer* server) {
  if (gRequestServer != server) delete gRequestServer;
  gRequestServer = server;
}
SVRequestServer* SVRequestServer::Get() { return gRequestServer; }
