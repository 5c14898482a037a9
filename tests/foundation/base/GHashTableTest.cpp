/*
 * Checks a hash table with open addressing, where a key's home slot is its hash modulo the table
 * size and a collision moves it on to the next free slot, wrapping at the end. Each slot also
 * counts the keys that call it home, wherever they ended up. ExpectConsistent recomputes these
 * counts from the slots and compares them, so tests run it after a series of changes.
 */
#include "foundation/base/GHashTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "foundation/base/GBytes.h"

namespace {

using IntTable = GHashTable<int32_t, int32_t>;

// Checks the table's invariants: home counts and the count.
void ExpectConsistent(const IntTable& t) {
  std::vector<int32_t> homes(t.Size(), 0);
  int32_t used = 0;
  for (int32_t i = 0; i < t.Size(); ++i) {
    if (t.SlotAt(i).used) {
      ++used;
      // The unsigned casts keep negative keys in range: with 7 slots, -1 becomes 4294967295 and
      // its home is 3.
      ++homes[static_cast<uint32_t>(t.SlotAt(i).Key()) % static_cast<uint32_t>(t.Size())];
    }
  }
  EXPECT_EQ(used, t.Count());
  // At least one slot has to stay empty, or a probe for an absent key might find no end.
  EXPECT_LT(t.Count(), t.Size());
  for (int32_t i = 0; i < t.Size(); ++i) EXPECT_EQ(t.SlotAt(i).homeCount, homes[i]) << "slot " << i;
}

// Gives the smallest listed size that is not below n, so negative numbers get 7. Past 43853 the
// sizes double: 87706, then 175412.
TEST(GHashTableTest, GrowCapacity) {
  const std::pair<int32_t, int32_t> cases[] = {
      {-5, 7}, {0, 7}, {7, 7}, {8, 13}, {14, 23}, {43852, 43853}, {43853, 43853}, {43854, 87706},
      {87707, 175412},
  };
  for (auto [n, size] : cases) EXPECT_EQ(GrowCapacity(n), size) << n;
}

TEST(GHashTableTest, SizesGrowAtThreeQuarters) {
  IntTable t;
  EXPECT_EQ(t.Size(), 7);
  // Growth comes when the count reaches three quarters of the size, rounded down: 5 of 7, 17 of
  // 23, 50 of 67 and 129 of 173.
  const std::pair<int32_t, int32_t> growth[] = {{5, 23}, {17, 67}, {50, 173}, {129, 389}};
  int32_t key = 0;
  for (auto [count, size] : growth) {
    while (t.Count() < count - 1) t.Set(key++, 0);
    const int32_t before = t.Size();
    t.Set(key - 1, 42);  // present: replaced, no growth even at the threshold
    EXPECT_EQ(t.Size(), before);
    t.Set(key++, 0);
    EXPECT_EQ(t.Count(), count);
    EXPECT_EQ(t.Size(), size) << "after key " << count;
  }
  ExpectConsistent(t);
  for (int32_t k = 0; k < key; ++k) ASSERT_NE(t.FindValue(k), nullptr) << k;
}

TEST(GHashTableTest, RemovalKeepsCollidingKeysReachable) {
  IntTable t;
  t.Set(3, 30);
  t.Set(10, 100);  // home 3 as well: goes to slot 4
  int32_t slot = -1;
  EXPECT_EQ(t.Find(10, slot), 3);
  EXPECT_EQ(slot, 4);
  int32_t home = t.FindSlot(3, slot);
  ASSERT_EQ(home, 3);
  // Takes both numbers from FindSlot: the slot to empty and the home whose count drops. Home 3
  // still counts key 10 afterwards, so the search goes on past the emptied slot.
  t.RemoveAt(slot, home);
  EXPECT_EQ(t.Find(10, slot), 3);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(*t.FindValue(10), 100);
  // For an absent key the result is the complement of its home, here ~3 = -4, and the slot is
  // where the key can be inserted.
  EXPECT_EQ(t.FindSlot(17, slot), ~3);
  EXPECT_EQ(slot, 3) << "the emptied home slot is reused";
  t.Set(17, 170);
  EXPECT_EQ(t.Find(17, slot), 3);
  EXPECT_EQ(slot, 3);
  ExpectConsistent(t);
}

TEST(GHashTableTest, AbsentKeys) {
  IntTable t;
  t.Set(5, 1);   // home 5
  t.Set(12, 2);  // home 5, slot 6
  t.Set(13, 3);  // home 6, pushed to slot 0
  int32_t slot = 99;
  EXPECT_EQ(t.Find(2, slot), -1);
  EXPECT_EQ(slot, 99) << "Find gives no insertion slot";
  EXPECT_EQ(t.FindSlot(2, slot), ~2);
  EXPECT_EQ(slot, 2) << "empty home with no keys: absent at once";
  // 19 % 7 = 5, and home 5 has two keys, so the probe passes slots 5, 6 and 0 before it stops at
  // 1.
  EXPECT_EQ(t.FindSlot(19, slot), ~5);
  EXPECT_EQ(slot, 1) << "the probe goes on to the first empty slot";
  EXPECT_EQ(t.Find(13, slot), 6);
  EXPECT_EQ(slot, 0) << "probing wraps around";
  EXPECT_EQ(t.FindValue(6), nullptr);
  int32_t out = 77;
  // A failed Lookup overwrites the output with zero.
  t.Lookup(6, out);
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(t.Remove(6));
  EXPECT_TRUE(t.Remove(12));
  EXPECT_EQ(*t.FindValue(13), 3);
  ExpectConsistent(t);
}

TEST(GHashTableTest, MatchesAReferenceMapUnderRandomChanges) {
  // The fixed seed makes each run repeat the same changes.
  std::mt19937 random(7);
  IntTable t;
  std::map<int32_t, int32_t> reference;
  for (int step = 0; step < 20000; ++step) {
    const int32_t key = static_cast<int32_t>(random() % 3000) - 1500;
    if (random() % 3 == 0) {
      EXPECT_EQ(t.Remove(key), reference.erase(key) == 1);
    } else {
      t.Set(key, step);
      reference[key] = step;
    }
  }
  ExpectConsistent(t);
  EXPECT_EQ(t.Count(), static_cast<int32_t>(reference.size()));
  for (auto [key, value] : reference) ASSERT_EQ(*t.FindValue(key), value);
  for (int32_t key = -1600; key < 1600; ++key) {
    ASSERT_EQ(t.FindValue(key) != nullptr, reference.count(key) == 1) << key;
  }
}

TEST(GHashTableTest, IterationVisitsUsedSlotsInOrder) {
  IntTable t;
  // No growth happens with four keys, so they lie in slots 5, 3, 4 and 1 and are visited as 8, 3,
  // 17, 40.
  for (int32_t k : {40, 3, 17, 8}) t.Set(k, k * 2);
  IntTable::Iterator it(t);
  int visited = 0;
  int32_t last = -1;
  while (it.Next()) {
    EXPECT_GT(it.Index(), last);
    last = it.Index();
    EXPECT_EQ(it.Value(), it.Key() * 2);
    ++visited;
  }
  EXPECT_EQ(visited, t.Count());
  EXPECT_EQ(it.Index(), t.Size());
  EXPECT_FALSE(it.Next());
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Size(), 7);
  IntTable::Iterator empty(t);
  EXPECT_FALSE(empty.Next());
  ExpectConsistent(t);
}

TEST(GHashTableTest, ByteStringKeysOwnTheirCopies) {
  GBytesIntMap t;
  {
    char name[] = "alpha";
    GBytes key(name);
    t.Set(key, 1);
    name[0] = 'X';
  }
  for (int i = 0; i < 40; ++i) t.Set(GBytes(i), i);  // grows several times
  EXPECT_EQ(*t.FindValue(GBytes("alpha")), 1);
  EXPECT_EQ(*t.FindValue(GBytes(39)), 39);
  EXPECT_EQ(t.FindValue(GBytes("Xlpha")), nullptr);
}

}  // namespace
