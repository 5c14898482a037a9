#include "ui/toolkit/UIIdleRelay.h"

namespace {
UIIdleRelay* gRelay = nullptr;
}  // namespace

UIIdleRelay::UIIdleRelay() { Subscribe(kIdleChannel); }

void UIIdleRelay::OnEvent(int32_t id, const void*) {
  if (id != kIdleChannel) return;
  // The idle record carries nothing; listeners only need the tick.
  const char record = 0;
  GEventChannel::GetOrCreate(kToolkitIdleChannel)->Broadcast(&record);
}

void InstallIdleRelay(UIIdleRelay* relay) {
  if (relay == gRelay) return;  // installing the same relay again keeps it
  UIIdleRelay* old = gRelay;
  gRelay = relay;
  delete old;
}
