/*
 * Passes numbered events with a value to listeners, either at once or at idle time. Post stores
 * the value and then calls each active listener that wants the event or marks it pending; the
 * broadcaster sits in the every-idle list itself, and its OnIdle delivers what is pending. A
 * second list is walked at most about three times a second. Lists and broadcaster are shared by
 * the whole process.
 */
#include "session/XABroadcaster.h"

#include "binding/HostFrame.h"
#include "foundation/base/GModule.h"
#include "platform/win/Windows.h"

namespace {
GPtrArray* gEveryIdle = nullptr;
GPtrArray* gThrottled = nullptr;
DWORD gLastWalk = 0;
bool gClockRead = false;
XABroadcaster* gInstance = nullptr;
constexpr double kThrottleSeconds = 0.33;

// Creates the list at the first join; joining twice has no effect.
void Join(GPtrArray*& list, void* member) {
  if (!list) list = new GPtrArray;
  if (list->IndexOf(member) < 0) list->Append(member);
}
void Leave(GPtrArray* list, void* member) {
  if (!list) return;
  const int i = list->IndexOf(member);
  if (i >= 0) list->RemoveAt(i);
}
void Walk(GPtrArray* list) {
  if (!list) return;
  GArrayIterator it(*list);
  void* member = nullptr;
  while (it.NextPtr(member)) static_cast<XABroadcasterBase*>(member)->OnIdle();
}
}  // namespace

// Leaves both lists, so that no later walk calls a destroyed member.
XABroadcasterBase::~XABroadcasterBase() {
  Leave(gEveryIdle, this);
  Leave(gThrottled, this);
}
void XABroadcasterBase::JoinThrottled() { Join(gThrottled, this); }
void XABroadcasterBase::LeaveThrottled() { Leave(gThrottled, this); }
void XABroadcasterBase::AddDeferred() { Join(gEveryIdle, this); }
void XABroadcasterBase::RemoveDeferred() { Leave(gEveryIdle, this); }

// Forgets the lists without deleting them; ReleaseLists frees them.
void XABroadcasterBase::ResetClock() {
  gEveryIdle = nullptr;
  gThrottled = nullptr;
  gLastWalk = GetTickCount();
  gClockRead = true;
}

void XABroadcasterBase::ReleaseLists() {
  delete gEveryIdle;
  delete gThrottled;
  gEveryIdle = nullptr;
  gThrottled = nullptr;
}

void XABroadcasterBase::DeliverQueued() { Walk(gEveryIdle); }

void XABroadcasterBase::WalkThrottled() {
  const DWORD now = GetTickCount();
  if (!gClockRead) {
    gLastWalk = now;
    gClockRead = true;
  }
  // Computed in doubles so that a wrapped tick count gives a negative result, which walks at once
  // instead of waiting. Otherwise 1000 to 1200 is 0.2 and returns, 1000 to 1400 is 0.4 and walks.
  const double elapsed = (static_cast<double>(now) - static_cast<double>(gLastWalk)) * 0.001;
  if (elapsed <= kThrottleSeconds && elapsed >= 0) return;
  Walk(gThrottled);
  // Read again, so the time the walk took does not count towards the next interval.
  gLastWalk = GetTickCount();
}

XABroadcastListener::XABroadcastListener() { XABroadcaster::Instance().Add(this); }
XABroadcastListener::~XABroadcastListener() {
  // Uses the pointer, not Instance(), which would create a new broadcaster for a listener that
  // outlives the old one.
  if (gInstance) gInstance->Remove(this);
}
// The three listen calls replace one another's mode for the event. Event n is bit n: 3 gives 8.
void XABroadcastListener::ListenNow(int32_t n) {
  const uint32_t bit = 1u << n;
  fWanted |= bit;
  fDeferred &= ~bit;
  fCoalesced &= ~bit;
}
void XABroadcastListener::ListenDeferred(int32_t n) {
  const uint32_t bit = 1u << n;
  fWanted |= bit;
  fDeferred |= bit;
  fCoalesced &= ~bit;
}
void XABroadcastListener::ListenCoalesced(int32_t n) {
  const uint32_t bit = 1u << n;
  fWanted |= bit;
  fDeferred |= bit;
  fCoalesced |= bit;
}

// Without this, DeliverQueued would not reach OnIdle and pending events would stay undelivered.
XABroadcaster::XABroadcaster() { AddDeferred(); }
XABroadcaster::~XABroadcaster() = default;

XABroadcaster& XABroadcaster::Instance() {
  if (!gInstance) gInstance = new XABroadcaster;
  return *gInstance;
}
void XABroadcaster::ClearInstance() { gInstance = nullptr; }
void XABroadcaster::DestroyInstance() {
  XABroadcaster* instance = gInstance;
  gInstance = nullptr;
  delete instance;
}

void XABroadcaster::Add(XABroadcastListener* listener) { fListeners.Append(listener); }
void XABroadcaster::Remove(XABroadcastListener* listener) {
  const int i = fListeners.IndexOf(listener);
  if (i >= 0) fListeners.RemoveAt(i);
}

void XABroadcaster::Post(int32_t n, intptr_t value) {
  if (n < 0 || n >= kBroadcastEventCount) return;
  Instance().DoPost(n, value);
}

void XABroadcaster::DoPost(int32_t n, intptr_t value) {
  // Stored even when nobody listens, for GetLastValue and the idle delivery.
  fLast[n] = value;
  const uint32_t bit = 1u << n;
  GArrayIterator it(fListeners, true);
  void* member = nullptr;
  while (it.NextPtr(member)) {
    auto* listener = static_cast<XABroadcastListener*>(member);
    if (!listener->fActive || !(listener->fWanted & bit)) continue;
    // Tested before the deferred bit, as coalesced listeners have both set. All their events share
    // bit 0, so many posts end in one OnEvent(0) with event 0's last value.
    if (listener->fCoalesced & bit)
      listener->fPending |= 1u;
    else if (listener->fDeferred & bit)
      listener->fPending |= bit;
    else
      listener->OnEvent(n, value);
  }
}

intptr_t XABroadcaster::GetLastValue(int32_t n) {
  if (n < 0 || n >= kBroadcastEventCount) return 0;
  return Instance().fLast[n];
}

void XABroadcaster::FlushDeferred() { WalkThrottled(); }

// An event posted three times before idle arrives once, with the latest value; pending events go
// out in number order.
void XABroadcaster::OnIdle() {
  GArrayIterator it(fListeners, true);
  void* member = nullptr;
  while (it.NextPtr(member)) {
    auto* listener = static_cast<XABroadcastListener*>(member);
    if (listener->fPending == 0) continue;
    bool gone = false;
    for (int32_t j = 0; j < kBroadcastEventCount && !gone; ++j) {
      if (!(listener->fPending & (1u << j))) continue;
      listener->OnEvent(j, fLast[j]);
      // A listener that left during its own call is not touched again.
      gone = it.State() == GArrayIterator::kRemoved;
    }
    // A listener that left may be destroyed, so its field is not written.
    if (!gone) listener->fPending = 0;
  }
}

void DeliverIdleBroadcasts() {
  AtHost([] {
    FlushDeferredNotifications();
    BroadcastIdle();
    BroadcastIdleLate();
  });
  // The throttled list goes first, then the every-idle list with the broadcaster's pending events.
  AtHost([] {
    XABroadcaster::FlushDeferred();
    XABroadcasterBase::DeliverQueued();
  });
}
