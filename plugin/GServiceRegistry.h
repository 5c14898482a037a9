// The services the main plug-in offers other plug-ins through its exported
// table "KWEL_Dorvane". A call service answers single calls; an instance
// service lets a caller open an instance that carries a copy of the caller's
// data, query it and close it. Ids above 0 only; missing services and
// instances are never errors (the operations answer 0 or false).
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

class GServiceRegistry {
 public:
  using CallProc = intptr_t (*)(intptr_t argument);
  using OpenProc = bool (*)(int32_t instanceId, void* instanceData);
  using QueryProc = int32_t (*)(int32_t instanceId, void* instanceData);
  using CloseProc = void (*)(int32_t instanceId, void* instanceData);
  using OnCloseProc = void (*)(int32_t instanceId, int32_t serviceId, void* instanceData);

  struct Service {
    int32_t id = 0;
    bool isCallService = false;
    int32_t instanceDataSize = 0;  // bytes copied from the caller's data at open
    CallProc call = nullptr;
    OpenProc open = nullptr;
    QueryProc query = nullptr;
    CloseProc close = nullptr;
  };

  // A call service; an earlier service of the id is removed first, so the
  // new one stands at the end.
  static void Register(int32_t id, CallProc call);
  // An instance service (its procedures may be null).
  static void RegisterInstanceService(int32_t id, int32_t instanceDataSize, OpenProc open,
                                      QueryProc query, CloseProc close);

  // The call procedure's answer, or 0.
  static intptr_t Call(int32_t serviceId, intptr_t argument);
  // The new instance id (also in *outInstanceId, which is 0 otherwise).
  static int32_t Open(int32_t serviceId, int32_t* outInstanceId, const void* callerData,
                      OnCloseProc onClose);
  // Sets *found; with a buffer and a length above 0 copies the first bytes of
  // the instance's data (never more than the instance holds) and answers the
  // count copied, else the query procedure's answer.
  static int32_t ReadSession(int32_t instanceId, int32_t* found, void* buffer, int32_t length);
  // Tells the service and the caller, then frees the instance. Answers 0.
  static int32_t Close(int32_t instanceId);

  // At import: clears the flag with which a running close refuses closes
  // re-entered from its procedures (a close cut short by an exception would
  // otherwise leave it set).
  static void Reset();

  // The capacity the service array grows to from the given one.
  static int32_t Grow(int32_t capacity) { return capacity <= 0 ? 2 : capacity * 2; }

  static int ServiceCount();
  static int InstanceCount();
  // Forgets every service and frees every instance without telling anyone
  // (tests).
  static void Clear();

 private:
  struct Instance {
    int32_t instanceId;
    int32_t serviceId;
    int32_t dataSize;
    void* data;
    OnCloseProc onClose;
  };
  static Service* FindService(int32_t id);
  static int FindInstance(int32_t instanceId);
  static Instance* CreateInstance(const Service& service, const void* callerData, OnCloseProc onClose);
  static void FreeInstance(Instance* instance);
  static void Add(const Service& service);
};
