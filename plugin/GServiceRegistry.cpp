/*
 * Keeps a table of services, looked up by id, and a table of open instances, looked up by instance
 * id. Open works on a copy of the service record, builds an instance with its data block and lists
 * it only once the open procedure has agreed. ReadSession queries a listed instance and copies its
 * data out; Close unlists it, tells the service and the caller, then frees it. Procedures may call
 * back into the registry, so a pointer or index into either table must be looked up again after
 * such a call.
 */
#include "plugin/GServiceRegistry.h"

#include <cstring>

#include "foundation/base/GBlockPool.h"

namespace {
// Services by value in registration order; instances by pointer.
GArray<GServiceRegistry::Service> gServices;
GPtrArray gInstances;
// Starts at 1 because 0 stands for no instance. Clear does not set it back, so ids handed out
// before a Clear stay unknown after it.
int32_t gNextInstanceId = 1;
bool gClosing = false;
}  // namespace

// The pointer leads into the array itself and goes stale when a service is added or removed.
GServiceRegistry::Service* GServiceRegistry::FindService(int32_t id) {
  if (id <= 0) return nullptr;
  for (int i = 0; i < gServices.Count(); ++i)
    if (gServices[i].id == id) return gServices.At(i);
  return nullptr;
}

// Answers the index because Close needs it for RemoveAt; it holds only until the list next
// changes.
int GServiceRegistry::FindInstance(int32_t instanceId) {
  if (instanceId <= 0) return -1;
  for (int i = 0; i < gInstances.Count(); ++i)
    if (static_cast<Instance*>(gInstances[i])->instanceId == instanceId) return i;
  return -1;
}

void GServiceRegistry::Add(const Service& service) {
  if (service.id > 0) {
    for (int i = 0; i < gServices.Count(); ++i)
      if (gServices[i].id == service.id) {
        // One removal is enough, since each Add leaves at most one service per id above 0.
        gServices.RemoveAt(i);
        break;
      }
  }
  // Grow answers 2 for 0, then doubles, so a fifth service arriving at capacity 4 raises it to 8.
  if (gServices.Count() == gServices.Capacity()) gServices.Reserve(Grow(gServices.Capacity()));
  gServices.Append(service);
}

void GServiceRegistry::Register(int32_t id, CallProc call) {
  Service service;
  service.id = id;
  service.isCallService = true;
  service.call = call;
  Add(service);
}

void GServiceRegistry::RegisterInstanceService(int32_t id, int32_t instanceDataSize, OpenProc open,
                                               QueryProc query, CloseProc close) {
  Service service;
  service.id = id;
  // A negative size counts as 0: no data block is allocated and the procedures get a null data
  // pointer.
  service.instanceDataSize = instanceDataSize < 0 ? 0 : instanceDataSize;
  service.open = open;
  service.query = query;
  service.close = close;
  Add(service);
}

intptr_t GServiceRegistry::Call(int32_t serviceId, intptr_t argument) {
  const Service* service = FindService(serviceId);
  // The id of an instance service answers 0 here, just as Open refuses the id of a call service.
  if (!service || !service->isCallService || !service->call) return 0;
  return service->call(argument);
}

// The pool takes the size back with the block, so dataSize must not change while the instance
// lives.
void GServiceRegistry::FreeInstance(Instance* instance) {
  if (instance->data) PoolFree(instance->data, static_cast<uint32_t>(instance->dataSize));
  PoolFree(instance, sizeof(Instance));
}

