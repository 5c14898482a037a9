// Check scopes: each ties a check to one kind of node of the page object
// model by taking over one visit of the root interface. Every delivered node
// goes through one dispatcher, which runs the check's TestObject only inside
// a running edit that collects a report, for a selected node, and while the
// check is enabled. A check may stand on several scopes.
//
// A scope has no data. The check keeps its level in the shared XAVCheck base
// and its parameters in its own class.
#pragma once

#include <cstdint>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVCheck.h"
#include "pdfmodel/elements/XAElement.h"

class XARecordDatabase;
class XAObjectRef;

class XAVCheckScope : public virtual XAVCheck {
 public:
  XAVCheckScope() : XAVCheck(1) {}
  XAVCheckScope(const XAVCheckScope& other) : XAVOperation(other), XAVCheck(other) {}

  // The check's test of one node; it records its hits into the report.
  virtual void TestObject(XANode& /*item*/, XARecordDatabase* /*report*/) {}

 protected:
  // The dispatcher: nothing happens without a current edit, with the node's
  // selection bit clear, without a report, or while the check is disabled.
  void Visit(XANode& item);
};

class XAVDocumentCheckScope : public XAVCheckScope {
 public:
  void VisitDocument(XANode& node) override { Visit(node); }
};

class XAVPageCheckScope : public XAVCheckScope {
 public:
  void VisitPage(XANode& node) override { Visit(node); }
};

class XAVAnnotationCheckScope : public XAVCheckScope {
 public:
  void VisitAnnotation(XANode& node) override { Visit(node); }
};

class XAVPlaceCheckScope : public XAVCheckScope {
 public:
  void VisitPlace(XAElement& e) override { Visit(e); }
};

class XAVMarkedContentCheckScope : public XAVCheckScope {
 public:
  void VisitMarkedContent(XAElement& e) override { Visit(e); }
};

class XAVTextCheckScope : public XAVCheckScope {
 public:
  void VisitText(XAElement& e) override { Visit(e); }
};

class XAVShadingCheckScope : public XAVCheckScope {
 public:
  void VisitShading(XAElement& e) override { Visit(e); }
};

class XAVSubPathCheckScope : public XAVCheckScope {
 public:
  void VisitSubPath(XAElement& e) override { Visit(e); }
};

class XAVPathCheckScope : public XAVCheckScope {
 public:
  void VisitPath(XAElement& e) override { Visit(e); }
};

class XAVImageCheckScope : public XAVCheckScope {
 public:
  void VisitImage(XAElement& e) override { Visit(e); }
};

class XAVFormCheckScope : public XAVCheckScope {
 public:
  void VisitForm(XAElement& e) override { Visit(e); }
};

class XAVObjectCheckScope : public XAVCheckScope {
 public:
  void VisitGraphicObject(XAElement& e) override { Visit(e); }
};

class XAVItemCheckScope : public XAVCheckScope {
 public:
  void VisitItem(XANode& node) override { Visit(node); }
};

// Reached by no walk: whoever holds an item hands it to VisitDirect, which
// makes the dispatcher's tests itself.
class XAVDirectCheckScope : public XAVCheckScope {
 public:
  void VisitDirect(XANode& item) { Visit(item); }
};

// Helpers every check's Report shares.
// 301001 "Caution" for ActionType 13 (a warning), 301002 "Error" otherwise.
int32_t SeverityTextOf(const XACosDict& record);
// Whether the record's ActionType is 13.
bool IsWarningRecord(const XACosDict& record);
// The hit count under key 8 (0 when missing).
int32_t OccurrencesOf(const XACosDict& record);
// The object reference of the record's first hit (key 9 when it holds one,
// else key 11).
void FirstObjectRef(const XACosDict& record, XAObjectRef& out);
// Posts the record's result line: its severity, the message, its hit count
// and a link to its first hit.
void AddObjectResult(ReportWriter& writer, const XACosDict& record, const GText& message);
// Ends a check's Report: in record mode the flag of record file 300001 is
// cleared.
void EndCheckReport(ReportWriter& writer);
// A text of the check's string table.
GText CheckText(uint32_t id);

// Registers a check class: its texts ("enUS", WinAnsiEncoding) when the
// operation library starts, and its maker in the check group under the
// class's name. One static object per check file.
class XAVCheckRegistration : public GModule {
 public:
  XAVCheckRegistration(const char* className, OperationMaker make, const GStringTableEntry* texts, int32_t count,
                       SharedTextsRegistrar shared = nullptr);
  void Init() override;
  void Exit() override { SetStarted(false); }

 private:
  const GStringTableEntry* fTexts;
  int32_t fCount;
  SharedTextsRegistrar fShared;
};
