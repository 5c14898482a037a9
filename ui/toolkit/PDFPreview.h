// The PDF preview: a control that draws a page of a document, registered by
// the plug-in at init under its class code.
#pragma once

#include "ui/toolkit/UIViewObject.h"

inline constexpr int32_t kClassPDFPreview = 0x7FFFFFEF;

class PDFPreview : public UIViewObject {
 public:
  explicit PDFPreview(int32_t id) : UIViewObject(kClassPDFPreview, id) {}
  PDFPreview(const int32_t* tags, int32_t id) : UIViewObject(kClassPDFPreview, tags, id) {}
  // The factory of the class code.
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new PDFPreview(tags, id); }
};
