// Remap DeviceN Color Space: replaces colourants of the colours that paint
// the selected objects by other spot colours. In a DeviceN colour the
// colourant at an entry's index becomes the entry's spot colour; a process
// CMYK colour is first taken as DeviceN over its four process colourants; a
// Gray or Separation colour takes the single entry's Separation space; an
// Indexed colour keeps its index and gets the remapped base. Images other
// than masks are made again in the new space (a gray image with its Decode
// inverted, so that it looks as before) and the replaced image is kept for
// undo.
#pragma once

#include "color/XARemapColorants.h"
#include "operations/framework/XAVChangeBases.h"

class XAVRemapDeviceNColorSpace : public XAVGraphicChange {
 public:
  XAVRemapDeviceNColorSpace(const XARemapEntryArray& entries, bool remapFills);
  // The copy shares the saved image (see Clone).
  XAVRemapDeviceNColorSpace(const XAVRemapDeviceNColorSpace& other);
  ~XAVRemapDeviceNColorSpace() override;
  XAVRemapDeviceNColorSpace& operator=(const XAVRemapDeviceNColorSpace&) = delete;
  // The clone takes over the saved image.
  XAVOperation* Clone() const override;

  // The colour with the entries applied; false when it is not remapped.
  bool Remap(const XAColor& old, XAColor& out) const;

  void GetName(GText& out) const override;
  // Key 1 remap fills, key 2 the entry count, keys 3 + i the entries'
  // colourant indexes; with a repository document the entries' colours go
  // into a container stored there under the name of the first object key.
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
  bool RemapImage(XAElement& image);
  // Puts the saved image in place and keeps the one it replaces.
  bool SwapSaved(XANode& node);
  void ReleaseSaved();

  XARemapEntryArray fEntries;
  bool fRemapFills;
  XAColor fOld{-1.0};
  XAColor fNew{-1.0};
  // The host image that a remapped image replaced (one reference).
  PDEElement fSaved = nullptr;
};
