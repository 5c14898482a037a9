// The toolkit's idle relay: every idle broadcast of the program (channel
// 100) becomes a broadcast on the toolkit's own idle channel (200), to which
// controls that animate or poll subscribe. It lives from the toolkit's start
// to its end.
#pragma once

#include <cstdint>

#include "foundation/base/GEventChannel.h"

// The program's idle channel is kIdleChannel (GModule.h).
enum : int32_t { kToolkitIdleChannel = 200 };

class UIIdleRelay : public GEventListener {
 public:
  // Joins the program's idle channel.
  UIIdleRelay();
  void OnEvent(int32_t id, const void* record) override;
};

// Deletes the installed relay (which leaves its channels) and installs the
// given one, which the toolkit then owns; null installs none.
void InstallIdleRelay(UIIdleRelay* relay);
