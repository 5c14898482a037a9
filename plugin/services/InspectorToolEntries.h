// What the editing tools tell the Inspector after they took the attributes
// of an object, and what they show in it while they run: the Inspector's
// pages install the receivers when the plug-in starts, and without them (no
// Inspector) the calls do nothing.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

// The Copy and Paste Attributes tool copied an object's attributes and
// wrote which of them it has; the text id names the kind of object (0: the
// header stays as it is).
void ShowCopiedAttributes(int32_t textId);
// The Select Similar Objects tool took its reference object, likewise.
void ShowSelectSimilarAttributes(int32_t textId);

using AttributeChoiceReceiver = void (*)(int32_t textId);
void SetAttributeChoiceReceivers(AttributeChoiceReceiver copied, AttributeChoiceReceiver similar);

// The shape being drawn, the offset of a move, the pointer and the cross
// hair of the transform tools and their live values, the node selection of
// Edit Path. An entry left empty is not called; each does nothing while its
// page is not shown (the palette closed or showing another panel).
struct ToolFeedbackEntries {
  // The new shape's matrix (the unit square mapped onto it), 16.16.
  void (*newShape)(const ASFixedMatrix& shape) = nullptr;
  // The Move tool's offset in points from the drag's start (or a nudge).
  void (*moveOffset)(double dx, double dy) = nullptr;
  // The pointer of the Rotate, Scale or Shear tool (its tool id) at a
  // device point of the view.
  void (*pointer)(int tool, AVPageView view, int32_t x, int32_t y) = nullptr;
  // The cross hair of that tool moved.
  void (*crossHair)(int tool) = nullptr;
  // A drag's rotation in degrees, scale factors, shear factors (tangents).
  void (*rotation)(double degrees) = nullptr;
  void (*scaleFactors)(double sx, double sy) = nullptr;
  void (*shearFactors)(double fx, double fy) = nullptr;
  // Edit Path changed the selected anchor points.
  void (*nodeSelection)() = nullptr;
};
void SetToolFeedbackEntries(const ToolFeedbackEntries& entries);
const ToolFeedbackEntries& GetToolFeedbackEntries();
