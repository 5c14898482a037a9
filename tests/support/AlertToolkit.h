// The UI toolkit started for a test that loads a plug-in without its init
// and still reaches the standard alert: the alert is the toolkit's dialog of
// definition 1100, whose layout the toolkit registers when it starts, as the
// plug-ins' init starts it. Start it once the foundation's folders are set,
// stop it before the foundation stops; the alerts are then answered and
// recorded by the platform stand-in, as in the host program.
#pragma once

#include <cstdint>

#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIToolkit.h"

class AlertToolkit {
 public:
  AlertToolkit() = default;
  AlertToolkit(const AlertToolkit&) = delete;
  AlertToolkit& operator=(const AlertToolkit&) = delete;
  ~AlertToolkit() { Stop(); }

  // Starts the toolkit with its built-in layouts only; false when it cannot.
  bool Start() {
    if (!started_) started_ = InitUIToolkit("");
    return started_;
  }
  void Stop() {
    if (started_) TermUIToolkit();
    started_ = false;
  }

  // For a test's own modal driver: the standard alert is played by the
  // platform stand-in, as in the host program, so that scripted answers and
  // the record of alerts hold. True when the dialog was the alert.
  static bool PlayAlert(UIModalDialog& dialog, int32_t& answer) {
    if (dialog.GetDefinitionId() != kAlertDefinitionId) return false;
    answer = StandInModalDriver(dialog, nullptr);
    return true;
  }
  // A modal driver that plays the alerts so and ends any other dialog with
  // its default button.
  static int32_t AlertsOnly(UIModalDialog& dialog, void*) {
    int32_t answer = 0;
    return PlayAlert(dialog, answer) ? answer : dialog.GetDefaultButton();
  }

 private:
  bool started_ = false;
};
