/*
 * Supplies profile choosers with two sources of profiles: the user's database, opened for the
 * object's lifetime, and one browsed file. The constructor takes the in-use markers before it
 * touches the database, and the destructor closes both sources before giving the markers back.
 * Browse asks for a file and passes it to Adopt, which replaces the browsed one. Profiles are
 * handed out as plain pointers while this object keeps the database and file objects.
 */
#include "certification/shell/SVProfileChoice.h"

#include <iterator>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GInUseMarkers.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
constexpr int32_t kProfileMarker = 1, kActionListMarker = 2;
constexpr int32_t kProfileFileType = 2;
constexpr int32_t kStopIcon = 3;
enum : int32_t {
  kUntitled = 4111,  // the profile storage's own text
  kInvalidTitle = 100510,
  kInvalidMessage = 100511,
  kSelectPrompt = 100720,
};
const GStringTableEntry kTexts[] = {
    {kNoProfileText, "<No PDF Profile>"},
    {kInvalidTitle, "Invalid PDF Profile"},
    {kInvalidMessage, "No valid PDF Profile was found!"},
    {kSelectPrompt, "Select a PDF Profile"},
};
}  // namespace

SVProfileChoice::SVProfileChoice() {
  if (GInUseMarkers* markers = GetInUseMarkers()) {
    markers->Acquire(kProfileMarker);
    markers->Acquire(kActionListMarker);
  }
  const GFile& file = GetFolder(kProfilesDatabaseKind);
  if (file.Exists() && file.IsFilePath()) {
    // A database that fails to open is dropped again, so a non-null fDatabase can be read without
    // asking IsOpen.
    fDatabase = std::make_unique<JobProfileDatabase>(file, false);
    fDatabase->KeepFileUnchanged();
    if (!fDatabase->IsOpen()) fDatabase.reset();
  }
}

SVProfileChoice::~SVProfileChoice() {
  // Explicit resets are needed because members are otherwise destroyed after this body, when the
  // markers would already be released.
  fBrowsed.reset();
  fDatabase.reset();
  if (GInUseMarkers* markers = GetInUseMarkers()) {
    markers->Release(kActionListMarker);
    markers->Release(kProfileMarker);
  }
}

int32_t SVProfileChoice::DatabaseCount() const {
  const int32_t count = fDatabase ? fDatabase->GetCount() : 0;
  return count > 0 ? count : 0;
}

JobProfile* SVProfileChoice::DatabaseProfile(int32_t position) const {
  // Without a database the count is 0, so this test also keeps fDatabase from being used while
  // null.
  if (position < 0 || position >= DatabaseCount()) return nullptr;
  return fDatabase->GetProfile(position);
}

JobProfile* SVProfileChoice::Browsed() const { return fBrowsed ? fBrowsed->GetProfile() : nullptr; }

bool SVProfileChoice::Browse() {
  GFile chosen;
  if (!ChooseFileToOpen(chosen, GetLocalizedText(kSelectPrompt), GFileType::Find(kProfileFileType), false) ||
      !chosen.Exists())
    return false;
  // A chosen file without a profile still returns true, so callers must look at Browsed for the
  // outcome. A cancelled dialog leaves the earlier browsed profile in place.
  if (!Adopt(chosen)) ShowAlert(kInvalidTitle, kInvalidMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
  return true;
}

bool SVProfileChoice::Adopt(const GFile& file) {
  fBrowsed.reset();
  if (!file.Exists()) return false;
  fBrowsed = std::make_unique<JobProfileFile>(file, 2, false);
  fBrowsed->KeepFileUnchanged();
  if (!fBrowsed->GetProfile()) fBrowsed.reset();
  return fBrowsed != nullptr;
}

GText SVProfileChoice::NameOf(const JobProfile& profile) {
  GText name;
  profile.GetName(name);
  return name.IsEmpty() ? GetLocalizedText(kUntitled) : name;
}

void SVProfileChoice::RegisterStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}
