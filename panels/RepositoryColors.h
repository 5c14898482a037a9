// The colour repository as the colour pickers and the repository dialogs
// see it: the user's saved colours, each the fill of a 100 x 100 rectangle
// stored under its name in the repository document of the "Color
// Repository" file.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GFile.h"
#include "session/XARepositoryDocument.h"

// The same over any repository document: the stored path's fill colour,
// its space still in that document (invalid when there is none); the
// colour with its space copied into the scratch document (false, out
// unchanged, when there is none); the colour stored under the name as the
// fill of the rectangle, replacing an element of that name, unsaved.
XAColor StoredFillColor(XARepositoryDocument& repository, const GBytes& name);
bool ReadStoredColor(XARepositoryDocument& repository, const GBytes& name, XAColor& out);
bool StoreColorElement(XARepositoryDocument& repository, const GBytes& name, const XAColor& color);

class RepositoryColors {
 public:
  // Opens the file as a repository document; a missing file gives an empty
  // repository that is written there when something changes. Read-only,
  // nothing is ever written.
  explicit RepositoryColors(const GFile& file, bool readOnly = false);
  RepositoryColors(const RepositoryColors&) = delete;
  RepositoryColors& operator=(const RepositoryColors&) = delete;

  // The names of all stored colours, in storage order (the list is emptied
  // first).
  void ListNames(GBytesArray& names);
  // The names whose stored fill colour is of the family (and those whose
  // colour cannot be read, as KeepFamilies keeps them).
  void ListNamesOfFamily(GBytesArray& names, int32_t family);
  // Drops from the names, last first, those whose stored colour is of a
  // family (1 to 11) whose bit (family - 1) the mask leaves clear; a name
  // whose colour cannot be read is of no family and stays.
  void KeepFamilies(GBytesArray& names, uint32_t mask);
  // The stored colour, with its tint; false (out unchanged) when the name
  // has no stored path any more.
  bool GetColor(const GBytes& name, XAColor& out);
  // Stores the colour under the name as the fill of a rectangle at (0, 0),
  // 100 wide and high, in the default graphics state, replacing a colour
  // of that name, and saves the file. False, told to the user, when the
  // colour could not be written to the file (nothing is stored then
  // without a writable file).
  bool StoreColor(const GBytes& name, const XAColor& color);
  // Removes the named colour and saves the file; false, told to the user,
  // when the file could not be changed (the colour stays then).
  bool RemoveColor(const GBytes& name);
  // Whether the repository has its file to write to.
  bool IsWritable() const { return fDocument.IsWritable(); }
  // Tells the user that the file could not be read.
  void ReportOpenFailure() const { fDocument.ReportOpenFailure(); }

 private:
  // The stored path's fill colour, its space still in the repository
  // document; invalid when there is none.
  XAColor StoredFillColor(const GBytes& name);

  XARepositoryDocument fDocument;
};

// The one handle on the user's colour repository file (folder kind 4) that
// the colour picker and the repository dialogs share, so that neither
// writes over what the other stored. OpenRepositoryColors is called where
// an operation of the user begins: it opens the handle on first use, and
// opens it anew when an earlier opening left it without its file (each
// failed opening is told to the user). SharedRepositoryColors is the
// handle within the operation.
RepositoryColors& OpenRepositoryColors();
RepositoryColors& SharedRepositoryColors();
// Closes the shared handle; at unload (the next use opens it again).
void ReleaseRepositoryColorHandle();
