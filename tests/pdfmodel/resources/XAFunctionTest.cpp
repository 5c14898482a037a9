/*
 * Builds PDF function objects in a test document and checks what they evaluate to, covering
 * sampled, exponential, stitching and calculator functions. The fixture's builders return Cos
 * dictionaries or streams, and most tests hand these to Eval, which wraps them in an XAFunctionRef
 * and returns the outputs. The calculator operator tests skip that path and run
 * XAPostScriptFunction directly, so they see the raw stack. Broken input is expected to give an
 * empty result, which is kept distinct from an output that was not touched at all. The last tests
 * need no document: they check calculator operands, the operator name table and the hash table
 * under it.
 */
#include "pdfmodel/cos/XAFunction.h"

#include <cmath>
#include <memory>
#include <string>

#include "foundation/base/GHashTable24.h"
#include "pdfmodel/cos/XAPostScriptFunction.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

// Each builder makes a new object in the fixture's document. A test may go on changing the
// dictionary after it is built, and several do, so evaluation has to come after the last change.
class FunctionTest : public CosTest {
 protected:
  CosObj Reals(std::initializer_list<double> values) {
    CosObj a = Array();
    for (double v : values) CosArrayPut(a, CosArrayLength(a), Fixed(v));
    return a;
  }
  CosObj Ints(std::initializer_list<int> values) {
    CosObj a = Array();
    for (int v : values) CosArrayPut(a, CosArrayLength(a), Int(v));
    return a;
  }
  CosObj BytesStream(const std::string& bytes, CosObj dict) {
    ASStm stm = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
    CosObj s = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), -1);
    // The memory stream is closed as soon as the Cos stream exists, and the bytes belong to the
    // caller. Later evaluations therefore depend on CosNewStream having taken its data by this
    // point.
    ASStmClose(stm);
    return s;
  }
  // A sampled function of one input over [0 1] with the given samples.
  CosObj Sampled(int bits, std::initializer_list<int> size, const std::string& samples, int outputs = 1,
                 int order = 1) {
    // Domain gets one [0 1] pair for each Size entry, so the number of inputs follows from size:
    // {2, 2} makes a function of two inputs. Range gets one [0 1] pair per output.
    CosObj d = Dict();
    Put(d, "FunctionType", Int(0));
    CosObj domain = Array();
    for (size_t i = 0; i < size.size(); ++i) {
      CosArrayPut(domain, CosArrayLength(domain), Int(0));
      CosArrayPut(domain, CosArrayLength(domain), Int(1));
    }
    Put(d, "Domain", domain);
    CosObj range = Array();
    for (int i = 0; i < outputs; ++i) {
      CosArrayPut(range, CosArrayLength(range), Int(0));
      CosArrayPut(range, CosArrayLength(range), Int(1));
    }
    Put(d, "Range", range);
    Put(d, "BitsPerSample", Int(bits));
    Put(d, "Size", Ints(size));
    // Order is written just when it differs from 1, so the linear tests also cover a dictionary
    // without the entry.
    if (order != 1) Put(d, "Order", Int(order));
    return BytesStream(samples, d);
  }
  // The -99 put into the output beforehand separates two outcomes. An empty result means that the
  // evaluation ran and refused the input, while {-99} means that the holder had no function and
  // left the array alone.
  std::vector<double> Eval(CosObj fn, std::initializer_list<double> in) {
    XAFunctionRef ref(fn);
    XARealArray input, output;
    for (double v : in) input.Append(v);
    output.Append(-99);  // every evaluation empties it first
    ref.Evaluate(input, output);
    return std::vector<double>(output.begin(), output.end());
  }
  // The program ends at its first NUL because it arrives as a C string. Empty lists write empty
  // Domain and Range arrays, which the tests that call Execute directly use.
  CosObj Calculator(const char* program, std::initializer_list<double> domain, std::initializer_list<double> range) {
    CosObj d = Dict();
    Put(d, "FunctionType", Int(4));
    Put(d, "Domain", Reals(domain));
    Put(d, "Range", Reals(range));
    return BytesStream(program, d);
  }
};

