/*
 * Checks the growth, editing and iteration rules of GPtrArray and GArray, down to exact
 * capacities. Most tests build an array of small integers cast to pointers, change it and read it
 * back as a vector; Walk drives an iterator while a callback edits the array under it. The central
 * rule is that an attached iterator is kept in step with such changes, even with the array's
 * destruction. An attached iterator also alters how a range append grows and which duplicate
 * IndexOf finds.
 */
#include "foundation/base/GArray.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The pointers are only compared and turned back into integers, never dereferenced.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t V(void* p) { return reinterpret_cast<intptr_t>(p); }

GPtrArray Make(std::initializer_list<intptr_t> values) {
  GPtrArray a;
  for (intptr_t v : values) a.Append(P(v));
  return a;
}

std::vector<intptr_t> Values(const GPtrArray& a) {
  std::vector<intptr_t> out;
  for (void* p : a) out.push_back(V(p));
  return out;
}

// An element that counts its copies and destructions and can be told to
// throw while it is copied.
struct Tracked {
  static int live;
  static bool throwOnCopy;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& other) : value(other.value) {
    // Throws before the count goes up: an object whose constructor throws is never destroyed, so
    // live stays balanced.
    if (throwOnCopy) throw std::runtime_error("copy");
    ++live;
  }
  ~Tracked() { --live; }
  bool operator==(const Tracked& other) const { return value == other.value; }
};
int Tracked::live = 0;
bool Tracked::throwOnCopy = false;

TEST(GArrayTest, GrowthByDoublingFromTwo) {
  GPtrArray a;
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Data(), nullptr);
  // A full array doubles when it grows: the third element takes it from 2 to 4, the fifth from 4
  // to 8.
  const int expected[] = {2, 2, 4, 4, 8};
  for (int i = 0; i < 5; ++i) {
    a.Append(P(i));
    EXPECT_EQ(a.Capacity(), expected[i]) << "after element " << i;
  }
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{0, 1, 2, 3, 4}));
  // Reserve never shrinks, so 3 leaves the capacity at 8; 11 is taken exactly and not rounded up
  // to 16.
  a.Reserve(3);
  EXPECT_EQ(a.Capacity(), 8);
  a.Reserve(11);
  EXPECT_EQ(a.Capacity(), 11);
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{0, 1, 2, 3, 4}));
}

TEST(GArrayTest, RangeAppendReallocatesOnceWithoutIterators) {
  void* buffer[] = {P(1), P(2), P(3)};
  GPtrArray plain;
  plain.AppendRange(buffer, 3);
  EXPECT_EQ(plain.Capacity(), 3);
  GPtrArray walked;
  GArrayIterator it(walked);
  // With an iterator attached the capacity ends at 4, as after three single appends (2, 2, 4);
  // without one the range gets exactly 3.
  walked.AppendRange(buffer, 3);
  EXPECT_EQ(walked.Capacity(), 4);
  EXPECT_EQ(Values(plain), Values(walked));
}

TEST(GArrayTest, InsertRemoveAndOutOfRangeRemoval) {
  GPtrArray a = Make({1, 2, 3});
  a.Insert(0, P(0));
  // Index 4 equals the count by now, so this insertion appends; the next one puts 7 in front of
  // the 2.
  a.Insert(4, P(9));
  a.Insert(2, P(7));
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{0, 1, 7, 2, 3, 9}));
  // An index below 0 or equal to the count is ignored.
  a.RemoveAt(-1);
  a.RemoveAt(a.Count());
  EXPECT_EQ(a.Count(), 6);
  a.RemoveAt(2);
  a.RemoveItem(P(9));
  // Removing a value that is not in the array changes nothing.
  a.RemoveItem(P(42));
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{0, 1, 2, 3}));
  const int capacity = a.Capacity();
  a.RemoveAll();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), capacity);
}

