// Reports text runs, line art and images whose colours are not ICC-based
// (mode 0), not tagged with one chosen ICC profile (mode 1) or ICC-based
// (mode 2). Hits are kept in one record per mode, object kind and, in mode
// 1, profile description, so each setting gets a line per object kind. In
// mode 1 the stored settings carry the profile itself: as the fill colour
// of an element in the repository document.
#pragma once

#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"
#include "pdfmodel/cos/XACosDict.h"

class GFile;

inline constexpr int32_t kCheckICCTaggingCode = 3171;

class XAVCheckICCTagging : public XAVObjectCheckScope {
 public:
  // Kind 1 checks for the profile of the file (not loaded; its colour comes
  // from the ICC space cache), kind 2 for ICC-based colours, any other kind
  // for colours that are not ICC-based.
  XAVCheckICCTagging(int32_t kind, const GFile* profile);
  // The profile is copied in mode 1 only.
  XAVCheckICCTagging(const XAVCheckICCTagging& other);

  XAVOperation* Clone() const override { return new XAVCheckICCTagging(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Keys 1 mode and 2 colour space kind; in mode 1 also 3 the profile's file
  // name, 4 its description and, with a repository, the name of the element
  // that carries the profile under the repository key.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // False in mode 1 without a profile of the chosen colour space, with
  // "Line %1: No ICC profile selected".
  bool Validate(GText& message) const override;
  uint32_t GetObjectMask() const override { return 0xC400; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // Both empty the editor's list of generic profiles.
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether the colour is a hit for the mode.
  bool IsHit(const XAColor& color) const;

  int32_t GetTaggingMode() const { return taggingMode; }
  void SetTaggingMode(int32_t mode) { taggingMode = mode; }
  int32_t GetColorSpaceKind() const { return colorSpaceKind; }
  int32_t GetProfileListState() const { return profileListState; }
  const XAColor& GetProfileColor() const { return profileColor; }
  const GBytes& GetProfileDescription() const { return profileDescription; }
  const GICCProfileFile& GetProfileFile() const { return profileFile; }
  const GText& GetProfileFileName() const { return profileFileName; }

 private:
  // Takes the profile file's colour, description and file name (without
  // extension); an invalid file drops the profile.
  void TakeProfile(const GICCProfileFile& file);
  void DropProfile();
  // The chooser for a profile of the colour space kind.
  bool ChooseProfile(GICCProfileFile& out) const;

  // The editor shows an unknown mode as mode 0 and keeps it so.
  mutable int32_t taggingMode = 0;
  int32_t colorSpaceKind = 0;
  // Set when the editor is filled: 0 no usable profile, 1 a profile outside
  // the listed generic profiles, 2 a listed one.
  mutable int32_t profileListState = 0;
  XAColor profileColor{-1.0};
  GBytes profileDescription;
  GICCProfileFile profileFile;
  GText profileFileName;
  // Where the record of each kind (text, image, line art) was last found,
  // for the profile description below.
  XAFoundRecord fFoundRecords[3];
  GBytes fFoundProfile;
};
