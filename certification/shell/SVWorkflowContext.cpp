/*
 * Keeps the process-wide state of the workflow's clients: sessions under integer handles, the file
 * items and event listeners registered with those handles, and the preferences of the "Sealify"
 * section. Closing a session drops its items and listeners with it. CollectClientItems merges the
 * items of the clients into one list, and BuildClientFileList turns such a list into the files now
 * on disk. Migration, personal texts, prompt flag and highlight colours share one numbering of
 * preference keys, so a key changed in one place must change in the others.
 */
#include "certification/shell/SVWorkflowContext.h"

#include <algorithm>
#include <random>
#include <utility>

#include "foundation/base/GTextMap.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GTextMapFile.h"
#include "plugin/services/CachedPrefs.h"

namespace {
SVWorkflowContext* gContext = nullptr;
// Text i is kept under key 3 + i, so text 9 is under key 12. Key 14 holds a highlight colour, so
// more than 11 texts would overwrite it.
constexpr int32_t kFirstPersonalKey = 3;
}  // namespace

void SVPersonalInfo::Assign(const SVPersonalInfo& other) {
  for (int i = 0; i < kCount; ++i) texts[i] = other.texts[i];
}

bool SVPersonalInfo::Differs(const SVPersonalInfo& other) const {
  for (int i = 0; i < kCount; ++i)
    if (!(texts[i] == other.texts[i])) return true;
  return false;
}

bool ClientItem::operator==(const ClientItem& other) const {
  return file.Equals(other.file) && flag == other.flag && text == other.text;
}

SVWorkflowContext& SVWorkflowContext::Instance() {
  if (!gContext) gContext = new SVWorkflowContext();
  return *gContext;
}

// References from Instance end here. A later Instance call starts a new context without the old
// sessions, and a second Destroy does nothing.
void SVWorkflowContext::Destroy() {
  delete gContext;
  gContext = nullptr;
}

bool SVWorkflowContext::OpenSession(const SVClientProduct& product, int32_t& handle) {
  // Handles are random so that a stale handle of an earlier session is not
  // likely to name a new one.
  static std::mt19937 generator{std::random_device{}()};
  // The mask keeps handles from going negative, and 0 is never given out: a draw of 0x80000000
  // masks to 0 and is drawn again, as is a handle still in use.
  int32_t candidate = 0;
  while (candidate == 0 || fSessions.count(candidate)) candidate = static_cast<int32_t>(generator() & 0x7FFFFFFF);
  fSessions[candidate] = product;
  handle = candidate;
  return true;
}

// The result points into fSessions, so it must not be kept beyond CloseSession for that handle.
const SVClientProduct* SVWorkflowContext::FindSession(int32_t handle) const {
  auto it = fSessions.find(handle);
  return it == fSessions.end() ? nullptr : &it->second;
}

void SVWorkflowContext::CloseSession(int32_t handle) {
  fSessions.erase(handle);
  fItems.erase(handle);
  // One handle may be registered for several events, so each event's list is searched; an entry
  // left behind would still call the closed client.
  for (auto& [id, list] : fListeners)
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Listener& l) { return l.handle == handle; }),
               list.end());
}

void SVWorkflowContext::AddListener(int32_t eventId, EngineEventProc callback, int32_t handle) {
  fListeners[eventId].push_back({callback, handle});
}

void SVWorkflowContext::RemoveListener(int32_t eventId, EngineEventProc callback, int32_t handle) {
  auto it = fListeners.find(eventId);
  if (it == fListeners.end()) return;
  auto& list = it->second;
  // Searched from the back, so of equal registrations the newest goes and one call removes just
  // one.
  for (auto l = list.rbegin(); l != list.rend(); ++l) {
    if (l->callback == callback && l->handle == handle) {
      // A reverse iterator's base is the element after the one it names, so it is advanced by one
      // first to erase the match itself.
      list.erase(std::next(l).base());
      return;
    }
  }
}

void SVWorkflowContext::NotifyListeners(void* document) {
  // The last registered is called first. A copy, so that callbacks may
  // change the list; a listener removed by an earlier callback is not
  // called.
  const std::vector<Listener> snapshot = fListeners[0];
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const Listener& l = *it;
    // Looked up anew for each callback, since the one before may have changed the list. A listener
    // added meanwhile is not in the snapshot and waits for the next notification.
    const auto& now = fListeners[0];
    if (std::none_of(now.begin(), now.end(),
                     [&](const Listener& n) { return n.callback == l.callback && n.handle == l.handle; }))
      continue;
    l.callback(0, document);
  }
}

