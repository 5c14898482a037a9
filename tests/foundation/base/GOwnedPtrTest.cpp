/*
 * Checks three smart pointers by counting destructions: GOwnedPtr with an ownership flag, GRefPtr
 * with a count kept in the object, and GSharedPtr, which can hold objects that have no count of
 * their own.
 */
#include <gtest/gtest.h>

#include "foundation/base/GOwnedPtr.h"

namespace {
struct Tracked {
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  virtual ~Tracked() { ++*deaths_; }
  int* deaths_;
};

struct Counted : GRefCounted {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};
}  // namespace

TEST(GOwnedPtrTest, DeletesOnlyWhatItOwns) {
  int deaths = 0;
  // Lives on the stack, so a pointer that deleted it would be in error.
  Tracked kept(&deaths);
  { GOwnedPtr<Tracked> borrowed(&kept, false); }
  EXPECT_EQ(deaths, 0);
  { GOwnedPtr<Tracked> owningNothing(nullptr, true); }
  { GOwnedPtr<Tracked> owned(new Tracked(&deaths), true); }
  EXPECT_EQ(deaths, 1);
  {
    GOwnedPtr<Tracked> p(new Tracked(&deaths), true);
    p.Set(&kept, false);
    EXPECT_EQ(deaths, 2) << "the owned object goes when replaced";
    // Moving carries the "not owned" flag along and leaves the source empty.
    GOwnedPtr<Tracked> moved(std::move(p));
    EXPECT_EQ(moved.Get(), &kept);
    EXPECT_EQ(p.Get(), nullptr);
    Tracked* loose = new Tracked(&deaths);
    moved.Set(loose, true);
    // Detach gives up ownership, so the test deletes the object itself. That is the third death;
    // the stack object dies only after the last check.
    EXPECT_EQ(moved.Detach(), loose);
    delete loose;
  }
  EXPECT_EQ(deaths, 3);
}

TEST(GOwnedPtrTest, RefPtrDeletesAtTheLastRelease) {
  int deaths = 0;
  Counted* object = new Counted(&deaths);
  GRefPtr<Counted> a(object);
  GRefPtr<Counted> b(a);
  EXPECT_EQ(object->RefCount(), 2);
  b.Release();
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(b.Get(), nullptr);
  b.Release();  // holding nothing: nothing happens
  {
    GRefPtr<Counted> c;
    c = a;
    EXPECT_EQ(object->RefCount(), 2);
    // Self-assignment must neither change the count nor drop the object.
    c = c;
    EXPECT_EQ(object->RefCount(), 2);
  }
  a.Release();
  EXPECT_EQ(deaths, 1);
}

TEST(GOwnedPtrTest, SharedPtrGoesWithItsLastHolder) {
  int deaths = 0;
  GSharedPtr<Tracked> a(new Tracked(&deaths));
  GSharedPtr<Tracked> b(a);
  EXPECT_EQ(a.ShareCount(), 2);
  EXPECT_EQ(b.Get(), a.Get());
  a.Release();
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(a);
  EXPECT_EQ(b.ShareCount(), 1);
  b.Release();
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(b);
  {
    GSharedPtr<Tracked> c(new Tracked(&deaths));
    GSharedPtr<Tracked> d;
    d = c;
    // Both already share the object, so assigning back leaves the count at 2.
    c = d;
    EXPECT_EQ(c.ShareCount(), 2);
  }
  EXPECT_EQ(deaths, 2);
  GSharedPtr<Tracked> none(nullptr);
  EXPECT_EQ(none.ShareCount(), 0);
}
