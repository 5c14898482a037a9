// An Action List file holding one list of the given actions, each written
// as the dictionary of its stored settings (type code under key 100000, the
// class's own keys after it), as the plug-in exports a list.
#pragma once

#include <string>

#include "tests/support/HandWrittenPdf.h"

inline std::string ActionListFile(const std::string& name, const std::string& actions) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
      "/NextIDWithinDatabase 4 >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
      "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 3 /Info << /Name (" + name +
          ") /LockState false /LastChanged (D:20261214080000Z) >> /Data [" + actions + "] >>",
  });
}
