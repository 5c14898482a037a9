// The servers behind the private table: SVPrivateLinkServer (client
// sessions, listeners, command refresh) and SVRequestServer (the workflow
// requests). Neither keeps state of its own: everything lives in the
// workflow context. Each is one process-wide object, installed by the
// export callback; installing another deletes the one it replaces.
#pragma once

#include <cstdint>
#include <vector>

#include "certification/shell/SVWorkflowContext.h"
#include "plugin/services/EngineRecords.h"

class SVPrivateLinkServer {
 public:
  virtual bool IsPresent() { return true; }
  virtual bool OpenSession(const SVClientProduct& product, int32_t& handle);
  virtual bool CloseSession(int32_t handle);
  virtual bool RefreshCommands(int32_t handle);
  virtual bool AddListener(int32_t eventId, EngineEventProc callback, int32_t handle);
  virtual bool RemoveListener(int32_t eventId, EngineEventProc callback, int32_t handle);
  virtual int32_t GetHandle() { return 0; }
  virtual ~SVPrivateLinkServer() = default;

  static void Install(SVPrivateLinkServer* server);
  static SVPrivateLinkServer* Get();
};

class SVRequestServer {
 public:
  virtual bool GetPersonalInfo(PersonalInfoRecord& out, int32_t handle);
  // An unknown client, or a changed document that could not be saved first,
  // answers 1; else -1 when the user cancelled, 0 when the workflow was
  // started (or its properties edited).
  virtual int32_t StartWorkflow(const EngineRunRecord& request, int32_t handle);
  virtual bool RunPreflight(EngineFlagsRecord& record, int32_t handle);
  virtual bool GetDocumentStatus(EngineStatusRecord& record, int32_t handle);
  // document: none when the caller's record could not be read.
  virtual bool ConfirmPreflight(int32_t document, int32_t handle);
  virtual bool GetSystemInfoText(GText& text, int32_t handle);
  virtual bool SetClientItems(const std::vector<ClientItem>& items, int32_t handle);
  virtual ~SVRequestServer() = default;

  static void Install(SVRequestServer* server);
  static SVRequestServer* Get();
};
