// "Check for Javascript": the document (its JavaScript name tree, additional
// actions, outline actions and open action), each page (its additional
// actions) and each annotation (its actions) that holds JavaScript is one
// hit; all hits share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVActionWalker.h"

inline constexpr int32_t kCheckJavascriptCode = 3203;

// Notes that the walk found JavaScript.
class XAVJavaScriptFinder : public XAVJavaScriptWalker {
 public:
  void ActionEntry(CosObj, ASAtom, CosObj) override { found = true; }
  void NameTree(CosObj, ASAtom, CosObj) override { found = true; }
  bool found = false;
};

class XAVCheckJavascript : public XAVDocumentCheckScope, public XAVPageCheckScope, public XAVAnnotationCheckScope {
 public:
  XAVCheckJavascript() { SetTypeCode(kCheckJavascriptCode); }
  XAVCheckJavascript(const XAVCheckJavascript& other)
      : XAVOperation(other), XAVCheck(other), XAVDocumentCheckScope(other), XAVPageCheckScope(other),
        XAVAnnotationCheckScope(other) {}

  XAVOperation* Clone() const override { return new XAVCheckJavascript(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind | kPageKind | kAnnotationKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // The document, a page or an annotation, told apart by its class.
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  XAVJavaScriptFinder fFinder;
};
