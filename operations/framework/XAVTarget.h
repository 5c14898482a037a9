// The location of the element that a command-style operation changed: the
// page and, for the element and each form, marked-content container or group
// around it (innermost first), three indices, so that undo and redo find the
// element again in a page whose nodes were rebuilt meanwhile. The part also writes the operation's log and
// report entries that name the object.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"

class XACosDict;
class XAObjectRef;

// The second entry of a level that names a clip rather than an element: the
// first entry is then the clip's number in the element map of the content
// reached so far (the page's, or a form's, marked content's or group's), and
// the level after it locates the element within that clip.
inline constexpr int32_t kClipLevel = -3;

class XAVTarget : public virtual XAVOperation {
 public:
  XAVTarget() = default;
  XAVTarget(const XAVTarget& other);

  // Page -1 and empty lists for no element.
  static void CaptureFrom(XAElement* element, int32_t& pageIndex, GArray<int32_t>& indexListA,
                          GArray<int32_t>& indexListB, GArray<int32_t>& indexListC);

  virtual int32_t GetPageIndex() const { return fPageIndex; }
  void SetPageIndex(int32_t page) { fPageIndex = page; }
  virtual void Capture(XAElement* element) { CaptureFrom(element, fPageIndex, fIndexListA, fIndexListB, fIndexListC); }
  virtual void Reset();
  // The location of a changed node that is no graphic element (a page, the
  // document, an annotation): its page only, unless a change base keeps more.
  virtual void CaptureNode(XANode& node);
  // The style the log header writes under key 30 (2 unless the profile
  // item asks for another).
  virtual int32_t GetLogKind() const { return fReportStyle; }
  virtual void SetLogKind(int32_t style) { fReportStyle = style; }
  // The entry writers count the change into the record (or, with the
  // separate flag in the one-record-per-change mode, give it a record of
  // its own) and, for a new record, write the header and the object.
  virtual void WriteRefEntry(XACosDict& record, bool separate, int32_t kind, const XAObjectRef& ref);
  virtual void WriteAnnotationEntry(XACosDict& record, XANode& annotation, bool separate);
  virtual void WriteObjectEntry(XACosDict& record, XAElement& element, bool separate);
  virtual void WritePageIndexEntry(XACosDict& record, bool separate, int32_t pageIndex);
  virtual void WritePageEntry(XACosDict& record, XANode& page, bool separate);
  // Type, ActionID, ActionType 13, the report version and the report style.
  virtual void WriteReportHeader(XACosDict& record);

  // The root's view of the location.
  int32_t GetChangePage() const override { return fPageIndex; }
  int32_t GetTargetIndexA(int32_t level) const override { return At(fIndexListA, level); }
  int32_t GetTargetIndexB(int32_t level) const override { return At(fIndexListB, level); }
  int32_t GetTargetIndexC(int32_t level) const override { return At(fIndexListC, level); }
  int32_t GetTargetDepth() const override { return fIndexListA.Count(); }
  void UndoChange() override { ForwardToTargetA(); }
  void RedoChange() override { ForwardToTargetB(); }

  const GArray<int32_t>& GetIndexListA() const { return fIndexListA; }
  const GArray<int32_t>& GetIndexListB() const { return fIndexListB; }
  const GArray<int32_t>& GetIndexListC() const { return fIndexListC; }

 protected:
  // Finds the element again in the current edit and lets it run the undo
  // (A) or redo (B) pass with this operation; nothing when it is gone.
  void ForwardToTargetA();
  void ForwardToTargetB();

  int32_t fPageIndex = -1;
  GArray<int32_t> fIndexListA, fIndexListB, fIndexListC;
  int32_t fReportStyle = 2;

 private:
  static int32_t At(const GArray<int32_t>& list, int32_t level) {
    return level >= 0 && level < list.Count() ? list[level] : -1;
  }
  XAElement* Find() const;
};

// The log kind of a record: key 30, or 2 when it has none.
class XAVLogRecord {
 public:
  static int32_t GetKind(const XACosDict& record);
};
