// Registries of long-lived objects:
// - module objects: one static object per source file of a library, added to
//   the library's module list by its constructor; the library's first start
//   runs every module's Init, its last stop every module's Exit (the start
//   count is GLibraryStart, foundation/system);
// - keyed objects: objects registered under an integer id in one process-wide
//   table that owns them (the event channels are keyed objects);
// - keyed-object watchers: told once, at the next idle flush, that something
//   was posted on any object they watch.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

class GModule {
 public:
  virtual void Init() = 0;
  virtual void Exit() = 0;

  // Called on entry of a module's constructors and main operations: answers
  // whether the module is started and, when it is, marks it used.
  bool Touch() {
    if (fStarted) fUsed = true;
    return fStarted;
  }
  bool IsStarted() const { return fStarted; }
  bool IsUsed() const { return fUsed; }

 protected:
  GModule() = default;
  ~GModule() = default;  // static objects only, never deleted through it
  // A module's Init marks it started, its Exit marks it stopped.
  void SetStarted(bool started) { fStarted = started; }

 private:
  bool fStarted = false;
  bool fUsed = false;
};

// A module with no set-up of its own: its start and stop only mark it, so
// that its unit's functions can ask Touch whether the library runs.
class GFlagModule : public GModule {
 public:
  void Init() override { SetStarted(true); }
  void Exit() override { SetStarted(false); }
};

// A library's module list, in registration order. Lives in a function-local
// static of its library so that modules can register from static
// initialisers; its storage comes from the C runtime's heap and doubles from 2.
class GModuleList {
 public:
  GModuleList() = default;
  ~GModuleList();
  GModuleList(const GModuleList&) = delete;
  GModuleList& operator=(const GModuleList&) = delete;

  void Add(GModule* module);
  int Count() const { return fCount; }
  GModule* At(int i) const { return fModules[i]; }
  // Both walk in registration order: the stop does not reverse the start.
  void InitAll();
  void ExitAll();

 private:
  GModule** fModules = nullptr;
  int fCount = 0;
  int fCapacity = 0;
};

class GKeyedWatcher;

class GKeyedObject {
 public:
  explicit GKeyedObject(int32_t id);
  // Frees the watcher list and finishes walks over it; leaves neither the
  // watched list nor the id table, so it runs only after every watcher left.
  virtual ~GKeyedObject();
  // What a keyed object of a kind does when poked; channels do nothing.
  virtual void Poke() = 0;

  // Enters the object in the id table; an object already there under the
  // same id is no longer found (and is no longer owned by the table).
  static void Register(GKeyedObject* object);

  // Sets the pending flag when watchers are attached; answers their number.
  int MarkPending();
  void AddWatcher(GKeyedWatcher* watcher);
  void RemoveWatcher(GKeyedWatcher* watcher);

  int32_t Id() const { return fId; }
  bool IsPending() const { return fPending != 0; }
  int WatcherCount() const { return fWatchers.Count(); }

 private:
  friend void FlushDeferredNotifications();

  int32_t fId;
  uint8_t fPending;
  GPtrArray fWatchers;  // GKeyedWatcher*, not owned, repeats allowed
};

// The object registered under the id, or null.
GKeyedObject* FindKeyedObject(int32_t id);
// Deletes every object of the id table and empties it (the foundation's last
// stop).
void FreeKeyedObjects();

class GKeyedWatcher {
 public:
  GKeyedWatcher() = default;
  GKeyedWatcher(const GKeyedWatcher&) = delete;
  GKeyedWatcher& operator=(const GKeyedWatcher&) = delete;
  // Leaves every object it watches.
  virtual ~GKeyedWatcher();
  // Something was posted on a watched object since the last flush.
  virtual void OnDeferredNotify() = 0;
  virtual void Watch(GKeyedObject* object);
  virtual void Unwatch(GKeyedObject* object);

  int WatchCount() const { return fWatched.Count(); }

 private:
  GPtrArray fWatched;  // GKeyedObject*, in order of attachment
};

// Idle work, in this order: tells the watchers of pending objects (each
// watcher once), then broadcasts channels 100 and 101. An exception of an idle
// listener ends that broadcast and goes no further.
void FlushDeferredNotifications();
void BroadcastIdle();
void BroadcastIdleLate();

inline constexpr int32_t kIdleChannel = 100;
inline constexpr int32_t kIdleLateChannel = 101;
