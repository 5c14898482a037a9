// Spot colours by colourant name: one Separation colour per name (DeviceCMYK
// alternate (0, 0, 0, 0), tint 1), made on first request and kept until the
// engine stops. Callers copy the colour; they never own or change it.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"

class XAColor;

class XASpotColorCache {
 public:
  // The cached colour for the name, made when missing; null when the cache
  // is not started.
  static const XAColor* Get(GBytes name);
  static const XAColor* FindOrAdd(const GBytes& name);
  // The position of the colour of that name (byte for byte), searched from
  // the last entry; -1 when there is none.
  static int32_t IndexOf(const GBytes& name);
  static int32_t Count();
};

class XASpotColorModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  static XASpotColorModule& Instance();

 private:
};
