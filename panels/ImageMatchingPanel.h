// The Image Matching panel: a modal dialog over the images of the current
// document, opened for one run.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIDialog.h"

class ImageMatchingPanel : public UIModalDialog {
 public:
  // Mode 0 gathers the images of the whole document, 1 those of the
  // current page.
  explicit ImageMatchingPanel(int32_t mode);
  int32_t GetMode() const { return fMode; }

 private:
  int32_t fMode;
};

// Builds the panel, runs it modally and answers the run's result: 1 when it
// ended with its OK button.
uint8_t ShowImageMatchingPanel(int32_t mode);
