// Split in Characters and Split in Words: every selected run of a text
// object becomes runs of one character, or one run per word (a word keeps
// the spaces that follow it).
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVSplitInCharacters : public XAVOperation {
 public:
  XAVSplitInCharacters() = default;
  XAVOperation* Clone() const override { return new XAVSplitInCharacters(*this); }
  int32_t GetTypeCode() const override { return 1100; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};

class XAVSplitInWords : public XAVOperation {
 public:
  XAVSplitInWords() = default;
  XAVOperation* Clone() const override { return new XAVSplitInWords(*this); }
  int32_t GetTypeCode() const override { return 1101; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
};
