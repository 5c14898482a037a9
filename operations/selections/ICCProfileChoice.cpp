/*
 * Lets the user pick an ICC profile file, and looks up generic profiles by colour space kind and
 * file name. The dialog runs in a loop that ends with an accepted profile or a cancel. The lookups
 * go through the profile service, whose source setting is shared state: it is switched for the
 * query and then put back. The words of the dialog and the alert are registered by a module object
 * when its Init runs.
 */
#include "operations/selections/ICCProfileChoice.h"

#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "operations/framework/OperationLibrary.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
constexpr uint32_t kPromptText = 472453;
constexpr uint32_t kAlertTitle = 472459;
constexpr uint32_t kAlertMessage = 472454;
// "Gray", "RGB", "CMYK", "Lab" follow the message, by colour code.
constexpr uint32_t kSpaceNames = 472454;

class ICCProfileChoiceTexts : public GModule {
 public:
  ICCProfileChoiceTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {472452, "Browse"},
        {472453, "Browse for an ICC profile:"},
        {472454, "%1 is a %2 color profile which cannot be used"},
        {472455, "Gray"},
        {472456, "RGB"},
        {472457, "CMYK"},
        {472458, "Lab"},
        {472459, "Error ICC color profile"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ICCProfileChoiceTexts gTexts;
}  // namespace

bool BrowseForICCProfile(const ICCProfileCodeFilter& accepts, GICCProfileFile& out,
                         const ICCProfileBrowseStyle& style) {
  UIFileTypeList types;
  // A key that Find answers with null is skipped, so the dialog simply offers fewer types.
  for (const int32_t key : style.fileTypes)
    if (const GFileType* type = GFileType::Find(key)) types.push_back(type);
  const GText prompt = GetLocalizedText(kPromptText);
  for (;;) {
    GFile file;
    if (!ShowOpenFileDialog(file, prompt, types, false)) {
      out.Clear();
      return false;
    }
    // A new object each round, so nothing of a refused file carries over into the next try.
    GICCProfileFile profile;
    profile.Load(file);
    // The filter is asked only about a valid profile, and out is assigned only once both tests
    // pass.
    if (profile.IsValid() && accepts(profile.GetColorCode())) {
      out = profile;
      return true;
    }
    GText name, space;
    if (style.nameWithExtension)
      file.GetFileName(name);
    else
      file.GetName(name);
    const int32_t code = profile.GetColorCode();
    // A code outside the range leaves the second word of the alert blank. A code of 1 gives 472454
    // + 1 = 472455, "Gray".
    if (code >= kICCCodeGray && code <= kICCCodeLab) space = GetLocalizedText(kSpaceNames + static_cast<uint32_t>(code));
    ShowAlert(kAlertTitle, kAlertMessage, style.alertIcon, kAlertOK, 0, 0, GBytes(), 0, &name, &space);
  }
}

int32_t ICCCodeOfKind(int32_t kind) {
  switch (kind) {
    case 0: return kICCCodeGray;
    case 1: return kICCCodeRGB;
    case 2: return kICCCodeCMYK;
    case 5: return kICCCodeLab;
    default: return kICCCodeUnusable;
  }
}

void AppendGenericProfiles(int32_t kind, GICCProfileFileArray& out) {
  if (!GICCProfileService::HasGenericProfiles()) return;
  // SetSource hands back the source that was set before, which is restored once the list is
  // loaded.
  const int32_t kept = GICCProfileService::SetSource(1);
  GICCProfileFileArray listed;
  if (GICCProfileSet* set = GICCProfileService::GetProfileSet(GICCProfileService::Get())) set->LoadGeneric(kind, listed);
  GICCProfileService::SetSource(kept);
  for (const GICCProfileFile& entry : listed) out.Append(entry);
}

bool FindGenericProfile(int32_t kind, const GText& name, GICCProfileFile& out) {
  GICCProfileFileArray listed;
  AppendGenericProfiles(kind, listed);
  // The first match wins, so the order of the generic set decides between equal names.
  for (const GICCProfileFile& entry : listed) {
    GText entryName;
    entry.GetFile().GetName(entryName);
    if (entryName == name) {
      out = entry;
      return true;
    }
  }
  return false;
}
