#include "foundation/base/GModule.h"

#include <cstdlib>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GException.h"
#include "foundation/base/GHashTable.h"

// ---- module lists

GModuleList::~GModuleList() { std::free(fModules); }

void GModuleList::Add(GModule* module) {
  if (fCount == fCapacity) {
    const int capacity = fCapacity <= 0 ? 2 : fCapacity * 2;
    void* grown = std::realloc(fModules, sizeof(GModule*) * capacity);
    if (!grown) throw GMemoryException();
    fModules = static_cast<GModule**>(grown);
    fCapacity = capacity;
  }
  fModules[fCount++] = module;
}

void GModuleList::InitAll() {
  for (int i = 0; i < fCount; ++i) fModules[i]->Init();
}

void GModuleList::ExitAll() {
  for (int i = 0; i < fCount; ++i) fModules[i]->Exit();
}

// ---- keyed objects

namespace {
// The id table owns the keyed objects; the watched list holds the objects
// that have at least one watcher, in the order they got their first one.
struct KeyedState {
  GIntMap table;
  GPtrArray watched;
};

KeyedState& Keyed() {
  static KeyedState state;
  return state;
}

// The watchers still to be told by the flushes in progress (a watcher may
// flush again from its notification): a watcher destroyed meanwhile leaves
// them, so that no flush calls it afterwards.
struct FlushInProgress {
  GPtrArray due;
  FlushInProgress* outer;
};
FlushInProgress* gFlushes = nullptr;
}  // namespace

GKeyedObject::GKeyedObject(int32_t id) : fId(id), fPending(0) {}

GKeyedObject::~GKeyedObject() = default;  // the watcher array finishes its walks

void GKeyedObject::Register(GKeyedObject* object) { Keyed().table.Set(object->fId, object); }

GKeyedObject* FindKeyedObject(int32_t id) {
  void* const* found = Keyed().table.FindValue(id);
  return found ? static_cast<GKeyedObject*>(*found) : nullptr;
}

void FreeKeyedObjects() {
  GIntMap& table = Keyed().table;
  // Collected first: a destructor may look the table up.
  GPtrArray objects;
  GIntMap::Iterator it(table);
  while (it.Next()) objects.Append(it.Value());
  table.Clear();
  for (int i = 0; i < objects.Count(); ++i) delete static_cast<GKeyedObject*>(objects[i]);
}

int GKeyedObject::MarkPending() {
  const int count = fWatchers.Count();
  if (count > 0) fPending = 1;
  return count;
}

void GKeyedObject::AddWatcher(GKeyedWatcher* watcher) {
  if (fWatchers.Count() == 0) Keyed().watched.Append(this);
  fWatchers.Append(watcher);
}

void GKeyedObject::RemoveWatcher(GKeyedWatcher* watcher) {
  const int i = fWatchers.IndexOf(watcher);
  if (i < 0) return;
  fWatchers.RemoveAt(i);
  if (fWatchers.Count() == 0) Keyed().watched.RemoveItem(this);
}

// ---- watchers

GKeyedWatcher::~GKeyedWatcher() {
  for (FlushInProgress* f = gFlushes; f; f = f->outer) f->due.RemoveItem(this);
  for (int i = 0; i < fWatched.Count(); ++i) {
    static_cast<GKeyedObject*>(fWatched[i])->RemoveWatcher(this);
  }
}

void GKeyedWatcher::Watch(GKeyedObject* object) {
  fWatched.Append(object);
  object->AddWatcher(this);
}

void GKeyedWatcher::Unwatch(GKeyedObject* object) {
  fWatched.RemoveItem(object);
  object->RemoveWatcher(this);
}

// ---- idle work

void FlushDeferredNotifications() {
  FlushInProgress flush{{}, gFlushes};
  GPtrArray& due = flush.due;
  {
    GArrayIterator it(Keyed().watched);
    void* p = nullptr;
    while (it.NextPtr(p)) {
      GKeyedObject* object = static_cast<GKeyedObject*>(p);
      if (!object->fPending) continue;
      for (int i = 0; i < object->fWatchers.Count(); ++i) {
        if (due.IndexOf(object->fWatchers[i]) < 0) due.Append(object->fWatchers[i]);
      }
      object->fPending = 0;
    }
  }
  struct Pop {
    FlushInProgress* flush;
    ~Pop() { gFlushes = flush->outer; }
  } pop{&flush};
  gFlushes = &flush;
  GArrayIterator it(due);
  void* p = nullptr;
  while (it.NextPtr(p)) static_cast<GKeyedWatcher*>(p)->OnDeferredNotify();
}

// The idle ticks run from the host's idle procedure and from modal loops: a
// failing idle listener ends its tick, never the caller's loop.
void BroadcastIdle() {
  uint8_t record = 0;
  GEventChannel::BroadcastFromHost(kIdleChannel, &record);
}

void BroadcastIdleLate() {
  uint8_t record = 0;
  GEventChannel::BroadcastFromHost(kIdleLateChannel, &record);
}
