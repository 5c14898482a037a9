// A page of the PDF Profile editor: a panel whose controls are bound to
// profile keys. The page's constructor lists the bindings; from then on this
// base loads every control from the profile, writes every change back,
// enables and disables controls by rules over key values, clamps numbers to
// their limits and turns pointer movement into help texts.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/base/GText.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

class ProfileEditor;

class ProfileEditorPage : public UIPanel {
 public:
  // The page of a category inside the editor's window; the view is built
  // from the definition when the page is first shown. The General page has
  // no enabling key (-1).
  ProfileEditorPage(UIViewObject* window, ProfileEditor& editor, int32_t definitionId, int32_t position,
                    int32_t enablingKey);
  ~ProfileEditorPage() override;

  int32_t GetPosition() const { return fPosition; }
  int32_t GetEnablingKey() const { return fEnablingKey; }
  bool IsAtPosition(int32_t row) const { return row == fPosition; }
  bool AcceptsUserValue(int32_t row) override { return IsAtPosition(row); }
  bool IsShown() const;
  bool IsCategoryEnabled();
  void SetCategoryEnabled(bool enabled);
  void Hide() override;

  virtual GText GetTitle() const = 0;
  // The editor was accepted: what the page keeps back is written now.
  using UIPanel::Commit;
  virtual void Commit() {}
  virtual bool ReleasesViewWhenHidden() const { return true; }

  // Loads every bound control from the profile, then the enable rules and
  // the page's own texts.
  void UpdateControls() override;
  // A message of one of the page's controls (a control's own message is its
  // id; mouse entry messages are help text ids, 200099 the mouse exit).
  void OnControlEvent(int32_t id, void* data);

  // The help text ids that controls send on mouse entry.
  enum : int32_t { kFirstHelpText = 203400, kLastHelpText = 203999 };

 protected:
  // Answers of the page's own handlers: 0 not handled, 1 handled (the page
  // is refreshed), 2 handled without a refresh.
  virtual void UpdatePageTexts() {}
  virtual int32_t PreFilterEvent(int32_t, void*) { return 0; }
  virtual int32_t OnPageCommand(int32_t) { return 0; }
  void OnMessage(int32_t message, void* data) override { OnControlEvent(message, data); }

  ProfileEditor& Editor() const { return fEditor; }

  void BindCheckBox(int32_t control, int32_t key);
  void BindTextField(int32_t control, int32_t key);
  void BindNativeTextField(int32_t control, int32_t key);
  void BindIntegerField(int32_t control, int32_t key);
  void BindRealField(int32_t control, int32_t key);
  void BindMeasureField(int32_t control, int32_t key);
  void BindRadioButton(int32_t control, int32_t key, int32_t value);
  void BindChoice(int32_t control, int32_t key, int32_t offset);
  void BindFixCheckBox(int32_t control, int32_t key);
  void MarkFixControl(int32_t control);
  void AddEnableRule(int32_t control, int32_t key, int32_t value);
  // One problem row: the check box on the problem key (enabled while the
  // category is), and the report choice's two radio buttons, information
  // (0) and error (1), enabled while the problem is checked.
  void AddCheckRow(int32_t check, int32_t key, int32_t radio1, int32_t radio2, int32_t reportKey);

 private:
  struct KeyValue {
    int32_t key;
    int32_t value;
  };
  struct EnableRule {
    int32_t control;
    int32_t key;
    int32_t value;
  };
  struct Range {
    double minimum;
    double maximum;
  };
  void ApplyEnableRules();
  // The typed number kept within the control's range, if it has one.
  GText ClampedText(int32_t control);
  // Stores the control's value by the first binding that has it; false
  // when no binding has the control.
  bool StoreControl(int32_t id);
  void Own(int32_t key, int32_t control) { fKeyOwners[key] = control; }

  UnitField fUnit;
  ProfileEditor& fEditor;
  int32_t fPosition;
  int32_t fEnablingKey;
  std::map<int32_t, int32_t> fTextFields, fNativeTextFields, fIntegerFields, fRealFields, fMeasureFields;
  std::map<int32_t, KeyValue> fChoices;
  std::map<int32_t, int32_t> fCheckBoxes;
  std::map<int32_t, KeyValue> fRadioButtons;
  std::vector<EnableRule> fRules;
  std::set<int32_t> fFixCheckBoxes, fFixControls;
  std::map<int32_t, int32_t> fKeyOwners;
  std::map<int32_t, Range> fRanges;
};
