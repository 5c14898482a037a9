// A PDF Profile file of the current settings format holding one profile:
// its name and its settings dictionary's entries, in PDF syntax.
#pragma once

#include <string>

#include "tests/support/HandWrittenPdf.h"

inline std::string JobProfilePdf(const std::string& name, const std::string& settings) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 2 /IDWithinDatabase 0 /Info 6 0 R "
                         "/Data 7 0 R >>",
                         "<< /Name (" + name + ") /Author (Tests) /Company (Tarlemo) /LastChanged (D:20261214080000Z) >>",
                         "<< " + settings + " >>"});
}