TEST_F(FunctionTest, SampledFunctionsInterpolateTheirSamples) {
  // Every case has two samples and one input. In the 12-bit case the bytes 00 0F FF split into the
  // samples 000 and FFF, so the second one starts in the middle of a byte and reads as 4095 / 4095
  // = 1.
  const struct {
    const char* what;
    int bits;
    std::string samples;
    double in, out;
  } cases[] = {
      {"Size 2, end of the domain reaches the last sample", 8, std::string("\x00\xFF", 2), 1.0, 1.0},
      {"Size 2, middle", 8, std::string("\x00\xFF", 2), 0.5, 0.5},
      {"input below the domain clipped", 8, std::string("\x00\xFF", 2), -3, 0.0},
      {"16 bits", 16, std::string("\x00\x00\xFF\xFF", 4), 1.0, 1.0},
      {"32 bits unsigned", 32, std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8), 1.0, 1.0},
      {"12 bits: odd sample starts 4 bits in", 12, std::string("\x00\x0F\xFF", 3), 1.0, 1.0},
      {"4 bits", 4, std::string("\x0F", 1), 1.0, 1.0},
  };
  for (const auto& c : cases) {
    // With Size 2 the input 0.5 lands at position 0.5 * (2 - 1) = 0.5, halfway between the samples
    // 0 and 255, which gives 127.5 / 255 = 0.5.
    std::vector<double> out = Eval(Sampled(c.bits, {2}, c.samples), {c.in});
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_NEAR(out[0], c.out, 1e-9) << c.what;
  }
  // Size 1: the one sample for every input.
  EXPECT_NEAR(Eval(Sampled(8, {1}, std::string("\x80", 1)), {0.7})[0], 128 / 255.0, 1e-9);
  // Order 3 with a Size below 4 is linear.
  std::vector<double> cubic = Eval(Sampled(8, {3}, std::string("\x00\x80\xFF", 3), 1, 3), {0.25});
  // Input 0.25 lands at 0.25 * (3 - 1) = 0.5, halfway between the samples 0 and 128, so a linear
  // result is 64.
  EXPECT_NEAR(cubic[0], 64 / 255.0, 1e-9);
  // Two inputs, the first varying fastest.
  std::vector<double> two = Eval(Sampled(8, {2, 2}, std::string("\x00\x40\x80\xFF", 4)), {1, 0});
  // Inputs (1, 0) select sample 1 + 2 * 0 = 1, the byte 0x40. If the second input varied fastest,
  // the result would be sample 2, 0x80.
  EXPECT_NEAR(two[0], 0x40 / 255.0, 1e-9);
}

TEST_F(FunctionTest, CubicInterpolationPassesThroughItsSamples) {
  std::string samples;
  // The samples are 0, 40, 80, 120, 160 and 200, a straight ramp.
  for (int i = 0; i < 6; ++i) samples += static_cast<char>(i * 40);
  CosObj fn = Sampled(8, {6}, samples, 1, 3);
  XAFunctionRef ref(fn);
  // A linear function would also pass the value checks below, since it meets every sample and
  // gives 100 / 255 in the middle. This assertion is what shows that Order 3 was kept for six
  // samples.
  ASSERT_EQ(static_cast<const XASampledFunction*>(ref.Function())->order, 3);
  // Input i / 5 falls exactly on sample i, because the domain [0 1] spans the five steps between
  // six samples.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(Eval(fn, {i / 5.0})[0], i * 40 / 255.0, 1e-6) << i;
  // Input 0.5 is position 2.5, between samples 2 and 3, hence the bounds 80 and 120.
  const double mid = Eval(fn, {0.5})[0];
  EXPECT_GT(mid, 80 / 255.0);
  EXPECT_LT(mid, 120 / 255.0);
}

