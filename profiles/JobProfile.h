// A PDF Profile: a Cos dictionary inside a PDF document (a database entry, a
// profile file, a report's copy). The object never owns the dictionary: it
// binds to it, or fills it when creating, and reads and writes it in place.
// Its settings are texts under integer keys in the "Data" dictionary.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "platform/hostapi/Cos.h"
#include "profiles/DatabaseItem.h"

class GFile;
class XAParamStore;

class JobProfile : public DatabaseItem {
 public:
  // Binds to the dictionary, or with create fills it as a new profile of the
  // major version with the id. Anything but a dictionary leaves it closed.
  JobProfile(CosObj dict, int32_t version, bool create, int32_t id);
  JobProfile(const JobProfile&) = delete;
  JobProfile& operator=(const JobProfile&) = delete;
  // Destroys the owned snapshot; the profile dictionary stays.
  ~JobProfile() override;

  void GetName(GText& out) const override;
  bool SetName(const GText& text) override;
  void GetAuthor(GText& out) const override;
  bool SetAuthor(const GText& text) override;
  void GetCompany(GText& out) const override;
  bool SetCompany(const GText& text) override;
  void GetCreator(GText& out) const override;
  bool SetCreator(const GText& text) override;
  bool CheckPassword(const GText& typed) const override;
  bool SetPassword(const GText& oldPassword, const GText& newPassword) override;
  bool GetLockState() const override;
  int32_t GetIdInDatabase() const override;
  void GetLastChanged(GDayTime& out) const override;
  bool IsOpen() const override { return fOpen; }
  void GetVersion(int32_t& major, int32_t& minor) const override;
  int32_t GetMajorVersion() const override;
  bool IsBeforeVersion2_6() const override;
  bool IsModified() const override { return fModified; }

  virtual bool BeginEdit() { return true; }
  // Fills the obsolete keys from the newer ones, records the lowest level
  // the settings need as the minor version and drops the keys the level does
  // not know. A null level means level 5.
  virtual void ConvertToLevel(void* context, const int32_t* level);
  virtual void Revert();
  virtual void TakeSnapshot();
  virtual GText GetValue(int32_t key) const;
  virtual GBytes GetRawValue(int32_t key) const;
  virtual bool SetRawValue(int32_t key, const GBytes& bytes);
  virtual bool SetValue(int32_t key, const GText& text);
  // Stores an ICC profile file: its description under the key, its bytes
  // in a Flate stream under key + 20. A handle naming no file clears both.
  virtual void SetFileValue(int32_t key, const GFile& file);
  virtual void GetValueInto(int32_t key, GText& out) const;
  virtual void CopyFrom(const JobProfile& other);
  virtual void GetCreatorApplication(GText& out) const;
  virtual void SetCreatorApplication(const GText& text);
  virtual void SetVersion(int32_t major, int32_t minor);
  virtual void SetIdInDatabase(int32_t id);
  virtual int32_t CountValues() const;
  virtual bool LookupRawValue(int32_t key, GBytes& out) const;
  virtual bool LookupValue(int32_t key, GText& out) const;
  virtual bool HasValue(int32_t key) const;
  virtual void RemoveValue(int32_t key);
  virtual void RemoveAllValues();
  virtual void Reserved1(void*, void*) {}
  virtual void Reserved2(void*, void*) {}
  virtual void Reserved3(void*) {}
  // A typed store over "Data" (string mode, decimal key names); the caller
  // deletes it. Only for an open profile.
  virtual XAParamStore* NewValueStore();
  virtual void SetModified(bool modified) { fModified = modified; }
  virtual bool ExtractFileValue(int32_t key, const GFile& target) const;
  virtual void SetLastChanged(const GDayTime& date);

  // Value objects, for moving ICC streams between keys.
  bool GetValueObject(int32_t key, CosObj& out) const;
  void SetValueObject(int32_t key, CosObj object);
  // Stores a text value without the version gate: only the legacy import,
  // which fills a new version-1 profile, writes so.
  bool SetLegacyValue(int32_t key, const GText& text);

  // Takes the lock password out of a copy that leaves the database (the
  // copy a report carries): the lock state and the date of last change stay.
  void DropPassword();

  void ChangeMajorVersion(int32_t major);
  // Binds to another dictionary of the same kind after the database re-read
  // its objects (the document is taken from the dictionary), with a new
  // snapshot of what it now holds.
  void Rebind(CosObj dict);
  CosObj GetDict() const { return fDict; }

  // Keeps old and new PDF/X keys consistent and writes the defaults of later
  // extensions; leaves the date of last change and the modified flag.
  void MoveObsoletePDFXKeys();
  void WriteCompatibilityKeys(int32_t level);

  // Writes a text as a PDF text string unless the key already holds it;
  // true when it wrote.
  static bool PutTextEntry(CosObj dict, const GBytes& key, const GText& text);
  static bool PutBoolEntry(CosObj dict, const GBytes& key, bool value);
  static bool PutBytesEntry(CosObj dict, const GBytes& key, const GBytes& bytes);

  // The module statics (counted): key strings and the standard names.
  static void InitAtoms();
  static void FreeAtoms();
  // The names of the standard output conditions, indexed from 0.
  static const GArray<GBytes>& StandardProfileNames();
  // The registry of the ICC's characterisation data, stored beside them.
  static const GBytes& StandardProfileRegistry();

 private:
  void ReadCachedEntries();
  void EmptyDict();
  void CopyEntriesInto(CosObj from, CosObj to);
  void DestroySnapshot();
  void GetInfoText(const GBytes& key, GText& out) const;
  bool SetInfoText(const GBytes& key, const GText& text);
  void StampNow();
  // The "Data" dictionary, or a null object when there is none.
  CosObj DataDict() const;
  // "Data" for a write: made (or replaced when of another type) as needed.
  CosObj DataDictForWrite();
  bool PassesWriteGate() const;

  CosDoc fDoc = nullptr;
  CosObj fDict{};
  CosObj fInfo{};
  CosObj fCreatorEntry{};
  CosObj fVersionEntry{};
  CosObj fSnapshot{};
  bool fHasSnapshot = false;
  int32_t fId = 0;
  bool fOpen = false;
  bool fModified = false;
};

// The Cos key names of profiles and their databases, made from the storage
// library's "Neutral" texts by the profile module's start.
namespace ProfileKeys {
const GBytes& JobProfile();
const GBytes& Type();
const GBytes& Creator();
const GBytes& Version();
const GBytes& Data();
const GBytes& Info();
const GBytes& LastChanged();
const GBytes& IDWithinDatabase();
const GBytes& Application();
const GBytes& Name();
const GBytes& Author();
const GBytes& Company();
const GBytes& Password();
const GBytes& LockState();
}  // namespace ProfileKeys

// The host atom of a key name, made at each use: atoms belong to the running
// host.
ASAtom KeyAtom(const GBytes& key);
