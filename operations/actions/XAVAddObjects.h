// Add Objects: puts copies of the elements of a host content on top of the
// page's content. The command keeps its own reference on the content; after
// a run it knows how many elements it added, so that they can be selected.
#pragma once

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVOperation.h"

class XAVAddObjects : public XAVOperation {
 public:
  explicit XAVAddObjects(PDEContent content);
  XAVAddObjects(const XAVAddObjects& other);
  XAVAddObjects& operator=(const XAVAddObjects&) = delete;
  ~XAVAddObjects() override;
  XAVOperation* Clone() const override { return new XAVAddObjects(*this); }
  int32_t GetTypeCode() const override { return 1020; }
  // Adds the copies; true when there was anything to add.
  bool ExecuteOnSelection(XAEditContext& edit) override;
  // The number of elements the last run added at the top of the page.
  int32_t GetAddedCount() const { return fAdded; }

 private:
  PDEContent fContent;
  int32_t fAdded = 0;
};
