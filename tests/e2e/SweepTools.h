// What independent tools say about a PDF file, for the operation sweep:
// qpdf's verdict, poppler's renders and its image and font lists. Verdicts
// are kept by the file's content (its bytes but the trailer's /ID, which
// every save makes anew), so that the many alike saves are judged once.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct PdfVerdict {
  int qpdfRank = 3;                  // 0 clean, 1 warnings, 2 errors, 3 not a PDF to qpdf
  std::string qpdfSays;              // qpdf's own words when not clean
  std::vector<size_t> renders;       // a hash of each page's image (pdftoppm); empty: not readable
  bool listed = false;               // whether the two lists below were made
  std::string images;                // pdfimages -list without object numbers
  std::string fonts;                 // pdffonts without object numbers
};

class SweepTools {
 public:
  SweepTools(std::string scratch, int dpi) : scratch_(std::move(scratch)), dpi_(dpi) {}
  // The verdict on a file, made once for each content; with lists, the
  // image and font lists too.
  const PdfVerdict& Judge(const std::string& file, bool lists = false);
  // Whether two files hold the same content.
  static bool SameContent(const std::string& a, const std::string& b);
  // The first page whose render differs, counted from 1; 0 when every page
  // is the same (a different page count counts as the first extra page).
  static int FirstDifferentPage(const PdfVerdict& a, const PdfVerdict& b);

 private:
  std::string scratch_;
  int dpi_;
  std::map<std::pair<size_t, size_t>, PdfVerdict> byContent_;  // by size and hash
};

// The keys that a save added to objects it shares with another file, as qpdf
// reads the two: for each object of `after` whose number the other file
// holds, of the same /Type and /Subtype, and for the trailer, every key that
// the other's object lacks, also in direct dictionaries beneath it (the
// topmost new key of a branch only). Each as "12 0 R /Resources/ExtGState"
// ("trailer /Info"). Empty when either file is not readable to qpdf.
std::vector<std::string> AddedKeys(const std::string& before, const std::string& after);

// Each page's content objects as qpdf reads the file, one entry a page in
// page order: the page dictionary's /Contents and /Resources as written
// (references by object number), each content stream's raw data and the
// resources dictionary's own entries. Two saves whose entries agree kept
// the page's content as it was. Empty when qpdf cannot read the file.
std::vector<std::string> PageContentObjects(const std::string& file);

// What qpdf's rank stands for.
const char* QpdfRankName(int rank);
