// The about box: a modal dialog with a pane selector and one pane shown at a
// time: the product, the notices, the support information (the support
// report with a copy button) and, when Shift, Alt and Ctrl are held as it
// opens, the roll of the people who made the product.
#pragma once

#include <cstdint>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/AcroView.h"
#include "ui/toolkit/UIDialog.h"

class UIViewObject;

// Window descriptions, pane numbers and controls of the dialog.
enum : int32_t {
  kAboutDialogId = 1910,
  kAboutSelectorId = 1911,
  kAboutCloseId = 1916,
  kAboutPictureId = 1917,
  kAboutBitmapId = 1901,
  kProductPaneId = 1940,
  kNoticesPaneId = 1945,
  kSupportPaneId = 1946,
  kRollPaneId = 1955,
  kProductPaneNumber = 1,
  kNoticesPaneNumber = 3,
  kSupportPaneNumber = 4,
  kRollPaneNumber = 5,
  // Texts: the notice and the credits ("Neutral"), the first roll group.
  kAboutNoticeTextId = 2415,
  kAboutCreditsTextId = 2416,
  kAboutMoreCreditsTextId = 2417,
  kAboutVersionTextId = 3950,
  kRollFirstGroup = 400,
  kRollGroupStep = 20,
};

// One pane: a panel over its view inside the dialog's window, shown while
// the dialog's value is its number.
class AboutPane : public UIPanel {
 public:
  AboutPane(int32_t number, UIViewObject* view) : UIPanel(view), fNumber(number) {}
  ~AboutPane() override = default;
  bool IsPaneFor(int32_t number) const { return number == fNumber; }
  int32_t GetNumber() const { return fNumber; }
  // Shows itself and fills its controls for the dialog's value, or hides.
  void Update(int32_t dialogValue);
  // A press of one of the pane's own controls.
  virtual void OnControl(int32_t) {}

 protected:
  virtual void OnShown() {}
  virtual void OnHidden() {}

 private:
  int32_t fNumber;
  bool fShown = false;
};

// The roll pane: the group title and one member at a time, advanced on the
// idle channel at most every 2 seconds.
class AboutRollPane : public AboutPane, public GEventListener {
 public:
  explicit AboutRollPane(UIViewObject* view) : AboutPane(kRollPaneNumber, view) {}
  ~AboutRollPane() override;
  void OnEvent(int32_t id, const void* data) override;
  int32_t GetGroupBase() const { return fBase; }
  int32_t GetIndex() const { return fIndex; }

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void ShowCurrent();
  void Advance();
  int32_t fBase = kRollFirstGroup;
  int32_t fIndex = 1;
  int32_t fLastChange = 0;
};

// The support pane: the report, built on the first fill, and its copy
// button.
class AboutSupportPane : public AboutPane {
 public:
  explicit AboutSupportPane(UIViewObject* view) : AboutPane(kSupportPaneNumber, view) {}
  void OnControl(int32_t id) override;
  const GText& GetReport() const { return fReport; }

 protected:
  void OnShown() override;

 private:
  GText fReport;
};

class AboutDialog : public UIModalDialog {
 public:
  // Builds the window, the panes and the selector (see the class comment);
  // reads the modifier keys now.
  AboutDialog();
  ~AboutDialog() override;

  bool HasRollPane() const { return fHasRollPane; }
  // The panes in selector order, and the pane number of a selector entry
  // (0 for none).
  int CountPanes() const { return fPaneCount; }
  AboutPane* PaneAt(int index) const { return index >= 0 && index < fPaneCount ? fPanes[index] : nullptr; }
  int32_t PaneNumberOfEntry(int32_t entry) const;
  // The dialog's value: the number of the pane shown.
  int32_t GetPaneNumber() const { return GetUserValue(); }

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  static constexpr int kMaxPanes = 4;
  AboutPane* fPanes[kMaxPanes + 1] = {};  // ends with a null entry
  int fPaneCount = 0;
  bool fHasRollPane = false;
};

// Builds the dialog, runs it from the product pane after a beep, and
// destroys it.
void ShowAboutBox();

// The About menu item: the certification check, then the about box
// whatever it answered.
void MenuAbout(void* clientData);

// The roll's groups and members (400 to 445), the credit texts and the
// version caption ("enUS"): one of the built-in tables registered at import.
void RegisterAboutCreditTexts();

namespace AboutModule {
// The first call registers the about texts and the dialog's layout texts;
// each call is counted.
void Init();
// Counts the module down.
void Exit();
int32_t GetUseCount();
}  // namespace AboutModule
