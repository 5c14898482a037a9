// The data the eggs carry inside the plug-in: the Sokoban level file and the
// game's skin, each Flate-compressed and then ASCII85-encoded (the build
// makes them from the files under eggs/resources), and their extraction to a
// file through the host's stream filters.
#pragma once

#include <cstdint>

#include "platform/hostapi/Cos.h"

class GFile;

// The resource type of the eggs' data and the names under it.
inline constexpr int32_t kEggResourceType = 8000;
inline constexpr int32_t kSokobanLevelsResource = 8000;
inline constexpr int32_t kSokobanSkinResource = 8001;

struct EggResource {
  int32_t type;
  int32_t name;
  const char* data;  // ASCII85 text, end marker included
  int32_t length;
};
extern const EggResource kEggResources[];
extern const int32_t kEggResourceCount;

// Writes the decoded resource to the file, created anew; the Cos document
// serves for the decoding. A resource that does not exist, or a file that
// cannot be opened for writing, leaves the file as it was; false then.
bool ExtractEggResource(int32_t type, int32_t name, const GFile& target, CosDoc doc);
