// The out-of-memory path, driven by a real shortage: the test lowers the
// process's address-space limit so that large heap requests fail.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GException.h"
#include "platform/win/Windows.h"

namespace {
// Bytes of address space the process uses now.
size_t AddressSpaceInUse() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (f) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * 4096;
}

// Lowers the address-space limit to what is in use plus headroom for the
// scope's life and restores it afterwards.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(size_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = AddressSpaceInUse() + headroom;
    ok_ = setrlimit(RLIMIT_AS, &lowered) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

// Far more than the limit leaves.
constexpr uint32_t kHuge = 0xC0000000u;

class OutOfMemoryListener : public GEventListener {
 public:
  OutOfMemoryListener() { Subscribe(GBlockPool::kOutOfMemoryChannel); }
  void OnEvent(int32_t id, const void*) override {
    ++calls;
    EXPECT_EQ(id, 102);
    reserveHeldDuringCall = GBlockPool::HoldsReserve();
    std::free(ballast);
    ballast = nullptr;
    if (allocateInside) {
      try {
        GetBlockPool()->Alloc(kHuge);
      } catch (const GMemoryException&) {
        ++innerFailures;
      }
    }
  }
  int calls = 0;
  int innerFailures = 0;
  bool allocateInside = false;
  void* ballast = nullptr;
  bool reserveHeldDuringCall = true;
};

class GBlockPoolMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Caching on, so that released blocks can be cached.
    StandInSetAvailablePhysicalMemory(SIZE_T(1) << 32);
    for (int n = 0; n <= GBlockPool::kLargeReleaseCheckPeriod && !pool_->IsCaching(); ++n) {
      pool_->Free(pool_->Alloc(2000), 2000);
    }
    ASSERT_TRUE(pool_->IsCaching());
  }
  void TearDown() override { StandInSetAvailablePhysicalMemory(0); }

  GBlockPool* pool_ = GetBlockPool();
};
}  // namespace

TEST_F(GBlockPoolMemoryTest, ExhaustionTellsChannel102GivesEverythingBackAndThrows) {
  OutOfMemoryListener listener;
  std::vector<void*> blocks;
  for (int i = 0; i < 50; ++i) blocks.push_back(pool_->Alloc(500));
  for (void* b : blocks) pool_->Free(b, 500);
  ASSERT_EQ(pool_->CachedCount(500), 50);
  ASSERT_TRUE(GBlockPool::HoldsReserve());
  bool thrown = false;
  {
    AddressSpaceLimit limit(64 << 20);
    ASSERT_TRUE(limit.ok());
    try {
      pool_->Alloc(kHuge);
    } catch (const GMemoryException& e) {
      thrown = true;
      EXPECT_EQ(e.GetMessageId(), kMsgOutOfMemory);
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_FALSE(listener.reserveHeldDuringCall) << "the reserve goes before the broadcast";
  EXPECT_EQ(pool_->CachedCount(500), 0) << "the cache was given back";
  EXPECT_FALSE(GBlockPool::HoldsReserve()) << "after a throw the reserve stays released";
}

TEST_F(GBlockPoolMemoryTest, AFailureInsideAListenerOf102ThrowsAtOnce) {
  OutOfMemoryListener listener;
  listener.allocateInside = true;
  {
    AddressSpaceLimit limit(64 << 20);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(pool_->Alloc(kHuge), GMemoryException);
  }
  EXPECT_EQ(listener.calls, 1) << "the inner failure did not broadcast again";
  EXPECT_EQ(listener.innerFailures, 1);
  // The budget is back: a later shortage runs the handler again.
  {
    AddressSpaceLimit limit(64 << 20);
    listener.allocateInside = false;
    EXPECT_THROW(pool_->Alloc(kHuge), GMemoryException);
  }
  EXPECT_EQ(listener.calls, 2);
}

TEST_F(GBlockPoolMemoryTest, OperatorNewEndsInTheSameException) {
  OutOfMemoryListener listener;
  static volatile size_t size = size_t(3) << 30;
  static char* volatile kept = nullptr;
  pool_->ReleaseCached(-1);  // nothing left to give back: no retry
  {
    AddressSpaceLimit limit(64 << 20);
    ASSERT_TRUE(limit.ok());
    EXPECT_THROW(kept = new char[size], GMemoryException);
  }
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(GBlockPoolMemoryTest, EnoughGivenBackMeansRetry) {
  // Room is made by a listener of channel 102 that drops a ballast; the
  // handler retries because the pool gave back at least the size asked.
  OutOfMemoryListener listener;
  listener.ballast = std::malloc(8 << 20);
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(pool_->Alloc(1000));
  for (void* b : blocks) pool_->Free(b, 1000);
  ASSERT_EQ(pool_->CachedCount(1000), 2000);
  const uint32_t size = 1500000;  // less than the 2000000 bytes cached
  void* got = nullptr;
  {
    AddressSpaceLimit limit(0);
    ASSERT_TRUE(limit.ok());
    got = pool_->Alloc(size);
  }
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.ballast, nullptr);
  EXPECT_EQ(pool_->CachedCount(1000), 0);
  EXPECT_TRUE(GBlockPool::HoldsReserve()) << "a new reserve before the retry";
  pool_->Free(got, size);
}