TEST_F(FunctionTest, HostileSampledDictionariesGiveEmptyOutputs) {
  // Each dictionary breaks one rule. The first needs 4 bytes for four 8-bit samples and has 3. The
  // second asks for 65536 * 65536 * 65536 samples of 4 bytes, 2 to the power 50 bytes, which a
  // 32-bit product would wrap to a small number.
  const struct {
    const char* what;
    CosObj fn;
  } cases[] = {
      {"one byte short", Sampled(8, {4}, std::string("\x01\x02\x03", 3))},
      {"byte count beyond 32 bits", Sampled(32, {65536, 65536, 65536}, "x")},
      {"zero size", Sampled(8, {0}, "x")},
      {"negative size", Sampled(8, {-5}, "x")},
      {"zero bits", Sampled(0, {2}, "xx")},
      {"forty bits", Sampled(40, {2}, std::string(10, 'x'))},
      {"Size shorter than the inputs", Sampled(8, {2}, "xxxx")},
  };
  // The last case: two inputs in Domain, one Size entry.
  Put(CosStreamDict(cases[6].fn), "Domain", Ints({0, 1, 0, 1}));
  for (const auto& c : cases) EXPECT_TRUE(Eval(c.fn, {0.5, 0.5}).empty()) << c.what;
  // A Decode array shorter than the outputs is refused too.
  CosObj shortDecode = Sampled(8, {2}, std::string("\x00\xFF", 2));
  // One output needs a pair of Decode numbers, and this array holds one number.
  Put(CosStreamDict(shortDecode), "Decode", Ints({0}));
  EXPECT_TRUE(Eval(shortDecode, {0.5}).empty());
  // A zero-width domain does not divide by zero.
  CosObj flat = Sampled(8, {2}, std::string("\x10\xFF", 2));
  // Both ends of the domain are 1, so scaling the input would compute 0 / 0. The expected answer
  // is the first sample, 0x10 = 16.
  Put(CosStreamDict(flat), "Domain", Ints({1, 1}));
  std::vector<double> out = Eval(flat, {1});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0], 16 / 255.0, 1e-9);
}

TEST_F(FunctionTest, ExponentialFunctions) {
  CosObj plain = Dict();
  // C0 and C1 are left out, so their defaults 0 and 1 apply, and with N 1 the function returns its
  // clipped input: 0.25 stays and 3 becomes 1. A second input does not match the single Domain
  // pair and is refused.
  Put(plain, "FunctionType", Int(2)), Put(plain, "Domain", Ints({0, 1})), Put(plain, "N", Int(1));
  EXPECT_EQ(Eval(plain, {0.25}), std::vector<double>{0.25});
  EXPECT_EQ(Eval(plain, {3}), std::vector<double>{1});
  EXPECT_TRUE(Eval(plain, {0.1, 0.2}).empty());
  CosObj wide = Dict();
  Put(wide, "FunctionType", Int(2)), Put(wide, "Domain", Ints({0, 1})), Put(wide, "N", Int(2));
  Put(wide, "C0", Ints({0, 1})), Put(wide, "C1", Ints({4, -1}));
  // With N 2 the input 0.5 gives 0.25. The outputs are 0 + 0.25 * (4 - 0) = 1 and 1 + 0.25 * (-1 -
  // 1) = 0.5.
  EXPECT_EQ(Eval(wide, {0.5}), (std::vector<double>{1, 0.5}));
  Put(wide, "Range", Ints({0, 1, 0, 1}));
  // At input 1 the raw outputs are C1 itself, 4 and -1, and Range clips them to 1 and 0.
  EXPECT_EQ(Eval(wide, {1}), (std::vector<double>{1, 0}));
  Put(wide, "Range", Ints({0, 1}));  // shorter than the outputs
  EXPECT_TRUE(Eval(wide, {1}).empty());
  Put(wide, "C0", Ints({0}));  // shorter than C1
  // Range is made long enough again, so that the short C0 is the one reason left for the refusal.
  Put(wide, "Range", Ints({0, 1, 0, 1}));
  EXPECT_TRUE(Eval(wide, {1}).empty());
}

