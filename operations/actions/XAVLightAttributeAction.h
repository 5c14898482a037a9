// The light actions that set one scalar attribute of the graphics or text
// state of the selected elements: smoothness, stroke adjustment, word and
// character spacing, flatness, miter limit, line join and line cap. Each
// object remembers the old value of the one element it changed first; the
// light base clones it per element.
#pragma once

#include "operations/framework/XAVLightOperation.h"

class XAElement;

class XAVLightAttributeAction : public XAVLightAction {
 public:
  // How the value is stored (key 1) and reported (key 16).
  enum class ValueKind { kReal, kBool, kInt };
  struct Traits {
    int32_t typeCode;
    uint32_t nameText;
    uint32_t descriptionText;
    uint32_t summaryText;
    ValueKind kind;
    // Values closer than this count as already set; 0: exact equality.
    double tolerance;
    // Decimals of a real value in the description.
    int32_t decimals;
    // The settings editor's layout.
    const XAVEditorTable* editorTable;
  };

  XAVLightAttributeAction(const Traits& traits, double value, int32_t mode);

  double GetValue() const { return fValue; }
  void SetValue(double value) { fValue = value; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument* repository) const override;
  void ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument* repository) override;
  bool TakeSettingsFrom(const XAVLightAction& other) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetEditorTable(const XAVEditorTable** out) const override;

  void CaptureOld(XANode& node) override;
  int32_t Apply(XANode& node) override;
  bool Restore(XANode& node) override;
  void ReportObject(XANode& node, XARecordDatabase* records) override;

 protected:
  // The element when the action handles it, else null.
  virtual XAElement* Handled(XANode& node) const = 0;
  virtual double Read(const XAElement& element) const = 0;
  virtual void Write(XAElement& element, double value) const = 0;
  // The value's text in the description; numbers by default.
  virtual void DescribeValue(GText& out) const;
  // Sub-paths and text runs, with a stroke when asked.
  static XAElement* PathOrRun(XANode& node, bool stroked);

  const Traits& fTraits;
  double fValue;
  double fOld = 0;
};

class XAVChangeSmoothness : public XAVLightAttributeAction {
 public:
  explicit XAVChangeSmoothness(double smoothness = 0.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeSmoothness(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override { return PathOrRun(node, false); }
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
};

class XAVChangeStrokeAdjustment : public XAVLightAttributeAction {
 public:
  explicit XAVChangeStrokeAdjustment(bool on = true, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeStrokeAdjustment(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override { return PathOrRun(node, true); }
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
  void DescribeValue(GText& out) const override;
};

// Word and character spacing of text runs, in text space units.
class XAVChangeWordSpacing : public XAVLightAttributeAction {
 public:
  explicit XAVChangeWordSpacing(double spacing = 1.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeWordSpacing(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override;
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
};

class XAVChangeCharacterSpacing : public XAVLightAttributeAction {
 public:
  explicit XAVChangeCharacterSpacing(double spacing = 1.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeCharacterSpacing(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override;
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
};

// Flatness of sub-paths; the constructor and the editor keep it in 0..100.
// The old value is saved and restored on every sub-path it applies to.
class XAVChangeFlatness : public XAVLightAttributeAction {
 public:
  explicit XAVChangeFlatness(double flatness = 1.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeFlatness(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override;
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
};

class XAVChangeMiterLimit : public XAVLightAttributeAction {
 public:
  explicit XAVChangeMiterLimit(double limit = 1.0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeMiterLimit(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override { return PathOrRun(node, true); }
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
};

// Line join (0 miter, 1 round, 2 bevel) and line cap (0 butt, 1 round,
// 2 projecting square), chosen in their editors with icon buttons 1, 3, 5.
class XAVChangeLineJoin : public XAVLightAttributeAction {
 public:
  explicit XAVChangeLineJoin(int32_t join = 0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeLineJoin(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override { return PathOrRun(node, true); }
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
  void DescribeValue(GText& out) const override;
};

class XAVChangeLineCap : public XAVLightAttributeAction {
 public:
  explicit XAVChangeLineCap(int32_t cap = 0, int32_t mode = 3);
  XAVLightOperation* Clone() const override { return new XAVChangeLineCap(*this); }
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;

 protected:
  XAElement* Handled(XANode& node) const override { return PathOrRun(node, true); }
  double Read(const XAElement& element) const override;
  void Write(XAElement& element, double value) const override;
  void DescribeValue(GText& out) const override;
};

// The three icon buttons 1, 3, 5 of the join and cap editors for the
// values 0, 1, 2; -1 for another control.
int32_t IconButtonValue(int32_t control);
