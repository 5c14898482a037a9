// The words pdftotext finds on the first page of a PDF, each with the
// top-left corner of its box (y downwards, in points).
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "tests/support/ToolOutput.h"

struct PdfWord {
  double x, y;
  std::string text;
};

inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const std::string out = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
  static const std::regex word(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it)
    words.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
  return words;
}
