// The object-move sweep: seeded selections moved with the Move tool on
// pages whose objects browsers, office suites, plotting libraries and TeX
// beamer themes write with soft masks, group clips, tiling patterns and
// several graphics states (Skia, WeasyPrint, LibreOffice, Visio,
// matplotlib, a beamer theme), each file kept whole. A case selects with
// the select tool (a click on ink or a marquee) or Select All, reads the
// selection's box from the Inspector, then moves it (a drag) or nudges it
// with the arrow keys and back; it saves in place, and in the same process runs the same
// steps again on other copies, undoes them and saves, and undoes and redoes
// them and saves. Judged by poppler, mutool and qpdf:
//   - names: every resource name the saved contents use resolves: poppler
//     and mutool print no message the file as opened did not give them;
//   - unselected: outside the selection's box and that box moved, the page
//     renders as before (a nudge and back: the whole page);
//   - ink: what left the old place for bare paper shows at the new one
//     where that was bare paper;
//   - growth: the save in place appends no more than the page contents it
//     writes and a little for the objects around them;
//   - undo and redo: Undo renders the page as opened and gives back its
//     content objects, Redo renders as moved, and qpdf --check finds each
//     save sound;
//   - run: plughost ran every step.
// CI runs the seeds of kMovePages; scripts/move-sweep-long runs more with
//   DV_MOVE_SWEEP_SEEDS  "FIRST:COUNT" or "S1,S2,..." (instead of the CI seeds)
//   DV_MOVE_SWEEP_PAGES  only the pages whose producer holds this text
//   DV_MOVE_SWEEP_KEEP   a folder where each failing case leaves its files
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostFolderTest.h"
#include "tests/e2e/SweepInputs.h"
#include "tests/e2e/SweepTools.h"
#include "tests/platform/host/HostPopplerCompare.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {

struct MovePage {
  std::string producer;
  std::string file;
  int page = 1;
  std::vector<uint64_t> ciSeeds;
};

#define FIXTURE(name) DV_E2E_FIXTURES_DIR "/" name
const MovePage kMovePages[] = {
    // box shadows (a soft mask without a matrix), half opacity, a rounded clip
    // (29200026: a marquee over the rounded box, whose clip holds a path
    // it leaves out, nudged there and back: the nudges undo as one step.)
    {"Skia", FIXTURE("skia-shadows.pdf"), 1, {1, 2, 3, 29200026}},
    {"Skia2", FIXTURE("skia-shadows.pdf"), 2, {1}},
    // an SVG group: its viewport clip shared by every element in it, a
    // gradient as a tiling pattern, eight fonts in the resources
    {"WeasyPrint", FIXTURE("weasyprint-svg-group.pdf"), 1, {1, 2, 3}},
    {"WeasyPrint2", FIXTURE("weasyprint-svg-group.pdf"), 2, {1}},
    {"LibreOffice", FIXTURE("writer-background.pdf"), 1, {1, 2}},
    // many graphics states, one named only by edited elements after a move
    {"Visio", FIXTURE("visio-use-case.pdf"), 1, {1, 2, 3}},
    // alpha fills, hatches (tiling patterns), clipped lines (29400022:
    // Select All nudged there and back writes no new hatch or glyph form)
    {"matplotlib", FIXTURE("matplotlib-alpha.pdf"), 1, {1, 2, 29400022}},
    {"matplotlib2", FIXTURE("matplotlib-alpha.pdf"), 2, {1}},
    {"beamer", FIXTURE("beamer-bfh-demo.pdf"), 2, {1, 2}},
};
#undef FIXTURE

// How gtest and ctest name a page's case: the producer, the file, the page
// and the seeds CI runs (a failure names the seed it ran).
void PrintTo(const MovePage& page, std::ostream* out) {
  *out << page.producer << ": " << fs::path(page.file).filename().string() << " page " << page.page << ", CI seeds ";
  for (size_t i = 0; i < page.ciSeeds.size(); ++i) *out << (i ? "," : "") << page.ciSeeds[i];
}

