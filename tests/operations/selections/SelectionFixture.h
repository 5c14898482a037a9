// Selections run over one-page documents written by hand, the way an edit
// hands a page to each operation of its list in turn; the bits that the
// nodes end with are read back by a walk that records every visited node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

inline std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// One visited node: its kind and its top bit.
struct Marked {
  uint32_t kind;
  bool selected;
  bool operator==(const Marked& o) const { return kind == o.kind && selected == o.selected; }
};

// Records every node a walk offers, with its top bit, in walk order.
class BitRecorder : public XAVOperation {
 public:
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  void VisitItem(XANode& node) override { nodes.push_back({node.GetKind(), node.TopBit()}); }
  // The kinds whose nodes are selected, in walk order.
  std::vector<uint32_t> SelectedKinds() const {
    std::vector<uint32_t> out;
    for (const Marked& m : nodes)
      if (m.selected) out.push_back(m.kind);
    return out;
  }
  std::vector<Marked> nodes;
};

class SelectionTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
  }
  void TearDown() override {
    document.reset();
    TermOperationLibrary();
    DocumentTest::TearDown();
  }
  // A one-page document (100 x 100) with the page's extra entries, its
  // resources and content, and further objects numbered from 5.
  PDDoc OnePage(const std::string& pageEntries, const std::string& resources, const std::string& content,
                const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + pageEntries + " /Resources << " + resources +
            " >> /Contents 4 0 R >>",
        StreamObject("", content)};
    objects.insert(objects.end(), more.begin(), more.end());
    PDDoc pdf = Open(objects);
    if (pdf != nullptr) document = std::make_unique<XADocument>(pdf);
    return pdf;
  }
  // A document of pages 100 x 100 with their own extra entries and
  // content, sharing the resources; further objects numbered from 3 + 2n.
  PDDoc Pages(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& resources = "",
              const std::vector<std::string>& more = {}) {
    const int n = static_cast<int>(pages.size());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < n; ++i) {
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      const bool ownMedia = pages[i].first.find("/MediaBox") != std::string::npos;
      objects.push_back("<< /Type /Page /Parent 2 0 R " + std::string(ownMedia ? "" : "/MediaBox [0 0 100 100] ") +
                        pages[i].first +
                        " /Resources << " + resources + " >> /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
      objects.push_back(StreamObject("", pages[i].second));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    objects.insert(objects.end(), more.begin(), more.end());
    PDDoc pdf = Open(objects);
    if (pdf != nullptr) document = std::make_unique<XADocument>(pdf);
    return pdf;
  }
  XAPage& Page(int32_t i = 0) { return *document->GetPage(i); }
  // As an edit runs a list: every operation visits the document, then each
  // page in turn is handed to every operation, which visits it and all its
  // items. The document keeps one page at a time, so each page's bits are
  // read before the next page is loaded.
  void Run(const std::vector<XAVOperation*>& list) {
    pageBits.clear();
    pageKinds.clear();
    for (XAVOperation* op : list) op->BeginRun();
    for (XAVOperation* op : list) op->VisitDocument(*document);
    for (int32_t i = 0; i < document->GetPageCount(); ++i) {
      for (XAVOperation* op : list) Page(i).AcceptExecute(*op);
      pageBits.push_back(Page(i).TopBit());
      pageKinds.push_back(SelectedKinds(i));
    }
    for (XAVOperation* op : list) op->EndRun();
  }
  std::vector<Marked> Walk(int32_t page = 0) {
    BitRecorder recorder;
    Page(page).AcceptExecute(recorder);
    return recorder.nodes;
  }
  std::vector<uint32_t> SelectedKinds(int32_t page = 0) {
    BitRecorder recorder;
    Page(page).AcceptExecute(recorder);
    return recorder.SelectedKinds();
  }
  // The 1-based numbers of the pages whose node the last run left selected.
  std::vector<int> SelectedPages() const {
    std::vector<int> out;
    for (size_t i = 0; i < pageBits.size(); ++i)
      if (pageBits[i]) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  static std::string Name(const XAVOperation& op) {
    GText text;
    op.GetName(text);
    return Utf8(text);
  }
  static std::string Description(const XAVOperation& op) {
    GText text;
    op.GetDescription(text);
    return Utf8(text);
  }

  std::unique_ptr<XADocument> document;
  // Per page of the last run: the page's top bit and the selected kinds.
  std::vector<bool> pageBits;
  std::vector<std::vector<uint32_t>> pageKinds;
};
