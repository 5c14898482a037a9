// The light operation style: simple operations that change, test, select or
// gather one property of an element implement this small interface instead
// of the root interface. An item wrapper (XAVItemWrapper) lets them stand in
// sequences and the prototype registry; it clones the action for every
// element it changes, so each clone holds one element's old value.
//
// The selection flag stack carries the selected state between a light
// selection and the wrapper: a selection pushes one byte per test (1
// selected); the wrapper pushes 1 before an action, check or gatherer visits
// an element and empties the stack afterwards.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "operations/framework/XAVFormDependence.h"

class XANode;
class XACosDict;
class XARecordDatabase;
class XARepositoryDocument;
class XAVPropertyDictionary;
class ReportWriter;
class UIDialog;
// The layout table of a parameter editor, in the toolkit's layout language.
class XAVEditorTable;

using XAVFlagStack = GArray<uint8_t>;

// Light kinds.
inline constexpr int32_t kLightAction = 1;
inline constexpr int32_t kLightCheck = 2;
inline constexpr int32_t kLightGatherer = 3;
inline constexpr int32_t kLightSelection = 4;

// Result bits: 2 changed (actions) or to be reported (checks, gatherers).
inline constexpr int32_t kLightChanged = 2;

class XAVLightOperation {
 public:
  explicit XAVLightOperation(bool enabled) : fEnabled(enabled) {}
  // The tag is not copied.
  XAVLightOperation(const XAVLightOperation& other)
      : fEnabled(other.fEnabled), fApplied(other.fApplied), fCapturePending(other.fCapturePending),
        fTypeCode(other.fTypeCode) {}
  XAVLightOperation& operator=(const XAVLightOperation&) = delete;
  virtual ~XAVLightOperation() = default;

  virtual XAVLightOperation* Clone() const = 0;
  // Keys 100000-100002, then the class's own settings.
  virtual void WriteProperties(XAVPropertyDictionary& store, XARepositoryDocument* repository) const;
  virtual void ReadProperties(const XAVPropertyDictionary& store, XARepositoryDocument* repository);
  virtual int32_t GetTypeCode() const { return fTypeCode; }
  virtual void SetTypeCode(int32_t code) { fTypeCode = code; }
  virtual int32_t GetKind() const = 0;
  virtual int32_t GetListCategory() const { return 1; }
  virtual int32_t GetAuxiliaryCode() const { return 0; }
  virtual int32_t GetTag() const { return fTag; }
  virtual void SetTag(int32_t tag) { fTag = tag; }
  virtual void SetEnabled(bool on) { fEnabled = on; }
  virtual bool IsEnabled() const { return fEnabled; }
  virtual bool Report(XACosDict& /*record*/, ReportWriter& /*writer*/) { return true; }
  // The path of checks and gatherers: applies to a selected element and
  // reports it; no capture.
  virtual int32_t VisitAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records);
  // Restores the captured value once; false when nothing is applied.
  virtual bool UndoChange(XANode& element);
  // The first execution of a clone on a selected element, with its report.
  virtual int32_t ExecuteAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records);
  virtual int32_t ExecuteQuietly(XANode& element, XAVFlagStack& stack);
  // Applies again (a redo, or a run without report); captures first when the
  // old value is still to be taken.
  virtual int32_t Reapply(XANode& element);
  virtual void BeginRun() {}
  virtual void EndRun() {}
  virtual void GetName(GText& out) const;
  virtual void GetDescription(GText& out) const { GetName(out); }
  virtual void GetAuxiliaryTable(const void** out) const { *out = nullptr; }
  virtual void WriteSettings(XAVPropertyDictionary&, XARepositoryDocument*) const {}
  virtual void ReadSettings(const XAVPropertyDictionary&, XARepositoryDocument*) {}
  virtual void GetEditorTable(const XAVEditorTable** out) const { *out = nullptr; }
  virtual void ToEditor(UIDialog&) const {}
  virtual void FromEditor(UIDialog&, int32_t /*step*/) {}
  virtual void CaptureOld(XANode&) {}
  virtual int32_t Apply(XANode& element) = 0;
  virtual bool Restore(XANode& element) = 0;
  virtual void ReportObject(XANode& element, XARecordDatabase* records) = 0;
  virtual int32_t GetReportVersion() const { return 1; }
  // As XAVOperation::GetFormDependence; an action walks every use.
  virtual XAVFormDependence GetFormDependence() const { return XAVFormDependence::kEveryUse; }

  bool IsApplied() const { return fApplied; }

 protected:
  // The per-object entry of the record: header on the first entry (and on
  // every separate one in report data mode), the reference of a graphic
  // element and its page under PageRange, the count under Occurences.
  void WriteEntry(XANode& element, XACosDict& record, bool separate);
  // Key 7 of the header; -1 writes no header.
  virtual int32_t GetActionType() const { return -1; }
  // Gatherers write a separate entry whatever the report data mode.
  virtual bool SeparateAlways() const { return false; }

 private:
  static bool Selected(const XAVFlagStack& stack) { return stack.Count() > 0 && stack[stack.Count() - 1] != 0; }

  bool fEnabled;
  bool fApplied = false;
  bool fCapturePending = true;
  int32_t fTypeCode = 1239;
  int32_t fTag = 0;
};

