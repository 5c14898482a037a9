// Edit commands over real documents: a document of several pages made
// through the host stand-in's editing layer (two stroked paths and a filled
// one on every page), opened in the host with an editing session over it,
// the operation library started and the selection operator installed. The
// test doubles are light operations behind the item wrapper: a line-weight
// fix and a line-weight check.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/ToolOutput.h"

namespace edit_test {

constexpr ASInt32 F(int v) { return v * 65536; }

// Sets the line width of stroked elements.
class LineWeightFix : public XAVLightAction {
 public:
  explicit LineWeightFix(double width) : XAVLightAction(2), fWidth(width) { SetTypeCode(1010); }
  LineWeightFix(const LineWeightFix& other) = default;
  XAVLightOperation* Clone() const override { return new LineWeightFix(*this); }
  void CaptureOld(XANode& node) override {
    if (auto* e = dynamic_cast<XAElement*>(&node)) fOld = e->GetLineWidth();
  }
  int32_t Apply(XANode& node) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    if (!e || !e->HasStroke() || e->GetLineWidth() == fWidth) return 0;
    e->SetLineWidth(fWidth);
    return 3;
  }
  bool Restore(XANode& node) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    if (e) e->SetLineWidth(fOld);
    return e != nullptr;
  }
  void ReportObject(XANode& node, XARecordDatabase* records) override {
    XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
    WriteEntry(node, record, true);
  }

 private:
  double fWidth;
  double fOld = 0;
};

// Reports the stroked elements thinner than a limit.
class ThinLineCheck : public XAVLightCheck {
 public:
  explicit ThinLineCheck(double limit) : XAVLightCheck(2), fLimit(limit) { SetTypeCode(1177); }
  XAVLightOperation* Clone() const override { return new ThinLineCheck(*this); }
  int32_t Apply(XANode& node) override {
    auto* e = dynamic_cast<XAElement*>(&node);
    return e && e->HasStroke() && e->GetLineWidth() < fLimit ? kLightChanged : 0;
  }
  void ReportObject(XANode& node, XARecordDatabase* records) override {
    XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
    WriteEntry(node, record, true);
  }

 private:
  double fLimit;
};

class EditTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    // As the plug-in does: the scratch document and the completed graphics
    // states belong to this host's objects and go with it.
    ASSERT_TRUE(StartCosUtilities());
    InitPrefsStores(GText("Dorvane"));
    ASSERT_TRUE(InitOperationLibrary());
    RegisterSelectionOperatorMaker();
    PrototypeRegistry::AppendLight(new LineWeightFix(1));
    PrototypeRegistry::AppendLight(new ThinLineCheck(1));
  }
  void TearDown() override {
    Close();
    TermOperationLibrary();
    SetSelectionOperatorMaker(nullptr);
    StopCosUtilities();
    host_.reset();
    StartedFoundation::TearDown();
  }

  // A document of `pages` pages, each holding two stroked paths (widths 1
  // and 2) and a filled one, opened with a session on page `current`.
  void Open(int pages, int current = 0) {
    pd_ = PDDocCreate();
    for (int p = 0; p < pages; ++p) {
      PDPage page = PDDocCreatePage(pd_, p - 1, ASFixedRect{0, F(200), F(400), 0});
      PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
      AddPath(content, {0, F(10 + p), F(10), 1, F(50), F(10), 1, F(50), F(50), 6}, kPDEStroke, 1);
      AddPath(content, {0, F(100), F(10 + p), 1, F(150), F(60)}, kPDEStroke, 2);
      AddPath(content, {0, F(200), F(10), 1, F(250), F(10), 1, F(225), F(40 + p), 6}, kPDEFill, 1);
      PDPageSetPDEContent(page, gHostBinding.extension);
      PDPageReleasePDEContent(page, gHostBinding.extension);
      PDPageRelease(page);
    }
    view_ = HostApplication::Handle(&host_->App().OpenDoc(pd_, "edit"));
    XADocumentRecord* record = OnDocumentOpened(view_);
    ASSERT_NE(record, nullptr);
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    ASSERT_NE(session_, nullptr);
    if (current != 0) session_->SetCurrentPage(current, true);
  }
  void Close() {
    if (!pd_) return;
    if (XADocumentRecord* record = GetDocumentRecordOfView(view_)) RemoveDocumentRecord(record);
    host_->App().Close(host_->App().Doc(view_), true);
    PDDocClose(pd_);
    pd_ = nullptr;
  }
  static void AddPath(PDEContent content, const std::vector<ASInt32>& data, ASUns32 paint, double width) {
    PDEPath path = PDEPathCreate();
    PDEPathSetData(path, data.data(), static_cast<ASUns32>(data.size() * 4));
    PDEPathSetPaintOp(path, paint);
    PDEGraphicState state;
    PDEDefaultGState(&state, sizeof state);
    state.lineWidth = static_cast<ASFixed>(width * 65536);
    state.wasSetFlags |= kPDELineWidthWasSet;
    PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, path);
    PDERelease(path);
  }

  // An object written out with every reference followed (streams as their
  // dictionary and decoded data), so that equal objects under other numbers
  // compare equal.
  static std::string Deep(QPDFObjectHandle o, int depth = 0) {
    if (depth > 12) return "...";
    if (o.isStream()) {
      std::shared_ptr<Buffer> data = o.getStreamData(qpdf_dl_all);
      return Deep(o.getDict(), depth + 1) + " stream[" +
             std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + "]";
    }
    if (o.isDictionary()) {
      std::string out = "<<";
      for (const std::string& key : o.getKeys()) out += " " + key + " " + Deep(o.getKey(key), depth + 1);
      return out + " >>";
    }
    if (o.isArray()) {
      std::string out = "[";
      for (int i = 0; i < o.getArrayNItems(); ++i) out += " " + Deep(o.getArrayItem(i), depth + 1);
      return out + " ]";
    }
    return o.unparse();
  }
  // The decoded content stream and the resources of a page, as saved.
  std::string PageState(int page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    std::string out = HostContentBytes(dict.getKey("/Contents"), nullptr);
    out += "\n--\n" + Deep(dict.getKey("/Resources"));
    PDPageRelease(p);
    return out;
  }
  std::vector<std::string> AllPages() {
    std::vector<std::string> out;
    for (int p = 0; p < PDDocGetNumPages(pd_); ++p) out.push_back(PageState(p));
    return out;
  }
  // The line widths (the "w" operands) of a page's saved content.
  std::vector<std::string> Widths(int page) {
    PDPage p = PDDocAcquirePage(pd_, page);
    const std::string bytes = HostContentBytes(host_->Documents().PageDict(p).getKey("/Contents"), nullptr);
    PDPageRelease(p);
    std::vector<std::string> out;
    std::string previous;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find_first_of(" \n\r\t", at);
      const std::string token = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (token == "w") out.push_back(previous);
      if (!token.empty()) previous = token;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }
  XAUndoManager& History() { return *session_->GetUndoManager(); }

  // The plain file rewritten by qpdf with the options (a protection, say)
  // into the file, opened in a view whose editing session becomes the
  // current one (session_); null when qpdf or the host refused.
  // CloseFileView closes it again.
  AVDoc OpenThroughQpdf(const std::string& plain, const std::string& file, const std::string& qpdfOptions) {
    int status = -1;
    ToolOutput("qpdf " + qpdfOptions + " '" + plain + "' '" + file + "' 2>&1", &status);
    if (status != 0) return nullptr;
    ASPathName path =
        ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), file.c_str(), nullptr);
    AVDoc view = AVDocOpenFromFile(path, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    XADocumentRecord* record = view ? OnDocumentOpened(view) : nullptr;
    if (!record) return nullptr;
    SetCurrentDocumentRecord(record);
    session_ = GetCurrentDocumentSession();
    return session_ ? view : nullptr;
  }
  void CloseFileView(AVDoc view) {
    if (XADocumentRecord* record = GetDocumentRecordOfView(view)) RemoveDocumentRecord(record);
    session_ = nullptr;
    host_->App().Close(host_->App().Doc(view), true);
  }

  std::unique_ptr<Host> host_;
  PDDoc pd_ = nullptr;
  AVDoc view_ = nullptr;
  XADocSession* session_ = nullptr;
};

}  // namespace edit_test
