// A benchmark document open in the host with an editing session over it,
// the operation library started and the selection operator registered.
// Benchmarks keep one for the whole run: the page-model library keeps
// process-wide objects of the host it started under.
#pragma once

#include <string>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "platform/host/HostApplication.h"
#include "session/XADocSession.h"
#include "tests/plugin/TestPlugin.h"

class SessionDocument {
 public:
  SessionDocument(const std::string& path, const char* title) {
    LoadTestPlugin(fHost);
    InitOperationLibrary();
    RegisterSelectionOperatorMaker();
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    fDoc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    fView = HostApplication::Handle(&fHost.App().OpenDoc(fDoc, title));
    SetCurrentDocumentRecord(OnDocumentOpened(fView));
    fSession = GetCurrentDocumentSession();
  }
  ~SessionDocument() {
    if (XADocumentRecord* record = GetDocumentRecordOfView(fView)) RemoveDocumentRecord(record);
    fHost.App().Close(fHost.App().Doc(fView), true);
    PDDocClose(fDoc);
    TermOperationLibrary();
  }
  SessionDocument(const SessionDocument&) = delete;
  SessionDocument& operator=(const SessionDocument&) = delete;
  PDDoc Doc() const { return fDoc; }
  XADocSession& Session() { return *fSession; }

 private:
  Host fHost;
  PDDoc fDoc = nullptr;
  AVDoc fView = nullptr;
  XADocSession* fSession = nullptr;
};
