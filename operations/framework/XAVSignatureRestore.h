// The structure signature of a page that an edit changed, and its restore on
// undo and redo: the kinds of the page's items in walk order, the run
// lengths of its texts and the clips of its elements. When the element
// locations of the edit's other records would no longer be found (the host
// merged text runs, an element lost its clip), the restore puts the
// structure back where it can; a page that does not match raises the
// pending flag, after which the undo history is cleared.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVTarget.h"
#include "platform/hostapi/PDFEdit.h"

class XAClip;

// The code of a node kind in the signature: 1 clip, 2 marked content, 3
// content, 4 PostScript, 5 form, 6 group, 7 image, 8 page, 9 path, 10 place,
// 11 shading, 12 text, 13 XObject, 0 any other.
uint8_t SignatureCodeOf(uint32_t kind);
// The clip of an element as the signature records it: the clip's index in
// its map (0 for none).
int32_t SignatureClipIndex(const XAElement& element);
// A text run's length as the signature records it (the host splits runs at
// such a length).
int32_t SignatureRunValue(XAElement& text, int32_t run);

class XAVSignatureRestore : public XAVOperation, public XAVMergeValue {
 public:
  explicit XAVSignatureRestore(int32_t pageIndex);
  XAVSignatureRestore(const XAVSignatureRestore& other);
  XAVOperation* Clone() const override { return new XAVSignatureRestore(*this); }

  GArray<uint8_t>& Codes() { return fCodes; }
  GArray<int32_t>& Values() { return fValues; }
  bool Matches() const { return fMatches; }

  void VisitTextElement(XAElement& text) override;
  void VisitGraphicObject(XAElement& e) override;
  void VisitClip(XANode&) override { Expect(1); }
  void VisitContent(XANode&) override { Expect(3); }
  uint32_t GetObjectMask() const override { return 0xFEFFFFFD; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool ContinueWalk() override { return fMatches; }
  void UndoChange() override { Check(); }
  void RedoChange() override { Check(); }
  int32_t GetChangePage() const override { return fPageIndex; }
  // It only compares the page's structure with the one recorded.
  bool ChangesPageContent() const override { return false; }
  XAVMergeValue* GetMergeValue() override { return this; }
  // The signature of the same page.
  bool Matches(const XAVMergeValue& other) const override;
  // Takes over the other's signature: its codes together with their values.
  void TakeOver(const XAVMergeValue& other) override;

  // Walks the page of the current edit against the signature.
  void Check();

 private:
  bool NextCode(uint8_t& out);
  bool NextValue(int32_t& out);
  void Expect(uint8_t code);
  void Mismatch();
  bool ClipCheck(XAElement& e);
  bool RunsCheck(XAElement& text);

  GArray<uint8_t> fCodes;
  GArray<int32_t> fValues;
  int32_t fCodeAt = 0;
  int32_t fValueAt = 0;
  int32_t fPageIndex;
  bool fMatches = true;
};

// Detaches the clip of every visited element whose clip node is empty, each
// detachment an undo record of its own (a clone holding the host clip).
class XAVClipReleaser : public XAVTarget {
 public:
  // Records go to the current edit at the position (-1: appended).
  explicit XAVClipReleaser(int32_t insertAt) : fInsertAt(insertAt) {}
  XAVClipReleaser(const XAVClipReleaser& other);
  ~XAVClipReleaser() override;
  XAVOperation* Clone() const override { return new XAVClipReleaser(*this); }
  void VisitGraphicObject(XAElement& e) override;
  void UndoChange() override;
  void RedoChange() override;
  uint32_t GetObjectMask() const override { return 0xA02600; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }

 private:
  PDEClip fHeld = nullptr;
  int32_t fInsertAt;
};
