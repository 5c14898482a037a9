/*
 * Checks two parts of the module code: lists that start and stop modules, and objects registered
 * by id that notify watchers later. Modules add themselves to a list in their constructor and
 * write to a shared log, which shows the order of calls. For keyed objects, MarkPending only notes
 * that something changed, and FlushDeferredNotifications then tells the watchers. The id table is
 * shared by all tests, so each takes new ids from NextId.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/GModule.h"

namespace {
std::vector<std::string> gModuleLog;

// A library's module list of this test (its start count is GLibraryStart of
// the system services, tested there).
GModuleList& TestLibraryModules() {
  // A static inside the function is built on first use, so it exists before the first module's
  // constructor adds to it during static initialisation.
  static GModuleList list;
  return list;
}

class NamedModule : public GModule {
 public:
  // Keeps the pointer and not the characters, so the name has to outlive the module, as a string
  // literal does.
  explicit NamedModule(const char* name) : name_(name) { TestLibraryModules().Add(this); }
  void Init() override {
    SetStarted(true);
    gModuleLog.push_back(std::string("init ") + name_);
  }
  void Exit() override {
    SetStarted(false);
    gModuleLog.push_back(std::string("exit ") + name_);
  }

 private:
  const char* name_;
};

// Registered by static initialisers, as the modules of a library are.
NamedModule gFirstModule("one");
NamedModule gSecondModule("two");
NamedModule gThirdModule("three");

// Counts its own destruction through a pointer, so the counter must outlive the object. That is
// why MakeKeyed defaults to a global counter and not to a local of the test.
class Keyed : public GKeyedObject {
 public:
  Keyed(int32_t id, int* deaths) : GKeyedObject(id), deaths_(deaths) {}
  ~Keyed() override { ++*deaths_; }
  void Poke() override {}

 private:
  int* deaths_;
};

// The onNotify hook lets a test run code in the middle of a flush.
class Watcher : public GKeyedWatcher {
 public:
  void OnDeferredNotify() override {
    ++calls;
    if (onNotify) onNotify();
  }
  int calls = 0;
  std::function<void()> onNotify;
};

int32_t NextId() {
  static int32_t id = 70000;
  return ++id;
}

// Objects that outlive their test are deleted by a later FreeKeyedObjects.
int gLaterDeaths = 0;

// A registered keyed object of a new id.
GKeyedObject* MakeKeyed(int* deaths = &gLaterDeaths) {
  GKeyedObject* o = new Keyed(NextId(), deaths);
  GKeyedObject::Register(o);
  return o;
}
}  // namespace

TEST(GModuleTest, ModulesRegisteredByStaticInitialisersRunInRegistrationOrder) {
  gModuleLog.clear();
  ASSERT_EQ(TestLibraryModules().Count(), 3);
  TestLibraryModules().InitAll();
  TestLibraryModules().ExitAll();
  // The stop does not reverse the start.
  EXPECT_EQ(gModuleLog, (std::vector<std::string>{"init one", "init two", "init three",
                                                  "exit one", "exit two", "exit three"}));
}

// Relies on the shared modules being stopped on entry, which is why every test that starts them
// also stops them.
TEST(GModuleTest, TouchMarksOnlyAStartedModuleUsed) {
  EXPECT_FALSE(gFirstModule.Touch());
  EXPECT_FALSE(gFirstModule.IsUsed()) << "a stopped module is not marked";
  TestLibraryModules().InitAll();
  EXPECT_TRUE(gFirstModule.Touch());
  EXPECT_TRUE(gFirstModule.IsUsed());
  EXPECT_FALSE(gSecondModule.IsUsed());
  TestLibraryModules().ExitAll();
  EXPECT_FALSE(gFirstModule.IsStarted());
  EXPECT_FALSE(gFirstModule.Touch());
}

// The modules are declared before the list, which holds only pointers to them, so they outlive it.
// They never join the shared list of the library.
TEST(GModuleTest, ModuleListGrowsPastItsFirstCapacityKeepingTheOrder) {
  struct Quiet : GModule {
    void Init() override { gModuleLog.push_back("init"); }
    void Exit() override { gModuleLog.push_back("exit"); }
  };
  Quiet modules[5];
  GModuleList list;
  for (Quiet& m : modules) list.Add(&m);
  ASSERT_EQ(list.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.At(i), &modules[i]);
  gModuleLog.clear();
  list.InitAll();
  list.ExitAll();
  EXPECT_EQ(gModuleLog.size(), 10u);
}

TEST(GModuleTest, IdTableFindsReplacesAndFrees) {
  int deaths = 0;
  const int32_t id = NextId();
  EXPECT_EQ(FindKeyedObject(id), nullptr);
  Keyed* first = new Keyed(id, &deaths);
  GKeyedObject::Register(first);
  EXPECT_EQ(FindKeyedObject(id), first);
  Keyed* second = new Keyed(id, &deaths);
  // Registering a second object under the same id takes the first out of the table without
  // deleting it. The test therefore owns the first again and deletes it at the end.
  GKeyedObject::Register(second);
  EXPECT_EQ(FindKeyedObject(id), second);
  // Many more ids make the table grow; every one stays found.
  std::vector<GKeyedObject*> more;
  for (int i = 0; i < 200; ++i) more.push_back(MakeKeyed(&deaths));
  for (GKeyedObject* o : more) EXPECT_EQ(FindKeyedObject(o->Id()), o);
  EXPECT_EQ(FindKeyedObject(id), second);

  // The call also deletes objects that other tests left behind, which count in gLaterDeaths, so
  // that counter is put back. The local counter sees only this test's objects: the second one and
  // the 200 others, 201 in all.
  const int laterBefore = gLaterDeaths;
  FreeKeyedObjects();
  gLaterDeaths = laterBefore;
  EXPECT_EQ(deaths, 201) << "the replaced object is no longer the table's";
  EXPECT_EQ(FindKeyedObject(id), nullptr);
  delete first;
}

TEST(GModuleTest, WatchersAreToldOncePerFlush) {
  GKeyedObject* a = MakeKeyed();
  GKeyedObject* b = MakeKeyed();
  Watcher one, two;
  one.Watch(a);
  two.Watch(a);
  one.Watch(b);
  // The result is the number of watchers reached: two for a, one for b.
  EXPECT_EQ(a->MarkPending(), 2);
  EXPECT_EQ(b->MarkPending(), 1);
  EXPECT_TRUE(a->IsPending());
  FlushDeferredNotifications();
  EXPECT_EQ(one.calls, 1) << "one watcher of two pending objects is told once";
  EXPECT_EQ(two.calls, 1);
  EXPECT_FALSE(a->IsPending());
  FlushDeferredNotifications();
  EXPECT_EQ(one.calls, 1);
  EXPECT_EQ(two.calls, 1);
  one.Unwatch(a);
  two.Unwatch(a);
  one.Unwatch(b);
}

// With nobody to tell, MarkPending returns 0 and leaves the object unmarked.
TEST(GModuleTest, ObjectsWithoutWatchersAreNotMarked) {
  GKeyedObject* a = MakeKeyed();
  EXPECT_EQ(a->MarkPending(), 0);
  EXPECT_FALSE(a->IsPending());
  Watcher w;
  w.Watch(a);
  w.Unwatch(a);
  EXPECT_EQ(a->WatcherCount(), 0);
  EXPECT_EQ(w.WatchCount(), 0);
  EXPECT_EQ(a->MarkPending(), 0);
  w.Unwatch(a);  // not watched: nothing changes
  EXPECT_EQ(a->WatcherCount(), 0);
}

TEST(GModuleTest, DestroyedWatchersLeaveTheirObjectsAndPendingFlushes) {
  GKeyedObject* a = MakeKeyed();
  Watcher* first = new Watcher;
  Watcher* second = new Watcher;
  first->Watch(a);
  second->Watch(a);
  // Watching the same object twice must not leave an entry behind: once the second watcher is
  // destroyed, only the first is counted.
  second->Watch(a);
  // The first watcher told destroys the second before its turn.
  first->onNotify = [&second] {
    Watcher* doomed = second;
    second = nullptr;
    delete doomed;
  };
  a->MarkPending();
  FlushDeferredNotifications();
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(a->WatcherCount(), 1);
  delete first;
  EXPECT_EQ(a->WatcherCount(), 0);
  EXPECT_EQ(a->MarkPending(), 0);
}

TEST(GModuleTest, AWatcherThatLeavesAndComesBackIsFlushedAgain) {
  GKeyedObject* a = MakeKeyed();
  GKeyedObject* b = MakeKeyed();
  Watcher w;
  w.Watch(a);
  w.Watch(b);
  // Leaving and returning must not make the watcher count twice for one flush, nor keep it from
  // being told in the next one.
  w.Unwatch(a);
  w.Watch(a);
  a->MarkPending();
  b->MarkPending();
  FlushDeferredNotifications();
  EXPECT_EQ(w.calls, 1);
  a->MarkPending();
  FlushDeferredNotifications();
  EXPECT_EQ(w.calls, 2);
}
