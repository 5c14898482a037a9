// The path commands of the Path menu that change the selected sub-paths:
// open, close and reverse them, and smoothen the selected anchor of a path
// in node editing.
#pragma once

#include "operations/framework/XAVOperation.h"

class XASubPath;

// Runs a change on every selected sub-path; true when one changed.
class XAVSubPathCommand : public XAVOperation {
 public:
  bool ExecuteOnSelection(XAEditContext& edit) override;

 protected:
  virtual bool ApplyTo(XASubPath& subPath) = 0;
};

class XAVOpenPath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVOpenPath(*this); }
  int32_t GetTypeCode() const override { return 1082; }

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

class XAVClosePath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVClosePath(*this); }
  int32_t GetTypeCode() const override { return 1083; }

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

class XAVReversePath : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVReversePath(*this); }
  int32_t GetTypeCode() const override { return 1084; }

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};

// Puts the moving handle of the selected anchor on the line through the
// anchor and the other handle (node-editing sub-paths only).
class XAVSmoothenPathnode : public XAVSubPathCommand {
 public:
  XAVOperation* Clone() const override { return new XAVSmoothenPathnode(*this); }
  int32_t GetTypeCode() const override { return 1089; }

 protected:
  bool ApplyTo(XASubPath& subPath) override;
};
