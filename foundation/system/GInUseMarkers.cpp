/*
 * Keeps one open file per held id as a sign to other processes, and reads their signs by listing
 * the same folder. The name registered for an id serves both directions: Acquire builds a file
 * name from it, and IdOfFile leads from a listed file back to the id. Both listing loops ask
 * FindHeldMarker first, so this process's own markers are not tested or deleted as stale.
 * SetFolder and RegisterName have to come before Acquire for a marker to be made. The idle event
 * repeats the sweep and compares its result with the one before.
 */
#include "foundation/system/GInUseMarkers.h"

#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GFileType.h"
#include "platform/win/Windows.h"

namespace {

GInUseMarkers* gMarkers = nullptr;

constexpr int32_t kTemporaryFileType = 9;

void SystemBytes(const GText& text, GBytes& out) { text.ConvertTo(out, GetSystemEncoding()); }

void FileNameBytes(const GFile& file, GBytes& out) {
  GText name;
  file.GetFileName(name);
  SystemBytes(name, out);
}

bool EndsWith(const GBytes& text, const GBytes& suffix) {
  const int32_t n = text.Length();
  const int32_t k = suffix.Length();
  if (n < k) return false;
  for (int32_t i = 0; i < k; ++i) {
    if (text[n - k + i] != suffix[i]) return false;
  }
  return true;
}

std::FILE* OpenMarker(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  GBytes bytes;
  SystemBytes(path, bytes);
  return _fsopen(bytes.CStr(), "w", _SH_DENYNO);
}

}  // namespace

GInUseMarkers::GInUseMarkers() : fNames(7), fHeld(7) {
  fUniqueSuffix.AssignCString("_XXX");
  fUniqueSuffix.SetLength(4);
  fActiveSuffix.AssignCString("_Active.tmp");
  fActiveSuffix.SetLength(11);
  Subscribe(kIdleChannel);
  fStopwatch.Start();
}

GInUseMarkers::~GInUseMarkers() {
  ReleaseAll();
  Unsubscribe(kIdleChannel);
}

void GInUseMarkers::SetFolder(const GFile& folder) { fFolder = folder; }

void GInUseMarkers::RegisterName(int32_t id, const GText& name) { fNames.Set(id, name); }

// Closes the stream and clears the pointer; Release and ReleaseAll then delete the file
// themselves.
void GInUseMarkers::CloseAndDelete(GMarkerEntry& entry) {
  if (entry.open) std::fclose(entry.open);
  entry.open = nullptr;
}

bool GInUseMarkers::Acquire(int32_t id) {
  if (!fFolder.Exists()) return true;
  if (id == kNoMarkerId) return false;
  const GText* name = fNames.FindValue(id);
  if (name == nullptr) return false;
  if (GMarkerEntry* held = fHeld.FindValue(id)) {
    ++held->useCount;
    return false;
  }
  // Markers a process left when it was stopped go before a new one is made,
  // so that they do not pile up run after run.
  Sweep(nullptr);
  GText nameTemplate(*name);
  // For the name "Main" the template becomes "Main_XXX_Active.tmp". IdOfFile relies on this
  // layout, so the two have to change together.
  nameTemplate.Append(GText(fUniqueSuffix, GetSystemEncoding()));
  nameTemplate.Append(GText(fActiveSuffix, GetSystemEncoding()));
  const GFileType* type = GFileType::Find(kTemporaryFileType);
  GMarkerEntry entry{1, GFile(), nullptr};
  if (fFolder.CreateUniqueFile(nameTemplate, type, type != nullptr, entry.file)) {
    entry.open = OpenMarker(entry.file);
  }
  // Stored even when no file was created or opened, so that Release finds a count to take down and
  // a further Acquire only counts.
  fHeld.Set(id, entry);
  return entry.open != nullptr;
}

bool GInUseMarkers::Release(int32_t id) {
  if (id == kNoMarkerId) return false;
  int32_t slot = -1;
  const int32_t home = fHeld.Find(id, slot);
  if (home < 0) return false;
  // The reference points into the table's slot, so the entry has to be closed and its file deleted
  // before RemoveAt.
  GMarkerEntry& entry = fHeld.SlotAt(slot).Value();
  if (--entry.useCount > 0) return false;
  CloseAndDelete(entry);
  const bool deleted = !entry.file.IsEmpty() && entry.file.Delete();
  fHeld.RemoveAt(slot, home);
  return deleted;
}

