// The Action List editor: the modal dialog in which the user builds the
// ordered operations of one Action List. One row per operation with its
// description; Up, Down, Add (the New Action Type chooser), Remove and
// "Grab Undo" (the operations of recent edits of the front document); the
// selected operation's parameters in a pane built from its own parameter
// editor; the selection logic checked after every change, the first faulty
// row marked.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIDialog.h"

class ActionList;
class ActionListEditor;
class XAVActionSequence;
class XAVOperation;

// The pane that shows one operation's parameter editor inside the editor.
class ActionAttributePane : public UIPanel {
 public:
  ActionAttributePane(ActionListEditor& editor, UIViewObject* place, XAVOperation* operation, int32_t definitionId);
  XAVOperation* GetOperation() const { return fOperation; }
  // Fills the editor's controls from the operation's parameters.
  virtual void Update();
  // The unit choice sets the program's unit; any other control hands its
  // value to the operation.
  virtual void OnControl(int32_t id);

 protected:
  // The operation's editor stands at the top left of the pane's place,
  // wherever its own frame puts it.
  void OnViewCreated() override;
  // Showing the pane fills it (Update).
  void UpdateControls() override { Update(); }

 private:
  ActionListEditor& fEditor;
  XAVOperation* fOperation;
};

class ActionListEditor : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 14500,
    kOK = 14501,
    kCancel = 14502,
    kFaultIcon = 14511,
    kFaultText = 14512,
    kAttributes = 14510,
    kPanePlace = 14517,
    kListFrame = 14520,
    kRows = 14521,
    kUp = 14526,
    kDown = 14527,
    kAdd = 14530,
    kRemove = 14531,
    kGrabUndo = 14532,
    kReportCaption = 14541,
    kChangeReport = 14545,
    kCheckReport = 14550,
    kUnitChoice = 1300,
  };
  // The sequence stays the caller's; the editor changes its operations.
  explicit ActionListEditor(XAVActionSequence& sequence);
  ~ActionListEditor() override;

  void Update() override;
  // Appends the operation (the sequence owns it from then on), selects its
  // new row.
  virtual void AddAction(XAVOperation* operation);
  virtual void SetSequence(XAVActionSequence& sequence);
  // Rewrites the shown operation's row when its description changed.
  virtual void RefreshShownRow();

  XAVActionSequence& GetSequence() const { return *fSequence; }
  // The row with the fault marker, -1 for none.
  int32_t GetMarkedRow() const { return fMarkedRow; }

 protected:
  UIViewObject* CreateWindowView() override;
  // After each control's message: the buttons, the attributes and the status.
  void Refresh() override { Update(); }
  void OnControl(int32_t id) override;
  void OnClosing() override;

 private:
  int32_t SelectedRow();
  GText RowText(int32_t index) const;
  void FillRows();
  void EnableButtons();
  void ShowAttributes();
  void CheckLogic();
  void Swap(int32_t from, int32_t to);
  void RemoveSelected();
  void GrabUndo();
  void DeletePane();

  XAVActionSequence* fSequence;
  ActionAttributePane* fPane = nullptr;
  int32_t fMarkedRow = -1;
  int32_t fInsertionRow = -1;
};

// Edits the list's operations; true when the user closed the editor with OK
// (the list then holds the edited operations).
bool RunActionListEditor(ActionList& list);
