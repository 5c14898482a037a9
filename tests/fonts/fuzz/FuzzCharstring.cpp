/*
 * Runs the input as a charstring. The first byte sets up the run, and the rest is both the program
 * and the store from which subroutines are cut.
 */
#include <vector>

#include "fonts/GFCharstring.h"
#include "fonts/GFException.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

namespace {
// Subroutines are slices of the input, so calls nest and recurse.
class SliceSource : public GFCharstringSource {
 public:
  SliceSource(const uint8_t* data, int32_t size) : fData(data), fSize(size) {}
  GFSubrRef LocalSubr(int32_t n, GFCharstringContext&) override {
    // Subroutine n runs from byte n to the end, so number 30 of 100 bytes has 70; a number outside
    // the data gives an empty reference.
    if (n < 0 || n >= fSize) return {};
    return {fData + n, fSize - n, 0};
  }
  // Halving makes 10 and 11 the same slice, and -1 becomes 0.
  GFSubrRef GlobalSubr(int32_t n, GFCharstringContext& c) override { return LocalSubr(n / 2, c); }
  GFSubrRef AccentComponent(int32_t) override { return {}; }
  GFSubrRef LocalSubrRecorded(int32_t n, GFCharstringContext& c) override { return LocalSubr(n, c); }
  GFSubrRef GlobalSubrRecorded(int32_t n, GFCharstringContext& c) override { return GlobalSubr(n, c); }
  GFSubrRef AccentComponentRecorded(int32_t) override { return {}; }
  void Store(int32_t, int32_t, int32_t, int32_t, std::vector<float>&) override {}
  void Load(int32_t, int32_t, int32_t, std::vector<float>&) override {}

 private:
  const uint8_t* fData;
  int32_t fSize;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  if (size < 1 || size > 1 << 16) return 0;
  const float weights[3] = {0.5f, 0.25f, 0.25f};
  SliceSource source(data + 1, static_cast<int32_t>(size - 1));
  // A first byte of 0x1D gives kind 1, 2 masters and 3 starting operands; masters stay within the
  // three weights.
  source.fKind = (data[0] & 1) ? 1 : 2;
  source.fMasters = (data[0] >> 1) & 3;
  source.fWeights = weights;
  GFCharstringInterpreter interpreter(&source);
  std::vector<float> operands(static_cast<size_t>((data[0] >> 3) & 7), 1.0f);
  try {
    interpreter.RunProgram({data + 1, static_cast<int32_t>(size - 1), 0}, operands);
  } catch (const GFException&) {
  }
  return 0;
}
