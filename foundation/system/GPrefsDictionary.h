// Preference dictionaries: two-level maps from a section name and a key
// (ASCII byte strings) to a value text, with a snapshot to go back to.
// GPrefsFile keeps its dictionary in a file in the "#BEGINPREFS" format:
//
//   #BEGINPREFS
//   <empty line>
//   "Section"
//   #BEGINDICT
//   "key" "value"
//   #ENDDICT
//   <empty line>
//   #ENDPREFS
//
// one block per section that holds entries, every line ending in CR LF, in
// the dictionary's encoding (UTF-16LE with FF FE for the stores). A file is
// replaced whole: the new contents go to a temporary file beside it that is
// renamed over the old one, so a failed save leaves the old file as it was.
// GMemoryPrefs keeps its dictionary in memory only.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GTextMap.h"
#include "foundation/system/GFile.h"

class GEncoding;
class GTextReader;
class GTextWriter;

// Section name to its map; the table owns the maps.
class GPrefsSections {
 public:
  GPrefsSections() = default;
  GPrefsSections(const GPrefsSections&) = delete;
  GPrefsSections& operator=(const GPrefsSections&) = delete;
  ~GPrefsSections() { Clear(); }

  GStringMap* Find(const GBytes& section) const;
  // The section's map, made empty when missing.
  GStringMap& Get(const GBytes& section);
  // Puts a new empty map under the name, replacing an earlier one.
  GStringMap& Replace(const GBytes& section);
  bool Remove(const GBytes& section);
  void Clear();
  // Replaces the contents by a deep copy of the other's.
  void CopyFrom(const GPrefsSections& other);
  const GHashTable<GBytes, GStringMap*>& Table() const { return fTable; }

 private:
  GHashTable<GBytes, GStringMap*> fTable;
};

class GPrefsDictionary {
 public:
  GPrefsDictionary() = default;
  GPrefsDictionary(const GPrefsDictionary&) = delete;
  GPrefsDictionary& operator=(const GPrefsDictionary&) = delete;
  virtual ~GPrefsDictionary();

  virtual void Save() { WriteStore(); }
  virtual void Reload() { ReadStore(); }
  // A deep copy of every section to go back to (a second begin replaces it).
  virtual void BeginChanges();
  // keep false: back to the snapshot, dirty flag included. The snapshot goes.
  virtual void EndChanges(bool keep);
  virtual bool Has(const GBytes& section, const GBytes& key) const;
  // The value, or the shared empty text.
  virtual const GText& Get(const GBytes& section, const GBytes& key) const;
  // Set, RemoveSection and Remove mark the dictionary dirty even when
  // nothing changes.
  virtual void Set(const GBytes& section, const GBytes& key, const GText& value);
  virtual void RemoveSection(const GBytes& section);
  virtual void SetEncoding(GEncoding* encoding);
  // Appends a copy of every section name.
  virtual void GetSectionNames(GBytesArray& out) const;
  virtual void Remove(const GBytes& section, const GBytes& key);
  virtual void ReadStore() = 0;
  virtual void WriteStore() = 0;

  bool IsDirty() const { return fDirty != 0; }
  GEncoding* Encoding() const { return fEncoding; }
  // Writes the "#BEGINPREFS" form of the sections.
  void WritePrefs(GTextWriter& writer) const;
  // Empties the sections and reads the "#BEGINPREFS" form: what was read
  // before a damaged section stays (the damaged section is dropped).
  void ReadPrefs(GTextReader& reader);

 protected:
  GPrefsSections fSections;
  GPrefsSections* fSnapshot = nullptr;
  uint8_t fDirty = 0;
  uint8_t fSavedDirty = 0;
  GEncoding* fEncoding = nullptr;
};

class GPrefsFile : public GPrefsDictionary {
 public:
  // Reads the file at once (a missing or unreadable file reads as empty).
  // The encoding is the one for writing; reading detects the file's own.
  GPrefsFile(const GFile& file, GEncoding* encoding);
  ~GPrefsFile() override;

  // Drops every change and reads the file again.
  void ReadStore() override;
  // When dirty: writes the whole file and clears the dirty flag. A file
  // that cannot be written throws GExtendedException 2460 (text 2461 with
  // the path); the file, the dictionary and its dirty flag stay as they were.
  void WriteStore() override;

  const GFile& File() const { return fFile; }

 private:
  GFile fFile;
};

class GMemoryPrefs : public GPrefsDictionary {
 public:
  GMemoryPrefs() = default;
  // Back to the copy kept by the last save (empty at first).
  void ReadStore() override;
  // When dirty: keeps a copy of the sections.
  void WriteStore() override;

 private:
  GPrefsSections fSaved;
};
