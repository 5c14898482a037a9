/*
 * Parses PDF function objects into immutable evaluators for sampled, exponential, stitching and
 * calculator functions, and for arrays of one-input functions. Parse calls ParseAt, which picks a
 * class by FunctionType and lets its Read check and store the data; stitching functions and arrays
 * call ParseAt again for their parts, one level deeper. Evaluation goes through Eval, which clips
 * the inputs to the domain, calls the class's Compute and then clips the outputs to the range.
 * Compute can therefore count on finite inputs inside the domain, and parts are run through their
 * own Eval so that their own limits hold. A Read that fails leaves a message, and the half-built
 * object is dropped.
 */
#include "platform/host/HostFunction.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/host/HostCosFilters.h"
#include "platform/host/HostCosNumbers.h"

namespace {
// Functions nested deeper than this (stitching functions of stitching
// functions, or a function that contains itself) are refused.
constexpr int kMaxDepth = 8;
// The calculator's operand stack holds at most this many values.
constexpr size_t kMaxStack = 100;

// Maps x from one interval to another without clipping, so an x outside extrapolates. An interval
// of no width gives y0 instead of dividing by zero.
double Interpolate(double x, double x0, double x1, double y0, double y1) {
  return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// Declared ahead because the classes that hold other functions parse them through it.
std::shared_ptr<const HostFunction> ParseAt(QPDFObjectHandle f, int depth, std::string& error);

// Type 0: samples on a grid, multilinear between the grid points (cubic
// ones too: the grid points are the same, the curve between them close).
class Sampled : public HostFunction {
 public:
  bool Read(QPDFObjectHandle f, std::string& error) {
    QPDFObjectHandle d = f.getDict();
    if (!ReadDomainAndRange(d, error)) return false;
    std::vector<double> size = HostNumbers(d.getKey("/Size"));
    int bits = d.getKey("/BitsPerSample").isInteger() ? d.getKey("/BitsPerSample").getIntValueAsInt() : 0;
    // Size has one entry for each input and Domain two. Range is required, because it alone tells
    // how many outputs each grid point stores.
    if (range_.empty() || size.size() * 2 != domain_.size()) return error = "a sampled function without Range or Size", false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12 && bits != 16 && bits != 24 && bits != 32)
      return error = "a sampled function with " + std::to_string(bits) + " bits per sample", false;
    // Counts in floating point, so that a product of large sizes cannot wrap around before it is
    // compared with the limit.
    double count = outputs_;
    for (double s : size) {
      if (s < 1 || s != std::floor(s)) return error = "a sampled function with a bad Size", false;
      size_.push_back(static_cast<int>(s));
      count *= s;
    }
    if (count > 1e8) return error = "a sampled function too large", false;
    encode_ = HostNumbers(d.getKey("/Encode"));
    // A missing or ill-fitting Encode becomes the default, which spreads the domain over the whole
    // grid: 0 to s - 1 for s samples.
    if (encode_.size() != domain_.size()) {
      encode_.clear();
      for (int s : size_) encode_.insert(encode_.end(), {0.0, s - 1.0});
    }
    decode_ = HostNumbers(d.getKey("/Decode"));
    // The default Decode is Range, so the largest sample value reaches the upper end of the range.
    if (decode_.size() != range_.size()) decode_ = range_;
    std::string data;
    if (!HostTryDecodeStreamData(f, &data)) return error = "the samples of a sampled function cannot be decoded", false;
    // Damaged data: the samples missing at the end read as 0.
    samples_.assign(static_cast<size_t>(count), 0.0);
    // The largest value a sample can hold, for example 255 for 8 bits; it maps to the upper Decode
    // value.
    const double max = std::ldexp(1.0, bits) - 1;
    for (size_t i = 0; i < samples_.size(); ++i) {
      // Samples are packed without padding, so a sample can start in the middle of a byte.
      size_t bit = i * static_cast<size_t>(bits);
      if ((bit + static_cast<size_t>(bits) + 7) / 8 > data.size()) break;
      uint64_t v = 0;
      for (size_t b = bit / 8; b < (bit + static_cast<size_t>(bits) + 7) / 8; ++b) v = v << 8 | static_cast<unsigned char>(data[b]);
      // The bits behind the sample in its last byte are shifted out. With 12 bits, sample 0 takes
      // bytes 0 and 1 and has a tail of 4; sample 1 takes bytes 1 and 2 with a tail of 0, and the
      // mask removes the 4 bits before it.
      size_t tail = (8 - (bit + static_cast<size_t>(bits)) % 8) % 8;
      v = (v >> tail) & ((uint64_t{1} << bits) - 1);
      // The outputs of a grid point are stored next to each other, so the index modulo their
      // number picks the Decode pair. Samples are kept decoded, and Compute only has to weight
      // them.
      size_t j = i % static_cast<size_t>(outputs_);
      samples_[i] = Interpolate(static_cast<double>(v), 0, max, decode_[2 * j], decode_[2 * j + 1]);
    }
    return true;
  }

 protected:
  void Compute(const double* in, double* out) const override {
    const int m = Inputs();
    // ReadDomainAndRange refuses more than 16 inputs, which is what these fixed arrays rely on.
    size_t base[16];
    double frac[16];
    // The first input varies fastest in the samples. With sizes 3 and 4 and 2 outputs, the strides
    // are 2 and 6.
    size_t stride = static_cast<size_t>(outputs_);
    size_t strides[16];
    for (int i = 0; i < m; ++i) {
      double e = Interpolate(in[i], domain_[2 * i], domain_[2 * i + 1], encode_[2 * i], encode_[2 * i + 1]);
      // Encode may point outside the grid, so the position is held to the existing samples.
      e = std::clamp(e, 0.0, size_[i] - 1.0);
      base[i] = static_cast<size_t>(std::floor(e));
      // At the upper edge the base is the last sample and the fraction 0; the loop below then
      // skips the neighbour beyond it.
      if (base[i] + 1 >= static_cast<size_t>(size_[i])) base[i] = static_cast<size_t>(size_[i]) - 1;
      frac[i] = e - static_cast<double>(base[i]);
      strides[i] = stride;
      stride *= static_cast<size_t>(size_[i]);
    }
    for (int j = 0; j < outputs_; ++j) out[j] = 0;
    // Every corner of the cell around the point, weighted.
    for (unsigned corner = 0; corner < (1u << m); ++corner) {
      double w = 1;
      size_t at = 0;
      for (int i = 0; i < m && w > 0; ++i) {
        bool up = corner >> i & 1;
        if (up && base[i] + 1 >= static_cast<size_t>(size_[i])) {
          w = 0;
          break;
        }
        w *= up ? frac[i] : 1 - frac[i];
        at += (base[i] + (up ? 1 : 0)) * strides[i];
      }
      // Besides saving work, this keeps corners off the grid from being read, since their index
      // was left unfinished.
      if (w == 0) continue;
      for (int j = 0; j < outputs_; ++j) out[j] += w * samples_[at + static_cast<size_t>(j)];
    }
  }

 private:
  std::vector<int> size_;
  std::vector<double> encode_, decode_, samples_;
};

// Type 2: C0 + x^N (C1 - C0).
class Exponential : public HostFunction {
 public:
  bool Read(QPDFObjectHandle d, std::string& error) {
    if (!ReadDomainAndRange(d, error)) return false;
    if (Inputs() != 1) return error = "an exponential function of more than one input", false;
    c0_ = HostNumbers(d.getKey("/C0"));
    c1_ = HostNumbers(d.getKey("/C1"));
    // C0 and C1 are optional; without them the function is x^N itself, from 0 to 1.
    if (c0_.empty()) c0_ = {0};
    if (c1_.empty()) c1_ = {1};
    if (c0_.size() != c1_.size()) return error = "an exponential function with C0 and C1 of different sizes", false;
    if (!d.getKey("/N").isNumber()) return error = "an exponential function without N", false;
    n_ = d.getKey("/N").getNumericValue();
    // Replaces the count taken from Range, which this type may lack; the constants decide how many
    // outputs there are.
    outputs_ = static_cast<int>(c0_.size());
    return true;
  }

