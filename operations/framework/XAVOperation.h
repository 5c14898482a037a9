// The root operation interface: every check, fix, action, selection and edit
// command answers its type code and the version of its class, and can be
// cloned from its prototype. It visits the page object model through the
// node visitor interface that the nodes call.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XANode.h"

class XAEditContext;

class XAVOperation : public XANodeVisitor {
 public:
  ~XAVOperation() override = default;
  virtual XAVOperation* Clone() const = 0;
  virtual int32_t GetTypeCode() const = 0;
  // The newest version of the class's stored parameters and records.
  virtual int32_t GetClassVersion() const { return 1; }
  // Runs the operation once over the selected elements of the edit's page;
  // true when it changed the page. Operations that do not work on the
  // selection change nothing.
  virtual bool ExecuteOnSelection(XAEditContext&) { return false; }
};