// Page points to render pixels (72 dpi, y downwards) and back.
constexpr double kDpi = 72;
// A channel that differs by more than this is a change (antialiasing of an
// edge written another way stays below it).
constexpr int kChanged = 40;
// Of the ink that left the old place, at least this share shows at the new.
constexpr size_t kShownPercent = 30;
// Points the selection's box is widened by.
constexpr double kMargin = 4;

bool Differs(const HostRgbImage& a, int ax, int ay, const HostRgbImage& b, int bx, int by) {
  const unsigned char *p = a.At(ax, ay), *q = b.At(bx, by);
  return std::abs(p[0] - q[0]) > kChanged || std::abs(p[1] - q[1]) > kChanged || std::abs(p[2] - q[2]) > kChanged;
}

// Whether each channel of a lies between those of b and c.
bool Between(const unsigned char* a, const unsigned char* b, const unsigned char* c) {
  for (int i = 0; i < 3; ++i)
    if (a[i] + kChanged < std::min(b[i], c[i]) || a[i] > std::max(b[i], c[i]) + kChanged) return false;
  return true;
}

// Whether a pixel and the eight round it show the paper, white or the grey
// of OnGreyPaper (an edge of an unselected object beside the pixel blends
// into it).
constexpr unsigned char kWhite = 255, kGrey = 128;
bool BarePaper(const HostRgbImage& img, int x, int y, unsigned char paper = kWhite) {
  for (int j = std::max(0, y - 1); j <= std::min(img.height - 1, y + 1); ++j)
    for (int i = std::max(0, x - 1); i <= std::min(img.width - 1, x + 1); ++i) {
      const unsigned char* p = img.At(i, j);
      for (int k = 0; k < 3; ++k)
        if (std::abs(p[k] - paper) > 5) return false;
    }
  return true;
}

// A copy of a file whose page is drawn on grey paper: where its render
// stays grey nothing is drawn, where it is white a white object is (a
// card's background looks like paper on white).
std::string OnGreyPaper(const std::string& pdf, int page, const std::string& to) {
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
  if (page < 1 || static_cast<size_t>(page) > pages.size()) return pdf;
  pages[static_cast<size_t>(page - 1)].addPageContents(
      QPDFObjectHandle::newStream(&q, "q 0.5 g -100000 -100000 200000 200000 re f Q\n"), true);
  QPDFWriter(q, to.c_str()).write();
  return to;
}

// A box in page points: left, bottom, right, top.
using Box = std::array<double, 4>;

struct MoveCase {
  uint64_t seed = 0;
  MovePage page;
  bool marquee = false;
  bool all = false;  // Select All
  double x = 0, y = 0, x2 = 0, y2 = 0;  // the click, or the marquee's corners
  bool nudge = false;
  int dx = 0, dy = 0;                   // the drag
  std::string key, back;                // the nudge's keys
  int presses = 0;
  std::string Describe() const {
    std::ostringstream o;
    o << page.producer << " (" << fs::path(page.file).filename().string() << ") page " << page.page << " seed " << seed
      << ": ";
    if (all) o << "Select All";
    else if (marquee) o << "marquee " << x << "," << y << " to " << x2 << "," << y2;
    else o << "click " << x << "," << y;
    if (nudge) o << ", " << presses << " x " << key << " and back";
    else o << ", drag by " << dx << "," << dy;
    return o.str();
  }
  // The selection and the move, as plughost commands.
  std::string Steps() const {
    std::ostringstream o;
    o << "button KWEL:Dorvane_ToolSelect\n";
    if (all) o << "menu SelectAll\n";
    else if (marquee) o << "drag " << x << " " << y << " " << x2 << " " << y2 << "\n";
    else o << "click " << x << " " << y << "\n";
    o << "idle\npanel inspector 71002=5\nbutton KWEL:Dorvane_ToolMove\n";
    if (nudge) {
      for (int i = 0; i < presses; ++i) o << "key " << key << "\n";
      for (int i = 0; i < presses; ++i) o << "key " << back << "\n";
    } else {
      o << "drag " << x << " " << y << " " << x + dx << " " << y + dy << "\n";
    }
    return o.str();
  }
};

