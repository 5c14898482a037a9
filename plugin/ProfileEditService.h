// The call service through which a client of the exported table opens a PDF
// Profile of a database in the profile editor (1505), as the profile panel's
// Edit does: OK keeps the changes and saves the database, Cancel takes them
// back. The argument is a ProfileEditRequest; the call answers 1 when the
// editor ran and what it ended with was done, 0 with a message otherwise.
#pragma once

#include <cstdint>

inline constexpr int32_t kEditProfileServiceId = 1505;

struct ProfileEditRequest {
  // The profile's id within the database.
  int32_t id;
  // UTF-8 path of the database; empty: the user's default database.
  const char* database;
  // Answers: whether the editor ended with OK (and the database was saved),
  // and what the user is told when the editor did not run or the database
  // could not be saved.
  int32_t confirmed;
  char message[256];
};

// Registers the service (at start-up, after the database registry).
void RegisterProfileEditService();