int32_t SVWorkflowContext::ListenerCount(int32_t eventId) const {
  auto it = fListeners.find(eventId);
  return it == fListeners.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void SVWorkflowContext::SetClientItems(int32_t handle, const std::vector<ClientItem>& items) { fItems[handle] = items; }

void SVWorkflowContext::CollectClientItems(std::vector<ClientItem>& out) const {
  out.clear();
  for (const auto& [handle, items] : fItems)
    for (const ClientItem& item : items)
      if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
}

namespace {
const GBytes kSection("Sealify");
constexpr int32_t kMigratedKey = 0, kSavedKey = 2, kNoPromptKey = 18;
constexpr int32_t kSettingsFileKind = 15;

bool IsEmpty(const GText& text) { return text == GText(""); }
}  // namespace

void SavePersonalInfo(const SVPersonalInfo& info) {
  GPrefs::Set(kUserPrefsStore, kSection, kSavedKey, GText("1"));
  for (int i = 0; i < SVPersonalInfo::kCount; ++i)
    GPrefs::Set(kUserPrefsStore, kSection, kFirstPersonalKey + i, info.texts[i]);
}

// An absent key counts as false, which leaves the prompt for personal texts enabled.
bool GetPrefFlag18() { return GPrefs::Has(kSection, kNoPromptKey) && GPrefs::Get(kSection, kNoPromptKey).ToInteger() != 0; }

void SetPrefFlag18(bool flag) { GPrefs::Set(kUserPrefsStore, kSection, kNoPromptKey, GText(flag ? "1" : "0")); }

namespace {
constexpr int32_t kPrimaryHighlightKey = 14;
constexpr int32_t kSecondaryHighlightKey = 15;

GVector3 ColorAt(int32_t key) { return GPrefs::Has(kSection, key) ? GVector3(GPrefs::Get(kSection, key)) : GVector3(); }

void SetColorAt(int32_t key, const GVector3& color) {
  GText text;
  GPrefs::Set(kUserPrefsStore, kSection, key, color.ToText(text));
}

// A file that passes the item's name test, once.
void AddMatchingFile(const GFile& file, const GText& name, std::vector<GFile>& out) {
  // An empty name lets every file through.
  if (!name.IsEmpty()) {
    GText fileName;
    file.GetFileName(fileName);
    if (!(fileName == name)) return;
  }
  for (const GFile& known : out)
    if (known.Equals(file)) return;
  out.push_back(file);
}
}  // namespace

GVector3 GetPrimaryHighlightColor() { return ColorAt(kPrimaryHighlightKey); }
GVector3 GetSecondaryHighlightColor() { return ColorAt(kSecondaryHighlightKey); }
void SetPrimaryHighlightColor(const GVector3& color) { SetColorAt(kPrimaryHighlightKey, color); }
void SetSecondaryHighlightColor(const GVector3& color) { SetColorAt(kSecondaryHighlightKey, color); }

void BuildClientFileList(const std::vector<ClientItem>& items, std::vector<GFile>& out) {
  out.clear();
  for (const ClientItem& item : items) {
    if (!item.file.Exists()) continue;
    // The name test applies to a single file too: an item for a.pdf with the text b.pdf adds
    // nothing.
    if (!item.file.IsFolderPath()) {
      AddMatchingFile(item.file, item.text, out);
      continue;
    }
    // The listing runs on a copy because the items are const. The flag only widens what is listed;
    // folders among the entries are still left out.
    GFile folder = item.file;
    if (!folder.BeginListing(kListFiles, item.flag ? static_cast<uint32_t>(kListFolders) : 0u)) continue;
    for (GFile entry; folder.NextListed(entry);)
      if (entry.Exists() && !entry.IsFolderPath()) AddMatchingFile(entry, item.text, out);
    folder.EndListing();
  }
}

void MigrateWorkflowPreferences() {
  if (GPrefs::Get(kSection, kMigratedKey).ToInteger() == 0) {
    // Marked before the old file is read, so the move is not tried again even if that file yields
    // nothing.
    GPrefs::Set(kUserPrefsStore, kSection, kMigratedKey, GText("1"));
    GTextMap old;
    ReadTextMapFile(GetFolder(kSettingsFileKind), old);
    // An old value moves only where the user store has none yet.
    PrefsDefaultMappings moves;
    // Old number first, new key second: 200031 goes to key 3, the first personal text, and 200020
    // to key 14, the primary highlight colour.
    for (auto [from, to] : {std::pair{200010, 1}, {200030, 2}, {200031, 3}, {200032, 4}, {200033, 12}, {200020, 14},
                            {200021, 15}, {200001, 16}})
      moves.Append(PrefsDefaultMapping{from, kUserPrefsStore, kSection, to});
    CachedPrefs::ValidateDefaults(old, moves);
  }
  const struct {
    int32_t key;
    const char* value;
  } defaults[] = {{kMigratedKey, "0"}, {1, "1"}, {kSavedKey, "0"}, {14, "1 1 0"}, {15, "1 1 0.9"}};
  // The defaults go to the memory store on each call, whether or not anything was migrated.
  for (const auto& d : defaults) GPrefs::Set(kMemoryPrefsStore, kSection, d.key, GText(d.value));
  GPrefs::Set(kMemoryPrefsStore, GBytes("General"), 1, GText(""));
}

bool NeedsPersonalInfoPrompt(const SVPersonalInfo& info) {
  if (GetPrefFlag18()) return false;
  const GText* t = info.texts;
  // Texts 0, 2, 3 and 5 are required, along with at least one of 6, 7 and 8. With the first four
  // and only text 7 filled there is no prompt; with 6 to 8 all empty there is.
  const bool complete = !IsEmpty(t[0]) && !IsEmpty(t[2]) && !IsEmpty(t[3]) && !IsEmpty(t[5]) &&
                        (!IsEmpty(t[6]) || !IsEmpty(t[7]) || !IsEmpty(t[8]));
  return !complete;
}

SVPersonalInfo LoadPersonalInfo() {
  SVPersonalInfo info;
  // Section and key numbering must match SavePersonalInfo, or saved texts are not found again.
  for (int i = 0; i < SVPersonalInfo::kCount; ++i) GPrefs::GetInto(GBytes("Sealify"), kFirstPersonalKey + i, info.texts[i]);
  return info;
}

SVSessionEnv CurrentWorkflowSessionEnv() {
  // BuildSessionEnv gets the personal texts as a bare array, so a differing count has to stop the
  // build here.
  static_assert(static_cast<int>(SVPersonalInfo::kCount) == static_cast<int>(SVSessionEnv::kPersonalCount));
  SVWorkflowContext& context = SVWorkflowContext::Instance();
  const SVSystemIdentity& identity = context.SystemIdentity();
  const GText system[SVSessionEnv::kSystemCount] = {identity.logonName, identity.networkName, identity.macAddress};
  return BuildSessionEnv(system, context.PersonalInfo().texts);
}