// A case drawn from the seed: the click on a pixel with ink (or a marquee
// round one), then a drag of up to 120 points or one to four presses of an
// arrow key and as many back.
MoveCase MakeCase(const MovePage& page, uint64_t seed, const HostRgbImage& render) {
  std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + std::hash<std::string>()(page.producer));
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(std::max(n, 1))); };
  std::vector<std::pair<int, int>> ink;
  for (int y = 0; y < render.height; ++y)
    for (int x = 0; x < render.width; ++x) {
      const unsigned char* p = render.At(x, y);
      if (p[0] < 200 || p[1] < 200 || p[2] < 200) ink.emplace_back(x, y);
    }
  MoveCase c;
  c.seed = seed;
  c.page = page;
  const auto [px, py] = ink.empty() ? std::make_pair(render.width / 2, render.height / 2) : ink[below(ink.size())];
  c.x = px + 0.5;
  c.y = render.height - py - 0.5;
  const int how = below(100);
  c.marquee = how < 35;
  c.all = how >= 80;
  if (c.marquee) {
    const int w = 20 + below(130), h = 20 + below(130);
    c.x -= below(w), c.y -= below(h);
    c.x = std::max(1.0, c.x), c.y = std::max(1.0, c.y);
    c.x2 = std::min<double>(render.width - 1, c.x + w), c.y2 = std::min<double>(render.height - 1, c.y + h);
  }
  c.nudge = below(100) < 40;
  if (c.nudge) {
    static const char* const keys[][2] = {{"Right", "Left"}, {"Left", "Right"}, {"Up", "Down"}, {"Down", "Up"}};
    const int k = below(4);
    c.key = keys[k][0], c.back = keys[k][1];
    c.presses = 1 + below(4);
  } else {
    do {
      c.dx = below(241) - 120, c.dy = below(241) - 120;
    } while (std::abs(c.dx) + std::abs(c.dy) < 20);
  }
  return c;
}

// What poppler and mutool say of a page beyond its drawing: every line,
// the page counter of mutool and its note on colour management aside.
std::set<std::string> ReaderMessages(const std::string& pdf, int page) {
  std::set<std::string> lines;
  const std::string out = ToolOutput("pdftoppm -r 20 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + pdf + "' 2>&1 >/dev/null | head -50; mutool draw -r 20 -o /dev/null '" +
                                     pdf + "' " + std::to_string(page) + " 2>&1 | head -50");
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("page ", 0) == 0 || line.find("ICC support") != std::string::npos) continue;
    lines.insert(line);
  }
  return lines;
}

// The stored bytes of the page's content streams, as the file holds them.
size_t ContentBytes(const std::string& pdf, int page) {
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
  if (page < 1 || static_cast<size_t>(page) > pages.size()) return 0;
  size_t bytes = 0;
  for (QPDFObjectHandle s : pages[static_cast<size_t>(page - 1)].getPageContents())
    if (s.isStream()) bytes += s.getRawStreamData()->getSize();
  return bytes;
}

// Besides the contents, a save in place appends the page, its resources,
// the objects an edit made anew for what moved (a pattern, a graphics
// state), the information dictionary and the cross-reference section.
constexpr size_t kAroundContents = 8000;

