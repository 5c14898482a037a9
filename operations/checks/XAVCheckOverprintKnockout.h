// Reports objects whose fill or stroke overprint setting is not the wanted
// one: type 3135 ("does not overprint") hits objects that do not overprint,
// type 3136 ("does not knock-out") objects that do. An element without an
// overprint setting does not overprint; parts of a clip are never hits. All
// hits of a type share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckOverprintCode = 3135;
inline constexpr int32_t kCheckKnockoutCode = 3136;
// The constructor's selectors of the two types.
inline constexpr int32_t kOverprintSelector = 667;
inline constexpr int32_t kKnockoutSelector = 666;
// Sub-paths, text runs, images and shadings.
inline constexpr uint32_t kOverprintDefaultMask = 0x8c800;

class XAVCheckOverprintKnockout : public XAVObjectCheckScope {
 public:
  // The elements' overprint settings and colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // paintSelector 0 checks only the stroke, 1 only the fill, any other
  // value both. A selector other than the two leaves the type unset.
  XAVCheckOverprintKnockout(int32_t selector, int32_t paintSelector, uint32_t objectMask);
  XAVCheckOverprintKnockout(const XAVCheckOverprintKnockout& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckOverprintKnockout(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  uint32_t GetObjectMask() const override { return fObjectMask; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool ChecksFill() const { return fCheckFill; }
  bool ChecksStroke() const { return fCheckStroke; }

 private:
  bool fCheckFill = true;
  bool fFillHit = false;
  bool fCheckStroke = true;
  bool fStrokeHit = false;
  uint32_t fObjectMask;
};