class XAVLightAction : public XAVLightOperation {
 public:
  // Prototypes are made with mode 3; only mode 2 writes report entries.
  explicit XAVLightAction(int32_t mode) : XAVLightOperation(mode == 2), fMode(mode) {}
  int32_t GetKind() const override { return kLightAction; }
  int32_t GetListCategory() const override { return 3; }
  // Copies the other action's settings when it is of the same type.
  virtual bool TakeSettingsFrom(const XAVLightAction&) { return false; }
  virtual int32_t GetActionOption() const { return 0; }
  int32_t GetMode() const { return fMode; }

 protected:
  int32_t GetActionType() const override;
  int32_t fMode;
};

class XAVLightSelection : public XAVLightOperation {
 public:
  XAVLightSelection() : XAVLightOperation(false) {}
  int32_t GetKind() const override { return kLightSelection; }
  int32_t GetListCategory() const override { return 2; }
  int32_t VisitAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records) override;
  bool UndoChange(XANode&) override { return false; }
  int32_t ExecuteAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records) override;
  int32_t ExecuteQuietly(XANode& element, XAVFlagStack& stack) override;
  int32_t Reapply(XANode&) override { return 1; }
  int32_t Apply(XANode&) override { return 1; }
  bool Restore(XANode&) override { return true; }
  void ReportObject(XANode&, XARecordDatabase*) override {}
  // Evaluates the element and pushes one byte (1 selected).
  virtual void Test(XANode& element, XAVFlagStack& stack) = 0;
};

class XAVLightGatherer : public XAVLightOperation {
 public:
  XAVLightGatherer() : XAVLightOperation(true) {}
  int32_t GetKind() const override { return kLightGatherer; }
  int32_t GetListCategory() const override { return 5; }
  void GetName(GText& out) const override;
  int32_t Apply(XANode&) override { return kLightChanged; }
  bool Restore(XANode&) override { return true; }

 protected:
  int32_t GetActionType() const override;
  bool SeparateAlways() const override { return true; }
};

class XAVLightCheck : public XAVLightOperation {
 public:
  // Level 1 off, 2 warning, 3 error.
  explicit XAVLightCheck(int32_t level) : XAVLightOperation(level != 1), fLevel(level) {}
  int32_t GetKind() const override { return kLightCheck; }
  int32_t GetListCategory() const override { return 4; }
  void GetName(GText& out) const override;
  int32_t Apply(XANode&) override { return kLightChanged; }
  bool Restore(XANode&) override { return true; }
  virtual int32_t GetSeverity() const { return fLevel; }
  virtual void SetSeverity(int32_t level);

 protected:
  int32_t GetActionType() const override;
  int32_t fLevel;
};

// The resolution checks: images are tested by their effective resolution.
class XAVLightCheckEx : public XAVLightCheck {
 public:
  using XAVLightCheck::XAVLightCheck;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  virtual void TestResolution(double x, double y, XANode& element, XARecordDatabase* records) = 0;
};
