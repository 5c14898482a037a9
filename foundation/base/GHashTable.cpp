/*
 * Picks hash table sizes: the first listed prime not below the request, so 14 gives 23; past the
 * list 43853 is doubled, so 50000 gives 87706.
 */
#include "foundation/base/GHashTable.h"

namespace {

const int32_t kPrimes[] = {7,    13,   23,   41,    67,    89,    127,   173,   263,   307,  389,
                           467,  587,  751,  937,   1091,  1367,  1709,  2131,  2663,  3329, 4177,
                           5471, 8219, 10949, 13691, 16433, 19181, 21911, 27407, 32887, 38371, 43853};

}  // namespace

int32_t GrowCapacity(int32_t n) {
  for (int32_t prime : kPrimes) {
    if (prime >= n) return prime;
  }
  int64_t size = kPrimes[sizeof kPrimes / sizeof kPrimes[0] - 1];
  while (size < n) size *= 2;
  return static_cast<int32_t>(size);
}
