/*
 * Supplies names and copies of profiles from three sources: a Cos object, the default database and
 * a browsed file. Each source is reduced to a JobProfile and passed to NameOf or CopyInto, so
 * untitled profiles and copies are treated alike. A copy answers with its major version, or 0 when
 * none was made. Each database lookup is paired with a Release, and profile pointers are used only
 * in between.
 */
#include "profiles/StateProfileService.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileFile.h"

namespace {
constexpr uint32_t kUntitledText = 4111;
constexpr int32_t kPdfProfileFileType = 2;

void NameOf(const JobProfile& profile, GText& out) {
  profile.GetName(out);
  if (out.Length() == 0) out = GetLocalizedText(kUntitledText);
}

// Fills target as a new profile of the source's version with its settings.
int32_t CopyInto(const JobProfile& source, CosObj target) {
  if (!source.IsOpen()) return 0;
  int32_t major = 0;
  int32_t minor = 0;
  source.GetVersion(major, minor);
  JobProfile copy(target, major, true, 0);
  if (!copy.IsOpen()) return 0;
  // The constructor was given just the major number, so the minor one is set here.
  copy.SetVersion(major, minor);
  copy.CopyFrom(source);
  return copy.GetMajorVersion();
}

// A browsed profile file, kept open read-only while the editor offers it.
class BrowsedProfileFile : public XAVStateProfileFile {
 public:
  explicit BrowsedProfileFile(const GFile& file) : fFile(file, 1, false) { fFile.KeepFileUnchanged(); }
  // May be null; GetName and CopyProfile dereference it untested and rely on OpenProfileFile to
  // reject such a file.
  const JobProfile* Profile() const { return fFile.GetProfile(); }
  void GetName(GText& out) const override { NameOf(*Profile(), out); }
  int32_t CopyProfile(CosObj target) const override { return CopyInto(*Profile(), target); }

 private:
  JobProfileFile fFile;
};
}  // namespace

int32_t StateProfileService::CopyProfile(CosObj source, CosObj target) {
  const JobProfile profile(source, 0, false, 0);
  return CopyInto(profile, target);
}

int32_t StateProfileService::CopyDatabaseProfile(int32_t index, CosObj target) {
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (registry == nullptr || index < 0) return 0;
  // The default database: the one the PDF Profile control panel shows.
  const GFile defaultFile;
  ItemDatabase* database = registry->FindEntry(defaultFile);
  int32_t major = 0;
  if (database != nullptr && index < database->GetCount()) {
    // An item that is not a JobProfile leaves major at 0, the same answer as an index past the
    // end.
    if (const auto* profile = dynamic_cast<const JobProfile*>(database->GetItem(index))) major = CopyInto(*profile, target);
  }
  // Reached on every path after FindEntry, and only once the copy is complete.
  registry->Release(defaultFile);
  return major;
}

void StateProfileService::GetProfileName(CosObj profile, GText& out) {
  const JobProfile bound(profile, 0, false, 0);
  NameOf(bound, out);
}

void StateProfileService::GetDatabaseProfileNames(std::vector<GText>& out) {
  out.clear();
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (registry == nullptr) return;
  const GFile defaultFile;
  if (ItemDatabase* database = registry->FindEntry(defaultFile)) {
    for (int32_t i = 0; i < database->GetCount(); ++i) {
      const auto* profile = dynamic_cast<const JobProfile*>(database->GetItem(i));
      // Added before the type test, so list positions match the indexes CopyDatabaseProfile takes;
      // an item of another type gets an empty name.
      out.emplace_back();
      if (profile != nullptr) NameOf(*profile, out.back());
    }
  }
  registry->Release(defaultFile);
}

const GFileType* StateProfileService::GetProfileFileType() { return GFileType::Find(kPdfProfileFileType); }

std::unique_ptr<XAVStateProfileFile> StateProfileService::OpenProfileFile(const GFile& file) {
  auto opened = std::make_unique<BrowsedProfileFile>(file);
  // A file without a profile is turned away here, before a caller can ask for its name.
  if (opened->Profile() == nullptr) return nullptr;
  return opened;
}
