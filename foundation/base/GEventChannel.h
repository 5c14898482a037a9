// Event channels: a publisher broadcasts a record on a channel named by an
// integer id; every listener subscribed to that id gets the id and a pointer
// to the record at once, in subscription order. The first one to touch an id
// makes its channel; channels are keyed objects, owned by the id table.
// Listeners may subscribe, unsubscribe, broadcast or be destroyed from inside
// OnEvent: the broadcast walks its listeners with a live iterator.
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

  // Does nothing: channels are only broadcast.
  void Poke() override {}

 private:
  friend class GEventListener;
  explicit GEventChannel(int32_t id) : GKeyedObject(id) {}

  GPtrArray fListeners;  // GEventListener*, not owned, repeats allowed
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

  const GArray<int32_t>& SubscribedIds() const { return fIds; }

 private:
  GArray<int32_t> fIds;  // one entry per subscription, in order
};
