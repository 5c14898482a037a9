// Event channels: a publisher broadcasts a record on a channel named by an
// integer id; every listener subscribed to that id gets the id and a pointer
// to the record at once, in subscription order. The first one to touch an id
// makes its channel; channels are keyed objects, owned by the id table.
// Listeners may subscribe, unsubscribe, broadcast or be destroyed from inside
// OnEvent: the broadcast walks its listeners with a live iterator.
//
// A channel may also hold one pending event, a copy of a record kept until
// DeliverPending hands it to the channel's second list of listeners (those
// that joined with JoinPending) and frees it.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GModule.h"

class GEventListener;

class GEventChannel : public GKeyedObject {
 public:
  // The channel of the id, made and registered when missing.
  static GEventChannel* GetOrCreate(int32_t id);

  // Hands the record to every listener; the record stays the caller's. An
  // exception of a listener passes through (the remaining listeners are not
  // called).
  void Broadcast(const void* record);
  // The form for code called by the host: an exception of a listener ends
  // the broadcast here and is answered as false, so that nothing escapes
  // into the host.
  static bool BroadcastFromHost(int32_t id, const void* record);

  int ListenerCount() const { return fListeners.Count(); }
  GEventListener* ListenerAt(int i) const { return static_cast<GEventListener*>(fListeners[i]); }

  // Keeps a copy of size bytes of the record as the pending event, in place
  // of an earlier one.
  void SetPendingEvent(const void* record, uint32_t size);
  bool HasPendingEvent() const { return fPending != nullptr; }
  // When an event is pending: takes it off the channel, hands it to every
  // listener of the second list (live iterator: listeners may join or leave
  // meanwhile), then frees it. An event set during the walk stays pending.
  // Nothing happens without a pending event.
  void DeliverPending();
  int PendingListenerCount() const { return fPendingListeners.Count(); }

  // Delivers the pending event (nothing when there is none).
  void Poke() override { DeliverPending(); }

  ~GEventChannel() override;

 private:
  friend class GEventListener;
  explicit GEventChannel(int32_t id) : GKeyedObject(id) {}

  GPtrArray fListeners;         // GEventListener*, not owned, repeats allowed
  GPtrArray fPendingListeners;  // GEventListener*, told of the pending event
  void* fPending = nullptr;     // owned copy of the pending record, or null
  uint32_t fPendingSize = 0;
};

class GEventListener {
 public:
  GEventListener() = default;
  GEventListener(const GEventListener&) = delete;
  GEventListener& operator=(const GEventListener&) = delete;
  // Leaves every channel it joined.
  virtual ~GEventListener();
  virtual void OnEvent(int32_t id, const void* record) = 0;
  // No check for an earlier subscription: joining twice means two calls.
  virtual void Subscribe(int32_t id);
  virtual void Unsubscribe(int32_t id);
  // Joins and leaves the second list of the channel of the id, the one that
  // receives its pending event.
  void JoinPending(int32_t id);
  void LeavePending(int32_t id);

  const GArray<int32_t>& SubscribedIds() const { return fIds; }

 private:
  GArray<int32_t> fIds;         // one entry per subscription, in order
  GArray<int32_t> fPendingIds;  // one entry per JoinPending, in order
};
