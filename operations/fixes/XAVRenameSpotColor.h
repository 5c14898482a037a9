// Rename Spot Color: renames colourants of Separation and DeviceN colour
// spaces by a rename table wherever the selected elements fill or stroke
// with them; the values and alternate spaces stay. A rename that would give
// two colourants of one space the same name is not made. Renamed spaces are
// copies: the document's own spaces are left as they are.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRenameSpotColorCode = 3161;

class XAVRenameSpotColor : public XAVGraphicChange {
 public:
  XAVRenameSpotColor();
  // The cache of renamed spaces is not copied.
  XAVRenameSpotColor(const XAVRenameSpotColor& other);
  ~XAVRenameSpotColor() override;
  XAVOperation* Clone() const override { return new XAVRenameSpotColor(*this); }

  // Sets the entry for `from` (the last one with that name) or appends one;
  // an empty `from` matches every colourant.
  void AddRenameEntry(const std::string& from, const std::string& to);
  // The renaming of a colour's colourants: one (old, new) pair per
  // colourant; false when nothing is renamed or two would collide.
  bool BuildRenaming(const XAColor& color, std::vector<std::pair<std::string, std::string>>& out) const;
  // Renames inside a Cos colour space that is already a private copy.
  static void RenameInColorSpace(CosObj space, const std::vector<std::pair<std::string, std::string>>& renaming);

  void GetName(GText& out) const override;
  // Key 1 the entry count, keys 100 + 2i and 101 + 2i entry i.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kElementKind; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  bool RenamedColor(const XAColor& color, XAColor& out);
  void ClearCache();

  std::vector<std::pair<std::string, std::string>> fTable;
  bool fFillChanged = false;
  XAColor fOldFill{-1.0};
  XAColor fNewFill{-1.0};
  bool fStrokeChanged = false;
  XAColor fOldStroke{-1.0};
  XAColor fNewStroke{-1.0};
  // Source space to its renamed copy, for one run; holds a reference on
  // each copy.
  std::map<PDEColorSpace, PDEColorSpace> fCache;
};
