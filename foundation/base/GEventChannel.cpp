/*
 * Delivers records to listeners through channels looked up by id, either at once with Broadcast or
 * later from a stored copy with SetPendingEvent and DeliverPending. Subscribe and JoinPending
 * enter a listener in two separate lists of a channel and note the id on the listener's side, and
 * the listener's destructor uses those notes to take itself out again.
 */
#include "foundation/base/GEventChannel.h"

#include <cstdio>
#include <cstring>

#include "foundation/base/GException.h"
#include "platform/win/Windows.h"

GEventChannel* GEventChannel::GetOrCreate(int32_t id) {
  if (GKeyedObject* found = FindKeyedObject(id)) return static_cast<GEventChannel*>(found);
  GEventChannel* channel = new GEventChannel(id);
  // Until Register returns, nothing else owns the channel, so a throw has to delete it here.
  try {
    Register(channel);
  } catch (...) {
    delete channel;
    throw;
  }
  return channel;
}

void GEventChannel::Broadcast(const void* record) {
  // Copied because a listener may free this channel during the walk.
  const int32_t id = Id();
  GArrayIterator it(fListeners);
  void* listener = nullptr;
  while (it.NextPtr(listener)) static_cast<GEventListener*>(listener)->OnEvent(id, record);
  // A listener may have freed the keyed objects, this channel with them.
  if (it.State() == GArrayIterator::kFinished) return;
  MarkPending();
}

GEventChannel::~GEventChannel() {
  if (fPending) PoolFree(fPending, fPendingSize);
}

void GEventChannel::SetPendingEvent(const void* record, uint32_t size) {
  // The new copy is made before the old one is freed, so record may point into the current pending
  // event.
  void* copy = PoolAlloc(size);
  if (record && size > 0) std::memcpy(copy, record, size);
  if (fPending) PoolFree(fPending, fPendingSize);
  fPending = copy;
  fPendingSize = size;
}

void GEventChannel::DeliverPending() {
  if (!fPending) return;
  void* const event = fPending;
  const uint32_t size = fPendingSize;
  // Cleared before the walk, so a nested DeliverPending from a listener returns at once and does
  // not free the event twice.
  fPending = nullptr;
  fPendingSize = 0;
  const int32_t id = Id();
  try {
    GArrayIterator it(fPendingListeners);
    void* listener = nullptr;
    while (it.NextPtr(listener)) static_cast<GEventListener*>(listener)->OnEvent(id, event);
  } catch (...) {
    PoolFree(event, size);
    throw;
  }
  PoolFree(event, size);
}

bool GEventChannel::BroadcastFromHost(int32_t id, const void* record) {
  char message[96];
  try {
    GetOrCreate(id)->Broadcast(record);
    return true;
  } catch (const GException& e) {
    std::snprintf(message, sizeof message, "event channel %d: listener failed with message %d\n",
                  static_cast<int>(id), static_cast<int>(e.GetMessageId()));
  } catch (...) {
    std::snprintf(message, sizeof message, "event channel %d: listener failed\n",
                  static_cast<int>(id));
  }
  OutputDebugStringA(message);
  return false;
}

void GEventListener::Subscribe(int32_t id) {
  // Noted before the channel is touched, so its list cannot hold this listener without the
  // destructor knowing the id.
  fIds.Append(id);
  GEventChannel::GetOrCreate(id)->fListeners.Append(this);
}

void GEventListener::Unsubscribe(int32_t id) {
  fIds.RemoveItem(id);
  GEventChannel::GetOrCreate(id)->fListeners.RemoveItem(this);
}

void GEventListener::JoinPending(int32_t id) {
  fPendingIds.Append(id);
  GEventChannel::GetOrCreate(id)->fPendingListeners.Append(this);
}

void GEventListener::LeavePending(int32_t id) {
  fPendingIds.RemoveItem(id);
  GEventChannel::GetOrCreate(id)->fPendingListeners.RemoveItem(this);
}

GEventListener::~GEventListener() {
  for (int i = 0; i < fPendingIds.Count(); ++i) {
    // A lookup without creation: a channel that is already gone is skipped.
    if (GKeyedObject* found = FindKeyedObject(fPendingIds[i]))
      static_cast<GEventChannel*>(found)->fPendingListeners.RemoveItem(this);
  }
  for (int i = 0; i < fIds.Count(); ++i) {
    try {
      GEventChannel::GetOrCreate(fIds[i])->fListeners.RemoveItem(this);
    } catch (...) {
      // Only making a missing channel can fail here, and a missing channel
      // holds no listener.
    }
  }
}
