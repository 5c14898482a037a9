// The procedures of the View toolbar's buttons and of the Undo and Redo
// buttons: the view switches of the front ordinary document and the image
// display speed-up.
#pragma once

#include "platform/hostapi/AcroView.h"

void ViewProblems(void*);
void ViewWireframe(void*);
void ViewPageBoxes(void*);
void ViewAnnotations(void*);
// E(false): an ordinary, modifiable document; the annotations view only
// needs an ordinary document.
ASBool ViewButtonEnabled(void*);
ASBool ViewAnnotationsEnabled(void*);
// Whether the view is on for the front ordinary document; with problems on
// the Navigator is shown too.
ASBool ViewProblemsMarked(void*);
ASBool ViewWireframeMarked(void*);
ASBool ViewPageBoxesMarked(void*);
ASBool ViewAnnotationsMarked(void*);

// The image display speed-up: preference 36 of the product's section.
void AlternateImagesToggle(void*);
ASBool AlternateImagesEnabled(void*);
ASBool AlternateImagesMarked(void*);

// The Undo and Redo buttons ask what the menu items ask (and so retitle them).
ASBool UndoButtonEnabled(void*);
ASBool RedoButtonEnabled(void*);
ASBool NeverMarked(void*);
