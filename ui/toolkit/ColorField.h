// The colour field: a control that shows a colour swatch, registered by the
// plug-in at init under its class code.
#pragma once

#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

class ColorField : public UIViewObject {
 public:
  explicit ColorField(int32_t id) : UIViewObject(kClassColorField, id) {}
  ColorField(const int32_t* tags, int32_t id) : UIViewObject(kClassColorField, tags, id) {}
  // The factory of the class code.
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ColorField(tags, id); }
};
