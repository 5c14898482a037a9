// The requests through which the profile control panel and the support
// information ask the certification plug-in about a document. The shell
// installs the implementation that reaches the plug-in at start-up; without
// one there is nobody to ask, and the panels leave certification alone.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GText.h"
#include "platform/hostapi/PDModel.h"
#include "plugin/services/EngineRecords.h"

class CertificationHooks {
 public:
  virtual ~CertificationHooks() = default;
  virtual bool GetPersonalInfo(PersonalInfoRecord& out) = 0;
  virtual int32_t StartCertification(const EngineRunRecord& record) = 0;
  virtual bool RunPreflight(EngineFlagsRecord& record) = 0;
  virtual bool QueryStatus(EngineStatusRecord& record) = 0;
  virtual bool ConfirmPreflight(const DocumentNumberRecord& record) = 0;
  virtual bool GetEngineText(GText& appendTo) = 0;
  virtual bool SendFileList(const std::vector<FileListElement>& list) = 0;
};

// Deletes the installed hooks and installs the given ones (null at unload).
void SetCertificationHooks(CertificationHooks* hooks);
CertificationHooks* GetCertificationHooks();

// The document word of the records for a host document: the place of its
// view among the host's document views, counted from 0, by which the
// certification plug-in finds it again; -1 for a document without a view.
int32_t CertificationDocumentWord(PDDoc document);
// The host document of a document word; null when no view stands there.
PDDoc DocumentOfCertificationWord(int32_t word);