GServiceRegistry::Instance* GServiceRegistry::CreateInstance(const Service& service, const void* callerData,
                                                             OnCloseProc onClose) {
  auto* instance = static_cast<Instance*>(PoolAlloc(sizeof(Instance)));
  *instance = Instance{gNextInstanceId++, service.id, service.instanceDataSize, nullptr, onClose};
  if (instance->dataSize != 0) {
    try {
      instance->data = PoolAlloc(static_cast<uint32_t>(instance->dataSize));
    } catch (...) {
      // Only the record exists at this point, so it goes back to the pool by itself.
      PoolFree(instance, sizeof(Instance));
      throw;
    }
    // No caller data: the instance starts with zero bytes.
    if (callerData)
      std::memcpy(instance->data, callerData, static_cast<size_t>(instance->dataSize));
    else
      std::memset(instance->data, 0, static_cast<size_t>(instance->dataSize));
  }
  try {
    // The instance is not listed yet, so a lookup of its id from inside the open procedure finds
    // nothing. A refusal frees it without any close call.
    if (service.open && !service.open(instance->instanceId, instance->data)) {
      FreeInstance(instance);
      return nullptr;
    }
    gInstances.Append(instance);
  } catch (...) {
    FreeInstance(instance);
    throw;
  }
  return instance;
}

int32_t GServiceRegistry::Open(int32_t serviceId, int32_t* outInstanceId, const void* callerData,
                               OnCloseProc onClose) {
  if (outInstanceId) *outInstanceId = 0;
  const Service* found = FindService(serviceId);
  if (!found || found->isCallService) return 0;
  const Service service = *found;  // the open procedure may register services
  Instance* instance = CreateInstance(service, callerData, onClose);
  if (!instance) return 0;
  if (outInstanceId) *outInstanceId = instance->instanceId;
  return instance->instanceId;
}

int32_t GServiceRegistry::ReadSession(int32_t instanceId, int32_t* found, void* buffer, int32_t length) {
  if (found) *found = 0;
  const int index = FindInstance(instanceId);
  if (index < 0) return 0;
  if (found) *found = 1;
  auto* instance = static_cast<Instance*>(gInstances[index]);
  const Service* service = FindService(instance->serviceId);
  if (!service) return 0;
  // Runs before the copy, so changes the query makes to the data reach the caller's buffer.
  const int32_t answer = service->query ? service->query(instanceId, instance->data) : 0;
  if (length > 0 && buffer) {
    // The query procedure may have closed the instance.
    const int again = FindInstance(instanceId);
    if (again < 0) return 0;
    instance = static_cast<Instance*>(gInstances[again]);
    // With 16 bytes held, a length of 10 copies 10 and a length of 40 copies 16.
    const int32_t copied = length < instance->dataSize ? length : instance->dataSize;
    if (copied > 0) std::memcpy(buffer, instance->data, static_cast<size_t>(copied));
    return copied;
  }
  return answer;
}

int32_t GServiceRegistry::Close(int32_t instanceId) {
  if (gClosing) return 0;
  const int index = FindInstance(instanceId);
  if (index < 0) return 0;
  auto* instance = static_cast<Instance*>(gInstances[index]);
  // Unlisted before the procedures run, so they can no longer find or read this instance by its
  // id.
  gInstances.RemoveAt(index);
  gClosing = true;
  try {
    const Service* service = FindService(instance->serviceId);
    // The service hears first, then the caller, both with the data still allocated. If the service
    // is gone by now, the caller is still told.
    if (service && service->close) service->close(instance->instanceId, instance->data);
    if (instance->onClose) instance->onClose(instance->instanceId, instance->serviceId, instance->data);
  } catch (...) {
    gClosing = false;
    FreeInstance(instance);
    throw;
  }
  gClosing = false;
  FreeInstance(instance);
  return 0;
}

void GServiceRegistry::Reset() { gClosing = false; }

int GServiceRegistry::ServiceCount() { return gServices.Count(); }
int GServiceRegistry::InstanceCount() { return gInstances.Count(); }

void GServiceRegistry::Clear() {
  gServices.RemoveAll();
  // Taking the last entry each time leaves the others in place.
  while (gInstances.Count() > 0) {
    auto* instance = static_cast<Instance*>(gInstances[gInstances.Count() - 1]);
    gInstances.RemoveAt(gInstances.Count() - 1);
    FreeInstance(instance);
  }
  gClosing = false;
}
