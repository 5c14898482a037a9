// Round trips rendered with poppler: a document is opened, every page's
// content parsed into elements and written back, the document saved; the
// renders before and after are compared pixel by pixel.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "tests/platform/host/HostDocTestBase.h"

class HostRenderTest : public HostDocTest {
 protected:
  // Renders page 1 at 72 dpi; answers the PPM bytes.
  std::string Render(const std::string& pdf) {
    std::string prefix = pdf + ".render";
    std::string cmd = "pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFileBytes(prefix + ".ppm");
  }
  // The RGB of a pixel of a PPM rendering (top-left origin).
  std::array<int, 3> Pixel(const std::string& ppm, int x, int y) {
    int w = 0, h = 0, max = 0, pos = 0;
    EXPECT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &max, &pos), 3);
    size_t at = static_cast<size_t>(pos + 1) + (static_cast<size_t>(y) * w + x) * 3;
    if (at + 2 >= ppm.size()) return {-1, -1, -1};
    return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
            static_cast<unsigned char>(ppm[at + 2])};
  }
  // Opens the file, acquires each page's content, lets `edit` change it
  // (when given), writes it back, saves whole to a new file; answers its
  // path. `written` (when given) receives each page's content bytes before
  // and after.
  std::string RoundTrip(const std::string& in, const std::string& out,
                        const std::function<void(PDEContent)>& edit = nullptr,
                        std::vector<std::pair<std::string, std::string>>* written = nullptr) {
    PDDoc doc = Open(in);
    for (ASInt32 i = 0; i < PDDocGetNumPages(doc); ++i) {
      PDPage page = PDDocAcquirePage(doc, i);
      std::string before = ContentBytes(page);
      PDPageSetPDEContentFlags(page, PDPageGetPDEContentFlags(page) | kPDPageContentFlag10);
      PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
      EXPECT_GT(PDEContentGetNumElems(content), 0);
      if (edit) edit(content);
      EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
      if (written) written->emplace_back(before, ContentBytes(page));
      PDPageReleasePDEContent(page, gHostBinding.extension);
      PDPageRelease(page);
    }
    Save(doc, PDSaveFull | PDSaveCollectGarbage, out);
    PDDocClose(doc);
    return out;
  }
  // A one-page PDF with the content and the resources given in PDF syntax;
  // "@name" in them stands for the indirect object `objects` gives that
  // name: a stream with its data, or a dictionary. "/Helv" is Helvetica
  // unless the resources say. Answers the path.
  struct PageObject {
    std::string dict, data;
    bool stream = true;
  };
  static std::string MakePage(const std::string& path, const std::string& content, std::string resources = "<< >>",
                              const std::map<std::string, PageObject>& objects = {}, int size = 300) {
    QPDF q;
    q.emptyPDF();
    for (const auto& [name, o] : objects) {
      QPDFObjectHandle dict = QPDFObjectHandle::parse(&q, o.dict);
      QPDFObjectHandle obj = o.stream ? QPDFObjectHandle::newStream(&q, o.data) : q.makeIndirectObject(dict);
      if (o.stream)
        for (auto& [k, v] : dict.ditems()) obj.getDict().replaceKey(k, v);
      std::string ref = std::to_string(obj.getObjectID()) + " 0 R";
      for (size_t at; (at = resources.find("@" + name)) != std::string::npos;) resources.replace(at, name.size() + 1, ref);
    }
    QPDFObjectHandle res = QPDFObjectHandle::parse(&q, resources);
    QPDFObjectHandle fonts = res.getKey("/Font").isDictionary() ? res.getKey("/Font") : QPDFObjectHandle::newDictionary();
    if (!fonts.hasKey("/Helv"))
      fonts.replaceKey("/Helv", q.makeIndirectObject(QPDFObjectHandle::parse(
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")));
    res.replaceKey("/Font", fonts);
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + std::to_string(size) + " " + std::to_string(size) + "] >>"));
    page.replaceKey("/Resources", res);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, content));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFWriter w(q, path.c_str());
    w.setCompressStreams(true);
    w.write();
    return path;
  }
  // A page's content bytes, decoded (streams of an array joined by a line end).
  std::string ContentBytes(PDPage page) {
    return HostContentBytes(host_.Documents().PageDict(page).getKey("/Contents"), nullptr);
  }
  // Marks every element of a content (and of its marked content and groups)
  // changed through the editing entries, without changing how it paints:
  // each is then written from its state instead of as read.
  static void TouchEveryElement(PDEContent content) {
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
      PDEElement e = PDEContentGetElem(content, i);
      ASInt32 type = PDEObjectGetType(e);
      if (type == kPDEContainer) {
        TouchEveryElement(PDEContainerGetContent(e));
      } else if (type == kPDEGroup) {
        TouchEveryElement(PDEGroupGetContent(e));
      } else if (type == kPDEText || type == kPDEPath || type == kPDEImage || type == kPDEForm || type == kPDEShading) {
        PDEGraphicState gs;
        if (RunInHostFrame([&] { PDEElementGetGState(e, &gs, sizeof gs); }) != 0) continue;
        gs.wasSetFlags ^= kPDEFlatnessWasSet;  // states the flatness in force, or no longer does
        PDEElementSetGState(e, &gs, sizeof gs);
      }
    }
  }
  // Renders every page (at 72 dpi unless told); answers the PPM bytes of each.
  std::vector<std::string> RenderAll(const std::string& pdf, int pages, int dpi = 72) {
    std::vector<std::string> out;
    for (int p = 1; p <= pages; ++p) {
      std::string prefix = pdf + ".p" + std::to_string(p);
      std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(p) + " -l " + std::to_string(p) + " -singlefile '" + pdf +
                        "' '" + prefix + "' 2>/dev/null";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
      out.push_back(ReadFileBytes(prefix + ".ppm"));
    }
    return out;
  }
  // Whether two renders are the same up to anti-aliasing: equal sizes and no
  // channel apart by more than 8 of 255 (a clip written in the space of the
  // element it clips rounds its edges' coverage a little differently).
  bool SameRender(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 8) return false;
    return true;
  }
  // How two renders differ: the count of bytes that differ by more than 8 and
  // the first such pixel.
  std::string Differences(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    int w = 0, h = 0, max = 0, pos = 0;
    std::sscanf(a.c_str(), "P6 %d %d %d%n", &w, &h, &max, &pos);
    size_t count = 0, first = 0;
    for (size_t i = static_cast<size_t>(pos + 1); i < a.size(); ++i)
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 8 && count++ == 0) first = i;
    size_t px = (first - static_cast<size_t>(pos + 1)) / 3;
    return std::to_string(count) + " bytes, first at " + std::to_string(px % w) + "," + std::to_string(px / w);
  }
  // Runs a command of a Debian tool that makes a test file.
  bool Make(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }
};
