// What the independent tools and plughost say of a PDF file: its pages as
// pdfinfo reads them, qpdf's verdict, the pages poppler renders, the page
// count `plughost open` printed. Shared by the tests of damaged files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ToolOutput.h"

// A path for the shell.
inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The page count pdfinfo reads, -1 when it cannot read the file.
inline int PdfinfoPages(const std::string& path, const std::string& password = "") {
  int status = -1;
  const std::string upw = password.empty() ? std::string() : "-upw " + password + " ";
  const std::string out = ToolOutput("pdfinfo " + upw + Quoted(path) + " 2>/dev/null", &status);
  const size_t at = out.find("Pages:");
  return status == 0 && at != std::string::npos ? std::atoi(out.c_str() + at + 6) : -1;
}

// qpdf --check's verdict: 0 sound, 3 sound with warnings, 2 errors.
inline int QpdfCheck(const std::string& path, const std::string& password = "") {
  int status = -1;
  ToolOutput("qpdf " + (password.empty() ? std::string() : "--password=" + password + " ") + "--check " +
                 Quoted(path) + " >/dev/null 2>&1",
             &status);
  return status;
}

// How many pages pdftoppm renders, at a low resolution.
inline int RenderedPages(const std::string& path, const std::string& folder) {
  std::filesystem::create_directories(folder);
  int status = -1;
  ToolOutput("pdftoppm -r 9 " + Quoted(path) + " " + Quoted(folder + "/p") + " 2>/dev/null", &status);
  int pages = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) pages += e.path().extension() == ".ppm";
  std::filesystem::remove_all(folder);
  return status == 0 ? pages : -1;
}

// The page count `plughost open` printed.
inline std::string PlughostPages(const PlugHostResult& r) {
  const size_t at = r.out.find("pages: ");
  return at == std::string::npos ? std::string() : r.out.substr(at + 7, r.out.find('\n', at) - at - 7);
}
