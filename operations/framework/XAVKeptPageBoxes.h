// The page boxes a page dictionary states itself (media, crop, art, trim and
// bleed), kept as they are so that an undo puts back the very values: a
// box moved or resized in numbers and back again would not come out exactly
// (the host keeps boxes in 16.16 fixed point). A direct box is kept as a
// copy, an indirect one as the object itself; a box the page inherited or
// lacked is taken away again.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"

class XAPage;

class XAVKeptPageBoxes {
 public:
  void Keep(XAPage& page);
  // Only after Keep; the page's entries become the kept ones.
  void PutBack(XAPage& page) const;
  // The same for the one box under the key.
  void PutBack(XAPage& page, ASAtom key) const;

 private:
  CosObj fBoxes[5]{};
  bool fKept = false;
};
