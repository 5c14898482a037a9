// The main plug-in's session with the certification engine, kept open while
// the plug-in runs and refreshed on event channel 604, and the requests
// (the certification hooks the panels ask) that reach the engine through
// its private table.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GText.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/EngineRecords.h"

// Broadcast by the profile control panel when the engine should refresh.
inline constexpr int32_t kEngineRefreshChannel = 604;

class EngineSession : public GEventListener {
 public:
  // Makes the session object and installs it.
  static void Create();
  // Destroys the installed object and clears the holder.
  static void Destroy();
  static EngineSession* Get();

  ~EngineSession() override;
  void OnEvent(int32_t id, const void* record) override;

  bool IsOpen() const { return fOpen; }
  // The answer of the last refresh, false before any.
  bool LastRefreshResult() const { return fLastRefresh; }

 private:
  EngineSession();
  bool fOpen = false;
  bool fLastRefresh = false;
};

// The requests through the private table with the engine session's id.
class EngineCertificationHooks final : public CertificationHooks {
 public:
  bool GetPersonalInfo(PersonalInfoRecord& out) override;
  int32_t StartCertification(const EngineRunRecord& record) override;
  bool RunPreflight(EngineFlagsRecord& record) override;
  bool QueryStatus(EngineStatusRecord& record) override;
  bool ConfirmPreflight(const DocumentNumberRecord& record) override;
  bool GetEngineText(GText& appendTo) override;
  bool SendFileList(const std::vector<FileListElement>& list) override;
};

