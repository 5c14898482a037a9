#pragma once

// What an operation's visits of the elements inside a form depend on
// besides the form's own content and resources and the elements' selected
// flags. Where two uses of a form agree on it, the second takes the
// findings of the first (its flags and record writes) instead of a walk.
enum class XAVFormDependence {
  // Anything, the use's place on its page among it: every use is walked.
  kEveryUse,
  // The graphics state the form inherits where it is drawn.
  kInheritedState,
  // That and the scale of the placement (its matrix without the offset):
  // sizes, line weights and resolutions in page space.
  kInheritedStateAndScale,
  // That and the whole placement (its matrix with the offset): where the
  // elements lie on the page.
  kInheritedStateAndPlacement,
};
