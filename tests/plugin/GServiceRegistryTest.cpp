/*
 * Tests the service registry, both directly and through the table entries that forward to it, and
 * the order in which the module registry starts and stops its modules. Service procedures are
 * plain functions without an object of their own, so they note what they were called with through
 * the global gSeen, which the fixture points at its own record during a test. A typical test
 * registers a service, opens, reads and closes instances, then compares the answers with the
 * recorded ids. The service registry's state is static, so the fixture clears it before and after
 * each test.
 */
#include "plugin/GServiceRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/base/GModule.h"
#include "plugin/DorvaneHft.h"
#include "plugin/services/GModuleRegistry.h"

namespace {
// What the service procedures saw, in order.
struct Seen {
  // Each close adds two numbers to told, the instance id and then the service id; the other lists
  // get one id per call.
  std::vector<int32_t> opened, queried, closed, told;
  bool refuse = false;
  int32_t closeAgain = 0;  // an instance the close procedure closes from inside
};
Seen* gSeen = nullptr;

intptr_t Twice(intptr_t x) { return 2 * x; }
intptr_t Thrice(intptr_t x) { return 3 * x; }
bool OnOpen(int32_t id, void* data) {
  gSeen->opened.push_back(id);
  if (data) static_cast<char*>(data)[0] = 'X';  // the instance's own copy
  return !gSeen->refuse;
}
int32_t OnQuery(int32_t id, void*) {
  gSeen->queried.push_back(id);
  return 77;
}
void OnClose(int32_t id, void*) {
  gSeen->closed.push_back(id);
  // Calls Close again while the outer Close is still running; 0 turns this off.
  if (gSeen->closeAgain) GServiceRegistry::Close(gSeen->closeAgain);
}
void OnCallerClose(int32_t id, int32_t service, void*) {
  gSeen->told.push_back(id);
  gSeen->told.push_back(service);
}

class ServiceRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    GServiceRegistry::Clear();
    gSeen = &seen_;
  }
  void TearDown() override {
    // Cleared while gSeen still points at the record, so a close procedure that ran at this point
    // would have somewhere to write.
    GServiceRegistry::Clear();
    gSeen = nullptr;
  }
  Seen seen_;
};
}  // namespace

TEST_F(ServiceRegistryTest, CallServicesAnswerAndALaterRegistrationReplacesTheFirst) {
  GServiceRegistry::Register(7, &Twice);
  GServiceRegistry::Register(8, &Twice);
  EXPECT_EQ(GServiceRegistry::Call(7, 21), 42);
  GServiceRegistry::Register(7, &Thrice);
  // Id 7 was registered twice but counts once, so 7 and 8 make 2.
  EXPECT_EQ(GServiceRegistry::ServiceCount(), 2);
  EXPECT_EQ(GServiceRegistry::Call(7, 21), 63);
  // Unknown, non-positive ids and instance services answer 0.
  GServiceRegistry::Register(0, &Twice);
  GServiceRegistry::RegisterInstanceService(9, 4, &OnOpen, &OnQuery, &OnClose);
  for (int32_t id : {0, -1, 99, 9}) EXPECT_EQ(GServiceRegistry::Call(id, 5), 0) << id;
  // A call service cannot be opened.
  int32_t handle = -5;
  // The handle starts at -5 to show that a failed Open sets it to 0 and does not leave it alone.
  EXPECT_EQ(GServiceRegistry::Open(7, &handle, nullptr, nullptr), 0);
  EXPECT_EQ(handle, 0);
}

TEST_F(ServiceRegistryTest, InstancesCarryACopyOfTheCallersDataAndCountTheirIds) {
  // The 4 is the number of bytes each instance copies from the caller's data.
  GServiceRegistry::RegisterInstanceService(3, 4, &OnOpen, &OnQuery, &OnClose);
  char caller[4] = {'a', 'b', 'c', 'd'};
  int32_t first = 0;
  EXPECT_EQ(GServiceRegistry::Open(3, &first, caller, &OnCallerClose), 1);
  // The fixed ids 1 and 3 in this test depend on the count starting anew after the fixture's
  // Clear.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(caller[0], 'a');  // the open procedure changed the copy only

  // A refusal uses up an id: the next accepted instance gets the one after.
  seen_.refuse = true;
  int32_t refused = -1;
  EXPECT_EQ(GServiceRegistry::Open(3, &refused, caller, nullptr), 0);
  EXPECT_EQ(refused, 0);
  seen_.refuse = false;
  int32_t third = 0;
  EXPECT_EQ(GServiceRegistry::Open(3, &third, caller, nullptr), 3);
  EXPECT_EQ(seen_.opened, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 2);

  // Reads: with a buffer the data is copied, without one the query answers.
  int32_t found = -1;
  char out[8] = {};
  EXPECT_EQ(GServiceRegistry::ReadSession(1, &found, out, 4), 4);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(std::memcmp(out, "Xbcd", 4), 0);
  // Either a null buffer or a count of 0 sends the read to OnQuery, which answers 77. The found
  // pointer may be null.
  EXPECT_EQ(GServiceRegistry::ReadSession(1, &found, nullptr, 4), 77);
  EXPECT_EQ(GServiceRegistry::ReadSession(1, nullptr, out, 0), 77);
  // A count above the instance's data copies only what it holds.
  std::memset(out, '-', sizeof out);
  // Eight bytes are asked for and four exist, so four are copied and the answer is 4; the dashes
  // behind them show that the rest of the buffer is untouched.
  EXPECT_EQ(GServiceRegistry::ReadSession(3, &found, out, 8), 4);
  EXPECT_EQ(std::memcmp(out, "Xbcd----", 8), 0);
  EXPECT_EQ(GServiceRegistry::ReadSession(2, &found, out, 4), 0);  // the refused one
  EXPECT_EQ(found, 0);

  // Closing tells the service, then the caller, once.
  EXPECT_EQ(GServiceRegistry::Close(1), 0);
  // Close answers 0 both times, so only the recorded ids show that the second call did nothing.
  EXPECT_EQ(GServiceRegistry::Close(1), 0);
  EXPECT_EQ(seen_.closed, std::vector<int32_t>{1});
  EXPECT_EQ(seen_.told, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 1);
}

