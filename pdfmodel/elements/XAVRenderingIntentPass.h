// The pass that prepares a page's rendering intents for saving: once an
// element of the page states an intent, every later element without one (or
// with the removal marker) states RelativeColorimetric, so that the intent
// does not leak into them in the written content; elements before the first
// stated intent get the removal marker, which the page save strips.
#pragma once

#include "pdfmodel/elements/XANode.h"

class XAVRenderingIntentPass : public XANodeVisitor {
 public:
  XAVRenderingIntentPass() = default;

  uint32_t GetObjectKindMask() const override {
    return kShadingElementKind | kPostScriptKind | kXObjectKind | kFormKind | kImageKind | kTextRunKind | 0x1000 |
           kSubPathKind | kPageKind;
  }
  // A new page: nothing seen yet.
  void ExecutePage(XANode& page) override;
  void ExecuteImage(XAElement& image) override { Visit(image, 1); }
  void ExecuteAnyGraphic(XAElement& e) override { Visit(e, 0); }

  XANode* GetPage() const { return fPage; }
  bool IntentSeen() const { return fIntentSeen; }
  // Whether the removal marker was planted or met on the current page; the
  // page save strips the marker when it is.
  bool MarkerPending() const { return fMarkerPending; }

 private:
  void Visit(XAElement& e, int32_t arg);

  XANode* fPage = nullptr;
  bool fIntentSeen = false;
  bool fMarkerPending = false;
};