 protected:
  void Compute(const double* in, double* out) const override {
    double x = in[0];
    // Outside what the power is defined for, the nearest value it is.
    if (x < 0 && n_ != std::floor(n_)) x = 0;
    // Zero to a negative power is infinite; 0 is used, and the function gives C0 there. For an
    // ordinary case, C0 = 0.2, C1 = 1, N = 2 and x = 0.5 give 0.2 + 0.25 * 0.8 = 0.4.
    double p = x == 0 && n_ < 0 ? 0 : std::pow(x, n_);
    if (!std::isfinite(p)) p = 0;
    for (int j = 0; j < outputs_; ++j) out[j] = c0_[static_cast<size_t>(j)] + p * (c1_[static_cast<size_t>(j)] - c0_[static_cast<size_t>(j)]);
  }

 private:
  std::vector<double> c0_, c1_;
  double n_ = 1;
};

// Type 3: one of several functions by the subdomain the input falls in.
class Stitching : public HostFunction {
 public:
  bool Read(QPDFObjectHandle d, int depth, std::string& error) {
    if (!ReadDomainAndRange(d, error)) return false;
    if (Inputs() != 1) return error = "a stitching function of more than one input", false;
    QPDFObjectHandle fs = d.getKey("/Functions");
    if (!fs.isArray() || fs.getArrayNItems() == 0) return error = "a stitching function without Functions", false;
    for (QPDFObjectHandle f : fs.aitems()) {
      auto part = ParseAt(f, depth + 1, error);
      if (!part) return false;
      // All parts must have the same number of outputs, because the caller's buffer is filled by
      // whichever part is chosen.
      if (part->Inputs() != 1 || (!parts_.empty() && part->Outputs() != parts_[0]->Outputs()))
        return error = "a stitching function of unlike functions", false;
      parts_.push_back(part);
    }
    bounds_ = HostNumbers(d.getKey("/Bounds"));
    encode_ = HostNumbers(d.getKey("/Encode"));
    // k functions are separated by k - 1 bounds, and each has its own pair in Encode. Compute
    // indexes both without checks.
    if (bounds_.size() + 1 != parts_.size() || encode_.size() != 2 * parts_.size())
      return error = "a stitching function whose Bounds or Encode do not fit its Functions", false;
    outputs_ = parts_[0]->Outputs();
    return true;
  }

