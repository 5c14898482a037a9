// The user's PDF Profiles in one PDF file: a document of one blank page whose
// private catalog dictionary holds the profiles of the old format
// ("JobProfileDatabase") and of the current one ("JobProfileDatabase2"). The
// database opens or creates the file through the host, numbers, lists,
// creates, duplicates, removes and re-files profiles and saves the file.
//
// Global index: old-format profiles first, then current ones, each in array
// order. Ids never change and are never reused.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"
#include "profiles/DatabaseDocument.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"

// The event channel on which the shell re-broadcasts host document
// notifications; the record's first field is the document.
inline constexpr int32_t kDocumentNotificationChannel = 1000050;
// The in-use marker of the profile database.
inline constexpr int32_t kProfileDatabaseMarkerId = 1;

class JobProfileDatabase : public ItemDatabase, public GEventListener {
 public:
  // Opens the file, or creates it when missing; with recreate an existing
  // file is replaced by a new database. The result may be closed.
  JobProfileDatabase(const GFile& file, bool recreate);
  // Saves when anything changed and the file may be written.
  ~JobProfileDatabase() override;

  bool IsOpen() const { return fOpen; }
  // A file that is only read (for a listing): nothing is written back to it.
  void KeepFileUnchanged() { fReadOnly = true; }
  int32_t GetCount() const override;
  void RemoveItem(int32_t index) override;
  int32_t IndexOf(const DatabaseItem* item) const override;
  void SetLastSelected(int32_t index) override;
  int32_t GetLastSelectedIndex() const override;
  int32_t GetLastSelectedId() const override;
  bool IsModified() const override;
  bool Save() override;
  bool ExportItem(int32_t index, const GFile& file) override;

  virtual JobProfile* GetProfile(int32_t index) const;
  virtual JobProfile* GetProfileById(int32_t id) const;
  virtual JobProfile* DuplicateProfile(int32_t index);
  // The profile's new index, -1 when there is none at the index.
  virtual int32_t SetProfileMajorVersion(int32_t index, int32_t major);
  // A new old-format profile with the next id; null when not open.
  virtual JobProfile* NewProfile();
  int32_t MoveProfileToVersion(int32_t index, int32_t major, bool upgrade);
  // Imports a profile file, a PDF that carries a profile or a legacy text
  // profile into a new profile at the end, made the last selected one, and
  // saves. False (with the new profile removed again) when the file is none
  // of these.
  bool ImportProfile(const GFile& file, JobProfile*& out);

  // Whether another process holds the database's in-use marker: the file is
  // then read-only here, and edits are refused.
  bool IsHeldElsewhere() const override;
  bool RefuseWhileHeldElsewhere() const override;
  void OnEvent(int32_t id, const void* record) override;
  const GFile& File() const { return fFile; }

  // The key names of the database's dictionaries (the storage start makes
  // them).
  static void InitAtoms();

 protected:
  DatabaseItem* GetTypedItem(int32_t index) override { return GetProfile(index); }
  DatabaseItem* GetTypedItemById(int32_t id) override { return GetProfileById(id); }
  DatabaseItem* DuplicateTypedItem(int32_t index) override { return DuplicateProfile(index); }
  DatabaseItem* ImportTypedItem(const GFile& file) override;

 private:
  using Profiles = std::vector<JobProfile*>;

  void OpenFile();
  void CreateFile();
  void ReadProfiles(CosObj array, int32_t version, Profiles& into);
  void RebindAfterSave();
  // The host save of the document; false (with the error reported under the
  // code) when the host raised an error.
  bool SaveDocument(const char* errorCode);
  CosObj ArrayOf(const Profiles& profiles) const;
  // A file whose next id is the largest number gives no further ids.
  bool IdsExhausted() const;
  Profiles& ListOf(int32_t index, int32_t& position);
  void WriteNextId();

  GFile fFile;
  int32_t fNextId = 0;
  DatabaseDocument fDocument;
  CosDoc fCosDoc = nullptr;
  bool fOpen = false;
  bool fModified = false;
  bool fReadOnly = false;
  CosObj fArray1{};
  CosObj fArray2{};
  CosObj fApplication{};
  int32_t fLastSelectedId = -1;
  Profiles fProfiles1;
  Profiles fProfiles2;
};

// Reports a failed save or a foreign change of a database's document in the
// host's note alert, unless the preference "Mutators" key (6: profiles, 7:
// Action Lists) asks for silence.
void ReportDatabaseError(const char* errorCode, int32_t silenceKey);
void JobProfileDatabaseError(const char* errorCode);
// The host save flags: incremental when "Mutators" key 4 is set, else a full
// save that drops unreferenced objects.
ASUns16 JobProfileDatabaseSaveFlags();
// Whether a database file is there after a save.
bool DatabaseFileIsValid(const GFile& file);
// Tells the user that the default profile database could not be read and
// was set aside under the backup's file name.
void ReportDamagedDatabase(const GText& backupName);
// Tells the user that another application holds a database (text id).
void ReportDatabaseInUse(int32_t textId);
// Whether another process holds the database's in-use marker.
bool DatabaseHeldElsewhere(int32_t markerId);
// True, after the note of the text, when another process holds it.
bool RefuseDatabaseHeldElsewhere(int32_t markerId, int32_t inUseTextId);
