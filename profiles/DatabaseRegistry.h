// The registry through which the PDF Profile and Action List databases are
// shared: one published object, made at init and deleted at unload. Users
// acquire a database by file and give it back with an equal file; the empty
// file stands for the user's default database. A database is opened on the
// first acquisition of its file and deleted (which saves it) at the last
// release.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"

class ItemDatabase;

class DatabaseRegistry {
 public:
  DatabaseRegistry() = default;
  DatabaseRegistry(const DatabaseRegistry&) = delete;
  DatabaseRegistry& operator=(const DatabaseRegistry&) = delete;
  // Databases still held are their holders' to release before this.
  virtual ~DatabaseRegistry() = default;
  virtual ItemDatabase* OpenProfileDatabase(const GFile& file) = 0;
  virtual void CloseProfileDatabase(const GFile& file, ItemDatabase* database);

  // The number of databases open through the registry.
  int OpenCount() const;

  // Acquires the profile database of the file; every acquisition counts a
  // use, also one that gives null, and is balanced by one Release.
  ItemDatabase* FindEntry(const GFile& file);
  void Release(const GFile& file);

  // Deletes the published registry and publishes the given one (null clears).
  static void SetInstance(DatabaseRegistry* registry);
  static DatabaseRegistry* Instance();

 protected:
  static void CloseDatabase(const GFile& file, ItemDatabase* database);
  // The key under which a file is registered.
  virtual GFile KeyOf(const GFile& file) const { return file; }

 private:
  struct Entry {
    GFile file;
    ItemDatabase* database;
    int32_t uses;
  };
  Entry* Find(const GFile& file);
  std::vector<Entry> fProfileDatabases;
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

 private:
  GFile fDefaultProfiles;
};

// The registry of the open PDF Profile and Action List databases.
class ActionListDatabaseRegistry : public JobProfileDatabaseRegistry {
 public:
  ActionListDatabaseRegistry() = default;
};

// The folder kind of the default profile database file.
inline constexpr int32_t kProfileDatabaseFolderKind = 2;
