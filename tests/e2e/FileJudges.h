// What the independent tools and plughost say of a PDF file: its pages as
// pdfinfo reads them, qpdf's verdict, the pages poppler renders, the page
// count `plughost open` printed. Shared by the tests of damaged files.
#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

// How many pages pdftoppm renders, at a low resolution.
inline int RenderedPages(const std::string& path, const std::string& folder) {
  std::filesystem::create_directories(folder);
  int status = -1;
  ToolOutput("pdftoppm -r 9 " + ShellQuoted(path) + " " + ShellQuoted(folder + "/p") + " 2>/dev/null", &status);
  int pages = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) pages += e.path().extension() == ".ppm";
  std::filesystem::remove_all(folder);
  return status == 0 ? pages : -1;
}

// The peak resident memory of the largest run this process started so far.
inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// The page count `plughost open` printed.
inline std::string PlughostPages(const PlugHostResult& r) {
  const size_t at = r.out.find("pages: ");
  return at == std::string::npos ? std::string() : r.out.substr(at + 7, r.out.find('\n', at) - at - 7);
}
