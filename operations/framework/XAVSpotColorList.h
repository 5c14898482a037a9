// The spot colours met in a document with their CMYK equivalents; a
// colourant name used with differing values is noted as a conflict. The
// spot colour checks keep one list each and feed it the colours of the
// visited objects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class XAColor;

struct XAVSpotEntry {
  std::string name;
  // Cyan, magenta, yellow, black (0 to 1); empty when the colour has no CMYK
  // equivalent.
  std::optional<std::array<double, 4>> cmyk;
  uint8_t flag = 0;
};

class XAVSpotColorList {
 public:
  XAVSpotColorList() = default;
  XAVSpotColorList(const XAVSpotColorList&) = delete;
  XAVSpotColorList& operator=(const XAVSpotColorList&) = delete;

  // The entries and the distinct count of the other list; no conflicts.
  void CopyFrom(const XAVSpotColorList& other);
  // A Separation colour adds its colourant; a DeviceN colour adds each of
  // its colourants when asked; Indexed and pattern colours count by their
  // base; other families are ignored.
  void AddColor(const XAColor& color, bool includeDeviceN);

  const std::vector<XAVSpotEntry>& Entries() const { return entries; }
  // The names found with differing values (a name may repeat).
  const std::vector<std::string>& Conflicts() const { return conflicts; }
  int32_t DistinctCount() const { return distinctCount; }

 private:
  void AddEntry(XAVSpotEntry entry);

  std::vector<XAVSpotEntry> entries;
  std::vector<std::string> conflicts;
  int32_t distinctCount = 0;
};
