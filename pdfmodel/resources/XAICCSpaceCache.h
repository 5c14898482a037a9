// The process-wide cache of ICC-based colours: one colour per profile, found
// again by the profile file (the same profile data) or by the profile's name.
// Making an ICC-based space builds a Cos stream from the profile file, so
// checks and fixes that need one space again and again take it from here.
// Entries live until the engine stops.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"

class GFile;
class XAColor;

class XAICCSpaceCache {
 public:
  // The cached colour of the file's profile, made and added when none has
  // the same profile. Null when the module is not started, when the file is
  // not an ICC profile or when its space cannot be made.
  static XAColor* Get(const GFile& profileFile);
  // The last entry with that name (the empty name: entries made by Get), or
  // -1.
  static int32_t IndexOf(const GBytes& name);
  // Adds a copy of the colour named after its profile's description.
  static void Add(const XAColor& color);
  // The colour of an entry; null for an index outside the entries.
  static XAColor* GetAt(int32_t index);
  static int32_t Count();
};

// The colour becomes the cached ICC-based colour of the profile file when
// the file exists and its space can be made; otherwise it is invalid.
void LoadICCColorFromFile(const GFile& file, XAColor& color);

class XAICCSpaceCacheModule : public GModule {
 public:
  // Makes the empty cache.
  void Init() override;
  // Destroys every entry, last first, and the cache.
  void Exit() override;
  static XAICCSpaceCacheModule& Instance();
  // Marks the module used; answers whether it is started.

 private:
};
