// Tag Object with an ICC Profile: puts the fills, strokes and images of the
// selected objects whose colours are in the profile's device family into an
// ICC-based space of the chosen profile, keeping the colour values. Every
// ICC-based space that one run makes or finds in the document is shared: a
// profile the document already uses is referenced again, not copied.
#pragma once

#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class XAVTagObjectICCProfile : public XAVGraphicChange {
 public:
  explicit XAVTagObjectICCProfile(bool logged = false);
  // Takes its own reference on the saved image.
  XAVTagObjectICCProfile(const XAVTagObjectICCProfile& other);
  ~XAVTagObjectICCProfile() override;
  // The clone owns the saved image from now on.
  XAVOperation* Clone() const override;

  // The profile of a file, for the family index (0 Gray, 1 RGB, 2 CMYK,
  // 5 Lab): its colour from the ICC space cache, its name; nothing when the
  // file is not there.
  void SetFromProfileFile(const GICCProfileFile& file, int32_t family);
  // The profile colour becomes the cache's colour of the file.
  void SetProfileColorFromFile(const GFile& file);
  // The profile of an ICC-based colour, with its name and device family.
  void SetFromColor(const XAColor& color);
  const XAColor& GetProfileColor() const { return fProfileColor; }
  int32_t GetFamily() const { return fFamily; }
  const GText& GetProfileName() const { return fProfileName; }

  void GetName(GText& out) const override;
  // "Tag with ICC profile" and the profile's description, or "(None)".
  void GetDescription(GText& out) const override;
  // Key 1 the family, key 2 the profile's file name; with a repository the
  // profile colour as an element there, named under the object key.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  // The profile is found again by family and name among the generic
  // profiles when they are usable; the colour kept in the repository comes
  // first.
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the family pop-up and the profile pop-up, which lists the
  // generic profiles of the family after "Browse".
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // Valid with a profile only; refused with "Line %1: No ICC profile
  // selected" without one.
  bool Validate(GText& message) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // Paths (whole), text runs and images.
  uint32_t GetObjectMask() const override { return 0xC400; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // Empty the run's list of known ICC-based colours; the list is filled
  // from the document at the first element of the run.
  void BeginRun() override;
  void EndRun() override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  // The profile colour in the edit's document: an ICC-based space of the
  // same profile that the document or this run already has, else a copy
  // of the profile's space, remembered for the rest of the run.
  void ResolveProfileColor();
  void SwapSavedImage(XAElement& image);
  // The profile file of the family and stored name among the generic
  // profiles, and its colour.
  void FindGenericProfile();
  // The colour kept in the repository under the settings' name: the cached
  // colour of its profile, else a copy in the settings' document.
  void ReadStoredColor(const XAVPropertyDictionary& dict, XARepositoryDocument& repository);
  // The open dialog for an ICC profile of the editor's family: a profile of
  // another space is refused with an alert and the dialog opens again.
  // False when the user cancels.
  bool BrowseForProfile(GICCProfileFile& out) const;

  XAColor fOldFill{-1.0};
  XAColor fOldStroke{-1.0};
  XAColor fProfileColor{-1.0};
  // Cleared in the working operation by Clone, which is const by interface.
  mutable PDEElement fSavedImage = nullptr;
  int32_t fFamily = 0;
  GICCProfileFile fProfileFile;
  GText fProfileName;
  // Which of the element's colours were tagged, so that undo sets back
  // only those.
  bool fFillTagged = false;
  bool fStrokeTagged = false;
  // How the editor's profile pop-up was filled last: 0 no profile, 1 a
  // profile outside the list, 2 a listed profile.
  mutable int32_t fPopupMode = 0;
};