class ObjectMoveSweep : public PlugHostFolderTest, public testing::WithParamInterface<MovePage> {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the case and answers the findings, one line each.
  std::vector<std::string> Judge(const MoveCase& c) {
    std::vector<std::string> findings;
    const std::string inPlace = Path("in-place.pdf"), undone = Path("undone.pdf"), redone = Path("redone.pdf"),
                      opened = Path("opened.pdf");
    fs::copy_file(c.page.file, inPlace, fs::copy_options::overwrite_existing);
    const std::string page = c.page.page > 1 ? "page " + std::to_string(c.page.page) + "\n" : "";
    auto open = [&](const std::string& pdf) { return "open " + pdf + " doc\n" + page; };
    const std::string input = c.page.file;
    const PlugHostResult r =
        Run("menu KWEL:Dorvane_ShowInspector\n" + open(input) + "save " + opened + "\nclose discard\n" +
            open(inPlace) + c.Steps() + "save\ndialogs\nclose discard\n" + open(input) + c.Steps() +
            "menu KWEL:Dorvane_Undo\nsave " + undone + "\nclose discard\n" + open(input) + c.Steps() +
            "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + redone + "\nclose discard\n");
    if (r.exitCode != 0) return {"run: plughost ended with " + std::to_string(r.exitCode) + "\n" + r.out + r.err};

    const int n = c.page.page;
    // names
    const std::set<std::string> known = ReaderMessages(opened, n);
    for (const std::string& pdf : {inPlace, undone, redone})
      for (const std::string& line : ReaderMessages(pdf, n))
        if (!known.count(line)) findings.push_back("names: " + fs::path(pdf).filename().string() + ": " + line);
    for (const std::string& pdf : {inPlace, undone, redone}) {
      int status = -1;
      const std::string check = ToolOutput("qpdf --check '" + pdf + "' 2>&1", &status);
      if (status != 0) findings.push_back("qpdf: " + fs::path(pdf).filename().string() + ": " + check);
    }

    const HostRgbImage before = PopplerRender(opened, n, kDpi, Path("before")),
                       after = PopplerRender(inPlace, n, kDpi, Path("after")),
                       back = PopplerRender(undone, n, kDpi, Path("undone")),
                       again = PopplerRender(redone, n, kDpi, Path("redone")),
                       onGrey = PopplerRender(OnGreyPaper(opened, n, Path("opened-on-grey.pdf")), n, kDpi, Path("grey"));
    if (before.width == 0 || after.width != before.width || after.height != before.height)
      return {"run: the saves do not render as the page does"};
    const std::vector<Box> boxes = sweep_inputs::ShownSelectionBoxes(r.out);
    const Box box = boxes.empty() ? Box{0, 0, -1, -1} : boxes.front();
    const bool selected = box[2] >= box[0] && box[3] >= box[1];
    const int dx = c.nudge ? 0 : c.dx, dy = c.nudge ? 0 : c.dy;
    // unselected, and ink: pixels of the page (y downwards) against the box
    // widened a little (a glyph's ink may pass its run's box: an italic's
    // overhang).
    auto inBox = [&](int x, int y, int ox, int oy) {
      const double px = x + 0.5 - ox, py = before.height - y - 0.5 - oy;
      return selected && px >= box[0] - kMargin && px <= box[2] + kMargin && py >= box[1] - kMargin && py <= box[3] + kMargin;
    };
    size_t outside = 0, gone = 0, shown = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x) {
        const bool changed = Differs(before, x, y, after, x, y);
        if (!inBox(x, y, 0, 0) && !inBox(x, y, dx, dy)) {
          outside += changed;
          continue;
        }
        if (!changed || !inBox(x, y, 0, 0) || (dx == 0 && dy == 0)) continue;
        // (Not at the page's edge, where a sliver of a box pushed off the
        // page shows in part.)
        const int nx = x + dx, ny = y - dy;
        if (nx < 2 || ny < 2 || nx >= before.width - 2 || ny >= before.height - 2) continue;
        // Ink that left bare paper behind (not an unselected object's edge
        // over what moved) for bare paper (nothing drawn there, a white
        // box included, covers it), and that differs from paper (a white
        // glyph does not).
        if (!BarePaper(after, x, y) || !BarePaper(onGrey, nx, ny, kGrey) ||
            Between(before.At(x, y), after.At(x, y), before.At(nx, ny)))
          continue;
        ++gone;
        shown += Differs(before, nx, ny, after, nx, ny) || !Differs(before, x, y, after, nx, ny);
      }
    if (outside > 0)
      findings.push_back("unselected: " + std::to_string(outside) + " pixels changed outside the selection's box " +
                         (selected ? "" : "(nothing selected)"));
    // (What is drawn later may cover some of it: a shadow moved under a
    // box shows in part. A soft mask left behind shows none of it.)
    if (gone >= 30 && shown * 100 < gone * kShownPercent)
      findings.push_back("ink: of " + std::to_string(gone) + " pixels that left the old place " +
                         std::to_string(shown) + " show at the new one");
    // growth
    const size_t appended = fs::file_size(inPlace) - fs::file_size(c.page.file);
    const size_t written = ContentBytes(inPlace, n);
    if (fs::file_size(inPlace) > fs::file_size(c.page.file) && appended > written + kAroundContents)
      findings.push_back("growth: the save in place appended " + std::to_string(appended) + " bytes for " +
                         std::to_string(written) + " of contents");
    // undo and redo
    if (back.width != before.width || CompareRenders(back, before, kChanged).differing > 0)
      findings.push_back("undo: the undone page renders otherwise than the page as opened");
    // Undo gives the page back object for object: its content and resources
    // as the page as opened holds them.
    const std::vector<std::string> openedObjects = PageContentObjects(opened), undoneObjects = PageContentObjects(undone);
    const size_t at = static_cast<size_t>(n - 1);
    if (openedObjects.size() <= at || undoneObjects.size() != openedObjects.size() ||
        undoneObjects[at] != openedObjects[at])
      findings.push_back("undo: the undone page's content objects are not those of the page as opened");
    if (again.width != after.width || CompareRenders(again, after, kChanged).differing > 0)
      findings.push_back("redo: the redone page renders otherwise than the page moved");
    return findings;
  }