TEST_F(FunctionTest, StitchingSelectsHalfOpenIntervalsAndTheLastClosed) {
  // Equal C0 and C1 make the output v for every input, so the result tells which of the two
  // functions was selected.
  auto constant = [&](double v) {
    CosObj f = Dict();
    Put(f, "FunctionType", Int(2)), Put(f, "Domain", Ints({0, 1})), Put(f, "N", Int(1));
    Put(f, "C0", Reals({v})), Put(f, "C1", Reals({v}));
    return f;
  };
  CosObj s = Dict(true), fns = Array();
  CosArrayPut(fns, 0, constant(0.25)), CosArrayPut(fns, 1, constant(0.75));
  Put(s, "FunctionType", Int(3)), Put(s, "Domain", Ints({0, 1})), Put(s, "Bounds", Reals({0.5}));
  Put(s, "Encode", Ints({0, 1, 0, 1})), Put(s, "Functions", fns);
  EXPECT_EQ(Eval(s, {0.2}), std::vector<double>{0.25});
  // The bound 0.5 belongs to the interval that starts there, so the second function answers. The
  // end of the domain, 1.0, has no interval after it and stays with the last one.
  EXPECT_EQ(Eval(s, {0.5}), std::vector<double>{0.75});
  EXPECT_EQ(Eval(s, {1.0}), std::vector<double>{0.75});
  // An input outside the domain gives nothing here, whereas the exponential function above clips 3
  // to 1.
  EXPECT_TRUE(Eval(s, {1.2}).empty());
  Put(s, "Encode", Ints({0, 1}));  // shorter than two pairs
  EXPECT_TRUE(Eval(s, {0.2}).empty());
  // A stitching function that names itself ends.
  CosObj loop = Dict(true), self = Array();
  CosArrayPut(self, 0, loop);
  Put(loop, "FunctionType", Int(3)), Put(loop, "Domain", Ints({0, 1})), Put(loop, "Encode", Ints({0, 1}));
  Put(loop, "Functions", self);
  // The result is empty and not {-99}, so the holder did accept the function and the evaluation
  // itself gave up on the cycle.
  EXPECT_TRUE(Eval(loop, {0.5}).empty());
}

TEST_F(FunctionTest, IdentityAndNonFunctions) {
  // Identity passes on any number of inputs unclipped, as the 7 shows.
  EXPECT_EQ(Eval(Name("Identity"), {0.3, 7}), (std::vector<double>{0.3, 7}));
  EXPECT_EQ(Eval(Name("Other"), {0.3}), std::vector<double>{-99});  // empty holder: output untouched
  EXPECT_EQ(Eval(Int(4), {0.3}), std::vector<double>{-99});
  CosObj type1 = Dict();
  Put(type1, "FunctionType", Int(1));
  EXPECT_FALSE(XAFunctionRef(type1).IsSet());
  // The source interval 2 to 2 has no width, and the start of the target interval, 7, is the
  // answer.
  EXPECT_EQ(Interpolate(5, 2, 2, 7, 9), 7);
  // With the bounds the wrong way round, low 3 and high 1, the value 5 comes out as the high
  // bound.
  EXPECT_EQ(ClipTo(5, 3, 1), 1);
}

// ---- the calculator -----------------------------------------------------------

