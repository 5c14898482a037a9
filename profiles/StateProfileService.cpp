#include "profiles/StateProfileService.h"

#include "foundation/system/GFile.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"

namespace {
// Fills target as a new profile of the source's version with its settings.
int32_t CopyInto(const JobProfile& source, CosObj target) {
  if (!source.IsOpen()) return 0;
  int32_t major = 0;
  int32_t minor = 0;
  source.GetVersion(major, minor);
  JobProfile copy(target, major, true, 0);
  if (!copy.IsOpen()) return 0;
  copy.SetVersion(major, minor);
  copy.CopyFrom(source);
  return copy.GetMajorVersion();
}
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
    if (const auto* profile = dynamic_cast<const JobProfile*>(database->GetItem(index))) major = CopyInto(*profile, target);
  }
  registry->Release(defaultFile);
  return major;
}
