// The view objects of the toolkit: every control is one, made by the
// factory registered for its class code, identified by its id, with a text,
// a value, and enabled and visible states. A view owns its children.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class XAColor;

class UIViewObject {
 public:
  UIViewObject(int32_t classCode, int32_t id) : fClassCode(classCode), fId(id) {}
  UIViewObject(const UIViewObject&) = delete;
  UIViewObject& operator=(const UIViewObject&) = delete;
  virtual ~UIViewObject();

  int32_t GetClassCode() const { return fClassCode; }
  int32_t GetId() const { return fId; }

  // Takes ownership of the child.
  void AddChild(UIViewObject* child);
  // This object or the first descendant with the id, depth first; or null.
  UIViewObject* FindById(int32_t id);
  // The children in order (a selector's entries, a window's panes).
  int CountChildren() const { return fChildren.Count(); }
  UIViewObject* ChildAt(int index) const { return static_cast<UIViewObject*>(fChildren[index]); }
  // Deletes the child at the index; nothing for an index out of range.
  void RemoveChildAt(int index);

  const GText& GetText() const { return fText; }
  virtual void SetTextFrom(const GText& text) { fText = text; }
  int32_t GetValue() const { return fValue; }
  virtual void SetValue(int32_t value) { fValue = value; }

  // Enabled and visible in effect.
  bool IsEnabled() const { return fEnabled && fVisible; }
  bool IsVisible() const { return fVisible; }
  void Enable() { fEnabled = true; }
  void Disable() { fEnabled = false; }
  void Show() { fVisible = true; }
  void Hide() { fVisible = false; }

  // The colour controls show a colour; other controls have none to show.
  virtual void SetColor(const XAColor&) {}

 private:
  int32_t fClassCode;
  int32_t fId;
  GText fText;
  int32_t fValue = 0;
  bool fEnabled = true;
  bool fVisible = true;
  GPtrArray fChildren;
};