 protected:
  void Compute(const double* in, double* out) const override {
    double x = in[0];
    size_t i = 0;
    while (i < bounds_.size() && x >= bounds_[i]) ++i;
    // The loop moves on when x equals a bound, so a bound belongs to the subdomain above it. The
    // outermost limits come from the domain.
    double lo = i == 0 ? domain_[0] : bounds_[i - 1], hi = i == bounds_.size() ? domain_[1] : bounds_[i];
    // With domain 0 to 1, a bound at 0.25 and Encode 0 1 1 0, x = 0.4 falls to the second function
    // and becomes 1 - 0.15 / 0.75 = 0.8. A subdomain of no width gives its lower Encode value.
    double t = Interpolate(x, lo, hi, encode_[2 * i], encode_[2 * i + 1]);
    parts_[i]->Eval(&t, out);
  }

 private:
  std::vector<std::shared_ptr<const HostFunction>> parts_;
  std::vector<double> bounds_, encode_;
};

// Type 4: a program of the PostScript calculator, compiled to a list of
// instructions where `if` and `ifelse` become jumps.
class Calculator : public HostFunction {
 public:
  bool Read(QPDFObjectHandle f, std::string& error) {
    if (!ReadDomainAndRange(f.getDict(), error)) return false;
    if (range_.empty()) return error = "a calculator function without Range", false;
    std::string text;
    if (!HostTryDecodeStreamData(f, &text)) return error = "a calculator function that cannot be decoded", false;
    size_t at = text.find('{');
    if (at == std::string::npos) return error = "a calculator function without a program", false;
    ++at;
    // Compilation starts behind the opening brace and ends at its partner; text after that is not
    // looked at.
    if (!Compile(text, at, code_, 0, error)) return false;
    return true;
  }

 protected:
  enum Op : unsigned char {
    kPush, kTrue, kFalse, kJumpIfFalse, kJump,
    kAbs, kAdd, kAtan, kCeiling, kCos, kCvi, kCvr, kDiv, kExp, kFloor, kIdiv, kLn, kLog, kMod, kMul, kNeg,
    kRound, kSin, kSqrt, kSub, kTruncate, kAnd, kBitshift, kEq, kGe, kGt, kLe, kLt, kNe, kNot, kOr, kXor,
    kCopy, kDup, kExch, kIndex, kPop, kRoll,
  };
  struct Instr {
    Op op;
    double value = 0;   // kPush
    bool isInt = false;  // kPush
    // An index into the list that holds the instruction, so it must be moved when that list is
    // copied into another.
    size_t target = 0;  // jumps
  };
  // Integers are held as doubles too, which represent 32-bit integers exactly; the kind tells them
  // from reals and booleans, whose value is 1 or 0.
  struct Value {
    double v = 0;
    enum Kind : unsigned char { kReal, kInt, kBool } kind = kReal;
  };