// Use counts are ignored here: each entry goes, however many uses are still counted.
void GInUseMarkers::ReleaseAll() {
  GMarkerTable::Iterator it(fHeld);
  while (it.Next()) {
    CloseAndDelete(it.Value());
    if (!it.Value().file.IsEmpty()) it.Value().file.Delete();
  }
  fHeld.Clear();
}

bool GInUseMarkers::IsMarkerName(const GFile& file) const {
  GBytes name;
  FileNameBytes(file, name);
  // The name must be longer than the suffix, so a file called just "_Active.tmp" is no marker.
  return name.Length() > fActiveSuffix.Length() && EndsWith(name, fActiveSuffix);
}

bool GInUseMarkers::FindMarker(bool others, int32_t id) {
  if (!fFolder.Exists()) return false;
  bool found = false;
  GFile entry;
  fFolder.BeginListing(kListFiles | kListHidden, 0);
  while (!found && fFolder.NextListed(entry)) {
    int32_t heldId = kNoMarkerId;
    if (FindHeldMarker(entry, heldId)) {
      if (!others) found = id == kAnyMarkerId || id == heldId;
    } else if (others && IsMarkerName(entry)) {
      if (entry.IsInUse()) {
        // With kAnyMarkerId a foreign marker counts even if its name is not registered here. The
        // loop ends at the first match, so stale files listed after it stay for a later sweep.
        found = id == kAnyMarkerId || id == IdOfFile(entry);
      } else {
        entry.Delete();  // stale: nobody holds it
      }
    }
  }
  fFolder.EndListing();
  return found;
}

void GInUseMarkers::Sweep(GArray<GFile>* others) {
  GFile entry;
  fFolder.BeginListing(kListFiles | kListHidden, 0);
  while (fFolder.NextListed(entry)) {
    int32_t heldId = kNoMarkerId;
    if (FindHeldMarker(entry, heldId) || !IsMarkerName(entry)) continue;
    if (!entry.IsInUse()) {
      entry.Delete();  // stale: nobody holds it
    } else if (others && IdOfFile(entry) != kNoMarkerId) {
      others->Append(entry);
    }
  }
  fFolder.EndListing();
}

int32_t GInUseMarkers::IdOfFile(const GFile& file) {
  GBytes name;
  FileNameBytes(file, name);
  // In "Main_123_Active.tmp" the last underscore is at index 8; the four characters before it are
  // "_123", so the base is the first 8 - 4 = 4 characters, "Main". An index below 4 leaves no room
  // for that part.
  const int32_t underscore = name.ReverseFindByte('_', name.Length() - 1);
  if (underscore < 4) return kNoMarkerId;
  const GText base(name.Substring(0, underscore - 4), GetSystemEncoding());
  GIntTextMap::Iterator it(fNames);
  while (it.Next()) {
    if (it.Value() == base) return it.Key();
  }
  return kNoMarkerId;
}

bool GInUseMarkers::FindHeldMarker(const GFile& file, int32_t& id) {
  GMarkerTable::Iterator it(fHeld);
  while (it.Next()) {
    if (!it.Value().file.IsEmpty() && it.Value().file.Equals(file)) {
      id = it.Key();
      return true;
    }
  }
  return false;
}

void GInUseMarkers::OnEvent(int32_t id, const void*) {
  if (id != kIdleChannel || !fFolder.Exists() || fStopwatch.Elapsed() <= 1.0) return;
  GArray<GFile> previous;
  previous.AppendArray(fOthers);
  fOthers.RemoveAll();
  Sweep(&fOthers);
  bool changed = previous.Count() != fOthers.Count();
  // Equal counts can hide an exchange: from {A, B} to {A, C} both counts are 2, but B is no longer
  // present, so the change is reported.
  for (int32_t i = 0; !changed && i < previous.Count(); ++i) {
    bool present = false;
    for (const GFile& now : fOthers) present = present || now.Equals(previous[i]);
    changed = !present;
  }
  if (changed) {
    const int32_t record = kMarkersChangedChannel;
    GEventChannel::GetOrCreate(kMarkersChangedChannel)->Broadcast(&record);
  }
  fStopwatch.Reset();
  fStopwatch.Start();
}

GInUseMarkers* CreateInUseMarkers() {
  if (gMarkers == nullptr) gMarkers = new GInUseMarkers;
  return gMarkers;
}

GInUseMarkers* GetInUseMarkers() { return gMarkers; }

void DestroyInUseMarkers() {
  delete gMarkers;
  gMarkers = nullptr;
}
