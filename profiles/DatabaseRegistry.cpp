#include "profiles/DatabaseRegistry.h"

#include <algorithm>

#include "foundation/system/GFolderTable.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/DatabaseItem.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"

namespace {
DatabaseRegistry* gInstance = nullptr;
}

void DatabaseRegistry::SetInstance(DatabaseRegistry* registry) {
  if (registry == gInstance) return;
  DatabaseRegistry* old = gInstance;
  gInstance = registry;
  delete old;
}

DatabaseRegistry* DatabaseRegistry::Instance() { return gInstance; }

int DatabaseRegistry::OpenCount() const {
  int count = 0;
  for (const Entries* entries : {&fProfileDatabases, &fActionListDatabases})
    for (const Entry& entry : *entries) count += entry.database != nullptr ? 1 : 0;
  return count;
}

DatabaseRegistry::Entry* DatabaseRegistry::Find(Entries& entries, const GFile& file) {
  for (Entry& entry : entries)
    if (entry.file == file) return &entry;
  return nullptr;
}

ItemDatabase* DatabaseRegistry::Acquire(Entries& entries, const GFile& file, bool actionLists) {
  Entry* entry = Find(entries, file);
  if (entry == nullptr) {
    entries.push_back({file, nullptr, 0});
    entry = &entries.back();
  }
  // An earlier open that failed is tried again; the count is raised either
  // way, so every user gives the file back once.
  ++entry->uses;
  if (entry->database != nullptr || entry->opening) return entry->database;
  // Opened a second time from within its own opening, a database just made
  // would read as damaged (its first save is not yet in place), be moved to
  // a backup and made again, without end.
  entry->opening = true;
  ItemDatabase* database = actionLists ? OpenActionListDatabase(file) : OpenProfileDatabase(file);
  // The list may have changed meanwhile.
  entry = Find(entries, file);
  if (entry == nullptr) {
    entries.push_back({file, nullptr, 1});
    entry = &entries.back();
  }
  entry->opening = false;
  entry->database = database;
  return database;
}

void DatabaseRegistry::Give(Entries& entries, const GFile& file, bool actionLists) {
  Entry* entry = Find(entries, file);
  if (entry == nullptr || --entry->uses > 0) return;
  ItemDatabase* database = entry->database;
  entries.erase(entries.begin() + (entry - entries.data()));
  if (actionLists)
    CloseActionListDatabase(file, database);
  else
    CloseProfileDatabase(file, database);
}

ItemDatabase* DatabaseRegistry::FindEntry(const GFile& given) { return Acquire(fProfileDatabases, KeyOf(given), false); }
void DatabaseRegistry::Release(const GFile& given) { Give(fProfileDatabases, KeyOf(given), false); }
ItemDatabase* DatabaseRegistry::FindEntry2(const GFile& given) {
  return Acquire(fActionListDatabases, ActionListKeyOf(given), true);
}
void DatabaseRegistry::Release2(const GFile& given) { Give(fActionListDatabases, ActionListKeyOf(given), true); }

const DatabaseListing& DatabaseRegistry::Open(const GFile& file) {
  static const DatabaseListing empty;
  if (!file.IsEmpty() && (!file.IsFilePath() || !file.Exists())) return empty;
  const GFile key = file.IsEmpty() ? DefaultProfilePath() : file;
  GDayTime modified;
  key.GetModificationTime(modified);
  auto at = std::find_if(fListings.begin(), fListings.end(), [&](const auto& pair) { return pair.first == key; });
  if (at != fListings.end() && at->second.modificationTime == modified) return at->second;
  if (at == fListings.end()) {
    fListings.emplace_back(key, DatabaseListing());
    at = fListings.end() - 1;
  }
  DatabaseListing& listing = at->second;
  listing.entries.clear();
  listing.modificationTime = modified;
  if (ItemDatabase* database = FindEntry(file)) {
    // A database that no one else holds is only read for the listing: the
    // release below must not write to it.
    const Entry* entry = Find(fProfileDatabases, KeyOf(file));
    if (entry != nullptr && entry->uses == 1) {
      if (auto* profiles = dynamic_cast<JobProfileDatabase*>(database)) profiles->KeepFileUnchanged();
      if (auto* single = dynamic_cast<JobProfileFile*>(database)) single->KeepFileUnchanged();
    }
    for (int32_t i = 0; i < database->GetCount(); ++i) {
      const DatabaseItem* item = database->GetItem(i);
      if (item == nullptr || !item->IsOpen()) continue;
      DatabaseEntry entry;
      entry.file = key;
      entry.index = i;
      entry.id = item->GetIdInDatabase();
      item->GetName(entry.name);
      item->GetAuthor(entry.author);
      item->GetCompany(entry.company);
      item->GetCreator(entry.creator);
      item->GetLastChanged(entry.lastChanged);
      entry.valid = true;
      listing.entries.push_back(entry);
    }
  }
  Release(file);
  // A save by the release above does not make the next call read again.
  key.GetModificationTime(listing.modificationTime);
  return listing;
}

