// The registry through which the PDF Profile and Action List databases are
// shared: one published object, made empty at init and deleted at unload.
#pragma once

class DatabaseRegistry {
 public:
  virtual ~DatabaseRegistry() = default;
  // The number of databases open through the registry.
  virtual int OpenCount() const = 0;

  // Deletes the published registry and publishes the given one (null clears).
  static void SetInstance(DatabaseRegistry* registry);
  static DatabaseRegistry* Instance();
};

// The registry of the open PDF Profile and Action List databases.
class ActionListDatabaseRegistry : public DatabaseRegistry {
 public:
  ActionListDatabaseRegistry() = default;
  int OpenCount() const override { return fOpenCount; }

 private:
  int fOpenCount = 0;
};
