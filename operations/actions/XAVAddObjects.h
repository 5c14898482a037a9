// Add Objects: the page command that puts new objects on a page.
//
// It holds a host content with the objects (or none yet) and, on every
// selected page it visits, inserts fresh copies of them into one container
// of the page, at an index (-2 before the first element, at the bottom of
// the painting order; -3 after the last, on top; otherwise the index), and
// marks the copies as last added (a group goes in as its elements). With
// clear marks set (the default) the last-added marks of the page's
// elements are cleared first, so that a following Select Last Added
// Objects finds only the new objects. Undo takes as many elements out at
// the index again; redo inserts fresh copies, marked anew.
//
// The container is given by its number: 1 is the page's content, other
// numbers are those the page's element map gives its containers (the
// number of an existing element's container puts the objects beside it).
// The edit code names the command: 1075 "Create New Rectangle", 1076
// "Create New Ellipse", any other "Add Object".
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVChangeBases.h"

class XAContainer;

class XAVAddObjects : public XAVPageChange {
 public:
  enum : int32_t { kAddObjectCode = 1020, kRectangleCode = 1075, kEllipseCode = 1076 };
  enum : int32_t { kPageContent = 1, kAtFront = -2, kAtEnd = -3 };

  // No objects yet (Assign gives them), into the page's content on top,
  // clear marks set.
  explicit XAVAddObjects(int32_t editCode = kAddObjectCode, int32_t flag = 1);
  // Over a host content, or over one element that the command puts into a
  // content of its own as its only object. The object is acquired: the
  // caller keeps its own reference.
  XAVAddObjects(PDEObject objects, int32_t container, int32_t index, int32_t clearMarks, int32_t editCode,
                int32_t flag);
  XAVAddObjects(const XAVAddObjects& other);
  XAVAddObjects& operator=(const XAVAddObjects&) = delete;
  ~XAVAddObjects() override;
  XAVOperation* Clone() const override { return new XAVAddObjects(*this); }
  int32_t GetTypeCode() const override { return kAddObjectCode; }
  void GetName(GText& out) const override;
  // Offered in no list, and never turned back into an Action List entry.
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return 0x10; }

  // Takes the other command's objects, container, index and edit code;
  // clear marks stays as it is.
  void Assign(const XAVAddObjects& other);
  // The same with one element (acquired; null: no objects) put into the
  // container of that number at the index.
  void Assign(PDEElement element, int32_t container, int32_t index);
  PDEContent GetObjects() const { return fObjects; }
  int32_t GetContainerNumber() const { return fContainer; }
  int32_t GetInsertIndex() const { return fIndex; }
  int32_t GetEditCode() const { return fEditCode; }
  bool ClearsMarks() const { return fClearMarks; }

  bool ApplyNewValue(XANode& page) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

 private:
  // The page's container of the command's number, or null.
  XAContainer* ContainerOf(XANode& page) const;

  PDEContent fObjects = nullptr;
  int32_t fContainer = kPageContent;
  int32_t fIndex = kAtEnd;
  bool fClearMarks = true;
  int32_t fEditCode = kAddObjectCode;
  // Where the last copies went in the container, and how many.
  int32_t fInsertedAt = -1;
  int32_t fInsertedCount = 0;
};