void DatabaseRegistry::CloseProfileDatabase(const GFile& file, ItemDatabase* database) { CloseDatabase(file, database); }

void DatabaseRegistry::CloseDatabase(const GFile&, ItemDatabase* database) { delete database; }

JobProfileDatabaseRegistry::JobProfileDatabaseRegistry() { GetFolderCopy(kProfileDatabaseFolderKind, fDefaultProfiles); }

GFile JobProfileDatabaseRegistry::KeyOf(const GFile& file) const {
  // The default database's own path is the default database.
  return !file.IsEmpty() && fDefaultProfiles.IsFilePath() && file == fDefaultProfiles ? GFile() : file;
}

namespace {
// The first free backup path beside the database: "name.bak", then
// "name 2.bak", "name 3.bak" and so on, so that no earlier backup is lost.
bool FreeBackupPath(const GFile& database, GFile& backup) {
  GText name;
  database.GetName(name);
  for (int32_t n = 1; n < 1000; ++n) {
    backup = database;
    GText numbered(name);
    if (n > 1) {
      numbered.Append(GText(" "));
      numbered.Append(GText(n));
    }
    backup.SetName(numbered);
    backup.SetExtension(GText("bak"));
    if (!backup.Exists()) return true;
  }
  return false;
}
}  // namespace

ItemDatabase* JobProfileDatabaseRegistry::OpenProfileDatabase(const GFile& file) {
  if (!file.IsEmpty()) {
    if (!file.IsFilePath() || !file.Exists()) return nullptr;
    // A file that holds a single profile is a database of that profile.
    auto* single = new JobProfileFile(file, 1, false);
    if (single->GetCount() >= 0) return single;
    delete single;
    auto* database = new JobProfileDatabase(file, false);
    if (database->IsOpen()) return database;
    delete database;
    return nullptr;
  }
  if (!fDefaultProfiles.IsFilePath()) return nullptr;
  auto* database = new JobProfileDatabase(fDefaultProfiles, false);
  if (database->IsOpen()) return database;
  delete database;
  GFile damaged(fDefaultProfiles);
  if (!damaged.Exists()) return nullptr;
  // A file that another program holds may be whole: it is never replaced.
  if (damaged.IsInUse()) return nullptr;
  // The user's profiles stay in a backup of their own beside the new
  // database, and the user is told where.
  GFile backup;
  if (!FreeBackupPath(fDefaultProfiles, backup) || !damaged.CopyTo(backup, false, false)) return nullptr;
  if (!damaged.Delete()) return nullptr;
  GText backupName;
  backup.GetFileName(backupName);
  ReportDamagedDatabase(backupName);
  database = new JobProfileDatabase(fDefaultProfiles, false);
  if (database->IsOpen()) return database;
  delete database;
  return nullptr;
}

ActionListDatabaseRegistry::ActionListDatabaseRegistry() {
  GetFolderCopy(kActionListDatabaseFolderKind, fDefaultActionLists);
}

GFile ActionListDatabaseRegistry::ActionListKeyOf(const GFile& file) const {
  // The default database's own path is the default database.
  return !file.IsEmpty() && fDefaultActionLists.IsFilePath() && file == fDefaultActionLists ? GFile() : file;
}

ItemDatabase* ActionListDatabaseRegistry::OpenActionListDatabase(const GFile& file) {
  // Any other file must already be a PDF: a missing one is never made here.
  if (!file.IsEmpty() && !StartsLikePdf(file)) return nullptr;
  const GFile& path = file.IsEmpty() ? fDefaultActionLists : file;
  if (!path.IsFilePath()) return nullptr;
  auto* database = new ActionListDatabase(path, false);
  if (database->IsOpen()) return database;
  delete database;
  return nullptr;
}
