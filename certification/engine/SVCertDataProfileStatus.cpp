// The profile status of a certified document (SVCertData::ProfileStatus).
#include "certification/engine/SVCertData.h"
#include "certification/engine/SVProfileJudge.h"
#include "foundation/system/GInUseMarkers.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"

namespace {
// Passed to both Acquire and Release, so the two calls in MarkerHold name the same marker.
constexpr int32_t kProfileDatabaseMarker = 1;

// Holds the profile database's in-use marker while the status is computed.
class MarkerHold {
 public:
  MarkerHold() : fMarkers(GetInUseMarkers()) {
    if (fMarkers) fMarkers->Acquire(kProfileDatabaseMarker);
  }
  ~MarkerHold() {
    if (fMarkers) fMarkers->Release(kProfileDatabaseMarker);
  }
  MarkerHold(const MarkerHold&) = delete;
  MarkerHold& operator=(const MarkerHold&) = delete;

 private:
  GInUseMarkers* fMarkers;
};

// The databases acquired through the registry, each released once.
class DatabaseHolds {
 public:
  explicit DatabaseHolds(DatabaseRegistry* registry) : fRegistry(registry) {}
  ~DatabaseHolds() {
    for (const GFile& file : fFiles) fRegistry->Release(file);
  }
  DatabaseHolds(const DatabaseHolds&) = delete;
  DatabaseHolds& operator=(const DatabaseHolds&) = delete;
  // The file is noted before the lookup, so the destructor releases it even when FindEntry answers
  // null.
  ItemDatabase* Acquire(const GFile& file) {
    fFiles.push_back(file);
    return fRegistry->FindEntry(file);
  }

 private:
  DatabaseRegistry* fRegistry;
  std::vector<GFile> fFiles;
};

// The numbers are those promised by SVCertData::ProfileStatus; the default takes in
// kVerdictNoMatch, so an equal verdict gives 2 and no match gives 4.
int32_t StatusOfVerdict(int32_t verdict) {
  switch (verdict) {
    case kVerdictEqual: return 2;
    case kVerdictStricter: return 5;
    case kVerdictEqualAmbiguous: return 3;
    case kVerdictStricterAmbiguous: return 6;
    default: return 4;
  }
}
}  // namespace

int32_t SVCertData::ProfileStatus(const std::vector<GFile>& compareWith, std::vector<GText>& names) {
  return ProfileStatusOfSession(-1, compareWith, names);
}

int32_t SVCertData::ProfileStatusOfSession(int32_t index, const std::vector<GFile>& compareWith,
                                           std::vector<GText>& names) {
  const JobProfile* certified = ProfileOfSession(index);
  // This exit leaves names as the caller passed it; every later path clears it first.
  if (!certified) return 0;
  MarkerHold marker;
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  SVProfileJudge* judge = SVProfileJudge::Installed();
  std::vector<const JobProfile*> given;
  // Stands when there is no registry or no judge: the status is then 4 and names comes back empty.
  int32_t verdict = kVerdictNoMatch;
  {
    std::vector<SVComparePair> pairs;
    // Released at the end of this block, after the names are copied out, because the pairs and the
    // given profiles point into the open databases.
    std::unique_ptr<DatabaseHolds> holds(registry ? new DatabaseHolds(registry) : nullptr);
    if (holds && judge) {
      for (const GFile& file : compareWith) {
        ItemDatabase* database = holds->Acquire(file);
        if (!database) continue;
        for (const DatabaseEntry& entry : registry->Open(file).entries) {
          // An item of another type, or none under the id, gives null here and is passed over.
          auto* profile = dynamic_cast<const JobProfile*>(database->GetItemById(entry.id));
          if (profile) pairs.push_back({profile, judge->CompareMode(entry)});
        }
      }
      verdict = judge->Verdict(pairs, certified, given);
    }
    names.clear();
    for (const JobProfile* profile : given) {
      GText name;
      profile->GetName(name);
      bool known = false;
      // Names are compared by text, so equally named profiles from two databases are listed once,
      // in the order the judge gave them.
      for (const GText& other : names) known = known || other == name;
      if (!known) names.push_back(name);
    }
  }
  return StatusOfVerdict(verdict);
}
