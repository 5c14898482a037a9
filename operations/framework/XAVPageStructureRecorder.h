// The page structure recorder: after the operations of an edit changed a
// page, the edit walks the page once more with it. It first releases empty
// clips (each release an undo record), then records the page's structure
// signature into a signature restore record that it hands to the edit.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"

class XAVPageStructureRecorder : public XAVOperation {
 public:
  // The records go to the current edit at the position (-1: appended).
  explicit XAVPageStructureRecorder(int32_t insertAt = -1) : fInsertAt(insertAt) {}
  XAVPageStructureRecorder(const XAVPageStructureRecorder&) = delete;

  void VisitPage(XANode& page) override;
  void VisitTextElement(XAElement& text) override;
  void VisitGraphicObject(XAElement& e) override;
  void VisitClip(XANode&) override { Code(1); }
  void VisitContent(XANode&) override { Code(3); }
  uint32_t GetObjectMask() const override { return 0xFEFFFFFD; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }

 private:
  void Code(uint8_t code) {
    if (fCodes) fCodes->Append(code);
  }
  void Value(int32_t value) {
    if (fValues) fValues->Append(value);
  }
  void RecordClip(XAElement& e);

  GArray<uint8_t>* fCodes = nullptr;
  GArray<int32_t>* fValues = nullptr;
  int32_t fInsertAt;
};
