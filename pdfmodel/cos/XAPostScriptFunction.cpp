/*
 * Turns calculator text into flat byte code, then interprets that code at each evaluation. The
 * constructor reads the stream and hands the text to CompileText, where NextToken feeds
 * ParseProcedure, and ParseProcedure and ParseConditional call each other to append operators,
 * literals and jumps to fProgram. Literals and jump targets follow their opcode as raw bytes, 4
 * for an integer or a target and 8 for a real, so Execute must step over exactly what the parser
 * wrote. Evaluate wraps Execute, clipping inputs to the domain and results to the range. A run
 * keeps its stack in locals and leaves the compiled program unchanged.
 */
#include "pdfmodel/cos/XAPostScriptFunction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GHashTable24.h"

namespace {

// A name's position is its operator code, so this list and Op must keep the same order: "add" is
// entry 19 and kAdd is 19.
const char* const kOperators[] = {
    "and",  "or",       "xor",  "not",     "if",   "ifelse", "eq",   "ge",    "gt",       "le",     "lt",
    "ne",   "pop",      "dup",  "copy",    "exch", "index",  "roll", "abs",   "add",      "atan",   "bitshift",
    "ceiling", "cos",   "cvi",  "cvr",     "div",  "exp",    "floor", "idiv", "ln",       "log",    "mod",
    "mul",  "neg",      "round", "sin",    "sqrt", "sub",    "truncate", "true", "false"};
// The codes double as opcodes in fProgram. kOperatorCount is 42, where the header's token codes
// begin, so one more operator would collide with kCalcOpenBrace unless those codes move up.
enum Op {
  kAnd, kOr, kXor, kNot, kIf, kIfElse, kEq, kGe, kGt, kLe, kLt, kNe, kPop, kDup, kCopy, kExch, kIndex, kRoll,
  kAbs, kAdd, kAtan, kBitshift, kCeiling, kCos, kCvi, kCvr, kDiv, kExp, kFloor, kIdiv, kLn, kLog, kMod, kMul,
  kNeg, kRound, kSin, kSqrt, kSub, kTruncate, kTrue, kFalse, kOperatorCount
};

constexpr double kPi = 3.14159265358979323846;

using Operand = std::unique_ptr<XACalcOperand>;
Operand Int(int32_t v) { return std::make_unique<XACalcInteger>(v); }
Operand Real(double v) { return std::make_unique<XACalcReal>(v); }
Operand Bool(bool v) { return std::make_unique<XACalcBoolean>(v); }
// Keeps the low 32 bits, so integer overflow wraps around: 2147483648 becomes -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

// C++ leaves the cast of a NaN or out-of-range double undefined, so those cases are settled before
// it: 1e10 gives 2147483647, while -3.7 reaches the cast and gives -3.
int32_t XACalcReal::AsInteger() const {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Built at the first call and never freed, so the returned reference stays valid until the process
// ends.
const GHashTable24& CalcOperatorMap() {
  static GHashTable24* map = [] {
    auto* m = new GHashTable24(7);
    for (int op = 0; op < kOperatorCount; ++op) m->Set(GBytes(kOperators[op]), op);
    return m;
  }();
  return *map;
}

XAPostScriptFunction::XAPostScriptFunction(CosObj stream) : XAFunction(stream) {
  range = ReadFunctionReals(CosStreamDict(stream), "Range");
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  std::string text;
  try {
    char buffer[4096];
    for (;;) {
      const ASInt32 got = ASStmRead(buffer, 1, sizeof buffer, stm);
      // Zero or a negative count ends the reading, and what has arrived so far is compiled.
      if (got <= 0) break;
      text.append(buffer, got);
      if (text.size() > (1u << 24)) break;  // a calculator program is small
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the stream must be
    // closed here before the exception goes on.
    ASStmClose(stm);
    throw;
  }
  ASStmClose(stm);
  CompileText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The text is borrowed for this call only: fText is cleared at the end, so the caller may then
// release the bytes. Parsing stops at the brace that closes the outer procedure, and text after it
// is not read.
void XAPostScriptFunction::CompileText(const uint8_t* text, size_t length) {
  fProgram.SetLength(0);
  fText = text, fTextLength = length, fTextPos = 0, fPushBack = 0;
  // Not beginning with a brace: an empty program, which returns its inputs.
  fValid = NextToken() != kCalcOpenBrace || ParseProcedure(0);
  // A failed parse can leave half a program whose jump targets are still zero, so it is dropped.
  if (!fValid) fProgram.SetLength(0);
  fText = nullptr, fTextLength = 0;
}

// Gives a byte as 0 to 255, or -1 at the end of the text. One character can be pushed back, with 0
// in fPushBack meaning none.
int XAPostScriptFunction::NextChar() {
  if (fPushBack != 0) {
    const int c = fPushBack;
    fPushBack = 0;
    return c;
  }
  if (fTextPos >= fTextLength) return -1;
  return fText[fTextPos++];
}

// Collects bytes up to white space or a brace, then tries the word as an operator name, as a real
// if it has a point, and as an integer. A number's value is left in fLastReal or fLastInteger,
// which a later number overwrites, so the parser must append it before asking for the next token.
int XAPostScriptFunction::NextToken() {
  fToken.SetLength(0);
  for (;;) {
    const int c = NextChar();
    if (c < 0) return kCalcEnd;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      if (fToken.IsEmpty()) continue;
      break;
    }
    if (c == '%') {
      int d;
      do d = NextChar(); while (d >= 0 && d != '\n' && d != '\r');
      while (d == '\n' || d == '\r') d = NextChar();
      if (d > 0) fPushBack = d;
      continue;
    }
    if (c == '{' || c == '}') {
      if (fToken.IsEmpty()) return c == '{' ? kCalcOpenBrace : kCalcCloseBrace;
      // A brace also ends a word: "add}" gives the operator now and the closing brace at the next
      // call.
      fPushBack = c;
      break;
    }
    fToken.AppendByte(static_cast<uint8_t>(c));
  }
  if (const int32_t* op = CalcOperatorMap().FindValue(fToken)) return *op;
  const char* token = fToken.CStr();
  if (std::strchr(token, '.') != nullptr && std::sscanf(token, "%lf", &fLastReal) == 1) return kCalcReal;
  long long value = 0;
  if (std::sscanf(token, "%lld", &value) == 1) {
    fLastInteger = Wrap(value);
    return kCalcInteger;
  }
  return kCalcOther;
}

// Expects the opening brace to have been read already, and returns true at the brace that matches
// it. The depth limit bounds the recursion through ParseConditional.
bool XAPostScriptFunction::ParseProcedure(int depth) {
  if (depth > kCalcMaxNesting) return false;
  for (;;) {
    const int token = NextToken();
    switch (token) {
      case kCalcCloseBrace: return true;
      case kCalcEnd: return false;  // unclosed procedure
      // The conditional keywords emit nothing, because the jumps were already built from the
      // blocks in front of them. Unknown words are skipped too.
      case kIf:
      case kIfElse:
      case kCalcOther: break;
      case kCalcOpenBrace:
        if (!ParseConditional(depth + 1)) return false;
        break;
      case kCalcReal:
        AppendOp(kCalcReal);
        AppendRaw(&fLastReal, 8);
        break;
      case kCalcInteger:
        AppendOp(kCalcInteger);
        AppendRaw(&fLastInteger, 4);
        break;
      // Only operator codes reach this point, so the token fits in one byte and is its own opcode.
      default: AppendOp(static_cast<uint8_t>(token)); break;
    }
  }
}

// Targets are byte offsets from the start of fProgram. They need not be aligned, hence the byte
// copy here and in Execute.
void XAPostScriptFunction::PatchTarget(int32_t at, int32_t target) {
  std::memcpy(fProgram.TerminatedData() + at, &target, 4);
}

// The keyword comes after its blocks, but the test must run before them, so the jump is emitted at
// the opening brace and its target filled in later. At offset 0, "{1} {2} ifelse" becomes a
// conditional jump at 0 to 15, the integer 1 at 5, a jump at 10 to 20, and the integer 2 at 15.
bool XAPostScriptFunction::ParseConditional(int depth) {
  const int32_t zero = 0;
  AppendOp(kCalcJumpIfFalse);
  const int32_t p = fProgram.Length();
  AppendRaw(&zero, 4);
  if (!ParseProcedure(depth)) return false;
  const int token = NextToken();
  if (token == kCalcOpenBrace) {
    // The 5 skips the jump appended next, one opcode byte and four target bytes, so a false
    // condition lands on the second block.
    PatchTarget(p, fProgram.Length() + 5);
    AppendOp(kCalcJump);
    const int32_t q = fProgram.Length();
    AppendRaw(&zero, 4);
    if (!ParseProcedure(depth)) return false;
    PatchTarget(q, fProgram.Length());
    if (NextToken() == kCalcEnd) return false;  // the keyword is dropped
  } else {
    if (token == kCalcEnd) return false;
    PatchTarget(p, fProgram.Length());
  }
  return true;
}

// The results are copied to out only after the last step, so a failed run leaves it empty.
bool XAPostScriptFunction::Execute(const std::vector<double>& in, std::vector<double>& out) const {
  out.clear();
  if (!fValid) return false;
  std::vector<Operand> s;
  s.reserve(in.size() + 8);
  // Inputs enter as reals, the last one on top, so adding an integer literal to an input gives a
  // real.
  for (double v : in) s.push_back(Real(v));
  const uint8_t* code = fProgram.Data();
  const int32_t length = fProgram.Length();
  auto need = [&](size_t n) { return s.size() >= n; };
  // Taking from an empty vector is undefined, so need must be checked before each pop.
  auto pop = [&] {
    Operand o = std::move(s.back());
    s.pop_back();
    return o;
  };
  int32_t pc = 0;
  while (pc < length) {
    const uint8_t op = code[pc++];
    if (op == kCalcJump || op == kCalcJumpIfFalse || op == kCalcInteger) {
      if (pc + 4 > length) return false;
      int32_t operand;
      std::memcpy(&operand, code + pc, 4);
      pc += 4;
      if (op == kCalcInteger) {
        s.push_back(Int(operand));
      } else if (op == kCalcJump) {
        // Here pc - 5 is the offset of the jump's own opcode. A target equal to length is allowed
        // and ends the program.
        if (operand <= pc - 5 || operand > length) return false;  // only forward
        pc = operand;
      } else {
        if (!need(1)) return false;
        if (!pop()->AsBoolean()) {
          if (operand <= pc - 5 || operand > length) return false;
          pc = operand;
        }
      }
      // This branch bypasses the check at the end of the loop, so the stack limit is tested here
      // as well.
      if (s.size() > static_cast<size_t>(kCalcMaxStack)) return false;
      continue;
    }
    if (op == kCalcReal) {
      if (pc + 8 > length) return false;
      double v;
      std::memcpy(&v, code + pc, 8);
      pc += 8;
      s.push_back(Real(v));
      if (s.size() > static_cast<size_t>(kCalcMaxStack)) return false;
      continue;
    }
    if (op >= kOperatorCount) continue;
    switch (op) {
      case kAnd:
      case kOr:
      case kXor: {
        if (!need(2)) return false;
        // The top of the stack is the right-hand operand, so b is popped first; "5 3 sub" relies
        // on the same order to give 2.
        const Operand b = pop(), a = pop();
        // The type of the top operand chooses between bitwise and logical work: "6 3 and" gives
        // the integer 2, "true false and" a boolean.
        if (b->GetType() == 0) {
          const int32_t x = a->AsInteger(), y = b->AsInteger();
          s.push_back(Int(op == kAnd ? (x & y) : op == kOr ? (x | y) : (x ^ y)));
        } else {
          const bool x = a->AsBoolean(), y = b->AsBoolean();
          s.push_back(Bool(op == kAnd ? (x && y) : op == kOr ? (x || y) : (x != y)));
        }
        break;
      }
      case kNot: {
        if (!need(1)) return false;
        const Operand b = pop();
        s.push_back(b->GetType() == 0 ? Int(~b->AsInteger()) : Bool(!b->AsBoolean()));
        break;
      }
      case kEq:
      case kNe:
      case kGt:
      case kGe:
      case kLt:
      case kLe: {
        if (!need(2)) return false;
        const Operand b = pop(), a = pop();
        int cmp;
        // Without a real on either side the comparison is made on integers, with booleans counting
        // as 0 or 1.
        if (a->GetType() != 1 && b->GetType() != 1) {
          const int32_t x = a->AsInteger(), y = b->AsInteger();
          cmp = x < y ? -1 : x > y ? 1 : 0;
        } else {
          const double x = a->AsReal(), y = b->AsReal();
          cmp = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;  // 2: unordered
        }
        bool r = false;
        switch (op) {
          case kEq: r = cmp == 0; break;
          // A comparison with NaN leaves cmp at 2, which makes this the only test that holds.
          case kNe: r = cmp != 0; break;
          case kGt: r = cmp == 1; break;
          case kGe: r = cmp == 1 || cmp == 0; break;
          case kLt: r = cmp == -1; break;
          default: r = cmp == -1 || cmp == 0; break;
        }
        s.push_back(Bool(r));
        break;
      }
      case kPop:
        if (!s.empty()) s.pop_back();
        break;
      case kDup:
        if (!need(1)) return false;
        s.emplace_back(s.back()->Clone());
        break;
      case kCopy: {
        if (!need(1)) return false;
        const int32_t n = pop()->AsInteger();
        if (n <= 0) break;
        if (!need(static_cast<size_t>(n))) return false;
        // An index is kept rather than an iterator, because appending the clones may reallocate
        // the vector. "1 2 2 copy" leaves 1 2 1 2.
        const size_t from = s.size() - n;
        for (int32_t k = 0; k < n; ++k) s.emplace_back(s[from + k]->Clone());
        break;
      }
      case kExch:
        if (!need(2)) return false;
        std::swap(s[s.size() - 1], s[s.size() - 2]);
        break;
      case kIndex: {
        if (!need(1)) return false;
        const int32_t n = pop()->AsInteger();
        if (n < 0 || !need(static_cast<size_t>(n) + 1)) return false;
        // Counted from the top, with 0 the top itself: "10 20 30 1 index" pushes 20.
        s.emplace_back(s[s.size() - 1 - n]->Clone());
        break;
      }
      case kRoll: {
        if (!need(2)) return false;
        int64_t j = pop()->AsInteger();
        const int64_t n = pop()->AsInteger();
        if (n <= 0 || !need(static_cast<size_t>(n))) return false;
        // Brings j into 0 to n - 1, the range the rotation needs. With n = 3, a j of -1 becomes 2
        // and 1 2 3 turns into 2 3 1.
        j %= n;
        if (j < 0) j += n;
        // Rolling up by j: the top j operands move to the bottom of the n.
        std::rotate(s.end() - n, s.end() - j, s.end());
        break;
      }
      case kAbs:
      case kNeg: {
        if (!need(1)) return false;
        const Operand b = pop();
        if (b->GetType() == 0) {
          // Widened because the smallest integer has no positive 32-bit counterpart; Wrap turns
          // its negation back into itself.
          const int64_t v = b->AsInteger();
          s.push_back(Int(Wrap(op == kNeg ? -v : (v < 0 ? -v : v))));
        } else {
          const double v = b->AsReal();
          s.push_back(Real(op == kNeg ? -v : std::fabs(v)));
        }
        break;
      }
      case kAdd:
      case kSub:
      case kMul: {
        if (!need(2)) return false;
        const Operand b = pop(), a = pop();
        if (a->GetType() == 0 && b->GetType() == 0) {
          // No sum, difference or product of two 32-bit values overflows 64 bits, so the wrap is
          // well defined: 2147483647 plus 1 gives -2147483648.
          const int64_t x = a->AsInteger(), y = b->AsInteger();
          s.push_back(Int(Wrap(op == kAdd ? x + y : op == kSub ? x - y : x * y)));
        } else {
          const double x = a->AsReal(), y = b->AsReal();
          s.push_back(Real(op == kAdd ? x + y : op == kSub ? x - y : x * y));
        }
        break;
      }
      case kDiv:
      case kIdiv:
      case kMod:
      case kBitshift:
      case kAtan:
      case kExp: {
        if (!need(2)) return false;
        const Operand b = pop(), a = pop();
        if (op == kDiv) {
          const double y = b->AsReal();
          // The quotient is a real even for two integers, so "7 2 div" gives 3.5. A zero divisor
          // gives 0 instead of infinity or NaN.
          s.push_back(Real(y == 0 ? 0.0 : a->AsReal() / y));
        } else if (op == kIdiv || op == kMod) {
          const int64_t x = a->AsInteger(), y = b->AsInteger();
          // In 64 bits: the smallest integer by -1 wraps instead of trapping.
          s.push_back(Int(y == 0 ? 0 : Wrap(op == kIdiv ? x / y : x % y)));
        } else if (op == kBitshift) {
          const uint32_t x = static_cast<uint32_t>(a->AsInteger());
          const int32_t n = b->AsInteger();
          int32_t r;
          // C++ does not define shifts by 32 or more, so those counts are answered directly. Right
          // shifts keep the sign: "-8 -1 bitshift" gives -4.
          if (n >= 32) r = 0;
          else if (n >= 0) r = static_cast<int32_t>(x << n);
          else if (n <= -32) r = static_cast<int32_t>(x) < 0 ? -1 : 0;
          else r = static_cast<int32_t>(x) >> -n;
          s.push_back(Int(r));
        } else if (op == kAtan) {
          double deg = std::atan2(a->AsReal(), b->AsReal()) * 180.0 / kPi;
          // Moves the angle from atan2's -180 to 180 into 0 to 360: "-1 0 atan" gives 270.
          if (deg < 0) deg += 360.0;
          // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
          if (deg >= 360.0) deg -= 360.0;
          s.push_back(Real(deg));
        } else {
          s.push_back(Real(std::pow(a->AsReal(), b->AsReal())));
        }
        break;
      }
      case kSin:
      case kCos:
      case kLn:
      case kLog:
      case kSqrt:
      case kFloor:
      case kCeiling:
      case kCvr: {
        if (!need(1)) return false;
        const double v = pop()->AsReal();
        double r = v;
        switch (op) {
          case kSin: r = std::sin(v * kPi / 180.0); break;
          case kCos: r = std::cos(v * kPi / 180.0); break;
          case kLn: r = std::log(v); break;
          case kLog: r = std::log10(v); break;
          case kSqrt: r = std::sqrt(v); break;
          case kFloor: r = std::floor(v); break;
          case kCeiling: r = std::ceil(v); break;
          default: break;
        }
        s.push_back(Real(r));
        break;
      }
      case kRound:
      case kTruncate: {
        if (!need(1)) return false;
        // Integers and booleans stay on the stack untouched. Halves round upward, so 2.5 gives 3
        // and -2.5 gives -2.
        if (s.back()->GetType() == 1) {
          const double v = pop()->AsReal();
          s.push_back(Real(op == kRound ? std::floor(v + 0.5) : std::trunc(v)));
        }
        break;
      }
      case kCvi: {
        if (!need(1)) return false;
        s.push_back(Int(pop()->AsInteger()));
        break;
      }
      case kTrue: s.push_back(Bool(true)); break;
      case kFalse: s.push_back(Bool(false)); break;
      default: break;  // if, ifelse: compiled into jumps
    }
    // Tested after the operator, so copy may pass the limit briefly, by no more than the operands
    // already present.
    if (s.size() > static_cast<size_t>(kCalcMaxStack)) return false;
  }
  for (const Operand& o : s) out.push_back(o->AsReal());
  return true;
}

// Any failure leaves out empty: a wrong number of inputs, a failed run, or a result count that
// differs from the number of range pairs. With the range 0 1, a single result of 1.2 is returned
// as 1.
void XAPostScriptFunction::Evaluate(CosObj, const XARealArray& in, XARealArray& out) const {
  out.RemoveAll();
  const size_t m = domain.size() / 2;
  if (static_cast<size_t>(in.Count()) != m) return;
  std::vector<double> inputs(m), results;
  for (size_t i = 0; i < m; ++i) inputs[i] = ClipTo(in[static_cast<int>(i)], domain[2 * i], domain[2 * i + 1]);
  if (!Execute(inputs, results)) return;
  if (results.size() != range.size() / 2) return;
  for (size_t j = 0; j < results.size(); ++j) out.Append(ClipTo(results[j], range[2 * j], range[2 * j + 1]));
}