TEST(GArrayTest, CopyAssignAndSelfAppend) {
  GPtrArray empty;
  GPtrArray emptyCopy(empty);
  EXPECT_EQ(emptyCopy.Data(), nullptr);
  EXPECT_EQ(emptyCopy.Capacity(), 0);

  GPtrArray a = Make({1, 2, 3});
  GPtrArray b(a);
  // A copy is sized to its element count, 3, where three appends would have grown to 4.
  EXPECT_EQ(b.Capacity(), 3);
  EXPECT_EQ(Values(b), Values(a));
  a.Assign(a);
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{1, 2, 3}));
  b.Assign(Make({5}));
  EXPECT_EQ(Values(b), (std::vector<intptr_t>{5}));
  // Source and destination are the same array: the three elements must survive the growth of the
  // buffer they are read from, and the count must be taken before it changes.
  a.AppendArray(a);
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{1, 2, 3, 1, 2, 3}));
  a.Append(a[0]);  // an element of the array itself, while it grows
  EXPECT_EQ(a.Count(), 7);
  EXPECT_EQ(V(a[6]), 1);
}

TEST(GArrayTest, IndexOfPrefersThePlaceAnIteratorStandsOn) {
  GPtrArray a = Make({5, 6, 5});
  EXPECT_EQ(a.IndexOf(P(5)), 0);
  EXPECT_EQ(a.IndexOf(P(8)), -1);
  GArrayIterator it(a);
  void* p;
  // Three steps leave the iterator on index 2. IndexOf(5) then answers 2 instead of the first
  // match at 0, and RemoveItem, which follows the same preference, drops the last 5 and keeps the
  // first.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(it.NextPtr(p));
  EXPECT_EQ(it.Index(), 2);
  EXPECT_EQ(a.IndexOf(P(5)), 2);
  a.RemoveItem(P(5));
  EXPECT_EQ(Values(a), (std::vector<intptr_t>{5, 6}));
}

// Walks the array; at each visited element calls the action, which may
// change the array. Returns the visited values.
template <class Action>
std::vector<intptr_t> Walk(GPtrArray& a, bool backward, Action action) {
  std::vector<intptr_t> seen;
  GArrayIterator it(a, backward);
  void* p;
  while (it.NextPtr(p)) {
    seen.push_back(V(p));
    action(a, it, V(p));
  }
  EXPECT_FALSE(it.NextPtr(p)) << "a walk that ran off the end stays there";
  return seen;
}

TEST(GArrayTest, WalksSurviveChangesMadeDuringTheWalk) {
  struct Case {
    const char* name;
    bool backward;
    void (*action)(GPtrArray&, GArrayIterator&, intptr_t);
    std::vector<intptr_t> seen;
    std::vector<intptr_t> after;
  };
  // Every case starts from {1, 2, 3, 4}; seen lists the visited values and after the final
  // content. The appending case adds only for values below 3, so 11 and 12 are visited without
  // appending in turn and the walk ends.
  const Case cases[] = {
      {"every element removes itself", false,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { a.RemoveItem(P(v)); },
       {1, 2, 3, 4}, {}},
      {"every element removes itself, backward", true,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { a.RemoveItem(P(v)); },
       {4, 3, 2, 1}, {}},
      {"element before the current one removed", false,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { if (v == 2) a.RemoveAt(0); },
       {1, 2, 3, 4}, {2, 3, 4}},
      {"insertion before the current one is not visited", false,
       [](GPtrArray& a, GArrayIterator& it, intptr_t v) { if (v == 2) a.Insert(it.Index(), P(9)); },
       {1, 2, 3, 4}, {1, 9, 2, 3, 4}},
      {"insertion after the current one is visited", false,
       [](GPtrArray& a, GArrayIterator& it, intptr_t v) { if (v == 2) a.Insert(it.Index() + 1, P(9)); },
       {1, 2, 9, 3, 4}, {1, 2, 9, 3, 4}},
      {"insertion into the gap of a removed element is not visited", false,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) {
         // The removal leaves the iterator in the gap between 1 and 3. The 9 that fills index 1
         // counts as already passed, so the walk goes on with 3.
         if (v == 2) { a.RemoveAt(1); a.Insert(1, P(9)); }
       },
       {1, 2, 3, 4}, {1, 9, 3, 4}},
      {"insertion into the gap, backward", true,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) {
         // Going backward, the gap at index 2 also counts as passed once filled, so the next
         // element is the 2 at index 1.
         if (v == 3) { a.RemoveAt(2); a.Insert(2, P(9)); }
       },
       {4, 3, 2, 1}, {1, 2, 9, 4}},
      {"emptied during the walk", false,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { if (v == 2) a.RemoveAll(); },
       {1, 2}, {}},
      {"emptied during a backward walk", true,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { if (v == 3) a.RemoveAll(); },
       {4, 3}, {}},
      {"appending during a walk", false,
       [](GPtrArray& a, GArrayIterator&, intptr_t v) { if (v < 3) a.Append(P(v + 10)); },
       {1, 2, 3, 4, 11, 12}, {1, 2, 3, 4, 11, 12}},
  };
  for (const Case& c : cases) {
    GPtrArray a = Make({1, 2, 3, 4});
    EXPECT_EQ(Walk(a, c.backward, c.action), c.seen) << c.name;
    EXPECT_EQ(Values(a), c.after) << c.name;
  }
}

