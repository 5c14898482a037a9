// The user's Action Lists in one PDF file ("Dorvane 4 ActionList DB.pdf"),
// and the files of the same format that hold an exported list or the list
// of a report run. The private catalog dictionary holds the lists in the
// array "ActionListDatabase"; the elements their actions keep are named
// elements of the same document, through the repository. The database
// opens or creates the file through the host, numbers, lists, creates,
// duplicates, removes, imports and exports lists and saves the file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "foundation/system/GFile.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListRepository.h"
#include "profiles/DatabaseDocument.h"
#include "profiles/ItemDatabase.h"

// The in-use marker of the Action List database.
inline constexpr int32_t kActionListDatabaseMarkerId = 2;

class ActionListDatabase : public ItemDatabase, public GEventListener {
 public:
  // Opens the file, or creates a new database when it is missing; with
  // recreate an existing file is replaced by a new database. The result may
  // be closed (GetCount answers -1).
  ActionListDatabase(const GFile& file, bool recreate);
  // Saves when anything changed and the file may be written.
  ~ActionListDatabase() override;

  // A source that is only read: nothing is ever written back to it.
  void KeepFileUnchanged() { fReadOnly = true; }
  // A file that only this program writes (an exported list, a run's
  // temporary database): the in-use marker guards the user's shared
  // database, not such a file.
  void KeepFileOwn() { fOwnFile = true; }

  bool IsOpen() const { return fOpen; }
  int32_t GetCount() const override;
  void RemoveItem(int32_t index) override;
  int32_t IndexOf(const DatabaseItem* item) const override;
  void SetLastSelected(int32_t index) override;
  int32_t GetLastSelectedIndex() const override;
  int32_t GetLastSelectedId() const override;
  bool IsModified() const override;
  // True when the file now holds every change; false when not open,
  // unchanged, held by another process (the user is told) or the host
  // failed to write (reported; the changes stay marked).
  bool Save() override;
  bool ExportItem(int32_t index, const GFile& file) override;

  ActionList* GetActionList(int32_t index) const;
  ActionList* GetActionListById(int32_t id) const;
  ActionList* DuplicateActionList(int32_t index);
  // Imports the first list of an Action List file into a new list at the
  // end; false (with the new list removed again) when the file holds none.
  bool ImportActionList(const GFile& file, ActionList*& out);
  // A new, empty list with the next id; null when not open.
  ActionList* NewActionList();
  // Fills the target from the first list of an Action List file, which is
  // only read.
  bool ImportActionListFile(const GFile& file, ActionList* target);

  // Whether another process holds the database's in-use marker: the file is
  // then read-only here, and edits are refused.
  bool IsHeldElsewhere() const override;
  bool RefuseWhileHeldElsewhere() const override;
  void OnEvent(int32_t id, const void* record) override;
  const GFile& File() const { return fFile; }
  ActionListRepository* Repository() const { return fRepository.get(); }

  static void InitAtoms();

 protected:
  DatabaseItem* GetTypedItem(int32_t index) override { return GetActionList(index); }
  DatabaseItem* GetTypedItemById(int32_t id) override { return GetActionListById(id); }
  DatabaseItem* DuplicateTypedItem(int32_t index) override { return DuplicateActionList(index); }
  DatabaseItem* ImportTypedItem(const GFile& file) override;

 private:
  void OpenFile();
  void CreateFile();
  void RebindAfterSave();
  bool SaveDocument(const char* errorCode);
  bool IdsExhausted() const;
  void WriteNextId();
  int32_t TakeNextId();

  GFile fFile;
  int32_t fNextId = 0;
  DatabaseDocument fDocument;
  CosDoc fCosDoc = nullptr;
  bool fOpen = false;
  bool fModified = false;
  bool fReadOnly = false;
  bool fOwnFile = false;
  CosObj fArray{};
  CosObj fApplication{};
  // Destroyed before the document it is bound to.
  std::unique_ptr<ActionListRepository> fRepository;
  int32_t fLastSelectedId = -1;
  std::vector<ActionList*> fLists;
};

// Reports a failed save or a foreign change of the database's document,
// unless the preference "Mutators" key 7 asks for silence.
void ActionListDatabaseError(const char* errorCode);
// The host save flags: incremental when "Mutators" key 5 is set, else a full
// save that drops unreferenced objects.
ASUns16 ActionListDatabaseSaveFlags();
