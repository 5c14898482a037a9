// Images on a real page: a one-page PDF written by hand with one image
// XObject, opened through the host; a new image put in place of the old
// one, the document saved, and the saved image's dictionary and decoded
// samples read back. Little CMS serves as the reference of conversions.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding/PagePDEContentCalls.h"
#include "platform/win/WinFolders.h"
#include "tests/color/convert/ConvertTestFixture.h"
#include "tests/support/HandWrittenPdf.h"

#include "tests/support/LittleCms.h"

namespace imagetest {

// The pixels (components interleaved) through Little CMS with each profile's
// own rendering intent, a byte a sample, as the system translates the rows
// of the converters.
inline std::vector<int> LittleCms(const std::string& sourcePath, cmsUInt32Number inFormat,
                                  const std::string& targetPath, cmsUInt32Number outFormat,
                                  const std::vector<int>& pixels, int inComps, int outComps) {
  cmsHPROFILE source = cmsOpenProfileFromFile(sourcePath.c_str(), "r");
  cmsHPROFILE target = cmsOpenProfileFromFile(targetPath.c_str(), "r");
  std::vector<int> out;
  if (!source || !target) {
    ADD_FAILURE() << "profiles do not open";
    return out;
  }
  cmsHPROFILE chain[2] = {source, target};
  cmsBool bpc[2] = {FALSE, FALSE};
  cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(source), cmsGetHeaderRenderingIntent(target)};
  cmsFloat64Number adaptation[2] = {1, 1};
  cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0, inFormat,
                                               outFormat, cmsFLAGS_HIGHRESPRECALC);
  for (size_t p = 0; t && p < pixels.size() / inComps; ++p) {
    uint8_t in[8] = {}, result[8] = {};
    for (int c = 0; c < inComps; ++c) in[c] = static_cast<uint8_t>(pixels[p * inComps + c]);
    cmsDoTransform(t, in, result, 1);
    for (int c = 0; c < outComps; ++c) out.push_back(result[c]);
  }
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(source);
  cmsCloseProfile(target);
  return out;
}

// Every channel level of the list in every combination.
inline std::vector<int> Grid(int comps, std::initializer_list<int> levels) {
  std::vector<int> pixels{};
  const std::vector<int> v(levels);
  size_t total = 1;
  for (int c = 0; c < comps; ++c) total *= v.size();
  for (size_t i = 0; i < total; ++i) {
    size_t k = i;
    for (int c = 0; c < comps; ++c, k /= v.size()) pixels.push_back(v[k % v.size()]);
  }
  return pixels;
}

}  // namespace imagetest

class ImagePageTest : public ConvertTest {
 protected:
  void TearDown() override {
    ClosePage();
    for (PDDoc d : opened) PDDocClose(d);
    ConvertTest::TearDown();
  }

  // A page drawing one image XObject of the given dictionary entries and
  // stored bytes into a w x h point square at the origin.
  void OpenImage(const std::string& entries, const std::string& stored, double w, double h,
                 const std::vector<std::string>& extra = {}) {
    const std::string ops = "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im1 Do Q";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
        "<< /Type /XObject /Subtype /Image " + entries + " /Length " + std::to_string(stored.size()) +
            " >>\nstream\n" + stored + "\nendstream",
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    const std::filesystem::path path = root / ("in" + std::to_string(files++) + ".pdf");
    std::ofstream(path, std::ios::binary) << HandWrittenPdf(objects);
    pageDoc = Open(path);
    ASSERT_NE(pageDoc, nullptr);
    page = PDDocAcquirePage(pageDoc, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_EQ(PDEContentGetNumElems(content), 1);
    image = PDEContentGetElem(content, 0);
    ASSERT_EQ(PDEObjectGetType(image), kPDEImage);
  }

  PDDoc Open(const std::filesystem::path& path) {
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    PDDoc d = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    if (d) opened.push_back(d);
    return d;
  }
  void ClosePage() {
    if (!page) return;
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    page = nullptr;
  }

  // Puts the new image (its reference passes to the content) in place of
  // the old one, saves and reads the saved page's image back: its stream
  // dictionary into savedImage and its decoded samples (or stored bytes).
  std::string SaveWithImage(PDEImage replacement, bool stored = false) {
    PDEContentRemoveElem(content, 0);
    PDEContentAddElem(content, -1, replacement);
    PDERelease(replacement);
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    ClosePage();
    const std::filesystem::path out = root / ("out" + std::to_string(files++) + ".pdf");
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pageDoc, PDSaveFull | PDSaveCollectGarbage, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    PDDoc saved = Open(out);
    EXPECT_NE(saved, nullptr);
    if (!saved) return "";
    // The image the saved page draws.
    PDPage savedPage = PDDocAcquirePage(saved, 0);
    PDEContent savedContent = PDPageAcquirePDEContent(savedPage, gHostBinding.extension);
    savedImage = CosNewNull();
    if (PDEContentGetNumElems(savedContent) == 1) PDEImageGetCosObj(PDEContentGetElem(savedContent, 0), &savedImage);
    PDPageReleasePDEContent(savedPage, gHostBinding.extension);
    PDPageRelease(savedPage);
    EXPECT_EQ(CosObjGetType(savedImage), CosStream);
    if (CosObjGetType(savedImage) != CosStream) return "";
    ASStm stm = CosStreamOpenStm(savedImage, stored ? cosOpenRaw : cosOpenFiltered);
    std::string bytes;
    char buffer[4096];
    for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    ASStmClose(stm);
    return bytes;
  }
  CosObj SavedEntry(const char* key) { return CosDictGet(CosStreamDict(savedImage), ASAtomFromString(key)); }
  std::string SavedName(const char* key) {
    const CosObj name = SavedEntry(key);
    if (CosObjGetType(name) == CosArray && CosArrayLength(name) > 0) return ASAtomGetString(CosNameValue(CosArrayGet(name, 0)));
    return CosObjGetType(name) == CosName ? ASAtomGetString(CosNameValue(name)) : "";
  }

  // The temporary image files left in the stand-in's temporary folder.
  static int TempImageFiles() {
    char folder[MAX_PATH + 1] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0) return -1;
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().filename().string().rfind("tcx", 0) == 0) ++count;
    return count;
  }

  static std::vector<int> Bytes(const std::string& s) {
    std::vector<int> out;
    for (unsigned char c : s) out.push_back(c);
    return out;
  }
  static std::string Chars(const std::vector<int>& v) { return std::string(v.begin(), v.end()); }

  std::vector<PDDoc> opened;
  PDDoc pageDoc = nullptr;
  PDPage page = nullptr;
  PDEContent content = nullptr;
  PDEImage image = nullptr;
  CosObj savedImage{};
  int files = 0;
};
