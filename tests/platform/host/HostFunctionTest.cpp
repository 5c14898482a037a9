// The host's evaluator of document functions: sampled, exponential,
// stitching and calculator functions, worked out by hand, and the functions
// it refuses with a reason.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

#include "platform/host/HostFunction.h"

namespace {
// Checks the evaluator by building PDF function objects from dictionary text, parsing them and
// comparing either the computed outputs or the reason for refusal with values written into tables.
// The fixture's Make turns text and optional data into an object, HostFunction::Parse turns that
// into an evaluator or null, and the fixture's Eval runs it on a vector of inputs. Streams and
// indirect objects belong to the fixture's own QPDF, which has to be given an empty document
// before a test creates them.
class HostFunctionTest : public testing::Test {
 protected:
  void SetUp() override { q_.emptyPDF(); }
  // A function from its dictionary (and stream data, for types 0 and 4).
  QPDFObjectHandle Make(const std::string& dict, const std::string& data = {}) {
    QPDFObjectHandle d = QPDFObjectHandle::parse(dict);
    // Empty data yields the parsed object itself, which is how arrays and even the bare number 42
    // reach the parser; a stream without data cannot be made here.
    if (data.empty()) return d;
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&q_, data);
    s.replaceDict(d);
    return s;
  }
  // The evaluator gets bare pointers, so the caller must pass as many inputs as Inputs() reports;
  // the output buffer is sized from Outputs().
  std::vector<double> Eval(const HostFunction& f, std::vector<double> in) {
    std::vector<double> out(static_cast<size_t>(f.Outputs()));
    f.Eval(in.data(), out.data());
    return out;
  }
  // Owns the streams and indirect objects the tests make, and lives as long as the fixture, so
  // handles stay usable through a test's body.
  QPDF q_;
};

// One row of the table: data stays empty for functions that are dictionaries or arrays, and the
// sizes of in and out must equal the function's input and output counts.
struct Case {
  const char* what;
  const char* dict;
  std::string data;
  std::vector<double> in, out;
};

