// The class-wide list of the spot colourant entries a check class has
// reported in the current run: entry i (a colourant name and, for the
// suffix check, a suffix) stands for record instance i under the class's
// type code, so the hits of one entry share one record whichever object of
// the class found them. The list is emptied when a run begins and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/base/GBytes.h"

class GText;
class XAColor;
class XANode;
class XAElement;
class XARecordDatabase;
class XAVCheck;

// Record keys of the spot colour checks.
inline constexpr int32_t kSpotSuffixKey = 16;
inline constexpr int32_t kSpotNameKey = 17;

class XAVSpotNameList {
 public:
  // Records a hit of the entry: into its record when the list has it and
  // the run is not in report data mode, else into a new record that keeps
  // the name under key 17 and, when withSuffix, the suffix under key 16.
  void RecordHit(XAVCheck& check, XARecordDatabase* report, XAElement& element, const GBytes& name,
                 const GBytes& suffix, bool withSuffix);
  void Clear();

 private:
  struct Entry {
    GBytes name;
    GBytes suffix;
  };
  std::vector<Entry> fEntries;
  int32_t fCurrent = -1;
};

// A colourant name (bytes in the system encoding) as text, and back.
GText SpotNameText(const GBytes& name);
GBytes SpotNameBytes(const GText& name);

// The colours the spot colour checks test, in their order: an image's fill
// colour (its colour space); another element's stroke colour when it has a
// stroke, then its fill colour when it has a fill. The test gets each colour
// with the element.
void ForEachPaintColor(XANode& item, const std::function<void(const XAColor&, XAElement&)>& test);
