// Actions whose stored settings name elements of the Action List file's
// repository (a page number sample, the colours of remap rules, an ICC
// profile colour) run through plughost on real files of other producers, as
// a user runs such a list; the saves are judged by poppler (pdftotext,
// pdftoppm, pdfimages), qpdf and Little CMS. Undo and Redo of the same
// settings are judged by the operation sweep.
#include <gtest/gtest.h>

#include "tests/support/LittleCms.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace {

const std::string kFopPages = DV_E2E_FIXTURES_DIR "/fop-pages.pdf";
const std::string kCairo = DV_HOST_CORPUS_DIR "/draw-vector.pdf";
const std::string kRGBProfile = DV_PLUGINS_DIR "/Dorvane/Resources/ICC/Generic Tarlemo RGB.icm";

class PlugHostStoredElements : public WinRootTest {
 protected:
  // Opens each input, runs the list on it and saves it (input i as
  // "saved-i.pdf"), all in one plughost session. Answers what plughost
  // printed.
  std::string RunList(const std::string& list, const std::vector<std::string>& inputs) {
    Write(Path("list.pdf"), list);
    std::string script;
    for (size_t i = 0; i < inputs.size(); ++i)
      script += "open \"" + inputs[i] + "\" doc\nrunlist \"" + Path("list.pdf") + "\"\nactivate doc\nsave \"" +
                Saved(i) + "\"\nclose discard\n";
    Write(Path("script.txt"), script);
    const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The start-up's notice of the missing guide aside, no alert.
    EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
    return r.out;
  }
  std::string Saved(size_t i) const { return Path("saved-" + std::to_string(i) + ".pdf"); }
  int normalForms_ = 0;

  // The file in qpdf's normal form, written to a file of its own, so that
  // qpdf's object numbers of that file name what the form shows.
  std::string NormalFile(const std::string& pdf) {
    const std::string qdf = Path("normal-" + std::to_string(++normalForms_) + ".pdf");
    ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' '" + qdf + "' 2>/dev/null");
    return qdf;
  }
};

// Operators of a content stream in normal form: the last word of each line.
std::vector<std::string> LinesEndingWith(const std::string& form, const std::string& op) {
  std::istringstream in(form);
  std::vector<std::string> found;
  for (std::string line; std::getline(in, line);)
    if (line.size() > op.size() && line.compare(line.size() - op.size() - 1, op.size() + 1, " " + op) == 0)
      found.push_back(line);
  return found;
}

// Pixels of the first page at 36 dpi (pdftoppm) near the colour, within
// 40 of 255 in each channel.
int PixelsNear(const std::string& pdf, int r, int g, int b) {
  const std::string ppm = ToolOutput("pdftoppm -r 36 -f 1 -l 1 '" + pdf + "' 2>/dev/null");
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0) return -1;
  const size_t start = static_cast<size_t>(in.tellg());
  int count = 0;
  for (size_t at = start; at + 2 < ppm.size(); at += 3) {
    const auto c = [&](size_t k) { return static_cast<unsigned char>(ppm[at + k]); };
    if (std::abs(c(0) - r) < 40 && std::abs(c(1) - g) < 40 && std::abs(c(2) - b) < 40) ++count;
  }
  return count;
}

