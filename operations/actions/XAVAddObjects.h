// Add Objects: puts copies of elements on top of the page's content.
//
// Made over a host content it adds copies of that content's elements to the
// page of the running selection; the command keeps its own reference on the
// content, and after a run it knows how many elements it added, so that
// they can be selected.
//
// Made with no element and given one through Assign, or made over a host
// content with its placement, it is a page command: on every selected page
// it visits it inserts copies of the objects into the page's content (index
// -3 after the last element, on top; -2 before the first; a group's
// elements in its place), marks them as last added, and undo takes the
// copies out again. With clear marks set (the default) the last-added marks
// of the page's elements are cleared first, so that a following Select
// Last Added Objects finds only the new objects.
#pragma once

#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVChangeBases.h"

class XAVAddObjects : public XAVPageChange {
 public:
  XAVAddObjects();
  explicit XAVAddObjects(PDEContent content);
  // The page command over a host content (acquired; the caller keeps its
  // own reference): the receiving container (1, the page's content), the
  // insertion index, whether to clear the last-added marks first, and the
  // edit code (1020 "Add Object"; 1075 and 1076 the rectangle and ellipse).
  XAVAddObjects(PDEContent content, int32_t container, int32_t index, int32_t clearMarks, int32_t editCode,
                int32_t flag);
  XAVAddObjects(const XAVAddObjects& other);
  XAVAddObjects& operator=(const XAVAddObjects&) = delete;
  ~XAVAddObjects() override;
  XAVOperation* Clone() const override { return new XAVAddObjects(*this); }
  int32_t GetTypeCode() const override { return 1020; }
  // Offered in no list.
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return 0x10; }
  // Adds the copies; true when there was anything to add.
  bool ExecuteOnSelection(XAEditContext& edit) override;
  // The number of elements the last run added at the top of the page.
  int32_t GetAddedCount() const { return fAdded; }

  // Takes the element (acquiring it) for the page command, with the
  // placement value and the insertion index; null clears it. Clear marks
  // stays as it is.
  void Assign(PDEElement element, int32_t placement, int32_t index);
  PDEElement GetElement() const { return fElement; }

  bool ApplyNewValue(XANode& page) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

 private:
  // The objects of the page command: one element, else the elements of
  // the content it was made over.
  void CollectSources(std::vector<PDEElement>& out) const;

  PDEContent fContent = nullptr;
  // Made over a content as a page command (not run on a selection).
  bool fPageCommand = false;
  bool fClearMarks = true;
  int32_t fEditCode = 1020;
  int32_t fAdded = 0;
  PDEElement fElement = nullptr;
  int32_t fPlacement = 1;
  int32_t fIndex = -3;
  // Where the last copies went in the page's content, and how many.
  int32_t fInsertedAt = -1;
  int32_t fInsertedCount = 0;
};
