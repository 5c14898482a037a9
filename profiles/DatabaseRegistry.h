// The registry through which the PDF Profile and Action List databases are
// shared: one published object, made at init and deleted at unload. Users
// acquire a database by file and give it back with an equal file; the empty
// file stands for the user's default database. A database is opened on the
// first acquisition of its file and deleted (which saves it) at the last
// release.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GDayTime.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

class ItemDatabase;

// One profile of a listing: where it was read from, its global index and id
// in its database, its information texts and date of last change. The lock
// password is never listed.
struct DatabaseEntry {
  GFile file;
  int32_t index = -1;
  int32_t id = -1;
  GText name, author, company, creator;
  GDayTime lastChanged;  // 1 January 1970 when unset
  bool valid = false;
};

// The profiles of one file, read when the file had the modification time.
struct DatabaseListing {
  std::vector<DatabaseEntry> entries;
  GDayTime modificationTime;
};

class DatabaseRegistry {
 public:
  DatabaseRegistry() = default;
  DatabaseRegistry(const DatabaseRegistry&) = delete;
  DatabaseRegistry& operator=(const DatabaseRegistry&) = delete;
  // Databases still held are their holders' to release before this.
  virtual ~DatabaseRegistry() = default;
  virtual ItemDatabase* OpenProfileDatabase(const GFile& file) = 0;
  virtual void CloseProfileDatabase(const GFile& file, ItemDatabase* database);
  virtual ItemDatabase* OpenActionListDatabase(const GFile&) { return nullptr; }
  virtual void CloseActionListDatabase(const GFile&, ItemDatabase*) {}

  // The number of databases open through the registry.
  int OpenCount() const;

  // Acquires the profile database of the file; every acquisition counts a
  // use, also one that gives null, and is balanced by one Release.
  ItemDatabase* FindEntry(const GFile& file);
  void Release(const GFile& file);
  // The same for Action List databases.
  ItemDatabase* FindEntry2(const GFile& file);
  void Release2(const GFile& file);
  // The listing of the profiles of a profile database or profile file (the
  // empty file: the default database), read again only when the file's
  // modification time changed. A file that does not exist lists nothing.
  const DatabaseListing& Open(const GFile& file);

  // Deletes the published registry and publishes the given one (null clears).
  static void SetInstance(DatabaseRegistry* registry);
  static DatabaseRegistry* Instance();

 protected:
  static void CloseDatabase(const GFile& file, ItemDatabase* database);
  // The key under which a file is registered.
  virtual GFile KeyOf(const GFile& file) const { return file; }
  virtual GFile ActionListKeyOf(const GFile& file) const { return file; }
  // The file of the default profile database.
  virtual GFile DefaultProfilePath() const { return GFile(); }

 private:
  struct Entry {
    GFile file;
    ItemDatabase* database = nullptr;
    int32_t uses = 0;
    // The file is being opened: a new database is made and saved meanwhile,
    // and whoever hears of that save and asks for it gets none.
    bool opening = false;
  };
  using Entries = std::vector<Entry>;
  static Entry* Find(Entries& entries, const GFile& file);
  ItemDatabase* Acquire(Entries& entries, const GFile& key, bool actionLists);
  void Give(Entries& entries, const GFile& key, bool actionLists);
  Entries fProfileDatabases;
  Entries fActionListDatabases;
  std::vector<std::pair<GFile, DatabaseListing>> fListings;
};

// The registry of the user's profile databases: the default one is the file
// registered as folder kind 2. A default database that does not open is set
// aside in a numbered backup ("bak") and replaced by a new, empty one; the
// user is told. A file that another program holds is never replaced.
class JobProfileDatabaseRegistry : public DatabaseRegistry {
 public:
  JobProfileDatabaseRegistry();
  ItemDatabase* OpenProfileDatabase(const GFile& file) override;
  const GFile& DefaultProfileDatabase() const { return fDefaultProfiles; }

 protected:
  GFile KeyOf(const GFile& file) const override;
  GFile DefaultProfilePath() const override { return fDefaultProfiles; }

 private:
  GFile fDefaultProfiles;
};

// The registry of the open PDF Profile and Action List databases; the
// default Action List database is the file registered as folder kind 3. A
// default Action List database that does not open is left as it is.
class ActionListDatabaseRegistry : public JobProfileDatabaseRegistry {
 public:
  ActionListDatabaseRegistry();
  ItemDatabase* OpenActionListDatabase(const GFile& file) override;
  void CloseActionListDatabase(const GFile& file, ItemDatabase* database) override { CloseDatabase(file, database); }
  const GFile& DefaultActionListDatabase() const { return fDefaultActionLists; }

 protected:
  GFile ActionListKeyOf(const GFile& file) const override;

 private:
  GFile fDefaultActionLists;
};

// The folder kind of the default Action List database file.
inline constexpr int32_t kActionListDatabaseFolderKind = 3;

// The folder kind of the default profile database file.
inline constexpr int32_t kProfileDatabaseFolderKind = 2;
