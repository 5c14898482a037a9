// A one-page document written by hand into the test's temporary root and
// opened through the host, with its page content parsed into elements: a
// clipped marked-content rectangle, a clipped form with its own resources,
// an image kept hex-encoded, a horizontal and a vertical text run.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "tests/support/HandWrittenPdf.h"

class CosPageTest : public CosTest {
 protected:
  static constexpr const char* kContent =
      "q 10 10 200 200 re W n /OC /MC0 BDC 0 0 1 rg 20 20 50 50 re f EMC "
      "q 2 0 0 2 30 30 cm /Fm1 Do Q Q "
      "q 10 0 0 10 250 20 cm /Im1 Do Q "
      "BT /Helv 24 Tf 1 0 0 1 40 250 Tm (Hello) Tj ET "
      "BT /Helv 24 Tf 0 1 -1 0 280 100 Tm (Up) Tj ET";

  void SetUp() override {
    CosTest::SetUp();
    const std::string form = "BT /F 10 Tf 0 0 Td (in) Tj ET 0 0 40 40 re S";
    const std::string pdf = HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /Helv 4 0 R >> "
        "/XObject << /Fm1 5 0 R /Im1 7 0 R >> /Properties << /MC0 << /Layer /Top >> >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Resources << /Font << /F 4 0 R >> >>", form),
        StreamObject("", kContent),
        StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
                     "ff0000>"),
    });
    path = (root.Path() / "page.pdf").string();
    source = OpenWrittenPdf("page.pdf", pdf);
    page = PDDocAcquirePage(source, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  }
  void TearDown() override {
    for (PDEObject o : held) PDERelease(o);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    CosTest::TearDown();
  }
  // The first element of a type, searched depth-first through containers.
  PDEElement Find(ASInt32 type, PDEContent in = nullptr, int skip = 0) {
    in = in != nullptr ? in : content;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(in); ++i) {
      PDEElement e = PDEContentGetElem(in, i);
      if (PDEObjectGetType(e) == type && skip-- == 0) return e;
      if (PDEObjectGetType(e) == kPDEContainer) {
        if (PDEElement inner = Find(type, PDEContainerGetContent(e), skip)) return inner;
      }
    }
    return nullptr;
  }
  PDEObject Hold(PDEObject o) {
    if (o != nullptr) held.push_back(o);
    return o;
  }

  std::string path;
  PDDoc source = nullptr;
  PDPage page = nullptr;
  PDEContent content = nullptr;
  std::vector<PDEObject> held;
};
