// Shadings and patterns in a document made through the host: dictionaries,
// functions and mesh streams built as Cos objects, and pages written by hand
// whose content paints shadings and shading patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/resources/XAShading.h"
#include "tests/color/value/ColorValueFixture.h"
#include "tests/support/HandWrittenPdf.h"

// One gray component near the expected value.
#define EXPECT_GRAY_TOL(got, expected, tolerance) \
  do {                                            \
    const std::vector<double> gray_ = (got);      \
    ASSERT_EQ(gray_.size(), 1u);                  \
    EXPECT_NEAR(gray_[0], (expected), tolerance); \
  } while (0)
#define EXPECT_GRAY(got, expected) EXPECT_GRAY_TOL(got, expected, 0.001)

class ShadingTest : public ColorValueTest {
 protected:
  void TearDown() override {
    ClosePage();
    for (PDDoc d : opened) PDDocClose(d);
    ColorValueTest::TearDown();
  }

  // Exponential function of one input: C0 + t (C1 - C0) over the domain.
  CosObj Linear(std::initializer_list<double> c0, std::initializer_list<double> c1, double d0 = 0, double d1 = 1) {
    CosObj f = Dict();
    Put(f, "FunctionType", Int(2));
    Put(f, "Domain", Nums({d0, d1}));
    Put(f, "C0", Nums(c0));
    Put(f, "C1", Nums(c1));
    Put(f, "N", Int(1));
    return f;
  }
  CosObj Shading(int type, const char* space, CosObj function = CosObj{}) {
    CosObj d = Dict(true);
    Put(d, "ShadingType", Int(type));
    Put(d, "ColorSpace", Name(space));
    if (function != CosObj{}) Put(d, "Function", function);
    return d;
  }
  // A mesh stream with the given entries and packed data.
  CosObj Mesh(int type, const char* space, int bitsCoord, int bitsComp, int bitsFlag, std::initializer_list<double> decode,
              const std::string& data, CosObj function = CosObj{}) {
    CosObj d = Dict();
    Put(d, "ShadingType", Int(type));
    Put(d, "ColorSpace", Name(space));
    Put(d, "BitsPerCoordinate", Int(bitsCoord));
    Put(d, "BitsPerComponent", Int(bitsComp));
    Put(d, type == 5 ? "VerticesPerRow" : "BitsPerFlag", Int(bitsFlag));
    Put(d, "Decode", Nums(decode));
    if (function != CosObj{}) Put(d, "Function", function);
    return Stream(data, d);
  }

  static ASFixedPoint Pt(double x, double y) { return ASFixedPoint{DoubleToFixed(x), DoubleToFixed(y)}; }
  static ASFixedMatrix Identity() { return IdentityFixedMatrix(); }

  // The colour of a shading at a point; {} when it paints nothing there.
  std::vector<double> ColorOf(CosObj start, double x, double y) {
    CosObj shading{};
    ASFixedMatrix matrix = Identity();
    XARealArray bbox;
    const ASInt32 type = CosIntegerValue(Get(CosDictKnown(start, ASAtomFromString("PatternType")) ? Get(start, "Shading") : start,
                                             "ShadingType"));
    std::unique_ptr<XAShading> s = CreateShading(type, start, shading, matrix, bbox);
    if (!s) return {};
    XAColor out(-1.0);
    if (!s->ColorAt(shading, matrix, bbox, Pt(x, y), out)) return {};
    std::vector<double> v(static_cast<size_t>(out.GetComponentCount()));
    out.GetComponents(v.data(), static_cast<int32_t>(v.size()));
    return v;
  }

  // Writes and opens a one-page document: resources (the inside of the
  // dictionary), content, and objects 5 and on.
  void OpenPage(const std::string& resources, const std::string& ops, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources + " >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    const std::filesystem::path file = WriteFile("page" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects));
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
    pageDoc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ASSERT_NE(pageDoc, nullptr);
    opened.push_back(pageDoc);
    page = PDDocAcquirePage(pageDoc, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_GT(PDEContentGetNumElems(content), 0);
  }
  void ClosePage() {
    if (page == nullptr) return;
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    page = nullptr;
  }
  PDEElement Element(int i) { return PDEContentGetElem(content, i); }
  // A page of two elements: a filled rectangle (0, 0, 100, 50) and an axial
  // shading.
  void OpenRectangleAndShadingPage() {
    OpenPage("/Shading << /Sh0 5 0 R >>", "0 0 100 50 re f /Sh0 sh",
             {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"});
    ASSERT_EQ(PDEContentGetNumElems(content), 2);
  }

  std::vector<PDDoc> opened;
  PDDoc pageDoc = nullptr;
  PDPage page = nullptr;
  PDEContent content = nullptr;
  int files = 0;
};

// Packs fields most significant bit first, padding each record to a byte.
class BitPacker {
 public:
  BitPacker& Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (fBit == 0) fBytes.push_back(0);
      if ((value >> i) & 1) fBytes.back() |= static_cast<char>(0x80 >> fBit);
      fBit = (fBit + 1) % 8;
    }
    return *this;
  }
  BitPacker& EndRecord() {
    fBit = 0;
    return *this;
  }
  const std::string& Bytes() const { return fBytes; }

 private:
  std::string fBytes;
  int fBit = 0;
};
