// The colour page's page for selected images: images in a device space or
// in Lab are tagged with an ICC profile chosen from the profiles known for
// their space or from a file; images already in an ICC-based space show the
// profile's name and can be untagged. Each is one edit of the selection.
#pragma once

#include <cstdint>

#include "color/GICCProfile.h"
#include "panels/inspector/InspectorPanels.h"

class InspectorColorSpacePane;

class InspectorICCTaggingPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71290, kButton = 71292, kCaption = 71294, kProfiles = 71295, kProfileName = 71296,
  };
  InspectorICCTaggingPage(InspectorColorSpacePane& pane, UIViewObject* paneView);
  // Images of one space (gray, RGB, CMYK, Lab or ICC-based) on the fill tab;
  // the pane's owner data does not count.
  bool IsEnabled(int32_t) override;

 protected:
  // Tagging mode for a device or Lab family, untag mode for ICC-based.
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void RefreshTagging(int32_t family);
  void ChooseProfile(int32_t family, int32_t item);
  InspectorColorSpacePane& fPane;
  GICCProfileFile fChosen;
  GICCProfileFileArray fListed;
  int32_t fListedFamily = -1;
};

void RegisterICCTaggingPageLayout();