  // Compiles up to the closing brace that matches an opening one already passed, and leaves at
  // behind it. An inner procedure is compiled by a recursive call into a list of its own, and is
  // copied into the outer list once if or ifelse claims it.
  static bool Compile(const std::string& s, size_t& at, std::vector<Instr>& out, int depth, std::string& error) {
    static const std::map<std::string, Op> kOps = {
        {"abs", kAbs}, {"add", kAdd}, {"atan", kAtan}, {"ceiling", kCeiling}, {"cos", kCos}, {"cvi", kCvi},
        {"cvr", kCvr}, {"div", kDiv}, {"exp", kExp}, {"floor", kFloor}, {"idiv", kIdiv}, {"ln", kLn},
        {"log", kLog}, {"mod", kMod}, {"mul", kMul}, {"neg", kNeg}, {"round", kRound}, {"sin", kSin},
        {"sqrt", kSqrt}, {"sub", kSub}, {"truncate", kTruncate}, {"and", kAnd}, {"bitshift", kBitshift},
        {"eq", kEq}, {"ge", kGe}, {"gt", kGt}, {"le", kLe}, {"lt", kLt}, {"ne", kNe}, {"not", kNot},
        {"or", kOr}, {"xor", kXor}, {"true", kTrue}, {"false", kFalse}, {"copy", kCopy}, {"dup", kDup},
        {"exch", kExch}, {"index", kIndex}, {"pop", kPop}, {"roll", kRoll}};
    // Bounds the recursion, so that a long run of opening braces cannot exhaust the call stack.
    if (depth > 32) return error = "a calculator program nested too deep", false;
    // Procedures read but not yet taken by if or ifelse.
    std::vector<std::vector<Instr>> blocks;
    auto emitBlocks = [&] {
      // A procedure that no if takes is not run.
      blocks.clear();
    };
    while (at < s.size()) {
      char c = s[at];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++at;
      } else if (c == '%') {
        while (at < s.size() && s[at] != '\n' && s[at] != '\r') ++at;
      } else if (c == '{') {
        ++at;
        blocks.emplace_back();
        if (!Compile(s, at, blocks.back(), depth + 1, error)) return false;
      } else if (c == '}') {
        ++at;
        emitBlocks();
        return true;
      } else {
        size_t end = at;
        while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '{' && s[end] != '}' &&
               s[end] != '%')
          ++end;
        std::string word = s.substr(at, end - at);
        at = end;
        // These two are not instructions of the finished program: they take the procedures read
        // just before them and become jumps.
        if (word == "if" || word == "ifelse") {
          bool two = word == "ifelse";
          if (blocks.size() < (two ? 2u : 1u)) return error = "a calculator " + word + " without its procedures", false;
          // The procedures stand in the order true, false, so the last one read is the false
          // branch.
          std::vector<Instr> no = two ? blocks.back() : std::vector<Instr>();
          if (two) blocks.pop_back();
          std::vector<Instr> yes = blocks.back();
          blocks.pop_back();
          emitBlocks();
          // Jump targets inside a block are relative to it: move them.
          auto append = [&](const std::vector<Instr>& b) {
            size_t shift = out.size();
            for (Instr i : b) {
              // A block compiled on its own has targets counted from 0. Pasted at position 10, its
              // jump to 3 has to go to 13.
              if (i.op == kJump || i.op == kJumpIfFalse) i.target += shift;
              out.push_back(i);
            }
          };
          size_t test = out.size();
          out.push_back({kJumpIfFalse});
          append(yes);
          if (two) {
            size_t skip = out.size();
            out.push_back({kJump});
            // The false branch starts after the jump that ends the true one. If the test is
            // instruction 3 and both branches have one instruction, the test jumps to 6 and the
            // jump at 5 goes to 7. Targets are filled in afterwards, since the lengths are known
            // only then.
            out[test].target = out.size();
            append(no);
            out[skip].target = out.size();
          } else {
            out[test].target = out.size();
          }
          continue;
        }
        emitBlocks();
        auto op = kOps.find(word);
        if (op != kOps.end()) {
          out.push_back({op->second});
          continue;
        }
        char* stop = nullptr;
        double v = std::strtod(word.c_str(), &stop);
        // The word has to be a number to its last character; a partly read one such as 12abc is
        // refused.
        if (word.empty() || *stop) return error = "an unknown calculator operator " + word, false;
        // A number written with a point or an exponent is real even when whole: 3 is an integer,
        // 3.0 and 1e3 are not. The operators idiv, mod and bitshift depend on this.
        bool isInt = word.find_first_of(".eE") == std::string::npos;
        out.push_back({kPush, v, isInt});
      }
    }
    return error = "a calculator program without its closing brace", false;
  }

  void Compute(const double* in, double* out) const override {
    std::vector<Value> st;
    st.reserve(kMaxStack);
    // Inputs are pushed in order, so the last one is on top. They are reals, and a program has to
    // use cvi before integer operators accept them.
    for (int i = 0; i < Inputs(); ++i) st.push_back({in[i], Value::kReal});
    Run(st);
    // The outputs are the values left on the stack, the last on top; what
    // a failed program does not leave reads as 0.
    const size_t n = static_cast<size_t>(outputs_);
    for (size_t j = 0; j < n; ++j) {
      // With more values than outputs the topmost count: a b c for two outputs gives b and c. With
      // fewer, those present fill the first outputs: a b for three gives a, b and 0.
      size_t from = st.size() >= n ? st.size() - n + j : j < st.size() ? j : st.size();
      out[j] = from < st.size() ? st[from].v : 0;
    }
  }

  // Runs the program; stops at the first error (too few operands, a stack
  // too deep, operands of the wrong kind).
  void Run(std::vector<Value>& st) const {
    auto num = [](double v) {
      Value r{v, Value::kReal};
      return r;
    };
    auto integer = [](double v) {
      Value r{v, Value::kInt};
      // A result beyond 32 bits turns real, as in PostScript, and operators that ask for integers
      // then stop at it.
      if (std::fabs(v) > 2147483647.0) r.kind = Value::kReal;
      return r;
    };
    auto boolean = [](bool b) {
      Value r{b ? 1.0 : 0.0, Value::kBool};
      return r;
    };
    for (size_t pc = 0; pc < code_.size(); ++pc) {
      const Instr& ins = code_[pc];
      auto need = [&](size_t k) { return st.size() >= k; };
      // Tested before the instruction runs, for those that push a value, so the stack stays within
      // the size reserved for it.
      if (st.size() >= kMaxStack && (ins.op == kPush || ins.op == kTrue || ins.op == kFalse || ins.op == kDup ||
                                     ins.op == kCopy || ins.op == kIndex))
        return;
      switch (ins.op) {
        case kPush: st.push_back(ins.isInt ? integer(ins.value) : num(ins.value)); break;
        case kTrue: st.push_back(boolean(true)); break;
        case kFalse: st.push_back(boolean(false)); break;
        case kJumpIfFalse: {
          if (!need(1) || st.back().kind != Value::kBool) return;
          bool b = st.back().v != 0;
          st.pop_back();
          // The loop adds 1 to pc after the instruction, hence the target less 1. A target behind
          // the last instruction simply ends the program.
          if (!b) pc = ins.target - 1;
          break;
        }
        case kJump: pc = ins.target - 1; break;
        case kAbs: case kNeg: case kCeiling: case kFloor: case kRound: case kTruncate: case kCvi: case kCvr:
        case kSqrt: case kSin: case kCos: case kLn: case kLog: {
          if (!need(1) || st.back().kind == Value::kBool) return;
          Value& a = st.back();
          bool isInt = a.kind == Value::kInt;
          double v = a.v;
          switch (ins.op) {
            case kAbs: a = isInt ? integer(std::fabs(v)) : num(std::fabs(v)); break;
            case kNeg: a = isInt ? integer(-v) : num(-v); break;
            // Ceiling, floor, round and truncate change the value alone, so an integer stays an
            // integer and a real stays real.
            case kCeiling: a.v = std::ceil(v); break;
            case kFloor: a.v = std::floor(v); break;
            // Halves round upward: 2.5 becomes 3 and -2.5 becomes -2.
            case kRound: a.v = std::floor(v + 0.5); break;
            case kTruncate: a.v = std::trunc(v); break;
            case kCvi: a = integer(std::trunc(v)); break;
            case kCvr: a = num(v); break;
            case kSqrt: if (v < 0) return; a = num(std::sqrt(v)); break;
            // Angles are in degrees in the calculator, in radians in the C++ library.
            case kSin: a = num(std::sin(v * M_PI / 180)); break;
            case kCos: a = num(std::cos(v * M_PI / 180)); break;
            case kLn: if (v <= 0) return; a = num(std::log(v)); break;
            case kLog: if (v <= 0) return; a = num(std::log10(v)); break;
            default: break;
          }
          break;
        }
        case kAdd: case kSub: case kMul: case kDiv: case kIdiv: case kMod: case kAtan: case kExp: {
          if (!need(2)) return;
          Value b = st.back();
          st.pop_back();
          // The result is written over the first operand, which is now on top, so two values
          // become one.
          Value& a = st.back();
          if (a.kind == Value::kBool || b.kind == Value::kBool) return;
          bool ints = a.kind == Value::kInt && b.kind == Value::kInt;
          switch (ins.op) {
            case kAdd: a = ints ? integer(a.v + b.v) : num(a.v + b.v); break;
            case kSub: a = ints ? integer(a.v - b.v) : num(a.v - b.v); break;
            case kMul: a = ints ? integer(a.v * b.v) : num(a.v * b.v); break;
            // Division gives a real even for integers that divide evenly, while idiv keeps to
            // integers.
            case kDiv: if (b.v == 0) return; a = num(a.v / b.v); break;
            // Cuts toward zero: -7 idiv 2 is -3. The remainder below takes the sign of the first
            // operand, so -7 mod 2 is -1.
            case kIdiv: if (!ints || b.v == 0) return; a = integer(std::trunc(a.v / b.v)); break;
            case kMod: if (!ints || b.v == 0) return; a = integer(std::fmod(a.v, b.v)); break;
            case kAtan: {
              if (a.v == 0 && b.v == 0) return;
              double deg = std::atan2(a.v, b.v) * 180 / M_PI;
              // Moves the angle from -180..180 to 0..360: -1 0 atan gives 270.
              a = num(deg < 0 ? deg + 360 : deg);
              break;
            }
            case kExp: {
              double p = std::pow(a.v, b.v);
              if (!std::isfinite(p)) return;
              a = num(p);
              break;
            }
            default: break;
          }
          break;
        }
        case kEq: case kNe: case kGe: case kGt: case kLe: case kLt: {
          if (!need(2)) return;
          Value b = st.back();
          st.pop_back();
          Value& a = st.back();
          // A boolean and a number can be tested for equality but not ordered. They are never
          // equal, though true and 1 hold the same value.
          if ((a.kind == Value::kBool) != (b.kind == Value::kBool) && ins.op != kEq && ins.op != kNe) return;
          bool r = ins.op == kEq ? a.v == b.v && (a.kind == Value::kBool) == (b.kind == Value::kBool)
                 : ins.op == kNe ? !(a.v == b.v && (a.kind == Value::kBool) == (b.kind == Value::kBool))
                 : ins.op == kGe ? a.v >= b.v : ins.op == kGt ? a.v > b.v : ins.op == kLe ? a.v <= b.v : a.v < b.v;
          a = boolean(r);
          break;
        }
        case kAnd: case kOr: case kXor: case kBitshift: {
          if (!need(2)) return;
          Value b = st.back();
          st.pop_back();
          Value& a = st.back();
          if (ins.op == kBitshift) {
            if (a.kind != Value::kInt || b.kind != Value::kInt) return;
            int64_t v = static_cast<int64_t>(a.v), s = static_cast<int64_t>(b.v);
            // A positive shift goes left, a negative one right: 1 3 bitshift is 8. The work is
            // done on unsigned 32-bit values, where a shift by 32 or more is undefined in C++, so
            // such shifts give 0 directly.
            int32_t r = s >= 32 || s <= -32 ? 0 : s >= 0 ? static_cast<int32_t>(static_cast<uint32_t>(v) << s)
                                                          : static_cast<int32_t>(static_cast<uint32_t>(v) >> -s);
            a = integer(r);
          } else if (a.kind == Value::kBool && b.kind == Value::kBool) {
            bool x = a.v != 0, y = b.v != 0;
            a = boolean(ins.op == kAnd ? x && y : ins.op == kOr ? x || y : x != y);
          } else if (a.kind == Value::kInt && b.kind == Value::kInt) {
            int64_t x = static_cast<int64_t>(a.v), y = static_cast<int64_t>(b.v);
            a = integer(static_cast<double>(ins.op == kAnd ? x & y : ins.op == kOr ? x | y : x ^ y));
          } else {
            return;
          }
          break;
        }
        case kNot: {
          if (!need(1)) return;
          Value& a = st.back();
          if (a.kind == Value::kBool) a = boolean(a.v == 0);
          else if (a.kind == Value::kInt) a = integer(static_cast<double>(~static_cast<int64_t>(a.v)));
          else return;
          break;
        }
        case kDup: if (!need(1)) return; st.push_back(st.back()); break;
        case kPop: if (!need(1)) return; st.pop_back(); break;
        case kExch: if (!need(2)) return; std::swap(st[st.size() - 1], st[st.size() - 2]); break;
        case kCopy: {
          if (!need(1) || st.back().kind != Value::kInt) return;
          long n = static_cast<long>(st.back().v);
          st.pop_back();
          // The copies may not take the stack past its limit, which the test before the switch
          // does not cover, as it sees only the size before the copy.
          if (n < 0 || static_cast<size_t>(n) > st.size() || st.size() + static_cast<size_t>(n) > kMaxStack) return;
          size_t from = st.size() - static_cast<size_t>(n);
          for (long k = 0; k < n; ++k) st.push_back(st[from + static_cast<size_t>(k)]);
          break;
        }
        case kIndex: {
          if (!need(1) || st.back().kind != Value::kInt) return;
          long n = static_cast<long>(st.back().v);
          st.pop_back();
          if (n < 0 || static_cast<size_t>(n) >= st.size()) return;
          // Counts from the top after the index itself is popped, so 0 index acts like dup.
          st.push_back(st[st.size() - 1 - static_cast<size_t>(n)]);
          break;
        }
        case kRoll: {
          if (!need(2) || st.back().kind != Value::kInt || st[st.size() - 2].kind != Value::kInt) return;
          long j = static_cast<long>(st.back().v);
          st.pop_back();
          long n = static_cast<long>(st.back().v);
          st.pop_back();
          if (n < 0 || static_cast<size_t>(n) > st.size()) return;
          // Rolling no values changes nothing, and leaving here keeps the modulo below from
          // dividing by zero.
          if (n == 0) break;
          // Brings j into 0 to n - 1, since rolling by n changes nothing and rolling down by 1
          // equals rolling up by n - 1. For a b c, 3 1 roll gives c a b, and 3 -1 roll gives b c
          // a.
          j %= n;
          if (j < 0) j += n;
          // Rolling j places up moves the top j values below the others.
          std::rotate(st.end() - n, st.end() - j, st.end());
          break;
        }
      }
    }
  }

 private:
  std::vector<Instr> code_;
};

