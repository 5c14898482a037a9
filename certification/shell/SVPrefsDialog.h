// The workflow's preferences dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"

class SVPrefsDialog {
 public:
  // Runs the dialog on the page, with the profile databases of the files
  // to compare certified profiles with.
  static void Run(const std::vector<GFile>& compareWith, int32_t startPage);
};
