// Colours on a real page: a one-page PDF written by hand with the given
// colour-space resources and content, opened through the host, its first
// element's fill colour read as an XAColor, changed, set back, the document
// saved and the saved page's content and colour spaces read back.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "color/XAScratchStack.h"
#include "foundation/system/GFoundation.h"
#include "tests/color/value/ColorValueFixture.h"
#include "tests/support/HandWrittenPdf.h"

class PageColorTest : public ColorValueTest {
 protected:
  void SetUp() override {
    ColorValueTest::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
  }
  void TearDown() override {
    ClosePage();
    for (PDDoc d : opened) PDDocClose(d);
    unsetenv("DV_ICM_ABSENT");
    while (GetSystemServicesUseCount() > 0) GSystemServicesStop();
    ColorValueTest::TearDown();
  }

  // Writes and opens a page whose resources hold the colour spaces (the
  // inside of a dictionary) and whose content is the operators; objects 5
  // and on are the extra objects.
  void OpenPage(const std::string& colorSpaces, const std::string& ops, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /ColorSpace << " + colorSpaces +
            " >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    const std::filesystem::path file = WriteFile("in" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects));
    pageDoc = OpenFile(file);
    ASSERT_NE(pageDoc, nullptr);
    page = PDDocAcquirePage(pageDoc, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_GT(PDEContentGetNumElems(content), 0);
  }
  PDDoc OpenFile(const std::filesystem::path& file) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
    PDDoc d = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    if (d) opened.push_back(d);
    return d;
  }
  void ClosePage() {
    if (page == nullptr) return;
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    page = nullptr;
  }
  PDEElement Element(int i) { return PDEContentGetElem(content, i); }
  XAColor FillOf(int i) {
    PDEGraphicState gs;
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    XAColor color(-1.0);
    color.InitFrom(gs.fillColorSpec);
    return color;
  }
  void SetFill(int i, const XAColor& color) {
    PDEGraphicState gs;
    PDEElementGetGState(Element(i), &gs, sizeof gs);
    gs.fillColorSpec = color.GetSpec();
    gs.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
    PDEElementSetGState(Element(i), &gs, sizeof gs);
  }
  // Writes the content back, saves the document to a new file and opens
  // that; answers the saved page's content bytes.
  std::string SaveAndReadBack() {
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    ClosePage();
    const std::filesystem::path out = root / ("out" + std::to_string(files++) + ".pdf");
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pageDoc, PDSaveFull | PDSaveCollectGarbage, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    savedDoc = OpenFile(out);
    EXPECT_NE(savedDoc, nullptr);
    PDPage saved = PDDocAcquirePage(savedDoc, 0);
    savedPage = PDPageGetCosObj(saved);
    PDPageRelease(saved);
    CosObj contents = Get(savedPage, "Contents");
    if (CosObjGetType(contents) == CosArray) contents = CosArrayGet(contents, 0);
    return Bytes(contents);
  }
  // The fill colour of an element of the saved page, as the host reads it.
  XAColor SavedFill(int i) {
    PDPage saved = PDDocAcquirePage(savedDoc, 0);
    PDEContent back = PDPageAcquirePDEContent(saved, gHostBinding.extension);
    PDEGraphicState gs;
    PDEElementGetGState(PDEContentGetElem(back, i), &gs, sizeof gs);
    XAColor color(-1.0);
    color.InitFrom(gs.fillColorSpec);
    PDPageReleasePDEContent(saved, gHostBinding.extension);
    PDPageRelease(saved);
    return color;
  }
  // The saved page's colour space resource of that name.
  CosObj SavedSpace(const std::string& name) {
    return Get(Get(Get(savedPage, "Resources"), "ColorSpace"), name.c_str());
  }
  // The resource name the content selects as fill space with "cs".
  static std::string FillSpaceName(const std::string& ops) {
    const size_t cs = ops.find(" cs");
    if (cs == std::string::npos) return "";
    const size_t slash = ops.rfind('/', cs);
    return slash == std::string::npos ? "" : ops.substr(slash + 1, cs - slash - 1);
  }
  std::string Text(CosObj string) {
    ASInt32 n = 0;
    const char* s = CosStringValue(string, &n);
    return std::string(s, static_cast<size_t>(n));
  }
  static std::string ReadIcc(const char* name) {
    std::ifstream in(std::filesystem::path(DV_ICC_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<PDDoc> opened;
  PDDoc pageDoc = nullptr;
  PDDoc savedDoc = nullptr;
  PDPage page = nullptr;
  PDEContent content = nullptr;
  CosObj savedPage{};
  int files = 0;
};

// A colour-management settings entry with fixed answers.
class FixedScratchEntry : public XAScratchEntry {
 public:
  int32_t GetColorManagementState() const override { return cm; }
  int32_t GetSourceProfile(int32_t family, GText& name) const override { return Answer(source, family, name); }
  int32_t GetTargetProfile(int32_t family, GText& name) const override { return Answer(target, family, name); }

  int32_t cm = kScratchStateDefault;
  // Indexed by family code; empty texts answer state 0.
  std::string source[7], target[7];

 private:
  static int32_t Answer(const std::string* names, int32_t family, GText& name) {
    if (family < 0 || family > 6 || names[family].empty()) return kScratchStateNone;
    name = GText(names[family].c_str(), UTF8Encoding::Instance());
    return kScratchStateSet;
  }
};
