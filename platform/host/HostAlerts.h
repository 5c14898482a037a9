// The host's alerts and its own dialogs, without a screen: each is recorded
// with its texts and answered by the next scripted answer, or by its default
// button when none is scripted. Also the document progress monitor, whose
// calls are recorded and may be shown by a printer the host program sets.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/hostapi/AcroView.h"

class HostAlerts {
 public:
  struct Alert {
    std::string kind;  // "note", or the host dialog's name
    std::string text;
    std::vector<std::string> buttons;
    int answer = 0;         // index into buttons
    std::string scripted;   // the scripted answer used, empty for the default
    std::string problem;    // a scripted answer that fit no button
    std::string checkBox;   // the text of the alert's check box, empty for none
    bool checked = false;   // the check box was ticked
  };

  // Shows an alert with its buttons (the first is the default) and answers
  // the index of the button chosen.
  int Show(const std::string& kind, const std::string& text, std::vector<std::string> buttons,
           int defaultButton = 0, const std::string& checkBox = std::string());
  // The answer to the next alert or dialog: a button's text (case does not
  // count) or its number counted from 1; a "+" after it also ticks the
  // alert's check box.
  void ScriptAnswer(const std::string& answer) { scripted_.push_back(answer); }
  size_t PendingAnswers() const { return scripted_.size(); }
  const std::vector<Alert>& Shown() const { return shown_; }
  // Called with each alert once it is answered.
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

  std::deque<std::string> scripted_;
  std::vector<Alert> shown_;
  AVDocProgressMonitor monitor_{};
  std::vector<ProgressEvent> progress_;
  bool running_ = false;
  ASInt32 duration_ = 0, value_ = 0;
  std::string text_;
};
