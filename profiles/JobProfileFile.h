// A single PDF Profile in a PDF file of its own (extension "vqz"), or in any
// PDF whose private catalog dictionary holds a profile (a report PDF), seen
// as a database of at most one profile. The profile lies under "JobProfile"
// (old format) or "JobProfile2" (current format) of the dictionary
// "KWEL:Tarlemo".
#pragma once

#include <cstdint>

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"

class JobProfileFile : public ItemDatabase {
 public:
  // Opens the file, or creates a new one when it is missing or create is
  // true (the new profile is of the old format, filed under "JobProfile"
  // when version is 1 and under "JobProfile2" otherwise).
  JobProfileFile(const GFile& file, int32_t version, bool create);
  // Binds to an open document, which stays the caller's.
  explicit JobProfileFile(PDDoc doc);
  JobProfileFile(const JobProfileFile&) = delete;
  JobProfileFile& operator=(const JobProfileFile&) = delete;
  // Saves when the profile changed (never a file opened read-only).
  ~JobProfileFile() override;

  // A source that is only read: nothing is ever written back to it.
  void KeepFileUnchanged() { fReadOnly = true; }

  int32_t GetCount() const override;
  void RemoveItem(int32_t index) override;
  int32_t IndexOf(const DatabaseItem* item) const override;
  void SetLastSelected(int32_t) override {}
  int32_t GetLastSelectedIndex() const override;
  int32_t GetLastSelectedId() const override;
  bool IsModified() const override;
  // True when the file was written (or another process holds profile
  // files); false when not open, unchanged or the host failed to write.
  bool Save() override;
  bool ExportItem(int32_t index, const GFile& file) override { return ExportProfile(index, file); }

  JobProfile* GetProfileAt(int32_t index) const;
  JobProfile* GetProfileById(int32_t id) const;
  int32_t SetProfileMajorVersion(int32_t index, int32_t major) { return MoveProfileToVersion(index, major, true); }
  JobProfile* GetProfile() const { return fOpen ? fProfile : nullptr; }
  // A new profile when the file holds none; null otherwise.
  JobProfile* CreateProfile();
  // Moves the profile to the other format's key; with upgrade its old
  // settings are carried over, else they are removed. The index, or -1.
  int32_t MoveProfileToVersion(int32_t index, int32_t major, bool upgrade);
  bool ExportProfile(int32_t index, const GFile& file);

  // Writes a copy of the profile as a new profile file. The file is made
  // beside the target and put in its place only once it is complete, so a
  // failed export never costs the user an existing file.
  static bool WriteProfileFile(const JobProfile& source, const GFile& file);
  static void InitAtoms();

 protected:
  DatabaseItem* GetTypedItem(int32_t index) override { return GetProfileAt(index); }
  DatabaseItem* GetTypedItemById(int32_t id) override { return GetProfileById(id); }
  DatabaseItem* DuplicateTypedItem(int32_t) override { return nullptr; }
  DatabaseItem* ImportTypedItem(const GFile&) override { return nullptr; }

 private:
  void OpenFile();
  void CreateFile(int32_t version);
  void BindProfile(CosObj privateDict, bool preferCurrent);
  bool SaveDocument();

  PDDoc fDoc = nullptr;
  CosDoc fCosDoc = nullptr;
  ASPathName fPath = nullptr;
  GFile fFile;
  bool fBorrowed = false;
  mutable bool fModified = false;
  bool fOpen = false;
  bool fReadOnly = false;
  JobProfile* fProfile = nullptr;
};

// Fills an existing profile of the database from a profile file, a PDF that
// carries a profile, or a legacy text profile; false when the file is none
// of these.
class JobProfileDatabase;
bool ImportProfileFile(JobProfileDatabase& database, const GFile& file, JobProfile* target);
