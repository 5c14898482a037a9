// The image pane's pages that change image data, through plughost with both
// plug-ins loaded: resample, compress and remap spot colours on real image
// XObjects, each Apply one edit judged by pdfimages and qpdf, its Undo
// giving back the file as saved before and its Redo the edit again.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostInspector.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using namespace inspector_test;

namespace {


// The dictionary of the image the page's /Im1 names after an edit (the edit
// may have made a new image object), as qpdf shows it.
std::string ImageDictionary(const std::string& pdf) {
  std::string page = ToolOutput("qpdf --show-object=3 '" + pdf + "' 2>&1");
  // Resources of their own are followed.
  const size_t resources = page.find("/Resources ");
  if (resources != std::string::npos && std::isdigit(static_cast<unsigned char>(page[resources + 11]))) {
    std::istringstream words(page.substr(resources + 11));
    std::string number;
    words >> number;
    page = ToolOutput("qpdf --show-object=" + number + " '" + pdf + "' 2>&1");
  }
  const size_t at = page.rfind("/Im");
  if (at == std::string::npos) return page;
  std::istringstream words(page.substr(at));
  std::string name, number;
  words >> name >> number;
  return ToolOutput("qpdf --show-object=" + number + " '" + pdf + "' 2>&1");
}

class PlugHostInspectorImageEdit : public InspectorPaletteRun {
 protected:
  // One undoable edit, and Redo giving the edited image again.
  void ExpectOneUndoableEdit(const PlugHostResult& r, const std::string& undoTitle) {
    ExpectUndone(r, undoTitle);
    EXPECT_EQ(FirstImageColumns(Path("redone.pdf")), FirstImageColumns(Path("edited.pdf")));
    EXPECT_EQ(ImageDictionary(Path("redone.pdf")), ImageDictionary(Path("edited.pdf")));
  }
};
}  // namespace

