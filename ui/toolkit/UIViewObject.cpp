#include "ui/toolkit/UIViewObject.h"

UIViewObject::~UIViewObject() {
  for (int i = fChildren.Count() - 1; i >= 0; --i) delete static_cast<UIViewObject*>(fChildren[i]);
}

void UIViewObject::AddChild(UIViewObject* child) {
  if (child) fChildren.Append(child);
}

UIViewObject* UIViewObject::FindById(int32_t id) {
  if (fId == id) return this;
  for (int i = 0; i < fChildren.Count(); ++i)
    if (UIViewObject* found = static_cast<UIViewObject*>(fChildren[i])->FindById(id)) return found;
  return nullptr;
}

void UIViewObject::RemoveChildAt(int index) {
  if (index < 0 || index >= fChildren.Count()) return;
  delete static_cast<UIViewObject*>(fChildren[index]);
  fChildren.RemoveAt(index);
}
