// The host's alerts and its own dialogs, without a screen: each is recorded
// with its texts and answered by the next scripted answer, or by its default
// button when none is scripted, as the plug-ins' own alerts are. Also the document progress monitor, whose
// calls are recorded and may be shown by a printer the host program sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/hostapi/AcroView.h"
#include "platform/win/WinDialogs.h"

class HostAlerts {
 public:
  using Alert = StandInAlert;

  // A new host forgets the alerts of an earlier one: their answers and
  // their record.
  HostAlerts();
  ~HostAlerts();

  // Shows an alert with its buttons (the first is the default) and answers
  // the index of the button chosen.
  int Show(const std::string& kind, const std::string& text, std::vector<std::string> buttons,
           int defaultButton = 0, const std::string& checkBox = std::string());
  // The answer to the next alert, the host's or a plug-in's: a button's
  // text (case does not count) or its number counted from 1; a "+" after it
  // also ticks the alert's check box. The answers and the record of the
  // alerts shown are the platform stand-in's, so that the plug-ins' own
  // alerts take them too.
  void ScriptAnswer(const std::string& answer) { StandInScriptAlertAnswer(answer); }
  size_t PendingAnswers() const { return StandInPendingAlertAnswers(); }
  // Every alert shown so far, in order.
  const std::vector<Alert>& Shown() const;
  // Called with each alert, the host's or a plug-in's, once it is answered.
  std::function<void(const Alert&)> onShow;

  // The progress monitor.
  struct ProgressEvent {
    std::string what;  // "begin", "end", "duration", "value", "text"
    ASInt32 value = 0;
    std::string text;
  };
  AVDocProgressMonitor* Monitor(void** clientData);
  const std::vector<ProgressEvent>& ProgressLog() const { return progress_; }
  bool ProgressRunning() const { return running_; }
  ASInt32 ProgressDuration() const { return duration_; }
  ASInt32 ProgressValue() const { return value_; }
  const std::string& ProgressText() const { return text_; }
  // Reads a host text handed to the monitor's set-text procedure.
  std::function<std::string(void*)> textOf;
  // Called after every change of the monitor.
  std::function<void(const HostAlerts&)> onProgress;

 private:
  static void Begin(void* self);
  static void End(void* self);
  static void SetDuration(ASInt32 duration, void* self);
  static void SetValue(ASInt32 value, void* self);
  static ASInt32 GetDuration(void* self);
  static ASInt32 GetValue(void* self);
  static void SetText(void* text, void* self);
  void Record(ProgressEvent event);

  mutable std::vector<Alert> shown_;
  AVDocProgressMonitor monitor_{};
  std::vector<ProgressEvent> progress_;
  bool running_ = false;
  ASInt32 duration_ = 0, value_ = 0;
  std::string text_;
};
