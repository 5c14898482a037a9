// Functions of documents as the host's drawing evaluates them: tint
// transforms of Separation and DeviceN colours and the colours of shadings.
// Sampled (type 0), exponential (2), stitching (3) and PostScript calculator
// (4) functions; an array of functions of one input is one function giving
// the outputs of each in turn.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

class HostFunction {
 public:
  virtual ~HostFunction() = default;

  // Null, with the reason in `error` when one is given, for an object that
  // is no function the host can evaluate.
  static std::shared_ptr<const HostFunction> Parse(QPDFObjectHandle f, std::string* error = nullptr);

  int Inputs() const { return static_cast<int>(domain_.size() / 2); }
  int Outputs() const { return outputs_; }
  // Evaluates: `in` holds Inputs() values, clipped to the domain; `out`
  // receives Outputs() values, clipped to the range when there is one.
  void Eval(const double* in, double* out) const;

 protected:
  std::vector<double> domain_, range_;
  int outputs_ = 0;

  // Domain, Range and the output count they give; false (with the reason)
  // for a function without a domain or with more than 16 inputs.
  bool ReadDomainAndRange(QPDFObjectHandle dict, std::string& error);
  // The function's own evaluation, inputs already clipped.
  virtual void Compute(const double* in, double* out) const = 0;
};