TEST_F(FunctionTest, CalculatorProgramsEvaluate) {
  // Inputs are clipped to [0 1] before the program runs: in the second case 2 becomes 1 and the
  // result is 2. The case with ge and if consumes its operand and skips the block, so the stack
  // ends empty and so does the output, although Range describes one value.
  const struct {
    const char* program;
    double in;
    std::vector<double> out;
  } cases[] = {
      {"{ 2 mul }", 0.75, {1.5}},
      {"{ 2 mul }", 2, {2}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", 0.6, {1}},
      {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", 0.4, {0}},
      {"{ 1 exch sub }", 0.25, {0.75}},
      {"{ 0.5 ge { 1 } if }", 0.25, {}},
      {"{ % a comment\n\n\r 3 mul % another\n 2 div }", 0.5, {0.75}},
      {"{pop 3 4 add}", 0, {7}},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(Calculator(c.program, {0, 1}, {0, 10}), {c.in}), c.out) << c.program;
  // Not beginning with a brace: the clipped inputs come back.
  EXPECT_EQ(Eval(Calculator("2 mul", {0, 1}, {0, 10}), {0.5}), std::vector<double>{0.5});
  EXPECT_TRUE(Eval(Calculator("{ 2 mul }", {0, 1}, {0, 10}), {0.5, 0.5}).empty());
}

struct StackCase {
  const char* program;
  std::vector<double> stack;
};

TEST_F(FunctionTest, CalculatorOperators) {
  // The expected stacks are listed from the bottom up, with booleans read as 1 and 0. Halves round
  // upward, so 2.5 gives 3 and -2.5 gives -2. Division and mod by zero give 0. Integer overflow
  // wraps: 2147483647 + 1 gives -2147483648. Right shifts keep the sign, so -8 shifted by -40 is
  // -1. Unlike the operators in the next test, pop accepts an empty stack.
  const StackCase cases[] = {
      {"{ 1e5 }", {1}},           {"{ 1.5e2 }", {150}},        {"{ 5 0 div }", {0}},
      {"{ 7 2 idiv }", {3}},      {"{ -7 2 mod }", {-1}},      {"{ 7 0 mod }", {0}},
      {"{ 2 3 exp }", {8}},       {"{ 90 sin }", {1}},         {"{ 0 1 atan }", {0}},
      {"{ 1 0 atan }", {90}},     {"{ -1 0 atan }", {270}},    {"{ 2.5 round }", {3}},
      {"{ -2.5 round }", {-2}},   {"{ -2.7 truncate }", {-2}}, {"{ 3 round }", {3}},
      {"{ true 3 and }", {1}},    {"{ 3 true and }", {1}},     {"{ 1 2 3 3 1 roll }", {3, 1, 2}},
      {"{ 1 2 3 3 -1 roll }", {2, 3, 1}}, {"{ 1 2 3 1 index }", {1, 2, 3, 2}}, {"{ 1 2 2 copy }", {1, 2, 1, 2}},
      {"{ 1 1.0 eq }", {1}},      {"{ 5 not }", {-6}},         {"{ false not }", {1}},
      {"{ 1 31 bitshift }", {-2147483648.0}}, {"{ 1 32 bitshift }", {0}}, {"{ -8 -1 bitshift }", {-4}},
      {"{ -8 -40 bitshift }", {-1}}, {"{ 2147483647 1 add }", {-2147483648.0}},
      {"{ -2147483648 -1 idiv }", {-2147483648.0}}, {"{ -2147483648 -1 mod }", {0}},
      {"{ 3.7 cvi }", {3}},       {"{ 4 sqrt 2.5 floor 2.5 ceiling }", {2, 2, 3}}, {"{ pop }", {}},
      {"{ 1 2 exch }", {2, 1}},   {"{ 2 3 gt 2 3 le }", {0, 1}}, {"{ 100 log 1 ln }", {2, 0}},
  };
  for (const auto& c : cases) {
    // Execute is called with no inputs and returns the whole stack, so values such as 150 arrive
    // without clipping to a Range.
    XAPostScriptFunction fn(Calculator(c.program, {}, {}));
    std::vector<double> out;
    EXPECT_TRUE(fn.Execute({}, out)) << c.program;
    // The sizes must agree before the loop indexes both vectors.
    ASSERT_EQ(out.size(), c.stack.size()) << c.program;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.stack[i], 1e-9) << c.program;
  }
}

TEST_F(FunctionTest, BadCalculatorProgramsGiveNothing) {
  // Some programs are unclosed and others fail while running, on missing operands or on counts
  // outside the stack. The last one doubles the stack with each copy, from 2 values after dup up
  // to 2048, and has to be stopped by the limit on stack depth.
  const char* const programs[] = {
      "{ add }",           // underflow
      "{ 1 exch }",        // one operand for two
      "{ 1 2 5 index }",   // beyond the stack
      "{ 1 2 -1 index }",
      "{ 1 2 5 copy }",
      "{ 1 2 3 0 1 roll }",
      "{ 1 2 9 1 roll }",
      "{ 1 2 add",         // unclosed procedure
      "{ 1 { 2 } ",        // unclosed after a block
      "{ dup",
      "{ 1 dup 2 copy 4 copy 8 copy 16 copy 32 copy 64 copy 128 copy 256 copy 512 copy 1024 copy }",
  };
  for (const char* p : programs) {
    XAPostScriptFunction fn(Calculator(p, {}, {}));
    // The 7 shows that a failed run clears the output and does not just leave it alone.
    std::vector<double> out{7};
    EXPECT_FALSE(fn.Execute({}, out)) << p;
    EXPECT_TRUE(out.empty()) << p;
  }
  std::string deep = "{ ";
  // Five levels more than the limit are opened, and each is closed properly, so depth is the one
  // thing wrong. The program is refused on construction, before anything runs.
  for (int i = 0; i < kCalcMaxNesting + 5; ++i) deep += "true { ";
  for (int i = 0; i < kCalcMaxNesting + 5; ++i) deep += "} if ";
  deep += "}";
  XAPostScriptFunction nested(Calculator(deep.c_str(), {}, {}));
  EXPECT_FALSE(nested.IsValid());
  std::string fine = "{ ";
  // Twenty levels are still allowed. Each true enters the next block, so the 5 in the innermost
  // one is all that remains on the stack.
  for (int i = 0; i < 20; ++i) fine += "true { ";
  fine += "5 ";
  for (int i = 0; i < 20; ++i) fine += "} if ";
  fine += "}";
  XAPostScriptFunction ok(Calculator(fine.c_str(), {}, {}));
  std::vector<double> out;
  EXPECT_TRUE(ok.Execute({}, out));
  EXPECT_EQ(out, std::vector<double>{5});
}

}  // namespace

