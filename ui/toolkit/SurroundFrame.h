// A ring three pixels wide around another view object (a list's focus
// frame, a dialog's default-button frame). It lies beside the object, as a
// child of the object's parent, three pixels beyond each of its sides, and
// repaints only the ring, never the object inside.
#pragma once

#include "ui/toolkit/UIViewObject.h"

class SurroundFrame : public UIViewObject {
 public:
  // Made around the object; `owner` is the owner's slot, which is cleared
  // when the frame goes (its parent may delete it first). The owner
  // invalidates the ring before it deletes it.
  SurroundFrame(UIViewObject& surrounded, SurroundFrame** owner);
  ~SurroundFrame() override;
  SurroundFrame(const SurroundFrame&) = delete;
  SurroundFrame& operator=(const SurroundFrame&) = delete;

  // Moves the frame into the object's parent and around the object.
  void Place();
  // Takes over the object's bindings, so that the frame follows it when the
  // window changes size.
  void TakeBindings();
  // Only the four strips of the ring, each within what is visible of it.
  void Invalidate() override;
  // Points of the ring only: the object inside keeps its own.
  bool AcceptsPoint(int32_t px, int32_t py) const override;

  static constexpr int32_t kWidth = 3;

 private:
  UIViewObject& fSurrounded;
  SurroundFrame** fOwner;
};
