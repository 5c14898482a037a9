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
  double right = 0;  // the end of its box
};

inline std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const std::string out = ToolOutput("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>/dev/null");
  static const std::regex word(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it)
    words.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[4].str(), std::stod((*it)[3].str())});
  return words;
}

// The lines pdftotext finds on the first page, each its words joined by one
// blank, with its box (left, top, right, bottom; y downwards, in points).
struct PdfLine {
  std::string text;
  double box[4];
};

inline std::vector<PdfLine> PdfLines(const std::string& pdf) {
  const std::string out = ToolOutput("pdftotext -f 1 -l 1 -bbox-layout '" + pdf + "' - 2>/dev/null");
  static const std::regex line(
      R"re(<line xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([\s\S]*?)</line>)re");
  static const std::regex word(R"re(>([^<]*)</word>)re");
  std::vector<PdfLine> lines;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    PdfLine l{"", {std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                   std::stod((*it)[4].str())}};
    const std::string words = (*it)[5].str();
    for (std::sregex_iterator w(words.begin(), words.end(), word); w != end; ++w)
      l.text += (l.text.empty() ? "" : " ") + (*w)[1].str();
    lines.push_back(l);
  }
  return lines;
}
