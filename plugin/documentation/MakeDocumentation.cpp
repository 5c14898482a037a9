// Makes the documentation files the Help menu opens from the user's guide
// in docs/: a PDF document set from Markdown pages, at build time.
//
//   make_documentation [--contents] OUTPUT.pdf TITLE PAGE.md...
//
// Each page starts on a new sheet; with --contents a title sheet and a list
// of the pages' chapters come first. The Markdown the guide uses is read:
// headings, paragraphs, lists, code blocks (indented or fenced), tables,
// `code`, **bold** and [links](target), which keep their text. The text is
// set with cairo's PDF surface in DejaVu Sans and DejaVu Sans Mono (setup
// installs them; fontconfig stands in others where they are missing), so the
// file carries its fonts and its text can be extracted.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double kPageWidth = 595.0, kPageHeight = 842.0;  // A4
constexpr double kMargin = 56.0, kTop = 64.0, kBottom = 70.0;
constexpr double kBodySize = 10.0;
constexpr double kLineGap = 1.35;  // line height as a multiple of the size

enum class Face { kBody, kBold, kMono };

struct Run {
  std::string text;
  Face face = Face::kBody;
};

enum class BlockKind { kHeading, kParagraph, kItem, kCode, kTable };

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  int level = 0;           // heading level, or list nesting
  std::string marker;      // a list item's bullet or number
  std::vector<Run> runs;   // heading, paragraph, item
  std::vector<std::string> lines;  // code, table
};

Block MakeBlock(BlockKind kind, int level = 0, const std::string& marker = {}) {
  Block b;
  b.kind = kind;
  b.level = level;
  b.marker = marker;
  return b;
}

std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  const size_t to = s.find_last_not_of(" \t\r");
  return s.substr(from, to - from + 1);
}

size_t Indent(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

// The runs of a line of Markdown text: `code` in the monospace face,
// **bold** in the bold one, a link by its text.
std::vector<Run> Inline(const std::string& text) {
  std::vector<Run> runs;
  Face face = Face::kBody;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) runs.push_back({current, face});
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`' && face != Face::kBold) {
      flush();
      face = face == Face::kMono ? Face::kBody : Face::kMono;
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '*' && face != Face::kMono) {
      flush();
      face = face == Face::kBold ? Face::kBody : Face::kBold;
      ++i;
    } else if (c == '[' && face != Face::kMono) {
      const size_t close = text.find("](", i);
      const size_t end = close == std::string::npos ? std::string::npos : text.find(')', close);
      if (end == std::string::npos) {
        current += c;
        continue;
      }
      // The link's text may itself hold `code`.
      flush();
      for (Run& inner : Inline(text.substr(i + 1, close - i - 1))) runs.push_back(inner);
      i = end;
    } else {
      current += c;
    }
  }
  flush();
  return runs;
}

bool IsItem(const std::string& trimmed, std::string& marker, std::string& rest) {
  if (trimmed.rfind("- ", 0) == 0 || trimmed.rfind("* ", 0) == 0) {
    marker = "\xE2\x80\xA2";  // a bullet
    rest = trimmed.substr(2);
    return true;
  }
  size_t digits = 0;
  while (digits < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[digits]))) ++digits;
  if (digits > 0 && digits + 1 < trimmed.size() && trimmed[digits] == '.' && trimmed[digits + 1] == ' ') {
    marker = trimmed.substr(0, digits + 1);
    rest = trimmed.substr(digits + 2);
    return true;
  }
  return false;
}

std::vector<Block> Parse(std::istream& in) {
  std::vector<Block> blocks;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::string text;  // the paragraph or item being gathered
  Block pending;
  bool gathering = false;
  auto finish = [&] {
    if (gathering) {
      pending.runs = Inline(text);
      blocks.push_back(pending);
    }
    gathering = false;
    text.clear();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string trimmed = Trimmed(line);
    std::string marker, rest;
    if (trimmed.empty()) {
      finish();
    } else if (trimmed.rfind("```", 0) == 0) {
      finish();
      Block code = MakeBlock(BlockKind::kCode);
      for (++i; i < lines.size() && Trimmed(lines[i]).rfind("```", 0) != 0; ++i) code.lines.push_back(lines[i]);
      blocks.push_back(code);
    } else if (Indent(line) >= 4 && !gathering) {
      // An indented block: code, up to the first line that is not indented
      // (blank lines inside it stay).
      Block code = MakeBlock(BlockKind::kCode);
      size_t j = i;
      for (; j < lines.size() && (Trimmed(lines[j]).empty() || Indent(lines[j]) >= 4); ++j)
        code.lines.push_back(lines[j].size() >= 4 ? lines[j].substr(4) : std::string());
      while (!code.lines.empty() && Trimmed(code.lines.back()).empty()) code.lines.pop_back();
      blocks.push_back(code);
      i = j - 1;
    } else if (trimmed[0] == '#') {
      finish();
      Block heading = MakeBlock(BlockKind::kHeading);
      while (heading.level < static_cast<int>(trimmed.size()) && trimmed[heading.level] == '#') ++heading.level;
      heading.runs = Inline(Trimmed(trimmed.substr(heading.level)));
      blocks.push_back(heading);
    } else if (trimmed[0] == '|') {
      finish();
      Block table = MakeBlock(BlockKind::kTable);
      for (; i < lines.size() && Trimmed(lines[i]).rfind('|', 0) == 0; ++i) table.lines.push_back(Trimmed(lines[i]));
      --i;
      blocks.push_back(table);
    } else if (IsItem(trimmed, marker, rest)) {
      finish();
      pending = MakeBlock(BlockKind::kItem, static_cast<int>(Indent(line) / 2), marker);
      text = rest;
      gathering = true;
    } else if (gathering) {
      text += " " + trimmed;
    } else {
      pending = MakeBlock(BlockKind::kParagraph);
      text = trimmed;
      gathering = true;
    }
  }
  finish();
  return blocks;
}

