// How the data and resource comparisons of an original document combine
// into the one status its row shows. Files without a resource part (all
// files on this platform) are judged by their data alone through plughost;
// the resource cases are reached here.
#include <gtest/gtest.h>

#include "certification/shell/SVVerifyOriginalDialog.h"

namespace {

using V = SVVerifyOriginalDialog;

struct VerifyOriginalCombineCase {
  int32_t data;
  int32_t resources;
  int32_t combined;
};

TEST(SVVerifyOriginalCombine, TheFirstRuleThatFitsGivesTheStatus) {
  const VerifyOriginalCombineCase cases[] = {
      {V::kIdentical, V::kIdentical, V::kIdentical},
      {V::kIdentical, V::kNoResources, V::kIdentical},
      {V::kDifferentData, V::kDifferentResources, V::kDifferent},
      {V::kDifferentData, V::kIdentical, V::kDifferentData},
      {V::kDifferentData, V::kNoResources, V::kDifferent},
      {V::kIdentical, V::kDifferentResources, V::kDifferentResources},
      // Anything else: a checksum that was never recorded, a file not found.
      {V::kIdentical, V::kMissing, V::kMissing},
      {V::kMissing, V::kIdentical, V::kMissing},
      {V::kMissing, V::kNoResources, V::kMissing},
      {V::kDifferentData, V::kMissing, V::kMissing},
  };
  for (const VerifyOriginalCombineCase& c : cases)
    EXPECT_EQ(V::Combine(c.data, c.resources), c.combined) << c.data << " " << c.resources;
}

}  // namespace
