// A save in place appends what the user changed and nothing more, through
// plughost on real producers' files kept whole, in the structures they were
// written in: after only looking (the view modes, the Global Change
// palette's pages, the Inspector) and after a run and its Undo the file keeps
// its bytes; a run's revision holds only objects that the document reaches,
// and after a run, its Undo, the run again and a look, its /Size counts only
// the numbers the file holds. Judged by the bytes and by qpdf.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/ToolOutput.h"

namespace save_in_place_test {
namespace {

const std::string kFixtures = DV_E2E_FIXTURES_DIR;
// Change Page Scaling: half size.
constexpr const char kHalf[] = "/1 true /2 true /4 false /5 0.5 /6 0.5 /8 0";

struct InPlaceCase {
  const char* name;
  const char* fixture;
  int operation;         // the run's operation
  const char* settings;  // its settings
};

class PlugHostSaveInPlace : public WinRootTest, public ::testing::WithParamInterface<InPlaceCase> {
 protected:
  // The numbers of the objects a part of a file defines, but for a
  // cross-reference stream (which no object refers to).
  static std::set<int> ObjectsDefined(const std::string& bytes) {
    std::set<int> numbers;
    static const std::regex object(R"((?:^|[\r\n])(\d+) 0 obj\b)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), object); it != std::sregex_iterator(); ++it) {
      const size_t at = static_cast<size_t>(it->position(0));
      const size_t end = bytes.find("endobj", at);
      if (bytes.substr(at, end == std::string::npos ? std::string::npos : end - at).find("/Type /XRef") !=
          std::string::npos)
        continue;
      numbers.insert(std::stoi((*it)[1].str()));
    }
    return numbers;
  }
  // The numbers of the objects reached from the file's trailer: those that
  // qpdf writes out when it rewrites the file.
  static std::set<int> ObjectsReached(const std::string& pdf) {
    const std::string qdf = ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null");
    std::set<int> numbers;
    static const std::regex original(R"(%% Original object ID: (\d+) \d+)");
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), original); it != std::sregex_iterator(); ++it)
      numbers.insert(std::stoi((*it)[1].str()));
    return numbers;
  }
};

// The view modes switched on and off.
const std::string kViews =
    "button KWEL:Dorvane_View_Wireframe\nidle\nbutton KWEL:Dorvane_View_Wireframe\nidle\n"
    "button KWEL:Dorvane_View_PageBoxes\nidle\nbutton KWEL:Dorvane_View_PageBoxes\nidle\n"
    "button KWEL:Dorvane_View_Annotations\nidle\nbutton KWEL:Dorvane_View_Annotations\nidle\n";
// The view modes, the palette's pages and the Inspector shown; then a save
// in place and the document closed.
const std::string kLooking = kViews +
    "menu KWEL:Dorvane_SearchAndChange2\n"
    "panel globalchange 80004=0,80054=0\npanel globalchange 80054=1\npanel globalchange 80054=2\n"
    "panel globalchange 80054=3\npanel globalchange 80004=1,80064=0\npanel globalchange 80064=1\nidle\n"
    "panel globalchange 80064=2\npanel globalchange 80064=3\nidle\nactivate doc\n"
    "menu KWEL:Dorvane_ShowInspector\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nidle\n";

TEST_P(PlugHostSaveInPlace, ALookOrAnUndoneRunLeavesTheFileAndARunAppendsOnlyWhatItReaches) {
  const InPlaceCase& c = GetParam();
  const std::string original = Read(kFixtures + "/" + c.fixture);
  ASSERT_FALSE(original.empty());
  for (const char* copy : {"looked.pdf", "undone.pdf", "run.pdf"}) Write(Path(copy), original);
  Write(Path("list.pdf"), ::ActionListFile("half", EnabledAction(c.operation, c.settings)));
  const std::string run = "runlist \"" + Path("list.pdf") + "\"\nactivate doc\n";
  Write(Path("script.txt"), "open \"" + Path("looked.pdf") + "\" doc\n" + kLooking + "activate doc\nmenus Edit\nsave\n" +
                                "close\nopen \"" + Path("undone.pdf") + "\" doc\n" + run +
                                "menu KWEL:Dorvane_Undo\nsave\nclose discard\nopen \"" + Path("run.pdf") + "\" doc\n" +
                                run + "menu KWEL:Dorvane_Undo\n" + run + kViews + "save\nclose discard\n");
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Looking left nothing to undo and nothing to save.
  EXPECT_EQ(ItemTitles(r.out, "KWEL:Dorvane_Undo"), std::vector<std::string>{"Can't Undo"});
  EXPECT_EQ(r.out.find("alert (save changes)"), std::string::npos) << r.out;
  EXPECT_TRUE(Read(Path("looked.pdf")) == original) << "looking appended "
                                                     << Read(Path("looked.pdf")).size() - original.size() << " bytes";
  EXPECT_TRUE(Read(Path("undone.pdf")) == original) << "the undone run appended "
                                                     << Read(Path("undone.pdf")).size() - original.size() << " bytes";
  const std::string saved = Read(Path("run.pdf"));
  ASSERT_GT(saved.size(), original.size()) << "the run appended nothing, so it proves nothing";
  ASSERT_TRUE(saved.compare(0, original.size(), original) == 0) << "the file's bytes were not kept";
  EXPECT_EQ(ToolOutput("qpdf --check '" + Path("run.pdf") + "' >/dev/null 2>&1; echo $?"), "0\n");
  const std::set<int> appended = ObjectsDefined(saved.substr(original.size()));
  const std::set<int> reached = ObjectsReached(Path("run.pdf"));
  ASSERT_FALSE(appended.empty());
  for (int number : appended) EXPECT_EQ(reached.count(number), 1u) << "object " << number << " is reached by nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlugHostSaveInPlace,
    ::testing::Values(InPlaceCase{"fop_classic_table", "fop-pages.pdf", 3124, kHalf},
                      InPlaceCase{"pdftex_object_streams", "libtasn1.pdf", 3124, kHalf},
                      InPlaceCase{"libreoffice_object_streams", "writer-objstm.pdf", 3124, kHalf},
                      InPlaceCase{"ghostscript_form", "gs-form.pdf", 3124, kHalf},
                      // An output intent's run makes objects it leaves behind:
                      // the revision's /Size counts only what the file holds.
                      InPlaceCase{"ghostscript_output_intent", "../sweep/gs-sweep.pdf", 3173, ""}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace save_in_place_test
