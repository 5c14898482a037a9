// Reports a document that needs a PostScript 3 output device: smooth
// shadings, ICC-based colour (also behind Separation, Indexed and pattern
// spaces), shading patterns, CID fonts with CFF or TrueType programs, and
// graphics states with halftone type 16, overprint mode 1, a smoothness
// tolerance or different fill and stroke overprint. Every hit is a record
// of its own; the report shows one line for all of them.
//
// The check stands on five scopes, each with a test of its own; the small
// classes below give each scope's TestObject its own name.
#pragma once

#include "operations/checks/XAVCheckScope.h"

class XAColor;
class XAElement;

inline constexpr int32_t kCheckRequiresPS3Code = 3183;

class XAVPS3ObjectScope : public XAVObjectCheckScope {
 protected:
  void TestObject(XANode& item, XARecordDatabase* report) override { TestGraphicObject(item, report); }
  virtual void TestGraphicObject(XANode& item, XARecordDatabase* report) = 0;
};
class XAVPS3ImageScope : public XAVImageCheckScope {
 protected:
  void TestObject(XANode& item, XARecordDatabase* report) override { TestImage(item, report); }
  virtual void TestImage(XANode& item, XARecordDatabase* report) = 0;
};
class XAVPS3TextScope : public XAVTextCheckScope {
 protected:
  void TestObject(XANode& item, XARecordDatabase* report) override { TestTextRun(item, report); }
  virtual void TestTextRun(XANode& item, XARecordDatabase* report) = 0;
};
class XAVPS3ShadingScope : public XAVShadingCheckScope {
 protected:
  void TestObject(XANode& item, XARecordDatabase* report) override { TestShading(item, report); }
  virtual void TestShading(XANode& item, XARecordDatabase* report) = 0;
};
class XAVPS3DirectScope : public XAVDirectCheckScope {
 protected:
  void TestObject(XANode& item, XARecordDatabase* report) override { TestDirect(item, report); }
  virtual void TestDirect(XANode& item, XARecordDatabase* report) = 0;
};

class XAVCheckRequiresPS3 : public XAVPS3ObjectScope,
                            public XAVPS3ImageScope,
                            public XAVPS3TextScope,
                            public XAVPS3ShadingScope,
                            public XAVPS3DirectScope {
 public:
  // The elements' colours, ExtGStates and fonts, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVCheckRequiresPS3() { SetTypeCode(kCheckRequiresPS3Code); }
  XAVCheckRequiresPS3(const XAVCheckRequiresPS3& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckRequiresPS3(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

 protected:
  void TestGraphicObject(XANode& item, XARecordDatabase* report) override;
  void TestImage(XANode& item, XARecordDatabase* report) override;
  void TestTextRun(XANode& item, XARecordDatabase* report) override;
  void TestShading(XANode& item, XARecordDatabase* report) override { RecordHit(item, report); }
  void TestDirect(XANode& item, XARecordDatabase* report) override { RecordHit(item, report); }

 private:
  void RecordHit(XANode& item, XARecordDatabase* report);
};

// Whether printing the colour needs PostScript 3: ICC-based colour, a
// Separation whose alternate space is ICC-based, a shading pattern, or an
// Indexed or pattern space over one of them.
bool ColorRequiresPS3(const XAColor& color);
// Whether the element's extended graphics state needs PostScript 3.
bool ExtGStateRequiresPS3(const XAElement& element);
