// The module of the PDF font code. Its start sets up the CMap machinery the
// font code uses: the CMap keywords, a fresh CMap registry, and the
// plug-in's "CMap" folder (folder kind 7), scanned and switched on as a font
// location when a CMap is first asked for. Its stop installs no registry and frees the keywords.
#pragma once

#include <cstdint>

#include "foundation/base/GModule.h"

// The folder kind under which the plug-in's "CMap" folder is registered.
inline constexpr int32_t kCMapFolderKind = 7;

class XAFontModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  // The module object, for the PDF engine's module list.
  static XAFontModule& Instance();
};
