// The product version object: the plug-in's names and version, published
// once per plug-in and read through its text operations.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/base/GText.h"

class GProductInfo {
 public:
  GProductInfo(const GText& longName, const GText& shortName, int32_t major, int32_t minor)
      : fLongName(longName), fShortName(shortName), fMajor(major), fMinor(minor) {}
  virtual ~GProductInfo() = default;

  virtual void GetLongName(GText& out) const { out = fLongName; }
  virtual void GetShortName(GText& out) const { out = fShortName; }
  // The major and minor version digits joined by a point.
  virtual void GetVersionText(GText& out) const {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(fMajor), static_cast<int>(fMinor));
    out = GText(text);
  }
  int32_t Major() const { return fMajor; }
  int32_t Minor() const { return fMinor; }

  // The published object, or null.
  static GProductInfo* Get() { return Slot(); }
  // Deletes the published object and publishes the given one (null clears).
  static void Set(GProductInfo* info) {
    delete Slot();
    Slot() = info;
  }

 private:
  static GProductInfo*& Slot() {
    static GProductInfo* published = nullptr;
    return published;
  }
  GText fLongName, fShortName;
  int32_t fMajor, fMinor;
};