// An array of functions of one input: their outputs in turn.
class Combined : public HostFunction {
 public:
  bool Read(QPDFObjectHandle a, int depth, std::string& error) {
    for (QPDFObjectHandle f : a.aitems()) {
      auto part = ParseAt(f, depth + 1, error);
      if (!part) return false;
      if (part->Inputs() != 1) return error = "an array of functions of more than one input", false;
      parts_.push_back(part);
      outputs_ += part->Outputs();
    }
    if (parts_.empty()) return error = "an empty array of functions", false;
    // Practically unlimited, so that the input reaches the parts unclipped and each clips it to
    // its own domain.
    domain_ = {-1e300, 1e300};
    return true;
  }

 protected:
  void Compute(const double* in, double* out) const override {
    for (const auto& p : parts_) {
      p->Eval(in, out);
      // Each part writes its outputs directly behind those of the part before it.
      out += p->Outputs();
    }
  }

 private:
  std::vector<std::shared_ptr<const HostFunction>> parts_;
};

std::shared_ptr<const HostFunction> ParseAt(QPDFObjectHandle f, int depth, std::string& error) {
  // The depth starts at 0, so nine levels are accepted. A function that contains itself ends here
  // instead of recursing forever.
  if (depth > kMaxDepth) {
    error = "functions nested too deep";
    return nullptr;
  }
  if (f.isArray()) {
    auto c = std::make_shared<Combined>();
    return c->Read(f, depth, error) ? c : nullptr;
  }
  QPDFObjectHandle d = f.isStream() ? f.getDict() : f;
  if (!d.isDictionary() || !d.getKey("/FunctionType").isInteger()) {
    error = "no function";
    return nullptr;
  }
  int type = d.getKey("/FunctionType").getIntValueAsInt();
  // Brings the different class pointers to one return type and drops the object when its Read
  // failed; Read has set the message by then.
  auto finish = [&](auto fn, bool ok) -> std::shared_ptr<const HostFunction> { return ok ? fn : nullptr; };
  // Types 0 and 4 keep their samples or program in stream data, so a plain dictionary of those
  // types falls through to the error at the end.
  if (type == 0 && f.isStream()) {
    auto fn = std::make_shared<Sampled>();
    return finish(fn, fn->Read(f, error));
  }
  if (type == 2) {
    auto fn = std::make_shared<Exponential>();
    return finish(fn, fn->Read(d, error));
  }
  if (type == 3) {
    auto fn = std::make_shared<Stitching>();
    return finish(fn, fn->Read(d, depth, error));
  }
  if (type == 4 && f.isStream()) {
    auto fn = std::make_shared<Calculator>();
    return finish(fn, fn->Read(f, error));
  }
  error = "a function of type " + std::to_string(type) + (f.isStream() ? "" : " that is no stream");
  return nullptr;
}
}  // namespace

