// The colour repository as the colour pickers see it: the user's saved
// colours, each the fill of a 100 x 100 rectangle stored under its name in
// the repository document of the "Color Repository" file.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GFile.h"
#include "session/XARepositoryDocument.h"

class RepositoryColors {
 public:
  // Opens the file as a repository document; a missing file gives an empty
  // repository that is written there when something changes.
  explicit RepositoryColors(const GFile& file);
  RepositoryColors(const RepositoryColors&) = delete;
  RepositoryColors& operator=(const RepositoryColors&) = delete;

  // The names of all stored colours, in storage order (the list is emptied
  // first).
  void ListNames(GBytesArray& names);
  // The names whose stored fill colour is of the family.
  void ListNamesOfFamily(GBytesArray& names, int32_t family);
  // The stored colour, with its tint; false (out unchanged) when the name
  // has no stored path any more.
  bool GetColor(const GBytes& name, XAColor& out);
  // Removes the named colour and saves the file.
  void RemoveColor(const GBytes& name);

 private:
  XARepositoryDocument fDocument;
};
