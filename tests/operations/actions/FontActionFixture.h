// Font actions over documents written for them, with installed fonts from
// Debian's font packages in the stand-in's font folder: the fonts of a
// saved file as poppler's pdffonts lists them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "pdfmodel/resources/XAFont.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {

// A font as pdffonts lists it.
struct ListedFont {
  std::string name;
  bool embedded = false;
  bool subset = false;
};

class FontActionTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    const std::filesystem::path fonts = root_ / "win" / "Windows" / "Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                             "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"})
      std::filesystem::create_symlink(file, fonts / std::filesystem::path(file).filename());
  }
  void TearDown() override {
    XAFontHandleModule::Instance().Exit();  // the font lists release their fonts while the host runs
    ActionTest::TearDown();
  }
  // The CID-keyed Japanese sans serif font (a large program: linked, not
  // copied), and a composite font of its name with the identity encoding.
  void InstallCJK() {
    std::filesystem::create_symlink("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                    root_ / "win" / "Windows" / "Fonts" / "NotoSansCJK-Regular.ttc");
  }
  // Its descendant is the object after it.
  static std::string CJKComposite() {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /NotoSansCJKjp-Regular /Encoding /Identity-H "
           "/DescendantFonts [6 0 R] >>";
  }
  static std::string CJKDescendant() {
    return "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NotoSansCJKjp-Regular /CIDSystemInfo << /Registry "
           "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName "
           "/NotoSansCJKjp-Regular /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 "
           "/CapHeight 733 /StemV 80 >> /DW 1000 >>";
  }
  // The installed font of that PostScript name, as a handle.
  static XAFont Installed(const std::string& name) {
    XAFontArray& list = GetSystemFontList();
    for (int i = 0; i < list.Count(); ++i)
      if (NameOf(list[i]) == name) return list[i];
    return XAFont();
  }
  static std::string NameOf(const XAFont& font) {
    GText name;
    font.GetName(name);
    return S(name);
  }
  // The fonts of the saved document, by pdffonts.
  std::vector<ListedFont> ListFonts() {
    const std::string path = Save();
    std::vector<ListedFont> out;
    FILE* pipe = popen(("pdffonts '" + path + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (n < 2) continue;  // the heading and its rule
      std::vector<std::string> words;
      std::istringstream split(line);
      for (std::string word; split >> word;) words.push_back(word);
      // name ... emb sub uni object generation
      if (words.size() < 6) continue;
      const size_t end = words.size();
      out.push_back({words[0], words[end - 5] == "yes", words[end - 4] == "yes"});
    }
    return out;
  }
  // The listed font whose name (without a subset tag) is the given one.
  static const ListedFont* Find(const std::vector<ListedFont>& fonts, const std::string& name) {
    for (const ListedFont& font : fonts) {
      const std::string bare = font.name.size() > 7 && font.name[6] == '+' ? font.name.substr(7) : font.name;
      if (bare == name) return &font;
    }
    return nullptr;
  }
};

}  // namespace action_test
