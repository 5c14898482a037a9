// An Action List: a named, stored sequence of operations, kept as a Cos
// dictionary in an Action List database. The object binds to the dictionary
// (or fills it when creating) and reads and writes it in place: its
// information texts, password and lock, format version (1.x) and id, and the
// "Data" array of action dictionaries, which it turns into operations and
// back. Actions may keep content elements in the database's repository,
// named under the element reference keys.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/Cos.h"
#include "profiles/DatabaseItem.h"

class ActionListRepository;
class XAParamStore;
class XAVActionSequence;

// How stored actions became operations (bits of ActionList::AppendToSequence).
enum ActionLoadResult : int32_t {
  kActionNewerVersion = 1,
  kActionUnreadable = 2,
  kActionUnknownChange = 4,
  kActionUnknownSelection = 8,
};

// The keys under which an action names the elements it keeps.
inline constexpr int32_t kFirstElementKey = 2147483632;
inline constexpr int32_t kLastElementKey = 2147483646;

class ActionList : public DatabaseItem {
 public:
  // With create the dictionary becomes a new, empty list with the id;
  // otherwise an existing list dictionary is bound and checked (the id is
  // not used). IsOpen tells whether the object is usable.
  ActionList(CosObj dict, ActionListRepository* repository, bool create, int32_t id);
  ActionList(const ActionList&) = delete;
  ActionList& operator=(const ActionList&) = delete;
  // Destroys the snapshot; the dictionary stays in its document.
  ~ActionList() override;

  void GetName(GText& out) const override { GetInfoText(InfoName(), out); }
  bool SetName(const GText& text) override { return SetInfoText(InfoName(), text); }
  void GetAuthor(GText& out) const override { GetInfoText(InfoAuthor(), out); }
  bool SetAuthor(const GText& text) override { return SetInfoText(InfoAuthor(), text); }
  void GetCompany(GText& out) const override { GetInfoText(InfoCompany(), out); }
  bool SetCompany(const GText& text) override { return SetInfoText(InfoCompany(), text); }
  // An Action List keeps a description where a profile keeps its creator.
  void GetCreator(GText& out) const override { GetDescription(out); }
  bool SetCreator(const GText& text) override { return SetDescription(text); }
  bool GetDescription(GText& out) const { return GetInfoText(InfoDescription(), out); }
  bool SetDescription(const GText& text) { return SetInfoText(InfoDescription(), text); }
  bool CheckPassword(const GText& typed) const override;
  bool SetPassword(const GText& oldPassword, const GText& newPassword) override;
  bool GetLockState() const override;
  int32_t GetIdInDatabase() const override { return fOpen ? fId : -1; }
  void GetLastChanged(GDayTime& out) const override;
  bool IsOpen() const override { return fOpen; }
  void GetVersion(int32_t& major, int32_t& minor) const override;
  int32_t GetMajorVersion() const override;
  // Whether every stored action becomes an operation of this program.
  bool IsBeforeVersion2_6() const override { return const_cast<ActionList*>(this)->CanLoadAllActions(); }
  bool CanLoadAllActions();
  bool IsModified() const override { return fModified; }

  // Makes this list a copy of another (possibly of another database), its
  // elements copied into this list's repository under names it does not
  // have yet. The id becomes 0 until the caller sets one.
  void CopyFrom(const ActionList& other);
  void GetCreatorApplication(GText& out) const;
  void SetCreatorApplication(const GText& text);
  void SetVersion(int32_t major, int32_t minor);
  void SetIdInDatabase(int32_t id);
  // Empties the stored password of a list that is not locked.
  void ClearPasswordUnlessLocked();

  int32_t GetActionCount() const;
  // Appends the stored actions to the sequence as operations; the bits of
  // ActionLoadResult tell what could not be read.
  int32_t AppendToSequence(XAVActionSequence& sequence);
  // Replaces the stored actions by the sequence's operations (which stay
  // the sequence's).
  void SetFromSequence(const XAVActionSequence& sequence);

  // The edit snapshot: the actions and the elements they refer to.
  void TakeSnapshot();
  // Puts the snapshot back when the list changed since (the information
  // texts stay as they are).
  void Revert();
  // False when there was no snapshot.
  bool DiscardSnapshot();

  // Single actions; these neither stamp the date nor set the modified flag.
  void GetActionStore(int32_t index, XAParamStore& store) const;
  void AppendActionStore(XAParamStore& store);
  void RemoveAction(int32_t index);
  void SwapActions(int32_t a, int32_t b);

  // Elements in the repository.
  void RemoveAllRepositoryElements();
  void RemoveAllActionElements(bool withBackups);
  void RemoveActionElements(int32_t index, bool withBackups);

  void SetLastChanged(const GDayTime& date);
  CosObj GetDataArray();
  // Binds to the dictionary again after the database re-read its file; the
  // snapshot no longer applies.
  void Rebind(CosObj dict);
  CosObj GetDict() const { return fDict; }
  ActionListRepository* Repository() const { return fRepository; }

  // The key names (the storage start makes them).
  static void InitAtoms();
  static void FreeAtoms();
  // The backup name of an element: "R_" and the name.
  static GBytes BackupName(const GBytes& name);

 private:
  static const GBytes& InfoName();
  static const GBytes& InfoAuthor();
  static const GBytes& InfoCompany();
  static const GBytes& InfoDescription();
  static const GBytes& DataKey();
  static const GBytes& IdKey();
  // This list's element backups that the repository holds, for the names its
  // actions and its snapshot refer to.
  void RemoveOwnBackups();
  bool GetInfoText(const GBytes& key, GText& out) const;
  bool SetInfoText(const GBytes& key, const GText& text);
  void StampNow();
  void MakeInfoStore();
  // The element names action i holds, with their keys.
  std::vector<std::pair<int32_t, GBytes>> ElementNames(CosObj action) const;
  CosObj ActionAt(int32_t index) const;
  void DestroySnapshot();

  CosDoc fDoc = nullptr;
  ActionListRepository* fRepository = nullptr;
  CosObj fDict{};
  int32_t fId = 0;
  std::unique_ptr<XAParamStore> fInfo;
  CosObj fSnapshot{};
  bool fHasSnapshot = false;
  bool fOpen = false;
  bool fModified = false;
  CosObj fData{};
  bool fDataCached = false;
  int32_t fLoadState = 1;
};
