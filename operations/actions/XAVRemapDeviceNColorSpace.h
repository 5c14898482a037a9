// Remap DeviceN Color Space: replaces colourants of the colours that paint
// the selected objects by other spot colours. In a DeviceN colour the
// colourant at an entry's index becomes the entry's spot colour; a process
// CMYK colour is first taken as DeviceN over its four process colourants; a
// Gray or Separation colour takes the single entry's Separation space.
#pragma once

#include "color/XARemapColorants.h"
#include "operations/framework/XAVChangeBases.h"

class XAVRemapDeviceNColorSpace : public XAVGraphicChange {
 public:
  XAVRemapDeviceNColorSpace(const IndexedColorArray& entries, bool remapFills);
  XAVRemapDeviceNColorSpace(const XAVRemapDeviceNColorSpace& other) = default;
  XAVOperation* Clone() const override { return new XAVRemapDeviceNColorSpace(*this); }

  // The colour with the entries applied; false when it is not remapped.
  bool Remap(const XAColor& old, XAColor& out) const;

  void GetName(GText& out) const override;
  // Key 1 remap fills, key 2 the entry count, keys 3 + i the entries'
  // colourant indexes.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  int32_t GetListCategory() const override { return 1; }
  uint32_t GetObjectMask() const override { return 0x9C400; }
  bool TakePathWhole(XAElement&) const override { return true; }

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  void SetColor(XAElement& element, const XAColor& color) const;

  IndexedColorArray fEntries;
  bool fRemapFills;
  XAColor fOld{-1.0};
  XAColor fNew{-1.0};
};
