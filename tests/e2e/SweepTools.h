// What independent tools say about a PDF file, for the operation sweep:
// qpdf's verdict and normal form, poppler's renders and its image and font
// lists. qpdf runs in this process (its own job, as its command line runs
// it), so that the many files cost no process each. qpdf's verdict is kept
// by the file's content (its bytes but the trailer's /ID and the
// modification date, which every save makes anew); what poppler says is
// kept by the file's normal form (the same objects and values render
// alike), also on disk for the other shards, so that the many alike saves
// are judged once.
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
  bool rendered = false;             // whether the renders were made
  bool listed = false;               // whether the two lists below were made
  std::string images;                // pdfimages -list without object numbers
  std::string fonts;                 // pdffonts without object numbers
};

class SweepTools {
 public:
  // `cache`: a folder that keeps poppler's findings for other runs of the
  // sweep (none when empty).
  SweepTools(std::string scratch, int dpi, std::string cache = "");
  // The verdict on a file, made once for each content; with lists, the
  // image and font lists too.
  const PdfVerdict& Judge(const std::string& file, bool lists = false);
  // qpdf's verdict alone (no renders nor lists), made once for each content.
  const PdfVerdict& Check(const std::string& file);
  // A hash of each page's image drawn without its annotations (pdftoppm
  // -hide-annotations), as Judge's renders.
  const std::vector<size_t>& RendersWithoutAnnotations(const std::string& file);
  // The file's normal form (QpdfNormalForm.h), made once for each content.
  const std::string& NormalForm(const std::string& file);
  // Reads the text of many files (pdftotext -layout) in one run: their
  // pages gathered in one file by qpdf, and told apart by the page breaks
  // that pdftotext writes after each page. A file qpdf cannot read without
  // mending it, or a reading whose pages do not add up, is left to Text.
  void ReadTexts(const std::vector<std::string>& files);
  // The text of a file as pdftotext -layout reads it alone.
  const std::string& Text(const std::string& file);
  // Whether two files hold the same content; `datesAside`: also with every
  // date in them left out (a page's /LastModified written at another moment).
  static bool SameContent(const std::string& a, const std::string& b, bool datesAside = false);
  // The first page whose render differs, counted from 1; 0 when every page
  // is the same (a different page count counts as the first extra page).
  static int FirstDifferentPage(const PdfVerdict& a, const PdfVerdict& b);
  static int FirstDifferentPage(const std::vector<size_t>& a, const std::vector<size_t>& b);

 private:
  using Key = std::pair<size_t, size_t>;  // a text's size and hash
  // qpdf's verdict on a file of this content, made once.
  PdfVerdict& VerdictOf(const std::string& file, const std::string& content);
  // What poppler says of the pages, kept by the normal form.
  struct Look {
    Key key;
    std::vector<size_t> renders;
    bool listed = false;
    std::string images, fonts;
  };
  // `bare`: the pages drawn without their annotations.
  Look& LookOf(const std::string& file, const std::string& content, bool bare = false);
  std::string CacheFile(const Key& look, const char* kind) const;

  std::string scratch_;
  int dpi_;
  std::string cache_;  // with the renderer's version in its file names
  std::string renderer_;
  std::map<Key, PdfVerdict> byContent_;
  std::map<Key, std::string> normalForms_;  // by content
  std::map<std::pair<Key, bool>, Look> looks_;  // by render-relevant normal form, and bare or not
  std::map<Key, std::string> texts_;        // by content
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
// (references by object number), each content stream's decoded data and
// the resources dictionary's own entries. Two saves whose entries agree kept
// the page's content as it was. Empty when qpdf cannot read the file.
std::vector<std::string> PageContentObjects(const std::string& file);

// The objects that the bytes of a file after its first `prefix` bytes (a
// revision appended to them) write, one a line: "  12 0 obj" and the start
// of its text; a line that says so when the bytes hold none. Empty when
// the file holds no more than `prefix` bytes.
std::string AppendedObjects(const std::string& file, size_t prefix);

// What one run saved: a whole save and a copy of its input saved in place.
struct RunSaves {
  std::string save, inPlace;
};

// How a run saved afresh, at the start of a process, differs from the same
// run after other runs in one session: the whole saves' normal forms and
// the saves' in place bytes, each with its dates aside (a run at another
// moment stamps its own). One text for each that differs, naming what each
// save in place appended after the input's `inputSize` bytes; none when
// the run saved alike, so that its result does not hang on the runs before.
std::vector<std::string> OrderDifferences(SweepTools& tools, const RunSaves& session, const RunSaves& fresh,
                                          size_t inputSize);

// What qpdf's rank stands for.
const char* QpdfRankName(int rank);
