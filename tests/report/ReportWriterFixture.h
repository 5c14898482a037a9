// The report writer over real record files in a test folder: the report
// library started (its texts and the writer's service), record mode on, and
// the files read back through the report's own reader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "operations/framework/ReportWriter.h"
#include "report/ReportLibrary.h"
#include "report/ReportRecordLine.h"
#include "report/ReportWriterModule.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/EncodingEnvironment.h"

inline ::testing::Environment* const gReportWriterEncodings =
    ::testing::AddGlobalTestEnvironment(new EncodingEnvironment);

inline GText U(const std::u16string& s) { return GText(s.c_str()); }
inline std::u16string Units(const GText& text) {
  GBytes out;
  text.ConvertTo(out, UnicodeEncoding::Instance());
  return std::u16string(reinterpret_cast<const char16_t*>(out.Data()), out.Length() / 2);
}

// A line of a record file: its fields, or (for a line that holds none) its
// text as the only entry; a blank line is empty.
using RecordLine = std::vector<std::u16string>;

class ReportWriterTestBase : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    ASSERT_TRUE(ReportLibraryStart());
    folder = root.Path() / "records";
    std::filesystem::create_directories(folder);
    for (const char* name : kNames) paths.Append(FileAt(folder / name));
    ReportWriter::SetRecordMode(true);
  }
  void TearDown() override {
    W().CloseRecordFiles();
    W().DeleteRecordFiles();
    ReportWriter::SetCurrentKey(-1);
    ReportLibraryStop();
    CheckTest::TearDown();
  }

  static ReportWriter& W() { return ReportWriter::Get(); }
  // A file handle of the path; the name is set apart, so that a name
  // without extension names a file even before it exists.
  static GFile FileAt(const std::filesystem::path& path) {
    GFile file;
    file.SetNativePath(GText((path.parent_path().string() + "/").c_str()));
    file.SetFileName(GText(path.filename().c_str()));
    return file;
  }
  std::filesystem::path PathOf(int32_t number) const { return folder / kNames[number - 1]; }
  bool OpenFiles() { return W().OpenRecordFiles(FileAt(folder / "report.pdf"), paths); }

  std::string Bytes(int32_t number) const {
    std::ifstream in(PathOf(number), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every line of the record file after its heading block (language, title,
  // column line and headings), as the report's reader sees it.
  std::vector<RecordLine> Lines(int32_t number, int32_t skip = 4) const {
    std::vector<RecordLine> lines;
    GFileStream file(FileAt(PathOf(number)));
    GBufferedStream buffered(&file, 1024);
    GTextReader reader(&buffered, nullptr);
    GText line;
    for (int32_t i = 0; reader.ReadLine(line); ++i) {
      if (i < skip) continue;
      RecordLine fields;
      ReportRecordLine row(line);
      GText field;
      while (row.ReadField(field)) fields.push_back(Units(field));
      if (fields.empty() && !line.IsEmpty()) fields.push_back(u"raw:" + Units(line));
      lines.push_back(fields);
    }
    return lines;
  }
  // A located object on a page.
  const XAObjectRef& Box(double x0, double y0, double x1, double y1) {
    boxes.push_back(std::make_unique<XAObjectRef>());
    boxes.back()->Build(0, {}, {}, {}, x0, y0, x1, y1);
    return *boxes.back();
  }

  static constexpr const char* kNames[8] = {"xchgError",   "xchgFileInf", "xchgZMTInfo", "xchgFontInf",
                                            "xchgColInfo", "xchgImgInfo", "xchgOpiInfo", "xchgCrInfo"};
  std::filesystem::path folder;
  GFileArray paths;
  std::vector<std::unique_ptr<XAObjectRef>> boxes;
};