// A table's cells, the row of dashes under its head left out.
std::vector<std::vector<std::string>> Cells(const std::vector<std::string>& rows) {
  std::vector<std::vector<std::string>> table;
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
      if (row[i] == '|') {
        cells.push_back(Trimmed(cell));
        cell.clear();
      } else {
        cell += row[i];
      }
    }
    const bool rule = std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
      return !c.empty() && c.find_first_not_of("-:") == std::string::npos;
    });
    if (!rule) table.push_back(cells);
  }
  return table;
}

struct ChapterEntry {
  std::string title;
  int page = 0;
};

// Sets the blocks on pages. Run once to learn where the chapters fall and
// once to write; both runs measure on the PDF surface itself, so that the
// breaks are the same.
class Typesetter {
 public:
  Typesetter(cairo_surface_t* surface, bool outline) : fSurface(surface), fOutline(outline) {
    fCr = cairo_create(surface);
  }
  ~Typesetter() { cairo_destroy(fCr); }

  const std::vector<ChapterEntry>& Chapters() const { return fChapters; }

  void TitlePage(const std::string& title, const std::vector<ChapterEntry>& chapters) {
    StartPage(false);
    Use(Face::kBold, 28);
    Text(kMargin, 260, title);
    Use(Face::kBody, 12);
    Text(kMargin, 292, "Tarlemo Dorvane and Sealvant PDF");
    if (!chapters.empty()) {
      fY = 360;
      Use(Face::kBold, 14);
      Text(kMargin, fY, "Contents");
      fY += 28;
      Use(Face::kBody, 11);
      for (const ChapterEntry& c : chapters) {
        Text(kMargin, fY, c.title);
        const std::string number = std::to_string(c.page);
        Text(kPageWidth - kMargin - Width(number), fY, number);
        fY += 18;
      }
    }
    EndPage();
  }

  // One page of the guide, from a new sheet.
  void GuidePage(const std::vector<Block>& blocks) {
    if (fOpen) EndPage();
    StartPage(true);
    for (const Block& b : blocks) {
      switch (b.kind) {
        case BlockKind::kHeading: Heading(b); break;
        case BlockKind::kParagraph: Paragraph(b.runs, kMargin, kBodySize, 6); break;
        case BlockKind::kItem: Item(b); break;
        case BlockKind::kCode: Code(b.lines); break;
        case BlockKind::kTable: Table(Cells(b.lines)); break;
      }
    }
  }

  void Finish() {
    if (fOpen) EndPage();
  }

 private:
  void StartPage(bool numbered) {
    fOpen = true;
    fNumbered = numbered;
    fY = kTop;
    ++fPage;
  }
  void EndPage() {
    if (fNumbered) {
      Use(Face::kBody, 8);
      const std::string number = std::to_string(fPage);
      Text((kPageWidth - Width(number)) / 2, kPageHeight - 36, number);
    }
    cairo_show_page(fCr);
    fOpen = false;
  }
  // Room for a block of the height, or a new page.
  void Room(double height) {
    if (fY + height > kPageHeight - kBottom && fY > kTop) {
      EndPage();
      StartPage(true);
    }
  }

