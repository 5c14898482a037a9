// A container of stored PDF Profiles or Action Lists: the profile database,
// the Action List database, a single profile file. Panels and toolbars take
// one from the database registry and use it through this interface.
#pragma once

#include <cstdint>

class DatabaseItem;
class GFile;

class ItemDatabase {
 public:
  virtual ~ItemDatabase() = default;
  // -1 when not open.
  virtual int32_t GetCount() const = 0;
  DatabaseItem* GetItem(int32_t index);
  DatabaseItem* GetItemById(int32_t id);
  virtual void RemoveItem(int32_t index) = 0;
  DatabaseItem* DuplicateItem(int32_t index);
  virtual int32_t IndexOf(const DatabaseItem* item) const = 0;
  virtual void SetLastSelected(int32_t index) = 0;
  virtual int32_t GetLastSelectedIndex() const = 0;
  virtual int32_t GetLastSelectedId() const = 0;
  virtual bool IsModified() const = 0;
  // True when the file now holds every change; false when nothing was
  // written, and then the changes stay marked for a later save.
  virtual bool Save() = 0;
  // Writes the item at the index as a file of its own; false when there is
  // no such item or the file could not be written (an existing file at the
  // path is then left as it was).
  virtual bool ExportItem(int32_t index, const GFile& file) = 0;
  // Imports a file into a new item; the new item, or null when the file
  // holds nothing that can be imported.
  DatabaseItem* ImportItem(const GFile& file) { return ImportTypedItem(file); }
  // Whether another program holds the database: every edit is then refused
  // when it is made, and nothing is written to the file.
  virtual bool IsHeldElsewhere() const { return false; }
  // Asked before an edit of the database or of an item it keeps: true, after
  // the user was told, when another program holds the database; the edit is
  // then not made.
  virtual bool RefuseWhileHeldElsewhere() const { return false; }

 protected:
  // The typed operations the shared ones forward to.
  virtual DatabaseItem* GetTypedItem(int32_t index) = 0;
  virtual DatabaseItem* GetTypedItemById(int32_t id) = 0;
  virtual DatabaseItem* DuplicateTypedItem(int32_t index) = 0;
  virtual DatabaseItem* ImportTypedItem(const GFile& file) = 0;
};

inline DatabaseItem* ItemDatabase::GetItem(int32_t index) { return GetTypedItem(index); }
inline DatabaseItem* ItemDatabase::GetItemById(int32_t id) { return GetTypedItemById(id); }
inline DatabaseItem* ItemDatabase::DuplicateItem(int32_t index) { return DuplicateTypedItem(index); }
