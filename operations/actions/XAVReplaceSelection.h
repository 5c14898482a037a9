// Replace Selection: the selected objects make way for copies of the
// elements of a host content, which go on top of the page's content.
//
// The command does nothing by itself: an action sequence expands it into
// its three operations, which walk the page in turn: Remove Selection takes
// the selected objects away, a page selection selects the page again and
// Add Objects puts the copies on top, marked as the last added.
#pragma once

#include <memory>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVOperation.h"

class XAVAddObjects;
class XAVKindSelection;
class XAVRemoveSelection;

class XAVReplaceSelection : public XAVOperation {
 public:
  // The content is acquired; the caller keeps its own reference.
  explicit XAVReplaceSelection(PDEContent content);
  // A copy holds the same content and makes its operations anew.
  XAVReplaceSelection(const XAVReplaceSelection& other);
  XAVReplaceSelection& operator=(const XAVReplaceSelection&) = delete;
  ~XAVReplaceSelection() override;
  XAVOperation* Clone() const override { return new XAVReplaceSelection(*this); }
  int32_t GetTypeCode() const override { return 1092; }
  // Its three operations, made on the first request and owned by the
  // command; the array is the caller's.
  GPtrArray* GetDependencies() override;

 private:
  PDEContent fContent;
  std::unique_ptr<XAVRemoveSelection> fRemove;
  std::unique_ptr<XAVKindSelection> fPages;
  std::unique_ptr<XAVAddObjects> fAdd;
};