bool HostFunction::ReadDomainAndRange(QPDFObjectHandle d, std::string& error) {
  domain_ = HostNumbers(d.getKey("/Domain"));
  range_ = HostNumbers(d.getKey("/Range"));
  if (domain_.empty() || domain_.size() % 2) return error = "a function without a Domain", false;
  // Eval and the sampled function use arrays of 16 entries, one for each input.
  if (domain_.size() > 32) return error = "a function of more than 16 inputs", false;
  if (range_.size() % 2) return error = "a function with an odd Range", false;
  // 0 when there is no Range. Sampled and calculator functions then refuse the dictionary, while
  // exponential and stitching ones set the number from their own data.
  outputs_ = static_cast<int>(range_.size() / 2);
  return true;
}

std::shared_ptr<const HostFunction> HostFunction::Parse(QPDFObjectHandle f, std::string* error) {
  std::string why;
  std::shared_ptr<const HostFunction> fn;
  // Exceptions raised while objects are read become an ordinary failure with their text as the
  // reason, so the caller has just the null result to handle.
  try {
    fn = ParseAt(f, 0, why);
  } catch (const std::exception& e) {
    why = e.what();
    fn = nullptr;
  }
  if (!fn && error) *error = why;
  return fn;
}

// The buffer behind out has to hold as many values as the function has outputs. The inputs are
// clipped into a local copy, and the caller's array is left alone.
void HostFunction::Eval(const double* in, double* out) const {
  double clipped[16];
  const int n = std::min(Inputs(), 16);
  for (int i = 0; i < n; ++i) {
    // A NaN would pass through the clamp, so an input that is not finite takes the first domain
    // value.
    double v = std::isfinite(in[i]) ? in[i] : domain_[2 * i];
    // The limits are sorted first, because clamp requires the lower one in front and a document
    // can give them reversed.
    clipped[i] = std::clamp(v, std::min(domain_[2 * i], domain_[2 * i + 1]), std::max(domain_[2 * i], domain_[2 * i + 1]));
  }
  Compute(clipped, out);
  for (int j = 0; j < outputs_; ++j) {
    if (!std::isfinite(out[j])) out[j] = 0;
    // Range may be absent or shorter than the outputs, for exponential functions for instance;
    // outputs without a pair stay unclipped.
    if (range_.size() >= 2 * static_cast<size_t>(j) + 2)
      out[j] = std::clamp(out[j], std::min(range_[2 * j], range_[2 * j + 1]), std::max(range_[2 * j], range_[2 * j + 1]));
  }
}
