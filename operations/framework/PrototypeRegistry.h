// The prototype registry: one prototype of every operation type, in
// registration order, for the life of the operation library.
#pragma once

#include <cstdint>

#include "operations/framework/XAVOperation.h"

class PrototypeRegistry {
 public:
  static void Create();
  // Deletes every prototype.
  static void Destroy();
  static bool Exists();
  // Takes ownership; nothing is registered while there is no registry (the
  // prototype is deleted).
  static void Append(XAVOperation* prototype);
};

// A clone of the first prototype whose type code is the code, or null. The
// caller owns it.
XAVOperation* CreateOperationByType(int32_t typeCode);