TEST(GArrayTest, DestroyingTheArrayFinishesItsIterators) {
  auto* a = new GPtrArray(Make({1, 2, 3}));
  GArrayIterator forward(*a);
  GArrayIterator backward(*a, true);
  void* p;
  ASSERT_TRUE(forward.NextPtr(p));
  // Both iterators outlive the array, one in the middle of its walk and one not yet started; each
  // must be finished here, or its next step would read freed memory.
  delete a;
  EXPECT_FALSE(forward.NextPtr(p));
  EXPECT_FALSE(backward.NextPtr(p));
  EXPECT_EQ(forward.Index(), -1);
  EXPECT_EQ(forward.State(), GArrayIterator::kFinished);
}

TEST(GArrayTest, DetachedIteratorIsNoLongerAdjusted) {
  GPtrArray a = Make({1, 2, 3});
  {
    GArrayIterator first(a);
    GArrayIterator second(a);
  }
  EXPECT_FALSE(a.HasIterators());
  void* buffer[] = {P(4), P(5), P(6)};
  GPtrArray b;
  {
    GArrayIterator it(b);
  }
  b.AppendRange(buffer, 3);
  EXPECT_EQ(b.Capacity(), 3) << "no iterator left attached";
}

TEST(GArrayTest, ElementsAreCopiedInAndDestroyedOutOnly) {
  Tracked::live = 0;
  {
    GArray<Tracked> a;
    for (int i = 0; i < 9; ++i) a.Append(Tracked(i));
    EXPECT_EQ(Tracked::live, 9);
    a.RemoveAt(4);
    EXPECT_EQ(Tracked::live, 8);
    // Removing index 4 moved the 5 down into its place; the temporary matches it by operator==.
    EXPECT_EQ(a.IndexOf(Tracked(5)), 4);
    Tracked::throwOnCopy = true;
    // Tracked(77) itself comes from the int constructor, so the throw arises when the array copies
    // it. The failed insertion must leave all 8 elements in order, with no gap at index 2.
    EXPECT_THROW(a.InsertAt(2, Tracked(77)), std::runtime_error);
    Tracked::throwOnCopy = false;
    ASSERT_EQ(a.Count(), 8);
    const int expected[] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i].value, expected[i]);
    EXPECT_EQ(Tracked::live, 8);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(GArrayTest, GenericIteratorYieldsElementAddresses) {
  GArray<Tracked> a;
  a.Append(Tracked(1));
  a.Append(Tracked(2));
  GArrayIterator it(a, true);
  // Next points t at an element, whereas NextPtr in the tests above yields the stored pointer
  // itself.
  Tracked* t;
  std::vector<int> seen;
  while (it.Next(t)) seen.push_back(t->value);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

}  // namespace
