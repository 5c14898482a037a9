// The certification plug-in's preferences dialog: its General page (the
// status icon rule, the highlight colours, the interface language), its PDF
// Profiles page (the compare mode of each profile of the given databases)
// and its SealvantHub page (the community account and how often its status
// is checked). Every change goes into the preferences at once; OK keeps
// them all and Cancel puts every store and every compare mode back.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"
#include "profiles/DatabaseRegistry.h"
#include "ui/toolkit/UIPagedDialog.h"

class SVPrefsDialog : public UIPagedDialog {
 public:
  enum : int32_t { kDefinition = 90500, kOK = 90504, kCancel = 90505, kPageList = 32003 };
  // The pages by number, which is the dialog's user value.
  enum : int32_t { kGeneralPage = 1, kProfilesPage = 2, kCommunityPage = 3 };

  // Runs the dialog over the profiles of the database files (the empty
  // file: the user's default database), opened on the page; true when the
  // user confirmed.
  static bool Run(const std::vector<GFile>& databases, int32_t firstPage);

  explicit SVPrefsDialog(const std::vector<GFile>& databases);

  // Every profile of the databases, once, in the order met.
  const std::vector<DatabaseEntry>& Entries() const { return fEntries; }
  // An entry whose compare mode was changed in this run, with the mode it
  // had before its first change.
  struct SavedMode {
    DatabaseEntry entry;
    int32_t mode = 0;
  };
  // Keeps the entry's mode as it was before its first change in this run
  // (an entry is kept once).
  void RememberMode(const DatabaseEntry& entry);
  // Puts every changed mode back (Cancel).
  void RestoreModes();
  // Whether the community account or check interval differs from when the
  // dialog was made.
  bool AccountChanged() const;

 protected:
  UIPanel** MakePages(UIViewObject* view) override;

 private:
  std::vector<DatabaseEntry> fEntries;
  // What Cancel puts back, in the order of the first changes.
  std::vector<SavedMode> savedModes;
  GText fUserName, fPassword;
  int32_t fInterval = 0;
};

// Files the dialog's texts and layouts with the toolkit (plug-in start).
void RegisterPrefsDialogResources();
// The Preferences menu item: the dialog on its General page.
void DoPreferences(void*);
