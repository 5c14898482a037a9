// What the settings editors of the ICC profile operations share: the open
// dialog for an ICC profile file and the generic profiles of a colour space,
// as the generic profile set offers them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "color/GICCProfile.h"

class GText;

// Whether a loaded profile's colour code (kICCCodeGray to kICCCodeLab) can
// be taken.
using ICCProfileCodeFilter = std::function<bool(int32_t code)>;

// What differs between the editors that browse for a profile: the keys of
// the file-type table the dialog offers, how the alert names the refused
// file and the alert's icon.
struct ICCProfileBrowseStyle {
  std::vector<int32_t> fileTypes = {6, 7, 8};  // "icc", "icm", "pf"
  bool nameWithExtension = false;
  int32_t alertIcon = 2;
};

// The open dialog "Browse for an ICC profile:" over the style's file types.
// A chosen file that is no usable profile, or whose colour space the filter
// refuses, is named in the alert "%1 is a %2 color profile which cannot be
// used" and the dialog opens again. True with the loaded profile in out;
// false with out cleared when the user cancels.
bool BrowseForICCProfile(const ICCProfileCodeFilter& accepts, GICCProfileFile& out,
                         const ICCProfileBrowseStyle& style = ICCProfileBrowseStyle());

// The colour code of a colour space kind (0 Gray, 1 RGB, 2 CMYK, 5 Lab);
// kICCCodeUnusable for any other kind.
int32_t ICCCodeOfKind(int32_t kind);

// Appends the generic set's profiles of the kind (the plug-in's generic
// profile first), with the profile service switched to the generic source
// for the call. Nothing when the generic set is not usable.
void AppendGenericProfiles(int32_t kind, GICCProfileFileArray& out);
// The generic profile of the kind whose file name without its extension is
// the name; false (out unchanged) when there is none or the generic set is
// not usable.
bool FindGenericProfile(int32_t kind, const GText& name, GICCProfileFile& out);
