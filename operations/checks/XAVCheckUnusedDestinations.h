// Reports a document that defines named destinations which nothing in it
// refers to: names of the catalog's "Dests" dictionary and of the "Dests"
// name tree that no open action, document or page action, outline item,
// form field, annotation (its "Dest", "A" and "AA") or script uses. At most
// one finding per document visit.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "pdfmodel/elements/XANameTreeKeys.h"

inline constexpr int32_t kCheckUnusedDestinationsCode = 3154;

class XAVCheckUnusedDestinations : public XAVDocumentCheckScope {
 public:
  XAVCheckUnusedDestinations() { SetTypeCode(kCheckUnusedDestinationsCode); }
  XAVCheckUnusedDestinations(const XAVCheckUnusedDestinations& other);

  XAVOperation* Clone() const override { return new XAVCheckUnusedDestinations(*this); }
  // Looks at the document itself, without the dispatcher: the selection bit
  // and the enabled flag decide, then the whole document is searched.
  void VisitDocument(XANode& node) override;
  void GetName(GText& out) const override { GetDescription(out); }
  void GetDescription(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

 private:
  // The unused names of the last visit: of the "Dests" dictionary, and of
  // the name tree.
  XANameSet fNames;
  XANameSet fStrings;
};
