// Operations over one-page documents written by hand and opened through the
// host, with the operation library started, a report database in the page
// document, and small operations that record what they are handed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVOperation.h"
#include "report/ReportDatabase.h"
#include "tests/pdfmodel/elements/ElementFixture.h"

class FrameworkTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
  }
  void TearDown() override {
    records.reset();
    tree.reset();
    TermOperationLibrary();
    ElementTest::TearDown();
  }
  // A page whose content is wrapped as plain elements (paths as sub-paths),
  // on page index `pageIndex`.
  void OpenTree(const std::string& ops, int32_t pageIndex = 0, const std::string& resources = "") {
    OpenPage(resources, ops);
    tree = std::make_unique<TestContent>(content, pageIndex);
    tree->Build();
  }
  XAElement& At(int i) { return *tree->Children().At(i); }
  // A record database in the fixture document.
  ReportDatabase& Records() {
    if (!records) records = std::make_unique<ReportDatabase>(cos, CosNewDict(cos, true, 4));
    return *records;
  }

  std::unique_ptr<TestContent> tree;
  std::unique_ptr<ReportDatabase> records;
};

// An operation of a given kind and type code that counts how often it is
// deleted, and can declare dependencies.
class ProbeOperation : public XAVOperation {
 public:
  ProbeOperation(int32_t code, int32_t kind, int* deleted = nullptr, const char* name = nullptr)
      : fKind(kind), fDeleted(deleted), fName(name) {
    SetTypeCode(code);
  }
  ProbeOperation(const ProbeOperation& other) = default;
  ~ProbeOperation() override {
    if (fDeleted) ++*fDeleted;
  }
  XAVOperation* Clone() const override { return new ProbeOperation(*this); }
  int32_t GetKind() const override { return fKind; }
  int32_t GetListCategory() const override { return fKind == 1 ? 2 : 3; }
  void GetName(GText& out) const override {
    if (fName)
      out = GText(fName);
    else
      XAVOperation::GetName(out);
  }
  bool Validate(GText& message) const override {
    if (fFault.empty() && !fRefusesSilently) return true;
    message = GText(fFault.c_str());
    return false;
  }
  GPtrArray* GetDependencies() override {
    if (dependencies.empty()) return nullptr;
    auto* list = new GPtrArray;
    for (XAVOperation* d : dependencies) list->Append(d);
    return list;
  }
  int32_t GetClassVersion() const override { return classVersion; }
  int32_t GetSeverity() const override { return severity; }

  std::vector<XAVOperation*> dependencies;
  std::string fFault;
  // Refuses with an empty message (fFault empty).
  bool fRefusesSilently = false;
  int32_t classVersion = 1;
  int32_t severity = 1;

 private:
  int32_t fKind;
  int* fDeleted;
  const char* fName;
};