  void Use(Face face, double size) {
    cairo_select_font_face(fCr, face == Face::kMono ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           face == Face::kBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(fCr, size);
  }
  double Width(const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(fCr, text.c_str(), &e);
    return e.x_advance;
  }
  void Text(double x, double y, const std::string& text) {
    cairo_move_to(fCr, x, y);
    cairo_show_text(fCr, text.c_str());
  }

  void Heading(const Block& b) {
    static const double kSizes[] = {0, 20, 14, 12, 11, 10, 10};
    const int level = std::clamp(b.level, 1, 6);
    const double size = kSizes[level];
    std::string title;
    for (const Run& r : b.runs) title += r.text;
    // A heading stays with the first lines below it.
    Room(size * 2 + kBodySize * kLineGap * 3);
    fY += level == 1 ? 0 : size * 0.9;
    if (level <= 2 && fOutline) {
      const std::string link = "page=" + std::to_string(fPage) + " pos=[" + std::to_string(kMargin) + " " +
                               std::to_string(fY) + "]";
      const int id = cairo_pdf_surface_add_outline(fSurface, level == 1 ? CAIRO_PDF_OUTLINE_ROOT : fParentOutline,
                                                   title.c_str(), link.c_str(), CAIRO_PDF_OUTLINE_FLAG_BOLD);
      if (level == 1) fParentOutline = id;
    }
    if (level == 1) fChapters.push_back({title, fPage});
    std::vector<Run> runs = b.runs;
    for (Run& r : runs) r.face = r.face == Face::kMono ? Face::kMono : Face::kBold;
    Paragraph(runs, kMargin, size, level == 1 ? 10 : 4);
  }

  // Words set in lines from `left` to the right margin, each word in its
  // run's face.
  void Paragraph(const std::vector<Run>& runs, double left, double size, double after, const std::string& marker = {},
                 double markerX = 0) {
    struct Word {
      std::string text;
      Face face;
      bool spaceBefore;
    };
    // Words across the runs: a word takes a space before it where blanks
    // stood, so that a run of `code` followed by ")" stays joined.
    std::vector<Word> words;
    bool blank = false;
    for (const Run& r : runs) {
      for (size_t at = 0; at < r.text.size();) {
        if (r.text[at] == ' ') {
          blank = true;
          ++at;
          continue;
        }
        const size_t end = std::min(r.text.find(' ', at), r.text.size());
        words.push_back({r.text.substr(at, end - at), r.face, blank});
        blank = false;
        at = end;
      }
    }
    const double lineHeight = size * kLineGap;
    const double right = kPageWidth - kMargin;
    std::vector<std::pair<double, const Word*>> line;  // x offset, word
    double x = 0;
    bool first = true;
    auto flush = [&] {
      Room(lineHeight);
      fY += size;
      if (first && !marker.empty()) {
        Use(Face::kBody, size);
        Text(markerX, fY, marker);
      }
      for (const auto& [offset, word] : line) {
        Use(word->face, word->face == Face::kMono ? size * 0.92 : size);
        Text(left + offset, fY, word->text);
      }
      fY += lineHeight - size;
      line.clear();
      x = 0;
      first = false;
    };
    for (const Word& w : words) {
      Use(Face::kBody, size);
      const double space = w.spaceBefore && !line.empty() ? Width(" ") : 0;
      Use(w.face, w.face == Face::kMono ? size * 0.92 : size);
      const double width = Width(w.text);
      if (!line.empty() && left + x + space + width > right) flush();
      const double start = line.empty() ? 0 : x + space;
      line.push_back({start, &w});
      x = start + width;
    }
    if (!line.empty() || (first && !marker.empty())) flush();
    fY += after;
  }

  void Item(const Block& b) {
    const double indent = kMargin + 16 + 14 * b.level;
    Paragraph(b.runs, indent, kBodySize, 3, b.marker, indent - 13);
  }

  // Code as it stands, in a size that fits its longest line (not below
  // 6 points); a line still too long goes on in the next.
  void Code(const std::vector<std::string>& lines) {
    const double width = kPageWidth - 2 * kMargin - 8;
    size_t longest = 1;
    for (const std::string& l : lines) longest = std::max(longest, Characters(l));
    Use(Face::kMono, 10);
    const double advance = Width("M") / 10;  // per point of size
    const double size = std::clamp(width / (advance * static_cast<double>(longest)), 6.0, 8.5);
    const size_t perLine = static_cast<size_t>(width / (advance * size));
    Use(Face::kMono, size);
    const double lineHeight = size * 1.25;
    fY += 2;
    for (const std::string& l : lines) {
      std::string rest = l;
      do {
        const std::string piece = Prefix(rest, perLine);
        Room(lineHeight);
        fY += size;
        Use(Face::kMono, size);
        Text(kMargin + 8, fY, piece);
        fY += lineHeight - size;
        rest = rest.substr(piece.size());
      } while (!rest.empty());
    }
    fY += 8;
  }

  // Columns as wide as their widest cell, shrunk alike to fit the page.
  void Table(const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return;
    size_t columns = 0;
    for (const auto& r : rows) columns = std::max(columns, r.size());
    const double size = 8;
    std::vector<double> widths(columns, 0);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        Use(r == 0 ? Face::kBold : Face::kBody, size);
        widths[c] = std::max(widths[c], Width(Plain(rows[r][c])) + 8);
      }
    double total = 0;
    for (double w : widths) total += w;
    const double room = kPageWidth - 2 * kMargin;
    const double scale = total > room ? room / total : 1.0;
    const double cellSize = size * scale < 6 ? 6 : size * scale;
    const double lineHeight = cellSize * 1.4;
    for (size_t r = 0; r < rows.size(); ++r) {
      Room(lineHeight);
      fY += cellSize;
      double x = kMargin;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        Use(r == 0 ? Face::kBold : Face::kBody, cellSize);
        Text(x, fY, Plain(rows[r][c]));
        x += widths[c] * scale;
      }
      fY += lineHeight - cellSize;
    }
    fY += 8;
  }

  static std::string Plain(const std::string& text) {
    std::string out;
    for (const Run& r : Inline(text)) out += r.text;
    return out;
  }
  static size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  }
  // The first `count` characters, whole UTF-8 sequences.
  static std::string Prefix(const std::string& s, size_t count) {
    size_t n = 0, i = 0;
    for (; i < s.size(); ++i) {
      if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
        if (n == count) break;
        ++n;
      }
    }
    return s.substr(0, i);
  }

  cairo_surface_t* fSurface;
  cairo_t* fCr;
  bool fOutline;
  bool fOpen = false;
  bool fNumbered = true;
  int fPage = 0;
  int fParentOutline = CAIRO_PDF_OUTLINE_ROOT;
  double fY = kTop;
  std::vector<ChapterEntry> fChapters;
};

cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Sets the pages on the surface; answers where the chapters fell.
std::vector<ChapterEntry> Set(cairo_surface_t* surface, bool outline, const std::string& title,
                         const std::vector<std::vector<Block>>& pages, bool contents,
                         const std::vector<ChapterEntry>& known) {
  Typesetter t(surface, outline);
  if (contents) t.TitlePage(title, known);
  for (const auto& blocks : pages) t.GuidePage(blocks);
  t.Finish();
  return t.Chapters();
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool contents = argc > 1 && std::strcmp(argv[1], "--contents") == 0;
  if (contents) ++first;
  if (argc - first < 3) {
    std::cerr << "usage: make_documentation [--contents] OUTPUT.pdf TITLE PAGE.md...\n";
    return 2;
  }
  const std::string output = argv[first], title = argv[first + 1];
  std::vector<std::vector<Block>> pages;
  for (int i = first + 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::cerr << "make_documentation: cannot read " << argv[i] << "\n";
      return 1;
    }
    pages.push_back(Parse(in));
  }
  // First where the chapters fall, then the file.
  cairo_surface_t* scratch = cairo_pdf_surface_create_for_stream(Discard, nullptr, kPageWidth, kPageHeight);
  const std::vector<ChapterEntry> chapters = Set(scratch, false, title, pages, contents, {});
  cairo_surface_destroy(scratch);

  const std::string partial = output + ".part";
  cairo_surface_t* surface = cairo_pdf_surface_create(partial.c_str(), kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, "Tarlemo");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "make_documentation");
  Set(surface, true, title, pages, contents, chapters);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS || std::rename(partial.c_str(), output.c_str()) != 0) {
    std::cerr << "make_documentation: " << output << ": " << cairo_status_to_string(status) << "\n";
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