// The resample settings are the user's preferences: the target resolution
// sets the threshold to one and a half times it, a threshold at or below
// the target becomes the target + 1, a target below 1 becomes 1; the
// threshold field is enabled by its box. A second run of the host shows
// what the first one wrote.
TEST_F(PlugHostInspectorImageEdit, ResamplePageKeepsItsSettingsInThePreferences) {
  struct Case {
    const char* name;
    const char* steps;
    std::vector<std::string> shown;
    bool thresholdEnabled;
  } cases[] = {
      {"the defaults", "draw:" , {"79502: Average Downsampling at", "79503: 72", "79506: 100"}, false},
      {"a target of 300", "79503:300", {"79503: 300", "79506: 450"}, false},
      {"then a threshold of 200", "79503:300,79509=1,79506:200", {"79503: 300", "79506: 301"}, true},
      // The box stays ticked from the case before.
      {"a target of 0", "79503:0", {"79503: 1", "79506: 1"}, true},
      {"bicubic above 500", "79502=2,79509=1,79506:500", {"79502: Bicubic Downsampling at", "79506: 500"}, true},
  };
  Write(Input(), ImagePage("40 0 0 30 100 500", "/DeviceGray", 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string steps = c.steps;
    if (steps == "draw:") steps += Path("resample.png");
    // The run that changes the settings, then a second run that only shows
    // them.
    const Palette first = Show("71002=3,79402=1," + steps);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.out << first.run.err;
    const Palette again = Show("71002=3,79402=1");
    ASSERT_EQ(again.run.exitCode, 0) << again.run.out << again.run.err;
    ExpectShown(again.texts, c.shown);
    EXPECT_EQ(IsShownAndEnabled(again.tree, 79506), c.thresholdEnabled) << again.tree;
    EXPECT_TRUE(IsShownAndEnabled(again.tree, 79508)) << again.tree;
  }
  const std::pair<int, int> size = PngSize(Read(Path("resample.png")));
  EXPECT_GE(size.first, 440);
}

// Apply resamples the selected image at the target resolution as one edit:
// 80 x 60 samples over 40 x 30 points (144 dpi) become 40 x 30 samples at
// 72 dpi as pdfimages reads them; Undo gives back the file as before.
TEST_F(PlugHostInspectorImageEdit, ResamplePageAppliesAsOneEdit) {
  const std::string pdf = ImagePage("40 0 0 30 100 500", "/DeviceRGB", 3);
  Write(Input(), pdf);
  const std::vector<std::string> before = FirstImageColumns(Input());
  ASSERT_EQ(before.size(), 8u);
  const PlugHostResult r = EditUndoRedo(pdf, "71002=3,79402=1,79503:72,79508");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> edited = FirstImageColumns(Path("edited.pdf"));
  ASSERT_EQ(edited.size(), 8u);
  // Half the samples each way, half the resolution, the same colour.
  EXPECT_EQ(std::stoi(edited[0]) * 2, std::stoi(before[0]));
  EXPECT_EQ(std::stoi(edited[1]) * 2, std::stoi(before[1]));
  EXPECT_EQ(std::stoi(edited[6]) * 2, std::stoi(before[6]));
  EXPECT_EQ(edited[2], before[2]);
  ExpectOneUndoableEdit(r, "Undo Resample Image");
}

// The compress page shows the group of the image's kind: the colour group
// with JPEG for 8-bit RGB, without JPEG (ZIP chosen) for 16-bit RGB and for
// an indexed image, the greyscale group for gray, the monochrome group for
// one-bit gray; the filters and compressed size as the attributes page
// reads them.
TEST_F(PlugHostInspectorImageEdit, CompressPageShowsTheGroupOfTheImage) {
  struct Case {
    const char* name;
    std::string pdf;
    const char* steps;
    std::vector<std::string> shown;
    std::vector<int> shownControls, hiddenControls;
  } cases[] = {
      {"8-bit RGB", ImagePage("40 0 0 30 100 500", "/DeviceRGB", 3), "",
       {"79803: None", "79805: 100.0 % of Original Size", "79812: JPEG", "79814: Medium", "79808: None"},
       {79810, 79812, 79814}, {79813, 79815, 79820, 79830}},
      {"16-bit RGB", ImagePage("40 0 0 30 100 500", "/DeviceRGB", 3, 16), "", {"79813: ZIP", "79815: 8 Bit"},
       {79810, 79813, 79815}, {79812, 79814}},
      {"an indexed image", ImagePage("40 0 0 30 100 500", "[/Indexed /DeviceRGB 1 <FF000000FF00>]", 1), "",
       {"79813: ZIP"}, {79810, 79813}, {79812}},
      {"8-bit gray, ZIP chosen", ImagePage("40 0 0 30 100 500", "/DeviceGray", 1), "79822=1",
       {"79822: ZIP", "79825: 8 Bit"}, {79820, 79822, 79825}, {79810, 79824, 79830}},
      {"one-bit gray", ImagePage("40 0 0 30 100 500", "/DeviceGray", 1, 1), "",
       {"79832: CCITT Group 3"}, {79830, 79832}, {79810, 79820}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), c.pdf);
    const Palette p = Show("71002=3,79402=3," + std::string(c.steps) + (*c.steps ? "," : "") + "draw:" +
                           Path("compress.png"));
    ASSERT_EQ(p.run.exitCode, 0) << p.run.out << p.run.err;
    const std::string& tree = p.tree;
    ExpectShown(p.texts, c.shown);
    for (int id : c.shownControls) EXPECT_TRUE(IsShownAndEnabled(tree, id)) << id << "\n" << tree;
    for (int id : c.hiddenControls) EXPECT_NE(ControlLine(tree, id).find(" hidden"), std::string::npos) << id;
    EXPECT_TRUE(IsShownAndEnabled(tree, 79809)) << tree;
  }
}

// Apply re-encodes the selected image with the chosen method as one edit:
// JPEG (pdfimages' "jpeg"), ZIP (a Flate filter), ZIP behind ASCII85;
// the samples' size and colour stay.
TEST_F(PlugHostInspectorImageEdit, CompressPageAppliesAsOneEdit) {
  struct Case {
    const char* name;
    const char* steps;
    const char* encoding;  // pdfimages' enc column after the edit
    std::vector<std::string> filters;
  } cases[] = {
      {"JPEG at medium quality", "79809", "jpeg", {"/DCTDecode"}},
      {"ZIP", "79812=1,79809", "image", {"/FlateDecode"}},
      {"ZIP behind ASCII 85", "79812=1,79808=1,79809", "image", {"/ASCII85Decode", "/FlateDecode"}},
  };
  const std::string pdf = ImagePage("40 0 0 30 100 500", "/DeviceRGB", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = EditUndoRedo(pdf, "71002=3,79402=3," + std::string(c.steps));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> edited = FirstImageColumns(Path("edited.pdf"));
    ASSERT_EQ(edited.size(), 8u);
    EXPECT_EQ(edited[0], "80");
    EXPECT_EQ(edited[2], "rgb");
    EXPECT_EQ(edited[5], c.encoding);
    const std::string dict = ImageDictionary(Path("edited.pdf"));
    for (const std::string& filter : c.filters) EXPECT_NE(dict.find(filter), std::string::npos) << dict;
    ExpectOneUndoableEdit(r, "Undo Change Image Compression");
  }
}

