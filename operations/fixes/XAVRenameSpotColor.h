// Rename Spot Color: renames colourants of Separation and DeviceN colour
// spaces by a rename table wherever the selected elements fill or stroke
// with them, and in the colour spaces of images and shading elements; the
// values and alternate spaces stay. A rename that would give two colourants
// of one space the same name is not made, and neither is one to a name that
// cannot be a PDF name. Renamed spaces, images and shadings are copies: the
// document's own objects are left as they are.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRenameSpotColorCode = 3161;

class XAVRenameSpotColor : public XAVGraphicChange, public XAVImageChange, public XAVShadingChange {
 public:
  XAVRenameSpotColor();
  // The cache of renamed spaces is not copied; the saved image or shading
  // is shared (see Clone).
  XAVRenameSpotColor(const XAVRenameSpotColor& other);
  ~XAVRenameSpotColor() override;
  // The clone takes over the saved image or shading.
  XAVOperation* Clone() const override;

  // A name that a colourant can be renamed to: not empty, at most 127 bytes
  // (the longest PDF name) and without a null byte.
  static bool IsUsableColorantName(const std::string& name);
  // Sets the entry for `from` (the last one with that name) or appends one;
  // an empty `from` matches every colourant. False, and the table as it
  // was, when `to` is no usable colourant name or `from` is neither empty
  // nor one.
  bool AddRenameEntry(const std::string& from, const std::string& to);
  // The renaming of a colour's colourants: one (old, new) pair per
  // colourant; false when nothing is renamed or two would collide. Entries
  // with names that are not usable (read from damaged settings) are passed
  // over.
  bool BuildRenaming(const XAColor& color, std::vector<std::pair<std::string, std::string>>& out) const;
  // Renames inside a Cos colour space that is already a private copy.
  static void RenameInColorSpace(CosObj space, const std::vector<std::pair<std::string, std::string>>& renaming);

  void GetName(GText& out) const override;
  // Key 1 the entry count, keys 100 + 2i and 101 + 2i entry i.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The table as a list, with fields and buttons to add and remove rows.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return kElementKind; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  bool RenamedColor(const XAColor& color, XAColor& out);
  // The renaming of an image's or shading's colour space (an Indexed one
  // by its base); false when it renames nothing.
  bool SpaceRenaming(const XAElement& element, std::vector<std::pair<std::string, std::string>>& out) const;
  bool RenameImageSpace(XAElement& image);
  bool RenameShadingSpace(XAElement& shading);
  // Puts the saved host element in place and keeps the one it replaces.
  bool SwapSaved(XANode& node);
  void ReleaseSaved();
  void ClearCache();

  std::vector<std::pair<std::string, std::string>> fTable;
  bool fFillChanged = false;
  XAColor fOldFill{-1.0};
  XAColor fNewFill{-1.0};
  bool fStrokeChanged = false;
  XAColor fOldStroke{-1.0};
  XAColor fNewStroke{-1.0};
  // The host image or shading element that a change replaced (one
  // reference); undo and redo swap it with the element's current one.
  PDEElement fSaved = nullptr;
  // Source space to its renamed copy, for one run; holds a reference on
  // each copy.
  std::map<PDEColorSpace, PDEColorSpace> fCache;
};
