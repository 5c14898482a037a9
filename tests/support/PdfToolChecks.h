// What independent tools say of a PDF file: qpdf's check and the page count
// pdfinfo reads.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/ToolOutput.h"

// The path quoted for the shell.
inline std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

// The page count pdfinfo reads, -1 when it cannot read the file.
inline int PdfinfoPages(const std::string& path, const std::string& password = "") {
  int status = -1;
  const std::string upw = password.empty() ? std::string() : "-upw " + password + " ";
  const std::string out = ToolOutput("pdfinfo " + upw + ShellQuoted(path) + " 2>/dev/null", &status);
  const size_t at = out.find("Pages:");
  return status == 0 && at != std::string::npos ? std::atoi(out.c_str() + at + 6) : -1;
}

// qpdf --check's verdict: 0 sound, 3 sound with warnings, 2 errors.
inline int QpdfCheck(const std::string& path, const std::string& password = "") {
  int status = -1;
  ToolOutput("qpdf " + (password.empty() ? std::string() : "--password=" + password + " ") + "--check " +
                 ShellQuoted(path) + " >/dev/null 2>&1",
             &status);
  return status;
}
