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
#include "pdfmodel/resources/XAFunction.h"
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

// One operand: type 0 integer, 1 real, 2 boolean.
struct XACalcOperand {
  int type = 0;
  int32_t i = 0;
  double r = 0;
  bool b = false;
  bool AsBoolean() const { return type == 0 ? i != 0 : type == 1 ? r != 0.0 : b; }
  int32_t AsInteger() const;
  double AsReal() const { return type == 0 ? i : type == 1 ? r : (b ? 1.0 : 0.0); }
};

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
