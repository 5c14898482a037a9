// The two dialogs of PDF Profile management: the chooser of the template a
// new profile starts from (the single-profile files of the "PDF Profile
// Templates" folder), and the question whether an old profile is upgraded
// or edited as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"
#include "profiles/DatabaseRegistry.h"
#include "ui/toolkit/UIDialog.h"

class ProfileTemplateDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 210000, kOK = 210001, kCancel = 210002, kList = 210003, kDescription = 210004 };
  ProfileTemplateDialog();
  // The chosen template's file; false when cancelled.
  bool Choose(GFile& out);
  const std::vector<DatabaseEntry>& Templates() const { return fTemplates; }

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  std::vector<DatabaseEntry> fTemplates;
  int32_t fChosen = -1;
};

class UpgradeProfileDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 210100, kUpgrade = 210101, kEdit = 210102, kCancel = 210103 };
  UpgradeProfileDialog();
  // kUpgrade, kEdit or kCancel.
  int32_t Ask();

 protected:
  void ListenToMessage(int32_t message, void* data) override;
};
