// The image display hook: replaces the host's image display entry so that,
// with the image speed-up preference on, the host draws the smallest of an
// image and its display alternates.
#pragma once

#include "platform/hostapi/HostTypes.h"

class AlternateImageHook {
 public:
  // Enables the hook, puts it in place of the display entry and makes its atoms.
  static void Install();
  // Disables the hook. When it is still the table's entry, the entry it
  // replaced is put back, so that nothing calls into an unloaded plug-in.
  static void Remove();
  // The replacement: the entry's arguments and result.
  static CosObj Draw(CosObj image, ASUns16 value, void* a, void* b, void* c);
  // True with Width and Height when the object is an image XObject stream.
  static bool ImageSize(CosObj object, ASInt32& width, ASInt32& height);
  static bool IsEnabled();
};
