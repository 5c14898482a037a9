// PDF functions of type 4: a PostScript calculator program read once from
// the stream, compiled into byte code and run on a stack of typed operands at
// each evaluation.
//
// A program that cannot be run soundly gives an empty output: an unclosed
// procedure or blocks nested deeper than kCalcMaxNesting (at compile time);
// an operator without enough operands, copy/index/roll beyond the stack, or a
// stack deeper than kCalcMaxStack (at run time).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GBytes.h"
#include "pdfmodel/cos/XAFunction.h"
#include "platform/hostapi/AcroSupport.h"

inline constexpr int kCalcMaxNesting = 100;
inline constexpr int kCalcMaxStack = 1000;

// Token codes of the tokenizer beyond the operator codes 0 to 41.
enum : int {
  kCalcOpenBrace = 42,
  kCalcCloseBrace = 43,
  kCalcJump = 45,
  kCalcJumpIfFalse = 46,
  kCalcEnd = 47,
  kCalcReal = 48,
  kCalcInteger = 49,
  kCalcOther = 50,
};

// One operand on the calculator's stack: type 0 integer, 1 real, 2 boolean.
class XACalcOperand {
 public:
  virtual ~XACalcOperand() = default;
  virtual XACalcOperand* Clone() const = 0;
  virtual int GetType() const = 0;
  virtual bool AsBoolean() const = 0;
  virtual int32_t AsInteger() const = 0;
  virtual double AsReal() const = 0;
};

class XACalcInteger : public XACalcOperand {
 public:
  explicit XACalcInteger(int32_t v) : value(v) {}
  XACalcOperand* Clone() const override { return new XACalcInteger(value); }
  int GetType() const override { return 0; }
  bool AsBoolean() const override { return value != 0; }
  int32_t AsInteger() const override { return value; }
  double AsReal() const override { return value; }
  int32_t value;
};

class XACalcReal : public XACalcOperand {
 public:
  explicit XACalcReal(double v) : value(v) {}
  XACalcOperand* Clone() const override { return new XACalcReal(value); }
  int GetType() const override { return 1; }
  bool AsBoolean() const override { return value != 0.0; }
  // Truncated toward zero, kept inside the integer range (NaN gives 0).
  int32_t AsInteger() const override;
  double AsReal() const override { return value; }
  double value;
};

class XACalcBoolean : public XACalcOperand {
 public:
  explicit XACalcBoolean(bool v) : value(v ? 1 : 0) {}
  XACalcOperand* Clone() const override { return new XACalcBoolean(value != 0); }
  int GetType() const override { return 2; }
  bool AsBoolean() const override { return value != 0; }
  int32_t AsInteger() const override { return value != 0 ? 1 : 0; }
  double AsReal() const override { return value != 0 ? 1.0 : 0.0; }
  uint8_t value;
};

// The operator names and their codes (0 "and" to 41 "false").
class GHashTable24;
const GHashTable24& CalcOperatorMap();

class XAPostScriptFunction : public XAFunction {
 public:
  explicit XAPostScriptFunction(CosObj stream);
  int32_t GetKind() const override { return kFunctionPostScript; }
  void Evaluate(CosObj obj, const XARealArray& in, XARealArray& out) const override;

  // Runs the byte code on the inputs; false when the program or a step fails.
  bool Execute(const std::vector<double>& in, std::vector<double>& out) const;
  bool IsValid() const { return fValid; }
  const GBytes& Program() const { return fProgram; }
  // Compiles a program text (the stream's bytes) into byte code.
  void CompileText(const uint8_t* text, size_t length);

 private:
  int NextToken();
  int NextChar();
  bool ParseProcedure(int depth);
  bool ParseConditional(int depth);
  void AppendOp(uint8_t op) { fProgram.AppendByte(op); }
  void AppendRaw(const void* p, int n) { fProgram.AppendBytes(p, n); }
  void PatchTarget(int32_t at, int32_t target);

  GBytes fProgram;
  bool fValid = false;
  // Tokenizer state while compiling.
  const uint8_t* fText = nullptr;
  size_t fTextLength = 0;
  size_t fTextPos = 0;
  int fPushBack = 0;
  double fLastReal = 0;
  int32_t fLastInteger = 0;
  GBytes fToken;
};