TEST_F(ServiceRegistryTest, AnInstanceWhoseServiceWentAnswersFoundOnly) {
  GServiceRegistry::RegisterInstanceService(4, 0, nullptr, &OnQuery, &OnClose);
  int32_t id = 0;
  ASSERT_NE(GServiceRegistry::Open(4, &id, nullptr, nullptr), 0);
  // The instance stays in the registry although its service is gone. A read reports it as found
  // but returns 0, and neither the query nor the close procedure runs; Close still removes it.
  GServiceRegistry::Register(4, &Twice);  // replaces the instance service
  int32_t found = 0;
  char out[4];
  EXPECT_EQ(GServiceRegistry::ReadSession(id, &found, out, 4), 0);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(seen_.queried.empty());
  GServiceRegistry::Close(id);
  EXPECT_TRUE(seen_.closed.empty());
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 0);
}

TEST_F(ServiceRegistryTest, ACloseFromInsideACloseIsRefusedUntilReset) {
  GServiceRegistry::RegisterInstanceService(5, 0, nullptr, nullptr, &OnClose);
  int32_t a = 0, b = 0;
  GServiceRegistry::Open(5, &a, nullptr, nullptr);
  GServiceRegistry::Open(5, &b, nullptr, nullptr);
  seen_.closeAgain = b;
  GServiceRegistry::Close(a);
  // The inner Close of b is dropped, not queued: b is still open afterwards and has to be closed
  // by a later call.
  EXPECT_EQ(seen_.closed, std::vector<int32_t>{a});
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 1);
  seen_.closeAgain = 0;
  GServiceRegistry::Close(b);
  EXPECT_EQ(seen_.closed, (std::vector<int32_t>{a, b}));
}

TEST_F(ServiceRegistryTest, AThrowingCloseStillFreesTheInstance) {
  GServiceRegistry::RegisterInstanceService(6, 2, nullptr, nullptr,
                                            [](int32_t, void*) { throw std::runtime_error("close"); });
  int32_t id = 0;
  GServiceRegistry::Open(6, &id, "zz", nullptr);
  // The exception reaches the caller of Close, yet the instance is already gone from the count.
  EXPECT_THROW(GServiceRegistry::Close(id), std::runtime_error);
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 0);
  GServiceRegistry::Reset();
}

namespace {
// Init logs the number and Exit its negative, so one list shows both the kind and the order of the
// calls.
struct Recorded : GModule {
  Recorded(std::vector<int>* log, int n) : log_(log), n_(n) {}
  void Init() override { log_->push_back(n_); }
  void Exit() override { log_->push_back(-n_); }
  std::vector<int>* log_;
  int n_;
};
}  // namespace

TEST(GModuleRegistryTest, StartsAndStopsInRegistrationOrder) {
  GModuleRegistry& registry = GModuleRegistry::Get();
  EXPECT_EQ(&registry, &GModuleRegistry::Get());
  std::vector<int> log;
  // Static, because the registry is shared by the process and keeps using these addresses; nothing
  // here takes them out again.
  static Recorded one(nullptr, 1), two(nullptr, 2);
  one.log_ = two.log_ = &log;
  // Other modules may be registered already, so only the increase is checked.
  const int before = registry.Count();
  registry.Add(&one);
  registry.Add(&two);
  registry.Add(&one);  // added twice: started and stopped twice
  EXPECT_EQ(registry.Count(), before + 3);
  registry.StartAll();
  registry.StopAll();
  // The stops are not reversed.
  EXPECT_EQ(log, (std::vector<int>{1, 2, 1, -1, -2, -1}));
}

namespace {
intptr_t Throws(intptr_t) { throw std::runtime_error("service failed"); }
}  // namespace

TEST_F(ServiceRegistryTest, TheTableEntriesForwardAndAnswerZeroForAThrowingService) {
  GServiceRegistry::Register(11, &Twice);
  GServiceRegistry::Register(12, &Throws);
  GServiceRegistry::RegisterInstanceService(13, 3, &OnOpen, &OnQuery, &OnClose);
  EXPECT_EQ(HftCallService(11, 4), 8);
  // The table entry turns the exception into 0. A caller cannot tell this from a service that
  // really answered 0.
  EXPECT_EQ(HftCallService(12, 4), 0);

  ASInt32 handle = -1;
  // The caller's close procedure travels through the table as a bare pointer, so it must have the
  // signature of OnCallerClose. The string literal is not modified: OnOpen writes its 'X' into the
  // instance's three-byte copy, which is read back below as "Xbc".
  const ASInt32 opened = HftOpenServiceSession(&handle, 13, const_cast<char*>("abc"),
                                               reinterpret_cast<void*>(&OnCallerClose));
  ASSERT_GT(opened, 0);
  EXPECT_EQ(handle, opened);
  ASInt32 found = 0;
  char out[3];
  EXPECT_EQ(HftReadServiceSession(opened, &found, out, 3), 3);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(std::string(out, 3), "Xbc");
  EXPECT_EQ(HftReadServiceSession(opened, nullptr, nullptr, 0), 77);
  EXPECT_EQ(HftCloseServiceSession(opened), 0);
  EXPECT_EQ(seen_.told, (std::vector<int32_t>{opened, 13}));
  EXPECT_EQ(GServiceRegistry::InstanceCount(), 0);
}
