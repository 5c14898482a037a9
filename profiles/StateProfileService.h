// The PDF Profile work of the certification state check: copies of stored
// and database profiles. Published while the
// profile storage runs.
#pragma once

#include "operations/checks/XAVCheckSealvantState.h"

class StateProfileService : public XAVStateProfileService {
 public:
  int32_t CopyProfile(CosObj source, CosObj target) override;
  int32_t CopyDatabaseProfile(int32_t index, CosObj target) override;
  void GetProfileName(CosObj profile, GText& out) override;
  void GetDatabaseProfileNames(std::vector<GText>& out) override;
  const GFileType* GetProfileFileType() override;
  std::unique_ptr<XAVStateProfileFile> OpenProfileFile(const GFile& file) override;
};
