// The OPI type and OPI path light checks over forms carrying OPI
// dictionaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "operations/checks/XAVOPIChecks.h"
#include "operations/framework/XAVItemWrapper.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

class OPITest : public CheckTest {
 protected:
  // One page placing the forms /A (OPI 1.3), /B (OPI 2.0) and /C (both),
  // with the OPI file specifications given.
  PDDoc Page(const std::string& content, const std::string& spec13 = "(a.tif)",
             const std::string& spec20 = "(b.tif)") {
    auto form = [](const std::string& opi) {
      return StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OPI << " + opi + " >>", "");
    };
    const std::string opi13 = "/1.3 << /Type /OPI /Version 1.3 /F " + spec13 + " >>";
    const std::string opi20 = "/2.0 << /Type /OPI /Version 2.0 /F " + spec20 + " >>";
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /XObject << "
                 "/A 5 0 R /B 6 0 R /C 7 0 R >> >> >>",
                 StreamObject("", content), form(opi13), form(opi20), form(opi13 + " " + opi20)});
  }
  Lines RunAll(PDDoc pdf, const std::vector<XAVOperation*>& checks) {
    RunChecks(pdf, checks);
    return ReportLines();
  }
  static std::unique_ptr<XAVOperation> Type(int32_t allowed) {
    return std::make_unique<XAVItemWrapper>(new XAVCheckOPIType(allowed, 2));
  }
  static std::unique_ptr<XAVOperation> Path() { return std::make_unique<XAVItemWrapper>(new XAVCheckOPIPath(3)); }
};

TEST_F(OPITest, VersionsAgainstTheAllowedType) {
  PDDoc pdf = Page("/A Do /B Do /C Do /C Do");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> prototype = Make(kCheckOPITypeCode);
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(RunAll(pdf, {prototype.get()}), Lines{"Caution: OPI is not OPI 1.3 (3x)"});
  auto either = Type(3);
  EXPECT_EQ(RunAll(pdf, {either.get()}), Lines{});
  // Two settings in one run: a record and a line each; a third check of the
  // first setting counts in its record.
  auto none = Type(0);
  auto two = Type(2);
  auto noneAgain = Type(0);
  EXPECT_EQ(RunAll(pdf, {none.get(), two.get(), noneAgain.get()}),
            (Lines{"Caution: OPI is used (8x)", "Caution: OPI is not OPI 2.0 (3x)"}));
}

TEST_F(OPITest, PathsMustNameExistingFiles) {
  // The path check is a job ticket prototype.
  RegisterJobTicketPrototypes();
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(kCheckOPIPathCode));
  ASSERT_NE(prototype, nullptr);
  const std::filesystem::path present = root.Path() / "present.tif";
  std::ofstream(present) << "tif";
  const std::string existing = "(" + present.string() + ")";
  struct Case {
    std::string spec13;
    Lines lines;
  };
  const Case cases[] = {
      // A dictionary whose "F" names an existing file, and a plain string
      // naming it: both pass.
      {"<< /Type /Filespec /F " + existing + " >>", {}},
      {existing, {}},
      {"<< /Type /Filespec /F (C:\\\\images\\\\a.tif) >>", {"Error: OPI path a.tif is not correct"}},
      {"<< /Type /Filespec /Mac (Disk:images:b.tif) >>", {"Error: OPI path b.tif is not correct"}},
      {"42", {"Error: OPI path ? is not correct"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Page("/A Do", c.spec13);
    ASSERT_NE(pdf, nullptr) << c.spec13;
    auto path = Path();
    EXPECT_EQ(RunAll(pdf, {path.get()}), c.lines) << c.spec13;
  }
  // Each hit is its own line.
  PDDoc twice = Page("/B Do /B Do");
  auto path = Path();
  EXPECT_EQ(RunAll(twice, {path.get()}),
            (Lines{"Error: OPI path b.tif is not correct", "Error: OPI path b.tif is not correct"}));
}

}  // namespace
