// The document checks on a host older than version 6: layers are found in
// the catalog, and the structure compression check cannot look.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckDocumentStructureCompression.h"
#include "operations/checks/XAVCheckLayers.h"
#include "tests/operations/checks/OldHostFixture.h"
#include "tests/plugin/TestPlugin.h"

namespace {

// Each test writes a small PDF by hand into the fixture's folder, opens it through OpenFile so
// that TearDown closes it, and compares the report lines of a single check with the expected ones.
class OldHostChecksTest : public OldHostCheckTest {
 protected:
  // Objects are numbered by position: catalog 1, page tree 2, page 3. The first entry of `more` is
  // therefore object 4, which "4 0 R" names.
  PDDoc Open(const std::string& catalogExtra, const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};
    objects.insert(objects.end(), more.begin(), more.end());
    // OpenFile adds each opened document to `docs`, so the next file gets a new name and does not
    // overwrite one still open.
    const std::filesystem::path file = root.Path() / ("old" + std::to_string(docs.size()) + ".pdf");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // OpenFile reads them.
    std::ofstream(file, std::ios::binary) << HandWrittenPdf(objects);
    return OpenFile(file);
  }
  std::vector<std::string> Run(PDDoc pdf, int32_t typeCode) {
    std::unique_ptr<XAVOperation> check = MakeCheck(typeCode);
    runner.Run(pdf, {check.get()});
    return runner.Lines();
  }
};

TEST_F(OldHostChecksTest, LayersNeedAnOptionalContentGroupInTheCatalog) {
  struct Case {
    const char* what;
    std::string catalog;
    std::vector<std::string> lines;
  } cases[] = {
      {"one group", "/OCProperties << /OCGs [4 0 R] >>", {"Caution: Document contains Layers (optional content)"}},
      {"no group", "/OCProperties << /OCGs [] >>", {}},
      {"groups that are no array", "/OCProperties << /OCGs 4 0 R >>", {}},
      {"no properties", "", {}},
  };
  for (const Case& c : cases) {
    // Object 4 is present in every case, so only the catalog entry decides the result.
    PDDoc pdf = Open(c.catalog, {"<< /Type /OCG /Name (Layer) >>"});
    ASSERT_NE(pdf, nullptr) << c.what;
    EXPECT_EQ(Run(pdf, kCheckLayersCode), c.lines) << c.what;
  }
}

TEST_F(OldHostChecksTest, StructureCompressionCannotBeLookedAt) {
  PDDoc pdf = Open("");
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(Run(pdf, kCheckDocumentStructureCompressionCode),
            std::vector<std::string>{"Caution: Document structure compression requires Acrobat 6.0 or higher"});
}

}  // namespace
