// The call services through which a client of the exported table changes a
// profile database (1501) or an Action List database (1502) as the control
// panels' managing commands do: import a file, export, duplicate or remove
// an item. The argument of the call is a ProfileDatabaseRequest; the call
// answers 1 when the command was done.
#pragma once

#include <cstdint>

inline constexpr int32_t kProfileDatabaseServiceId = 1501;
inline constexpr int32_t kActionListDatabaseServiceId = 1502;

enum ProfileDatabaseCommand : int32_t {
  kProfileImport = 1,
  kProfileExport = 2,
  kProfileDuplicate = 3,
  kProfileRemove = 4,
};

struct ProfileDatabaseRequest {
  int32_t command;
  // UTF-8 paths; an empty database path is the user's default database.
  const char* database;
  const char* file;
  // The item's id within the database (export, duplicate, remove).
  int32_t id;
  // Answers: the id of the new item (import, duplicate), and the text the
  // user is shown when the command fails.
  int32_t newId;
  char message[256];
};

// Registers the services (at start-up, after the database registry).
void RegisterProfileDatabaseService();