// The remap page lists the image's inks, each kept; choosing a target in
// the popup shows the row remapped and enables Apply; the popup offers the
// kept inks after the process inks; Keep All keeps every row again.
TEST_F(PlugHostInspectorImageEdit, RemapPageListsTheInksOfTheImage) {
  const std::string devN = "[/DeviceN [/Cyan /None /Gold] /DeviceCMYK 6 0 R]";
  struct Case {
    const char* name;
    std::string pdf;
    const char* steps;
    std::vector<std::string> shown;
    bool applies;
  } cases[] = {
      {"a CMYK image's first ink", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0",
       {"79602: Cyan\t\tKeep", "79607: Cyan"}, false},
      {"a CMYK image's last ink", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=3",
       {"79602: Black\t\tKeep"}, false},
      {"Cyan remapped to Black", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0,79607=3",
       {"79602: Cyan\t\xC2\xBB\tBlack", "79607: Black"}, true},
      {"Cyan remapped to the kept Magenta", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0,79607=6",
       {"79602: Cyan\t\xC2\xBB\tMagenta"}, true},
      {"Keep after a remap", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0,79607=3,79604",
       {"79602: Cyan\t\tKeep", "79607: Cyan"}, false},
      {"spot colour A remapped to the kept B",
       ImagePage("40 0 0 30 100 500", "[/DeviceN [/A /B /None] /DeviceCMYK 6 0 R]", 3), "79602=0,79607=6",
       {"79602: A\t\xC2\xBB\tB"}, true},
      {"Keep All after a remap", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0,79607=3,79605",
       {"79602: Cyan\t\tKeep"}, false},
      {"a DeviceN image's second row is Gold", ImagePage("40 0 0 30 100 500", devN, 3), "79602=1",
       {"79602: Gold\t\tKeep"}, false},
      {"a gray image", ImagePage("40 0 0 30 100 500", "/DeviceGray", 1), "79602=0", {"79602: Black\t\tKeep"}, false},
      {"an indexed image over a spot colour", ImagePage("40 0 0 30 100 500", "[/Indexed 7 0 R 1 <00FF>]", 1),
       "79602=0", {"79602: Gold\t\tKeep"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Input(), c.pdf);
    const Palette p = Show("71002=3,79402=2," + std::string(c.steps) + ",draw:" + Path("remap.png"));
    ASSERT_EQ(p.run.exitCode, 0) << p.run.out << p.run.err;
    const std::string& tree = p.tree;
    ExpectShown(p.texts, c.shown);
    EXPECT_EQ(IsShownAndEnabled(tree, 79610), c.applies) << tree;
    EXPECT_TRUE(IsShownAndEnabled(tree, 79604)) << tree;
  }
}

// An RGB image has no inks to remap: the list is empty and every button
// disabled.
TEST_F(PlugHostInspectorImageEdit, RemapPageRefusesAnRgbImage) {
  Write(Input(), ImagePage("40 0 0 30 100 500", "/DeviceRGB", 3));
  const Palette p = Show("71002=3,79402=2");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.out << p.run.err;
  const std::string& tree = p.tree;
  EXPECT_NE(ControlLine(tree, 79602).find("value=-1"), std::string::npos) << tree;
  for (int id : {79604, 79605, 79607, 79608, 79609, 79610})
    EXPECT_NE(ControlLine(tree, id).find(" disabled"), std::string::npos) << id << "\n" << tree;
}

// Apply rewrites the image's colour space as one edit named "Remap Image":
// Gold of a DeviceN image of Cyan, None and Gold becomes Black in its own
// place (the None colourant stays), Cyan of a CMYK image becomes a
// Separation-based space; Undo gives back the file as before.
TEST_F(PlugHostInspectorImageEdit, RemapPageAppliesAsOneEdit) {
  struct Case {
    const char* name;
    std::string pdf;
    const char* steps;
    std::vector<std::string> spaceHas;
  } cases[] = {
      {"Gold to Black", ImagePage("40 0 0 30 100 500", "[/DeviceN [/Cyan /None /Gold] /DeviceCMYK 6 0 R]", 3),
       "79602=1,79607=3,79610", {"/DeviceN [ /Cyan /None /Black ]"}},
      {"Cyan to Black in CMYK", ImagePage("40 0 0 30 100 500", "/DeviceCMYK", 4), "79602=0,79607=3,79610",
       {"/DeviceN [ /Black /Magenta /Yellow /Black ]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlugHostResult r = EditUndoRedo(c.pdf, "71002=3,79402=2," + std::string(c.steps));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string dict = ImageDictionary(Path("edited.pdf"));
    for (const std::string& part : c.spaceHas) EXPECT_NE(dict.find(part), std::string::npos) << dict;
    ExpectOneUndoableEdit(r, "Undo Remap Image");
  }
}
