// Transforms of the system colour management kept for the converters that
// follow: making one takes far longer than converting an image, and the
// conversions of a document ask for the same few pairs of profiles again and
// again. A profile side is known by its bytes (the profile of an ICC-based
// space) or by its file path together with the header of the file it names
// now, so a profile file that changes gets a transform of its own. The
// rendering intents come from the profiles, so the key covers them.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/icm/Icm.h"

// One side of a transform: a profile file path, or profile bytes (which need
// to stay allocated only during the call).
struct IcmProfileSide {
  const char* path = nullptr;
  const void* bytes = nullptr;
  uint32_t size = 0;
};

// A transform shared by its holders; the last one to let go deletes it.
using IcmSharedTransform = std::shared_ptr<std::remove_pointer_t<HTRANSFORM>>;

// The transform from the source to the destination profile: a kept one, or
// a new one that is kept; null when ICM is not available or a side does not
// open (as IcmCreateTransform answers).
IcmSharedTransform IcmTransformFor(const IcmProfileSide& source, const IcmProfileSide& destination);
// Lets every kept transform go; done before the ICM libraries are released.
void IcmClearTransformCache();
// How many transforms are kept.
int32_t IcmCachedTransformCount();
