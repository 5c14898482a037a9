// A modal dialog of pages chosen by a tab control, and the pages' base: the
// dialog's user value is the page number (1 for the tab control's first
// entry), and each page is shown for its number.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIDialog.h"

class UIDialogPage : public UIPanel {
 public:
  UIDialogPage(UIDialog* dialog, UIViewObject* parentView, int32_t definition, int32_t pageNumber)
      : UIPanel(dialog, parentView, definition, dialog), fPageNumber(pageNumber) {}
  bool AcceptsUserValue(int32_t value) override { return value == fPageNumber; }

 protected:
  // After each control it handled the page shows its settings anew.
  void OnMessage(int32_t message, void*) override {
    OnControl(message);
    RefreshControls();
  }
  virtual void OnControl(int32_t id) = 0;

 private:
  int32_t fPageNumber;
};

class UIPagedDialog : public UIModalDialog {
 public:
  UIPagedDialog(int32_t definition, int32_t okButton, int32_t cancelButton, int32_t pageTabs)
      : UIModalDialog(definition, 0, okButton, cancelButton), fPageTabs(pageTabs) {}
  ~UIPagedDialog() override { SetChildObjects(nullptr); }

 protected:
  // The null-terminated pages, made inside the window's view.
  virtual UIPanel** MakePages(UIViewObject* view) = 0;

  UIViewObject* CreateWindowView() override {
    UIViewObject* view = UIModalDialog::CreateWindowView();
    if (view != nullptr) SetChildObjects(MakePages(view));
    return view;
  }
  void Refresh() override { SetControlValue(fPageTabs, GetUserValue() - 1); }
  void OnControl(int32_t id) override {
    if (id != fPageTabs) return;
    SetUserValue(GetControlValue(fPageTabs) + 1);
    Show(GetUserValue());
  }
  void UserValueChanged(int32_t value) override { SetControlValue(fPageTabs, value - 1); }

 private:
  int32_t fPageTabs;
};
