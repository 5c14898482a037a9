// The words pdftotext finds on a page of a PDF (the first unless told),
// each with its box (y downwards, in points); `raw`: in the order of the
// content (pdftotext -raw), a glyph drawn twice in one place kept twice.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "tests/support/ToolOutput.h"

struct PdfWord {
  double x, y;
  std::string text;
  double right = 0;   // the end of its box
  double bottom = 0;  // the bottom of its box
};

// The words of pdftotext's -bbox output (or of one line of -bbox-layout's).
inline std::vector<PdfWord> PdfWordsOf(const std::string& bbox) {
  static const std::regex word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(bbox.begin(), bbox.end(), word), end; it != end; ++it)
    words.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[5].str(), std::stod((*it)[3].str()),
                     std::stod((*it)[4].str())});
  return words;
}

inline std::vector<PdfWord> PdfWords(const std::string& pdf, int page = 1, bool raw = false) {
  const std::string p = std::to_string(page);
  return PdfWordsOf(ToolOutput("pdftotext -f " + p + " -l " + p + (raw ? " -raw" : "") + " -bbox '" + pdf +
                               "' - 2>/dev/null"));
}

// The lines pdftotext finds on a page (the first unless told), each its
// words joined by one blank, with its box (left, top, right, bottom; y
// downwards, in points) and its words.
struct PdfLine {
  std::string text;
  double box[4];
  std::vector<PdfWord> words;
};

inline std::vector<PdfLine> PdfLines(const std::string& pdf, int page = 1) {
  const std::string p = std::to_string(page);
  const std::string out = ToolOutput("pdftotext -f " + p + " -l " + p + " -bbox-layout '" + pdf + "' - 2>/dev/null");
  static const std::regex line(
      R"re(<line xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([\s\S]*?)</line>)re");
  static const std::regex word(R"re(>([^<]*)</word>)re");
  std::vector<PdfLine> lines;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    const std::string words = (*it)[5].str();
    PdfLine l{"",
              {std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()), std::stod((*it)[4].str())},
              PdfWordsOf(words)};
    for (std::sregex_iterator w(words.begin(), words.end(), word); w != end; ++w)
      l.text += (l.text.empty() ? "" : " ") + (*w)[1].str();
    lines.push_back(l);
  }
  return lines;
}
