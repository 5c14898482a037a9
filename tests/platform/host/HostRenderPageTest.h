// One-page documents drawn by the host and rendered by poppler, compared
// within anti-aliasing (HostPopplerCompare.h): the fixture writes a page
// from its content, resources and streams with qpdf, and each table row of
// the drawing tests is such a page.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/HostRasterizer.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/platform/host/HostPopplerCompare.h"

// A page: its content, its resources dictionary as PDF text in which @0,
// @1, ... name the streams given (whose dictionaries may name the streams
// before them the same way) and &0, &1, ... the indirect objects given, its
// size in points, and entries for the document's catalog.
struct HostTestPage {
  const char* name;
  std::string content;
  std::string resources = "<< >>";
  std::vector<std::pair<std::string, std::string>> streams = {};  // dictionary text, data
  double width = 100, height = 100;
  // Pages that paint nothing: both renders must be blank.
  bool blank = false;
  std::vector<std::string> objects = {};
  std::string catalog = "<< >>";
};

class HostRenderPageTest : public HostDocTest {
 protected:
  // 144 dpi: two pixels a point.
  static constexpr double kDpi = 144;

  std::string Write(const HostTestPage& page) {
    QPDF q;
    q.emptyPDF();
    std::vector<std::string> refs, objects;
    auto substitute = [&](std::string text) {
      for (const auto& [sign, list] : {std::make_pair('@', &refs), std::make_pair('&', &objects)})
        for (size_t k = list->size(); k-- > 0;) {
          const std::string mark = sign + std::to_string(k);
          for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, mark.size(), (*list)[k]);
        }
      return text;
    };
    for (const std::string& o : page.objects) {
      QPDFObjectHandle ref = q.makeIndirectObject(QPDFObjectHandle::parse(&q, substitute(o)));
      objects.push_back(std::to_string(ref.getObjectID()) + " 0 R");
    }
    for (const auto& [dict, data] : page.streams) {
      QPDFObjectHandle s = QPDFObjectHandle::newStream(&q, data);
      s.replaceDict(QPDFObjectHandle::parse(&q, substitute(dict)));
      QPDFObjectHandle ref = q.makeIndirectObject(s);
      refs.push_back(std::to_string(ref.getObjectID()) + " 0 R");
    }
    QPDFObjectHandle res = QPDFObjectHandle::parse(&q, substitute(page.resources));
    for (const auto& [key, value] : QPDFObjectHandle::parse(&q, substitute(page.catalog)).ditems()) q.getRoot().replaceKey(key, value);
    QPDFObjectHandle p = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + std::to_string(page.width) + " " + std::to_string(page.height) + "] >>"));
    p.replaceKey("/Resources", res);
    p.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, page.content));
    QPDFPageDocumentHelper(q).addPage(p, false);
    std::string path = TempPath(std::string(page.name) + ".pdf");
    for (char& c : path)
      if (c == ' ' || c == ',' || c == '\'') c = '_';
    QPDFWriter w(q, path.c_str());
    w.setStaticID(true);
    w.write();
    return path;
  }

  // Draws the page both ways and compares (the page is kept beside the
  // renders in DV_RENDER_DIFF_DIR when that is set).
  void ExpectLikePoppler(const HostTestPage& page) {
    SCOPED_TRACE(page.name);
    const std::string pdf = Write(page);
    HostRgbImage poppler = PopplerRender(pdf, 1, kDpi, pdf + ".poppler");
    ASSERT_GT(poppler.width, 0) << "poppler cannot render " << pdf;
    PDDoc doc = Open(pdf);
    ASSERT_NE(doc, nullptr);
    HostRgbImage host = HostRender(doc, 0, kDpi, poppler.width, poppler.height);
    PDDocClose(doc);
    EXPECT_EQ(Painted(poppler) == 0, page.blank) << "poppler painted " << Painted(poppler) << " pixels";
    EXPECT_EQ(Painted(host) == 0, page.blank) << "the host painted " << Painted(host) << " pixels";
    std::string name = std::filesystem::path(pdf).stem().string();
    ExpectRendersAlike(host, poppler, name);
    if (const char* keep = std::getenv("DV_RENDER_DIFF_DIR"))
      std::filesystem::copy_file(pdf, std::string(keep) + "/" + name + ".pdf", std::filesystem::copy_options::overwrite_existing);
  }

  // Draws the page through the host's drawing entry into `window` (200 x
  // 200 pixels, two a point); answers the problems the drawing noted, one
  // a line.
  std::string DrawIntoWindow(const HostTestPage& page, HostRasterizer& window) {
    PDDoc doc = Open(Write(page));
    EXPECT_NE(doc, nullptr);
    if (!doc) return {};
    PDPage p = PDDocAcquirePage(doc, 0);
    ASFixedMatrix m{2 * fixedOne, 0, 0, -2 * fixedOne, 0, 200 * fixedOne};
    EXPECT_EQ(ErrorOf([&] { PDPageDrawContentsToWindow(p, window.Window(), nullptr, false, &m, nullptr, nullptr, nullptr); }), 0);
    PDPageRelease(p);
    PDDocClose(doc);
    std::string all;
    for (const std::string& s : window.Problems()) all += s + "\n";
    return all;
  }

  // Pixels that are not white.
  static size_t Painted(const HostRgbImage& img) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) n += img.rgb[i] < 250 || img.rgb[i + 1] < 250 || img.rgb[i + 2] < 250;
    return n;
  }

  static std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
  }
  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};
