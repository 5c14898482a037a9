// The certification plug-in's workflow context: the personal information,
// the system identity, the client sessions the main plug-in opens through
// the private table, their listeners by event id and their client items.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/base/GText.h"
#include "foundation/base/GVector3.h"
#include "foundation/system/GFile.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/shell/SVSystemIdentity.h"
#include "plugin/services/EngineLink.h"

struct SVPersonalInfo {
  enum { kCount = 11 };
  // Name, Company, Street, City, State, Country, Phone, Fax, Email, Message,
  // PostalCode.
  GText texts[kCount];
  void Assign(const SVPersonalInfo& other);
  bool Differs(const SVPersonalInfo& other) const;
};

struct SVClientProduct {
  GText productName, shortName, versionText;
  int32_t versionNumber = 0;
};

struct ClientItem {
  GFile file;
  uint8_t flag = 0;
  GText text;
  bool operator==(const ClientItem& other) const;
};

class SVWorkflowContext {
 public:
  static SVWorkflowContext& Instance();
  // Deletes the context (unload).
  static void Destroy();

  SVPersonalInfo& PersonalInfo() { return fPersonal; }
  SVSystemIdentity& SystemIdentity() { return fIdentity; }

  // A new non-zero handle for the client.
  bool OpenSession(const SVClientProduct& product, int32_t& handle);
  const SVClientProduct* FindSession(int32_t handle) const;
  // Removes the session and every listener of its handle.
  void CloseSession(int32_t handle);

  void AddListener(int32_t eventId, EngineEventProc callback, int32_t handle);
  // Removes the last added matching entry, at most one.
  void RemoveListener(int32_t eventId, EngineEventProc callback, int32_t handle);
  // Calls every callback of event id 0 with the document; a callback may
  // add or remove listeners meanwhile.
  void NotifyListeners(void* document);
  int32_t ListenerCount(int32_t eventId) const;

  void SetClientItems(int32_t handle, const std::vector<ClientItem>& items);
  // Every client's items, each distinct item once.
  void CollectClientItems(std::vector<ClientItem>& out) const;

 private:
  struct Listener {
    EngineEventProc callback;
    int32_t handle;
  };
  SVPersonalInfo fPersonal;
  SVSystemIdentity fIdentity;
  std::map<int32_t, SVClientProduct> fSessions;
  std::map<int32_t, std::vector<Listener>> fListeners;
  std::map<int32_t, std::vector<ClientItem>> fItems;
  uint32_t fNextSeed = 0;
};

// The workflow's preferences, section "Sealify": key 0 the earlier
// version's settings were migrated, 1 the status icon rule, 2 the personal
// information was saved, 3 to 13 the personal information, 14 and 15 the
// highlight colours, 18 do not ask for the personal information at start.
SVPersonalInfo LoadPersonalInfo();
// Writes keys 3 to 13 and key 2 = 1 into the user store.
void SavePersonalInfo(const SVPersonalInfo& info);
bool GetPrefFlag18();
void SetPrefFlag18(bool flag);
// The colours that highlight a change (keys 14 and 15); black when unset.
GVector3 GetPrimaryHighlightColor();
GVector3 GetSecondaryHighlightColor();
void SetPrimaryHighlightColor(const GVector3& color);
void SetSecondaryHighlightColor(const GVector3& color);
// The files the client items name, each once, in the order found: a file
// item whose text, when given, equals the file's name and extension (case
// counts); a folder item's files, in its sub-folders too when its flag is
// set, matched the same way. Paths that do not exist add nothing.
void BuildClientFileList(const std::vector<ClientItem>& items, std::vector<GFile>& out);
// Once per init: the earlier version's settings file (folder kind 15) is
// copied into the user store the first time (values the user store already
// has are kept), then the defaults are written into the store of defaults.
void MigrateWorkflowPreferences();
// At start-up: asked unless key 18 says not to and unless the name, street,
// city, country and one of phone, fax and e-mail are given.
bool NeedsPersonalInfoPrompt(const SVPersonalInfo& info);
// The record of who works in a session now: the context's system identity
// and personal information.
SVSessionEnv CurrentWorkflowSessionEnv();
