// The prototype registry: one prototype of every operation type, in
// registration order, for the life of the operation library. It is an action
// sequence that only holds operations (mode -1); light prototypes stand in
// it behind an item wrapper.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "operations/framework/XAVOperation.h"

class XAVActionSequence;
class XAVLightOperation;

class PrototypeRegistry {
 public:
  static void Create();
  // Deletes every prototype (and with each wrapper its light operation).
  static void Destroy();
  static bool Exists();
  // Take ownership; nothing is registered while there is no registry (the
  // prototype is deleted).
  static void Append(XAVOperation* prototype);
  static void AppendLight(XAVLightOperation* prototype);
  // The registry itself; null while the library is stopped.
  static XAVActionSequence* Get();
};

// A clone of the first prototype whose type code is the code, or null. The
// caller owns it.
XAVOperation* CreateOperationByType(int32_t typeCode);
// A clone of the first prototype whose (localised) name equals the text, or
// null. The caller owns it.
XAVOperation* CreateOperationByName(const GText& name);
// Appends the names of the prototypes of a listing category (-1: of all), in
// registration order.
void ListOperationsOfKind(int32_t category, GTextArray& out);
