// Removes the content of a selected composite object for Remove Selection:
// each selected text, path or other element is taken out of every holder
// that holds it (its container, or each clip that shares it), and the edit
// keeps a clone that puts a copy back at the same places on undo and takes
// it out again on redo.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GArray.h"
#include "operations/framework/XAVTarget.h"

class XAElementMap;

class XAVObjectRemover : public XAVTarget {
 public:
  XAVObjectRemover() { SetTypeCode(-1); }
  XAVObjectRemover(const XAVObjectRemover& other);
  XAVObjectRemover& operator=(const XAVObjectRemover&) = delete;
  ~XAVObjectRemover() override;
  XAVOperation* Clone() const override { return new XAVObjectRemover(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return 0x2402; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool WalkBackwards() const override { return true; }
  bool TopDown() const override { return false; }

  void VisitGraphicObject(XAElement& e) override;
  // Undo inserts copies from the last recorded holder to the first, so that
  // positions recorded later are restored first.
  void UndoChange() override;
  void RedoChange() override;

  // Per holder the element left: the holder's index in the page's element
  // map and the element's position in it.
  const GArray<int32_t>& GetHolderIndexes() const { return fHolderIndexes; }
  const GArray<int32_t>& GetPositions() const { return fPositions; }

 private:
  // The element map of the content the element was in (the page's, or the
  // form's around it); null when it is not there.
  XAElementMap* FindHolderMap() const;
  void RedrawIfShown(const double box[4]) const;

  // A copy of the removed host element with its clip (retained).
  PDEElement fSavedCopy = nullptr;
  GArray<int32_t> fHolderIndexes;
  GArray<int32_t> fPositions;
};
