// Arrays of file handles own a node per element.
#include "foundation/system/GFileArray.h"
#include "tests/foundation/system/FileTestSupport.h"

using GFileArrayTest = FileTest;

TEST_F(GFileArrayTest, ElementsAreCopiesWithNodesOfTheirOwn) {
  GFile a = Native(dir_ / "a.pdf");
  GFile b = Native(dir_ / "b.pdf");
  GFileArray files;
  files.Append(a);
  files.InsertAt(0, b);
  files.AppendRange(&a, 1);
  ASSERT_EQ(files.Count(), 3);
  EXPECT_EQ(NativeOf(files[0]), NativeOf(b));
  EXPECT_EQ(NativeOf(files[1]), NativeOf(a));
  EXPECT_NE(files[1].Node(), a.Node());

  // Changing the source after the copy leaves the element alone.
  a.SetName(T("changed"));
  EXPECT_EQ(S(files[1].NameRef()), "a");

  GFileArray copy;
  copy.AppendArray(files);
  copy[0].SetName(T("other"));
  EXPECT_EQ(S(files[0].NameRef()), "b");
  files.RemoveAt(0);
  EXPECT_EQ(files.Count(), 2);
  EXPECT_EQ(S(copy[0].NameRef()), "other");
}