// The words of a page and their boxes, as pdftotext -bbox lays them out
// (y from the top of the page).
struct Word {
  std::string text;
  double xMin, yMax;
};
std::vector<Word> Words(const std::string& pdf, int page) {
  const std::string xml = ToolOutput("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + pdf + "' - 2>/dev/null");
  static const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<Word> words;
  for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it)
    words.push_back({(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  return words;
}

TEST_F(PlugHostStoredElements, AddPageNumberPutsEachPagesNumberWhereTheSettingsPlaceIt) {
  // The sample "Page 1" in Courier; its digits are the number, from 1 on,
  // set 36 points right of and 20 above the crop box's bottom left.
  const std::string list = ::ActionListFile(
      "Numbers",
      "<< /100000 2015 /100001 2 /100003 true /3 1 /4 1 /5 1 /6 [1 0 0 1 0 0] /7 [1 0 0 1 0 0] /8 1 /9 1 /12 [36 20] "
      "/2147483632 (Number) >>",
      "/KWEL:Repository << /ID (Number) >> BDC BT /F1 12 Tf (Page 1) Tj ET EMC", "<< /Font << /F1 7 0 R >> >>",
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"});
  RunList(list, {kFopPages});
  for (int page = 1; page <= 2; ++page) {
    for (const Word& w : Words(kFopPages, page)) EXPECT_NE(w.text, "Page") << "the input has a word Page already";
    const std::vector<Word> words = Words(Saved(0), page);
    size_t at = 0;
    while (at + 1 < words.size() && words[at].text != "Page") ++at;
    ASSERT_LT(at + 1, words.size()) << "no page number on page " << page;
    EXPECT_EQ(words[at + 1].text, std::to_string(page)) << "page " << page;
    // The letter size pages: 792 points high, crop box at the origin.
    EXPECT_NEAR(words[at].xMin, 36.0, 0.5) << "page " << page;
    EXPECT_NEAR(792.0 - words[at].yMax, 20.0, 3.0) << "page " << page;
  }
}

TEST_F(PlugHostStoredElements, RemapColorTurnsRGBColoursIntoTheStoredColourAndKeepsTheRest) {
  // DeviceRGB colours to the CMYK orange the repository keeps; every other
  // colour kept.
  const std::string list = ::ActionListFile(
      "Remap",
      "<< /100000 2069 /100001 2 /100003 true /1 2 /1000 1000 /1004 2 /1005 2001 /1006 true /1050 1004 /1055 2000 "
      "/2147483632 (Rules) >>",
      "/KWEL:Repository << /ID (Rules) >> BDC /ChangeColorRemapping BMC 0 0.5 1 0 k 0 0 100 100 re f EMC EMC");
  RunList(list, {kFopPages});
  const std::string input = FileBytes(NormalFile(kFopPages)), saved = FileBytes(NormalFile(Saved(0)));
  ASSERT_FALSE(LinesEndingWith(input, "rg").empty());
  EXPECT_TRUE(LinesEndingWith(saved, "rg").empty()) << saved;
  EXPECT_TRUE(LinesEndingWith(saved, "RG").empty()) << saved;
  const std::vector<std::string> cmyk = LinesEndingWith(saved, "k");
  ASSERT_FALSE(cmyk.empty());
  for (const std::string& line : cmyk) EXPECT_EQ(line, "0 0.5 1 0 k");
  // The text keeps its gray black.
  EXPECT_FALSE(LinesEndingWith(saved, "g").empty());
  // The light table backgrounds now show orange.
  EXPECT_EQ(PixelsNear(kFopPages, 255, 128, 0), 0);
  EXPECT_GT(PixelsNear(Saved(0), 255, 128, 0), 100);
}

TEST_F(PlugHostStoredElements, TagObjectGivesRGBObjectsTheChosenProfileInEveryDocumentOfTheSession) {
  const std::string profile = FileBytes(kRGBProfile);
  ASSERT_FALSE(profile.empty());
  const std::string list = ::ActionListFile(
      "Tag", "<< /100000 2066 /100001 2 /100003 true /1 1 /2 (Generic Tarlemo RGB) /2147483632 (Profile) >>",
      "/KWEL:Repository << /ID (Profile) >> BDC /CS0 cs 0 0 0 scn 0 0 100 100 re f EMC",
      "<< /ColorSpace << /CS0 [/ICCBased 7 0 R] >> >>", {StreamObject("/N 3", profile)});
  // The second document reads the profile colour that the first run left
  // in the cache, after the first list file closed.
  RunList(list, {kFopPages, kCairo, kFopPages});
  cmsHPROFILE generic = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  ASSERT_NE(generic, nullptr);
  const std::string inputs[3] = {kFopPages, kCairo, kFopPages};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(inputs[i]);
    const std::string qdf = NormalFile(Saved(i));
    const std::string form = FileBytes(qdf), input = FileBytes(NormalFile(inputs[i]));
    // The RGB fills are set in the profile's space now; a colour set but
    // never painted (the fill of a stroked path) stays as it was.
    EXPECT_LT(LinesEndingWith(form, "rg").size(), LinesEndingWith(input, "rg").size() / 2) << form;
    EXPECT_FALSE(LinesEndingWith(form, "scn").empty());
    // Every space the run made names the one profile stream: the profile
    // the input already had under /DefaultRGB aside, the document holds one
    // stream of that profile.
    std::set<std::string> streams;
    static const std::regex icc("/ICCBased\\s+([0-9]+) 0 R");
    for (std::sregex_iterator it(form.begin(), form.end(), icc), end; it != end; ++it) streams.insert((*it)[1].str());
    int ours = 0;
    for (const std::string& number : streams) {
      const std::string data = ToolOutput("qpdf --show-object=" + number + " --filtered-stream-data '" + qdf + "'");
      cmsHPROFILE read = cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
      ASSERT_NE(read, nullptr) << "object " << number << " is no profile Little CMS reads";
      if (data == profile) {
        ++ours;
        EXPECT_EQ(cmsGetColorSpace(read), cmsGetColorSpace(generic));
        EXPECT_EQ(cmsGetDeviceClass(read), cmsGetDeviceClass(generic));
        EXPECT_EQ(cmsGetColorSpace(read), cmsSigRgbData);
      }
      cmsCloseProfile(read);
    }
    EXPECT_EQ(ours, 1) << form;
    // The page shows its image in the profile's space.
    const std::string images = ToolOutput("pdfimages -list '" + Saved(i) + "' 2>/dev/null");
    EXPECT_EQ(images.find(" rgb "), std::string::npos) << images;
  }
  cmsCloseProfile(generic);
}

// Ghostscript's five pages: the run tags the RGB objects of every page, not
// only of the one shown (each page read to find the profile spaces the
// document already has while another page's element waits for its tag).
TEST_F(PlugHostStoredElements, TagObjectTagsTheRGBObjectsOfEveryPageOfALongerDocument) {
  const std::string profile = FileBytes(kRGBProfile);
  ASSERT_FALSE(profile.empty());
  const std::string input = DV_E2E_FIXTURES_DIR "/five-pages.pdf";
  RunList(::ActionListFile(
              "Tag", "<< /100000 2066 /100001 2 /100003 true /1 1 /2 (Generic Tarlemo RGB) /2147483632 (Profile) >>",
              "/KWEL:Repository << /ID (Profile) >> BDC /CS0 cs 0 0 0 scn 0 0 100 100 re f EMC",
              "<< /ColorSpace << /CS0 [/ICCBased 7 0 R] >> >>", {StreamObject("/N 3", profile)}),
          {input});
  ASSERT_TRUE(std::filesystem::exists(Saved(0)));
  EXPECT_NE(ToolOutput("qpdf --check '" + Saved(0) + "' 2>&1").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string form = FileBytes(NormalFile(Saved(0))), before = FileBytes(NormalFile(input));
  ASSERT_FALSE(LinesEndingWith(before, "rg").empty());
  EXPECT_LT(LinesEndingWith(form, "rg").size(), LinesEndingWith(before, "rg").size()) << form;
  EXPECT_GT(LinesEndingWith(form, "scn").size(), LinesEndingWith(before, "scn").size()) << form;
  EXPECT_EQ(ToolOutput("pdfinfo '" + Saved(0) + "' | awk '/^Pages:/ {print $2}'"), "5\n");
}

// Ghostscript's image that two forms and a page paint (one form placed
// twice): tagged with a profile, or converted to CMYK, it stays one image
// XObject that every painting names, in the new space. Undo and a save in
// place leave the file's bytes; Undo and Redo give back the run's one
// image.
TEST_F(PlugHostStoredElements, AnImageThatFormsShareStaysOneImageWhenTaggedOrConverted) {
  const std::string profile = FileBytes(kRGBProfile);
  ASSERT_FALSE(profile.empty());
  const std::string input = DV_E2E_FIXTURES_DIR "/gs-shared-image.pdf";
  struct Case {
    std::string name, list, colour;
  };
  const Case cases[] = {
      {"tag",
       ::ActionListFile(
           "Tag", "<< /100000 2066 /100001 2 /100003 true /1 1 /2 (Generic Tarlemo RGB) /2147483632 (Profile) >>",
           "/KWEL:Repository << /ID (Profile) >> BDC /CS0 cs 0 0 0 scn 0 0 100 100 re f EMC",
           "<< /ColorSpace << /CS0 [/ICCBased 7 0 R] >> >>", {StreamObject("/N 3", profile)}),
       "icc"},
      {"convert", ::ActionListFile("Convert", EnabledAction(2007, "/1 2 /2 3")), "cmyk"},
  };
  const auto saved = [&](const Case& c, const std::string& how) { return Path(c.name + "-" + how + ".pdf"); };
  std::string script;
  for (const Case& c : cases) {
    Write(Path(c.name + ".pdf"), c.list);
    for (const auto& [how, then] : {std::pair<std::string, std::string>{"run", ""},
                                    {"undone", "menu KWEL:Dorvane_Undo\n"},
                                    {"redone", "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\n"}}) {
      std::filesystem::copy_file(input, saved(c, how));
      script += "open \"" + saved(c, how) + "\" doc\nrunlist \"" + Path(c.name + ".pdf") + "\"\nactivate doc\n" +
                then + "save\nclose discard\n";
    }
  }
  Write(Path("script.txt"), script);
  const PlugHostResult r = RunPlugHost({"run", Path("script.txt")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;

  // pdfimages: page, number, type, size, colour, ..., object number.
  const auto placements = [](const std::string& pdf) {
    std::istringstream in(ToolOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
    std::vector<std::pair<std::string, std::string>> found;  // colour, object
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() >= 11) found.emplace_back(w[5], w[10]);
    }
    return found;
  };
  const auto before = placements(input);
  ASSERT_EQ(before.size(), 4u);
  for (const auto& [colour, object] : before) EXPECT_EQ(std::make_pair(colour, object), before[0]);
  ASSERT_EQ(before[0].first, "rgb");
  for (const Case& c : cases) {
    for (const std::string& file : {saved(c, "run"), saved(c, "redone")}) {
      SCOPED_TRACE(file);
      EXPECT_NE(ToolOutput("qpdf --check '" + file + "' 2>&1").find("No syntax or stream encoding errors"),
                std::string::npos);
      const auto after = placements(file);
      ASSERT_EQ(after.size(), 4u);
      for (const auto& placement : after) EXPECT_EQ(placement, after[0]);
      EXPECT_EQ(after[0].first, c.colour);
      EXPECT_NE(after[0].second, before[0].second);
      // In the normal form the forms name one image, which is in the
      // new space. (Page 1's resources keep the name Ghostscript gave
      // the old image there, which the page does not paint.)
      const std::string form = FileBytes(NormalFile(file));
      const auto object = [&](const std::string& number) {
        const size_t at = form.find("\n" + number + " 0 obj\n");
        return at == std::string::npos ? std::string() : form.substr(at, form.find("endobj", at) - at);
      };
      std::set<std::string> named;
      int forms = 0;
      static const std::regex reference("/[A-Za-z0-9]+ ([0-9]+) 0 R\n");
      for (size_t at = form.find("/Subtype /Form"); at != std::string::npos; at = form.find("/Subtype /Form", at + 1)) {
        ++forms;
        const size_t start = form.rfind(" 0 obj\n", at);
        const std::string dict = form.substr(start, at - start);
        const size_t resources = dict.find("/Resources ");
        ASSERT_NE(resources, std::string::npos) << dict;
        std::string names = dict.substr(resources);
        if (names.compare(11, 2, "<<") != 0) names = object(names.substr(11, names.find(' ', 11) - 11));
        const size_t xobjects = names.find("/XObject <<");
        ASSERT_NE(xobjects, std::string::npos) << names;
        names = names.substr(xobjects, names.find(">>", xobjects) - xobjects);
        for (std::sregex_iterator it(names.begin(), names.end(), reference), end; it != end; ++it)
          named.insert((*it)[1].str());
      }
      EXPECT_GE(forms, 2) << form;
      ASSERT_EQ(named.size(), 1u) << form;
      const std::string image = object(*named.begin());
      EXPECT_NE(image.find("/Subtype /Image"), std::string::npos) << image;
      EXPECT_NE(image.find(c.colour == "icc" ? "/ICCBased" : "/DeviceCMYK"), std::string::npos) << image;
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(FileBytes(saved(c, "undone")), FileBytes(input)) << c.name;
    EXPECT_EQ(NormalFormWithoutDates(QpdfNormalForm(saved(c, "redone"))),
              NormalFormWithoutDates(QpdfNormalForm(saved(c, "run"))))
        << c.name;
  }
}

}  // namespace