  void Keep(const MoveCase& c) {
    const char* keep = std::getenv("DV_MOVE_SWEEP_KEEP");
    if (!keep || !*keep) return;
    const fs::path to = fs::path(keep) / (c.page.producer + "-" + std::to_string(c.seed));
    fs::create_directories(to);
    for (const char* name : {"in-place.pdf", "undone.pdf", "redone.pdf", "opened.pdf", "script.txt"}) {
      std::error_code ec;
      fs::copy_file(dir_ / name, to / name, fs::copy_options::overwrite_existing, ec);
    }
  }
};

TEST_P(ObjectMoveSweep, MovedObjectsKeepTheirMasksClipsAndResources) {
  const MovePage& page = GetParam();
  if (const char* only = std::getenv("DV_MOVE_SWEEP_PAGES"); only && *only && page.producer.find(only) == std::string::npos)
    GTEST_SKIP() << "not among DV_MOVE_SWEEP_PAGES";
  const HostRgbImage render = PopplerRender(page.file, page.page, kDpi, Path("page"));
  ASSERT_GT(render.width, 0) << page.file;
  for (uint64_t seed : sweep_inputs::SeedsFromEnvironment("DV_MOVE_SWEEP_SEEDS", page.ciSeeds)) {
    const MoveCase c = MakeCase(page, seed, render);
    const std::vector<std::string> findings = Judge(c);
    std::string report;
    for (const std::string& f : findings) report += "  " + f + "\n";
    EXPECT_TRUE(findings.empty()) << c.Describe() << "\n" << report << "steps:\n" << c.Steps();
    if (!findings.empty()) Keep(c);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ObjectMoveSweep, testing::ValuesIn(kMovePages),
                         [](const testing::TestParamInfo<MovePage>& info) { return info.param.producer; });

}  // namespace