// Calculator rows can be traced on the stack. For 0.25 0.5, "2 copy add" leaves 0.25 0.5 0.75, "3
// 1 roll" makes it 0.75 0.25 0.5, and sub ends with 0.75 -0.25. The stack operators row leaves
// just 0.2 0.1, so its third output is 0. In the maths row -2.5 rounds up to -2, while cvi cuts
// -2.5 towards zero, also to -2.
TEST_F(HostFunctionTest, FunctionsOfEveryTypeEvaluateAsWorkedOut) {
  // The length is given because the first byte is zero: without it the string would end up empty,
  // and Make would return a dictionary instead of a stream.
  const std::string ramp("\x00\x80\xff", 3);
  // A 2 x 2 grid of 8-bit samples of two outputs each: (0,0) (255,0) / (0,255) (255,255).
  const std::string grid("\x00\x00\xff\x00\x00\xff\xff\xff", 8);
  // Sampled inputs are first mapped to a sample position: 0.75 over three samples is position 1.5,
  // halfway between 128 and 255. The 4-bit byte 0x0f holds samples 0 and 15, so 0.5 gives 7.5 /
  // 15. In the grid the first input varies fastest. For stitching, 0.75 lies halfway through [0.5
  // 1], is encoded to 0.5 and gives 5; the bound 0.5 belongs to the second part, is encoded to 1
  // and gives 10.
  const Case cases[] = {
      // Type 0: samples 0, 128, 255 over [0 1]; between samples linear; Decode.
      {"sampled at a sample", "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 >>", ramp, {0.5}, {128 / 255.0}},
      {"sampled between samples", "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 >>", ramp, {0.75}, {(128 + 255) / 2.0 / 255}},
      {"sampled through Decode", "<< /FunctionType 0 /Domain [0 1] /Range [0 10] /Decode [10 0] /Size [3] /BitsPerSample 8 >>", ramp, {1}, {0}},
      {"sampled through Encode", "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Encode [2 0] /Size [3] /BitsPerSample 8 >>", ramp, {0}, {1}},
      {"sampled input clipped to the domain", "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 >>", ramp, {7}, {1}},
      {"sampled 4-bit", "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 4 >>", std::string("\x0f", 1), {0.5}, {0.5}},
      {"sampled of two inputs, bilinear", "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1] /Size [2 2] /BitsPerSample 8 >>", grid, {0.25, 0.75}, {0.25, 0.75}},
      // Type 2: C0 + x^N (C1 - C0).
      {"exponential linear", "<< /FunctionType 2 /Domain [0 1] /C0 [0 1] /C1 [1 0] /N 1 >>", {}, {0.25}, {0.25, 0.75}},
      {"exponential squared", "<< /FunctionType 2 /Domain [0 1] /N 2 >>", {}, {0.5}, {0.25}},
      {"exponential range clip", "<< /FunctionType 2 /Domain [0 2] /Range [0 1] /N 1 >>", {}, {1.5}, {1}},
      // Type 3: [0 0.5) by the first function, [0.5 1] by the second, encoded backwards.
      {"stitching first part", "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [10] /N 1 >>] >>", {}, {0.25}, {0.5}},
      {"stitching second part encoded backwards", "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [10] /N 1 >>] >>", {}, {0.75}, {5}},
      {"stitching at the bound", "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 1 0] /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [10] /N 1 >>] >>", {}, {0.5}, {10}},
      // Type 4: the calculator.
      {"calculator arithmetic", "<< /FunctionType 4 /Domain [0 1 0 1] /Range [-10 10 -10 10] >>", "{ 2 copy add 3 1 roll sub }", {0.25, 0.5}, {0.75, -0.25}},
      {"calculator ifelse", "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ dup 0.5 gt { pop 1 } { 2 div } ifelse }", {0.8}, {1}},
      {"calculator ifelse other branch", "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ dup 0.5 gt { pop 1 } { 2 div } ifelse }", {0.4}, {0.2}},
      {"calculator if", "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ dup 0.5 lt { 0.5 add } if }", {0.25}, {0.75}},
      {"calculator nested procedures", "<< /FunctionType 4 /Domain [0 1] /Range [0 10] >>", "{ dup 0.5 ge { dup 0.75 ge { pop 3 } { pop 2 } ifelse } { pop 1 } ifelse }", {0.6}, {2}},
      {"calculator stack operators", "<< /FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 2 index exch pop 3 -1 roll pop }", {0.1, 0.2, 0.3}, {0.2, 0.1, 0}},
      {"calculator roll", "<< /FunctionType 4 /Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 3 1 roll }", {0.1, 0.2, 0.3}, {0.3, 0.1, 0.2}},
      {"calculator integers and bits", "<< /FunctionType 4 /Domain [0 1] /Range [0 100] >>", "{ pop 5 2 idiv 7 3 mod add 1 3 bitshift add 6 3 and add }", {0}, {2 + 1 + 8 + 2}},
      {"calculator booleans", "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ dup 0.2 gt exch 0.4 lt and { 1 } { 0 } ifelse }", {0.3}, {1}},
      {"calculator maths", "<< /FunctionType 4 /Domain [0 100] /Range [-1000 1000] >>", "{ 2 exp sqrt 90 sin mul 0 1 atan add 3.7 truncate add -2.5 round add }", {4}, {4 + 0 + 3 - 2}},
      {"calculator cvi of a negative", "<< /FunctionType 4 /Domain [-1 1] /Range [-5 5] >>", "{ 2.5 sub cvi }", {0}, {-2}},
      // An array of functions of one input: their outputs in turn.
      {"array of functions", "[<< /FunctionType 2 /Domain [0 1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", {}, {0.25}, {0.25, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPDFObjectHandle obj = Make(c.dict, c.data);
    std::string error;
    auto f = HostFunction::Parse(obj, &error);
    // Fatal, since f is dereferenced below; a row that fails here also ends the rows after it.
    ASSERT_NE(f, nullptr) << error;
    // Must come before Eval, which would otherwise read past the end of a row that is too short.
    ASSERT_EQ(f->Inputs(), static_cast<int>(c.in.size()));
    std::vector<double> out = Eval(*f, c.in);
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-6) << "output " << i;
  }
}

TEST_F(HostFunctionTest, FunctionsTheHostCannotEvaluateAreRefusedWithTheReason) {
  // Each reason is a fragment of the message, not the whole of it. The "do not fit" row has one
  // function but one bound, where one function leaves no room for a bound.
  const struct {
    const char* dict;
    std::string data;
    const char* reason;
  } cases[] = {
      {"<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >>", {}, "without a Domain"},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1] /N 1 >>", {}, "C0 and C1 of different sizes"},
      {"<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 7 >>", "xx", "7 bits per sample"},
      {"<< /FunctionType 0 /Domain [0 1] /Size [2] /BitsPerSample 8 >>", "xx", "without Range or Size"},
      {"<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [] >>", {}, "without Functions"},
      {"<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /N 1 >>] >>", {}, "do not fit"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 1 frobnicate }", "unknown calculator operator frobnicate"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 1 2 add", "without its closing brace"},
      {"<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 1 if }", "if without its procedures"},
      {"<< /FunctionType 5 /Domain [0 1] >>", {}, "type 5"},
      {"42", {}, "no function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    std::string error;
    EXPECT_EQ(HostFunction::Parse(Make(c.dict, c.data), &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A stitching function that holds itself is refused, not followed for ever.
  QPDFObjectHandle self = q_.makeIndirectObject(QPDFObjectHandle::parse("<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Bounds [] >>"));
  // The object has to be indirect and exist first, so that its own handle can go into its
  // Functions. Its empty Bounds and single Encode pair suit one function, leaving the nesting as
  // the ground for refusal.
  self.replaceKey("/Functions", QPDFObjectHandle::newArray({self}));
  std::string error;
  EXPECT_EQ(HostFunction::Parse(self, &error), nullptr);
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

// Unlike the refused functions above, these parse successfully; the damage shows up during
// evaluation, which still fills each output.
TEST_F(HostFunctionTest, DamagedProgramsAndSamplesGiveWhatTheyCan) {
  // A calculator program that fails on the way gives what it left on the
  // stack and 0 for the rest; missing samples read as 0.
  auto f = HostFunction::Parse(Make("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1] >>", "{ pop 0.5 add }"));
  ASSERT_NE(f, nullptr);
  // The input 0.3 is popped and 0.5 pushed, then add finds one operand where it needs two. The 0.5
  // left behind becomes the first output.
  std::vector<double> out = Eval(*f, {0.3});
  EXPECT_NEAR(out[0], 0.5, 1e-9);
  EXPECT_NEAR(out[1], 0, 1e-9);
  auto g = HostFunction::Parse(Make("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 >>", std::string("\xff", 1)));
  ASSERT_NE(g, nullptr);
  // Size promises three samples but the data holds one byte: input 0 reads that 255 as 1, and
  // input 1 reads the absent third sample as 0.
  EXPECT_NEAR(Eval(*g, {0})[0], 1, 1e-9);
  EXPECT_NEAR(Eval(*g, {1})[0], 0, 1e-9);
}
}  // namespace
