#include "platform/host/HostAlerts.h"

namespace {
// The host whose printer hears of the alerts: the one made last.
HostAlerts* gObserving = nullptr;
}  // namespace

HostAlerts::HostAlerts() {
  StandInClearAlerts();
  gObserving = this;
  // The observer stays installed after this object is gone, so it captures nothing and looks up
  // gObserving on each alert.
  StandInObserveAlerts([](const Alert& alert) {
    if (gObserving && gObserving->onShow) gObserving->onShow(alert);
  });
}

HostAlerts::~HostAlerts() {
  // A newer object may have taken over already; its registration must survive.
  if (gObserving == this) gObserving = nullptr;
}

int HostAlerts::Show(const std::string& kind, const std::string& text, std::vector<std::string> buttons,
                     int defaultButton, const std::string& checkBox) {
  Alert alert;
  alert.kind = kind;
  alert.text = text;
  alert.buttons = std::move(buttons);
  // The default goes in as the answer and stands unless playing the alert changes it.
  alert.answer = defaultButton;
  alert.checkBox = checkBox;
  StandInPlayAlert(alert);
  return alert.answer;
}

const std::vector<HostAlerts::Alert>& HostAlerts::Shown() const {
  // The copy is refreshed on each call, so a reference from an earlier call sees its contents
  // replaced.
  shown_ = StandInAlerts();
  return shown_;
}

// The monitor is a member, so the pointer must not outlive this object. Callers must pass the
// client data back to each procedure, which casts it unchecked.
AVDocProgressMonitor* HostAlerts::Monitor(void** clientData) {
  monitor_.beginOperation = &Begin;
  monitor_.endOperation = &End;
  monitor_.setDuration = &SetDuration;
  monitor_.setCurrValue = &SetValue;
  monitor_.getDuration = &GetDuration;
  monitor_.getCurrValue = &GetValue;
  monitor_.setText = &SetText;
  if (clientData) *clientData = this;
  return &monitor_;
}

// The procedures change their fields before calling this, so onProgress sees the new state and the
// event already in the log.
void HostAlerts::Record(ProgressEvent event) {
  progress_.push_back(std::move(event));
  if (onProgress) onProgress(*this);
}

// Resets the value only; duration and text stay from the previous operation until set again.
void HostAlerts::Begin(void* self) {
  auto* a = static_cast<HostAlerts*>(self);
  a->running_ = true;
  a->value_ = 0;
  a->Record({"begin", 0, {}});
}
void HostAlerts::End(void* self) {
  auto* a = static_cast<HostAlerts*>(self);
  a->running_ = false;
  a->Record({"end", 0, {}});
}
void HostAlerts::SetDuration(ASInt32 duration, void* self) {
  auto* a = static_cast<HostAlerts*>(self);
  a->duration_ = duration;
  a->Record({"duration", duration, {}});
}
void HostAlerts::SetValue(ASInt32 value, void* self) {
  auto* a = static_cast<HostAlerts*>(self);
  a->value_ = value;
  a->Record({"value", value, {}});
}
ASInt32 HostAlerts::GetDuration(void* self) { return static_cast<HostAlerts*>(self)->duration_; }
ASInt32 HostAlerts::GetValue(void* self) { return static_cast<HostAlerts*>(self)->value_; }
void HostAlerts::SetText(void* text, void* self) {
  auto* a = static_cast<HostAlerts*>(self);
  // A null text clears the shown text; without a textOf reader a fixed placeholder is stored, as
  // the text's form is unknown here.
  a->text_ = !text ? std::string() : a->textOf ? a->textOf(text) : std::string("(host text)");
  a->Record({"text", 0, a->text_});
}
