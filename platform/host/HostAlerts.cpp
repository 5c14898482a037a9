#include "platform/host/HostAlerts.h"

#include <strings.h>

#include <cstdlib>

int HostAlerts::Show(const std::string& kind, const std::string& text, std::vector<std::string> buttons,
                     int defaultButton, const std::string& checkBox) {
  if (buttons.empty()) buttons.push_back("OK");
  if (defaultButton < 0 || static_cast<size_t>(defaultButton) >= buttons.size()) defaultButton = 0;
  Alert alert{kind, text, std::move(buttons), defaultButton, {}, {}, checkBox, false};
  if (!scripted_.empty()) {
    alert.scripted = scripted_.front();
    scripted_.pop_front();
    if (!checkBox.empty() && alert.scripted.size() > 1 && alert.scripted.back() == '+') {
      alert.checked = true;
      alert.scripted.pop_back();
    }
    int chosen = -1;
    for (size_t i = 0; i < alert.buttons.size(); ++i)
      if (strcasecmp(alert.buttons[i].c_str(), alert.scripted.c_str()) == 0) chosen = static_cast<int>(i);
    if (chosen < 0 && !alert.scripted.empty() && alert.scripted.find_first_not_of("0123456789") == std::string::npos) {
      long n = std::strtol(alert.scripted.c_str(), nullptr, 10);
      if (n >= 1 && n <= static_cast<long>(alert.buttons.size())) chosen = static_cast<int>(n - 1);
    }
    if (chosen >= 0)
      alert.answer = chosen;
    else
      alert.problem = "the scripted answer '" + alert.scripted + "' fits no button; the default was taken";
  }
  shown_.push_back(alert);
  if (onShow) onShow(shown_.back());
  return alert.answer;
}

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

void HostAlerts::Record(ProgressEvent event) {
  progress_.push_back(std::move(event));
  if (onProgress) onProgress(*this);
}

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
  a->text_ = !text ? std::string() : a->textOf ? a->textOf(text) : std::string("(host text)");
  a->Record({"text", 0, a->text_});
}
