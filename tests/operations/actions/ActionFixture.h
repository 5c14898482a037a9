// Actions over small documents written for them: each test writes the PDF
// objects it needs, opens the file in the host with an editing session over
// it, runs an action as an edit and compares the saved pages (content and
// resources, forms followed) before and after, through undo and redo.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/SupportCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/XAEngine.h"
#include "operations/framework/ReportWriter.h"
#include "report/ReportDatabase.h"
#include "tests/session/EditFixture.h"
#include "tests/support/HandWrittenPdf.h"

namespace action_test {

// A one-page document: the catalog, the pages, the page (box 0 0 200 200)
// with the given resources and content, then the extra objects (numbered
// from 5).
inline std::vector<std::string> OnePage(const std::string& content, const std::string& resources = "",
                                        const std::vector<std::string>& extra = {}) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + resources +
          " >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  objects.insert(objects.end(), extra.begin(), extra.end());
  return objects;
}

inline std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

class ActionTest : public edit_test::EditTest {
 protected:
  // The prototypes of the actions and fixes are registered, as the plug-in
  // does: the report records of a type code follow its prototype.
  // The page model's engine runs too (colours of changed elements).
  void SetUp() override {
    edit_test::EditTest::SetUp();
    ASSERT_TRUE(StartEngine());
    RegisterActionPrototypes();
  }
  void TearDown() override {
    records_.reset();
    Close();
    StopEngine();
    edit_test::EditTest::TearDown();
  }
  // Writes the objects as a PDF file (with the extra trailer entries),
  // opens it with a session.
  void OpenPdf(const std::vector<std::string>& objects, const std::string& extraTrailer = "") {
    const std::filesystem::path file = root_ / ("in" + std::to_string(files_++) + ".pdf");
    std::ofstream(file, std::ios::binary) << HandWrittenPdf(objects, extraTrailer);
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), file.c_str(), nullptr);
    pd_ = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    ASSERT_NE(pd_, nullptr);
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd_, "action"));
    XADocumentRecord* record = OnDocumentOpened(view_);
    ASSERT_NE(record, nullptr);
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    ASSERT_NE(session_, nullptr);
  }
  // Saves the document into a new file and answers its path.
  std::string Save() {
    const std::filesystem::path out = root_ / ("saved" + std::to_string(files_++) + ".pdf");
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName p = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), out.c_str(), nullptr);
    PDDocSave(pd_, PDSaveFull, p, fs, nullptr, nullptr);
    ASFileSysReleasePath(fs, p);
    return out.string();
  }
  // The first page rendered by poppler at 72 dpi in gray (the PGM bytes,
  // empty when poppler fails).
  std::string Render() {
    const std::string path = Save();
    const std::string prefix = (root_ / ("render" + std::to_string(files_++))).string();
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + path + "' '" + prefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream image(prefix + ".pgm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(image), {});
  }
  // The action with its log flag set, as the Action List editor adds one.
  template <class Action>
  static Action* Logged(Action* action) {
    action->SetEnabled(true);
    return action;
  }
  // Runs the action as an edit of the whole document with a report.
  void Run(XAVOperation* action) {
    if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunActionAsEdit(action, 0, 0, -1, -1, records_.get()), 0);
  }
  // The count of changes in the report record of a type code (0 without).
  int32_t Reported(int32_t typeCode) {
    int32_t n = 0;
    return records_ && XACosDict::OpenChildAt(records_.get(), typeCode, 0).GetInt(kRecordOccurrencesKey, n) ? n : 0;
  }
  XAEditCommand* LastCommand() {
    History().MarkUndoPosition();
    return dynamic_cast<XAEditCommand*>(History().PeekLast());
  }
  // The pages with every "n g R" reference written as "R".
  static std::vector<std::string> WithoutObjectNumbers(std::vector<std::string> pages) {
    static const std::regex kReference("[0-9]+ [0-9]+ R");
    for (std::string& page : pages) page = std::regex_replace(page, kReference, "R");
    return pages;
  }
  // The operands of an operator in a decoded content stream, in order.
  static std::vector<std::string> Operands(const std::string& bytes, const std::string& op) {
    std::vector<std::string> out;
    std::string previous;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find_first_of(" \n\r\t", at);
      const std::string token = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (token == op) out.push_back(previous);
      if (!token.empty()) previous = token;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }
  // The decoded content of the page's form XObject `name` (one level deep).
  std::string FormContent(const std::string& name) {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle form = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(name);
    PDPageRelease(p);
    if (!form.isStream()) return "";
    std::shared_ptr<Buffer> data = form.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  std::string PageContent() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    const std::string out = HostContentBytes(host_->Documents().PageDict(p).getKey("/Contents"), nullptr);
    PDPageRelease(p);
    return out;
  }

  std::unique_ptr<ReportDatabase> records_;
  int files_ = 0;
};

}  // namespace action_test
