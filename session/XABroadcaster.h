// The program-wide broadcaster: what is current (tool, document record,
// page, selection, a drag, a running edit) is posted under a small event
// number; listeners take each event at once, at the next idle time, or as
// one refresh call at the next idle time. The last value of every event stays
// readable. Delivery at idle time rides on the idle-client base, which the
// document sessions use as well.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

// Event numbers in use.
enum XABroadcastEvent : int32_t {
  kBroadcastRefresh = 0,       // the single call of a coalesced delivery
  kBroadcastTool = 3,          // the current tool id, or 0
  kBroadcastRecord = 4,        // the current document record, or 0
  kBroadcastPage = 5,          // the current page index, or -1
  kBroadcastSelection = 6,     // the current selection, or 0
  kBroadcastHostNotice = 8,    // the host is quitting
  kBroadcastDrag = 13,         // a tool drag is in progress
  kBroadcastDragEnded = 14,    // a tool drag ended
  kBroadcastEditStarted = 15,  // an edit command started (run, undo, redo)
  kBroadcastEditEnded = 16,    // the edit command ended
};
inline constexpr int32_t kBroadcastEventCount = 31;

// An object with idle work: on the every-idle list its OnIdle runs at every
// idle call; on the throttled list at most every 0.33 s.
class XABroadcasterBase {
 public:
  XABroadcasterBase() = default;
  XABroadcasterBase(const XABroadcasterBase&) = delete;
  XABroadcasterBase& operator=(const XABroadcasterBase&) = delete;
  // Leaves both idle lists.
  virtual ~XABroadcasterBase();
  virtual void JoinThrottled();
  virtual void LeaveThrottled();
  virtual void AddDeferred();
  virtual void RemoveDeferred();
  virtual void OnIdle() = 0;

  // Module start: both lists forgotten, the clock read. Module stop: both
  // lists freed.
  static void ResetClock();
  static void ReleaseLists();
  // Every idle call: OnIdle of every member of the every-idle list, in
  // order; members may join or leave during the walk.
  static void DeliverQueued();

 protected:
  // Walks the throttled list when more than 0.33 s passed since the last
  // walk (or the clock went back).
  static void WalkThrottled();
};

// A listener of the broadcaster; registers itself at construction (taking no
// event) and leaves at destruction.
class XABroadcastListener {
 public:
  XABroadcastListener();
  XABroadcastListener(const XABroadcastListener&) = delete;
  XABroadcastListener& operator=(const XABroadcastListener&) = delete;
  virtual ~XABroadcastListener();
  virtual void OnEvent(int32_t event, intptr_t value) = 0;

  // Takes event n at once, at the next idle time with its newest value, or as
  // one call OnEvent(0, ...) at the next idle time for any number of posts.
  void ListenNow(int32_t n);
  void ListenDeferred(int32_t n);
  void ListenCoalesced(int32_t n);
  void SetActive(bool active) { fActive = active; }

 private:
  friend class XABroadcaster;
  uint32_t fWanted = 0;
  uint32_t fDeferred = 0;
  uint32_t fCoalesced = 0;
  uint32_t fPending = 0;
  bool fActive = true;
};

class XABroadcaster : public XABroadcasterBase {
 public:
  // Made on first use.
  static XABroadcaster& Instance();
  // Core library start forgets the broadcaster; its stop deletes it.
  static void ClearInstance();
  static void DestroyInstance();

  // Stores the value as event n's last value (n 0 to 30) and tells the
  // listeners that take n, the last registered first.
  static void Post(int32_t n, intptr_t value);
  static intptr_t GetLastValue(int32_t n);
  // The throttled walk: at most every 0.33 s.
  static void FlushDeferred();

  // Delivers the pending events of every listener.
  void OnIdle() override;

 private:
  XABroadcaster();
  ~XABroadcaster() override;
  friend class XABroadcastListener;
  void Add(XABroadcastListener* listener);
  void Remove(XABroadcastListener* listener);
  void DoPost(int32_t n, intptr_t value);

  GPtrArray fListeners;  // walked with live iterators
  intptr_t fLast[kBroadcastEventCount] = {};
};

// The idle time's deliveries, the same in both plug-ins: the deferred
// notifications, the idle channels (100, then 101), the broadcaster's
// deferred events and the listeners' queued ones; each step inside its own
// host frame.
void DeliverIdleBroadcasts();
