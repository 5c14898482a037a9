// What the eggs use to change their page: selections of the page's objects
// (all that lie directly on it, or what marked-content containers of one tag
// hold), a removal that takes containers whole, and tagged containers.
#pragma once

#include <cstdint>
#include <string>

#include "binding/PDFEditCalls.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVSelection.h"

class XAVActionSequence;

// Marks the objects inside the page's marked-content containers of the tag,
// or with containers set the containers themselves.
class XASokTagSelection : public XAVSelection {
 public:
  explicit XASokTagSelection(const char* tag, bool containers = false);
  void VisitGraphicObject(XAElement& e) override;
  void VisitMarkedContent(XAElement& e) override;

 private:
  bool InsideTag(const XANode& node) const;
  ASAtom fTag;
  bool fContainers;
};

// Marks every object that lies directly on the page, marked-content
// containers included.
class XAEggPageObjectsSelection : public XAVSelection {
 public:
  void VisitGraphicObject(XAElement& e) override;
  void VisitMarkedContent(XAElement& e) override { VisitGraphicObject(e); }
};

// Removes what is marked, marked-content containers whole.
class XAEggRemoveObjects : public XAVRemoveSelection {
 public:
  // The games' own edits are not taken into Action Lists.
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override;
  void VisitMarkedContent(XAElement& e) override { RemovePath(e); }
};

// A marked-content container tagged with the name, with an empty property
// dictionary in the document, holding the content (acquired).
PDEContainer MakeTaggedContainer(const std::string& tag, PDEContent content, PDDoc doc);
// A new content holding the element (acquired).
PDEContent ContentOfElement(PDEElement element);
