// Puts a copy of a file in a folder that other test processes fill at the
// same time (the generic colour profiles beside the plug-in): the copy is
// written aside and renamed into place, so that no reader sees half a file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline void PlaceFileCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::path aside = to;
  aside += "." + std::to_string(getpid());
  std::filesystem::copy_file(from, aside, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(aside, to);
}