namespace {

// Types are numbered 0 for integer, 1 for real and 2 for boolean. Reals become integers by
// dropping the fraction, so -2.9 gives -2; a NaN gives 0, and 1e12 stops at INT32_MAX. A clone
// must answer all of this like its original.
TEST(CalculatorOperands, KindsConvertAndClone) {
  const XACalcInteger i(-7);
  const XACalcReal r(-2.9), nan(std::nan("")), huge(1e12);
  const XACalcBoolean t(true), f(false);
  const struct {
    const XACalcOperand* o;
    int type;
    bool b;
    int32_t i;
    double r;
  } cases[] = {{&i, 0, true, -7, -7.0},   {&r, 1, true, -2, -2.9},  {&nan, 1, true, 0, std::nan("")},
               {&huge, 1, true, INT32_MAX, 1e12}, {&t, 2, true, 1, 1.0}, {&f, 2, false, 0, 0.0}};
  for (const auto& c : cases) {
    std::unique_ptr<XACalcOperand> copy(c.o->Clone());
    for (const XACalcOperand* o : {c.o, static_cast<const XACalcOperand*>(copy.get())}) {
      EXPECT_EQ(o->GetType(), c.type);
      EXPECT_EQ(o->AsBoolean(), c.b);
      EXPECT_EQ(o->AsInteger(), c.i);
      // A NaN compares unequal even to itself, so its real value cannot be checked with EXPECT_EQ.
      if (!std::isnan(c.r)) {
        EXPECT_EQ(o->AsReal(), c.r);
      }
    }
  }
  // The operator names, exactly and case-sensitively.
  const GHashTable24& ops = CalcOperatorMap();
  EXPECT_EQ(ops.Count(), 42);
  ASSERT_NE(ops.FindValue(GBytes("roll")), nullptr);
  // The numbers in the table are fixed here, so reordering the operators fails the test.
  EXPECT_EQ(*ops.FindValue(GBytes("roll")), 17);
  EXPECT_EQ(*ops.FindValue(GBytes("false")), 41);
  EXPECT_EQ(ops.FindValue(GBytes("Roll")), nullptr);
}

TEST(ByteStringTables, ReserveGrowsAndRemoveAllEmpties) {
  GHashTable24 table;
  EXPECT_EQ(table.Size(), 7);
  table.Reserve(20);
  // The table must stay under three quarters full. For 20 entries that takes a size of at least
  // 28, since 28 * 3 / 4 = 21 while 27 * 3 / 4 is 20 in integer arithmetic.
  EXPECT_GT(table.Size() * 3 / 4, 20);
  for (int32_t k = 0; k < 20; ++k) table.Set(GBytes(k), k * 2);
  const int32_t size = table.Size();
  EXPECT_EQ(*table.FindValue(GBytes(13)), 26);
  EXPECT_EQ(table.Size(), size);  // no growth while filling what was reserved
  // After emptying, a lookup of a key that was present must return null and not a stale value.
  table.RemoveAll();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.FindValue(GBytes(13)), nullptr);
}

}  // namespace
