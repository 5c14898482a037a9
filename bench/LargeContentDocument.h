// The large, content-heavy document that the page benchmarks walk: 300
// pages of text, paths with curves, clips, nested states, an inline image
// and marked content. Written once per run into the temporary folder.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <string>

inline constexpr int kPages = 300;

// Pages of dense content: 60 text lines with kerning in two fonts, 200
// stroked and filled paths with curves, clips, nested states, an inline
// image and marked content.
// The document of that many pages under the name in the temporary folder,
// written anew. Annotated, every page also draws an RGB image object and
// carries a link to a web address.
inline std::string WriteLargeDocument(int pages, const char* name, bool annotated = false) {
  {
    std::string dir = (std::filesystem::temp_directory_path() / "hosteditbench").string();
    std::filesystem::create_directories(dir);
    std::string file = dir + "/" + name;
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle fonts = QPDFObjectHandle::parse(
        "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
        " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >> >>");
    fonts = q.makeIndirectObject(fonts);
    QPDFObjectHandle picture = QPDFObjectHandle::newStream(&q, std::string(8 * 8 * 3, '\x80'));
    picture.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
    for (int p = 0; p < pages; ++p) {
      std::string c = "/Artifact BMC q 10 10 592 772 re W n\n";
      for (int line = 0; line < 60; ++line)
        c += "BT /F" + std::to_string(1 + line % 2) + " 9 Tf 0.1 Tc 72 " + std::to_string(760 - line * 12) +
             " Td [(Line ) 40 (" + std::to_string(line) + ") -120 (of the report on page " + std::to_string(p) +
             ")] TJ ET\n";
      for (int k = 0; k < 200; ++k) {
        int x = (k * 37) % 500, y = (k * 53) % 700;
        c += "q " + std::to_string(0.1 * (k % 10)) + " g 0.3 0.2 0.1 RG " + std::to_string(1 + k % 3) + " w " +
             std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 20) + " " + std::to_string(y + 30) +
             " " + std::to_string(x + 40) + " " + std::to_string(y - 10) + " " + std::to_string(x + 60) + " " +
             std::to_string(y + 5) + " c h B Q\n";
      }
      if (annotated) c += "q 40 0 0 40 500 600 cm /Im1 Do Q\n";
      c += "q 30 0 0 30 500 700 cm BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI Q\nQ EMC\n";
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
      page.replaceKey("/Resources", QPDFObjectHandle::parse("<< >>"));
      page.getKey("/Resources").replaceKey("/Font", fonts);
      if (annotated) {
        page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
        page.getKey("/Resources").getKey("/XObject").replaceKey("/Im1", picture);
        page.replaceKey("/Annots", QPDFObjectHandle::parse("[]"));
        page.getKey("/Annots").appendItem(q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Rect [72 40 200 60] /F 4 /Border [0 0 0]"
            " /A << /S /URI /URI (https://example.com/report) >> >>")));
      }
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, c));
      QPDFPageDocumentHelper(q).addPage(page, false);
    }
    QPDFWriter w(q, file.c_str());
    w.setCompressStreams(true);
    w.write();
    return file;
  }
}

inline const std::string& LargeDocument() {
  static const std::string path = WriteLargeDocument(kPages, "content.pdf");
  return path;
}

