/*
 * Keeps an ordered list of preference stores and spreads each request over it. Reads by section
 * and key take the first store that holds the entry, writes go to the store named by the caller,
 * and saving or change tracking visits every store. Init has to come before InitPrefsStores,
 * because the file stores take the shared encoding when they are made. SavePrefsAtStop ends the
 * cycle by saving, deleting the owned stores and emptying the list.
 */
#include "foundation/system/GPrefs.h"

#include <exception>

#include "foundation/base/GArray.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GException.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefsDictionary.h"

namespace {

// One registered store. owned tells whether the registry deletes the store when it is replaced or
// at the last stop.
struct StoreEntry {
  int32_t key;
  GPrefsDictionary* store;
  uint8_t owned;
};

// The array is never destroyed, so code that runs during static destruction can still look up a
// store.
GArray<StoreEntry>& Registry() {
  static GArray<StoreEntry>* registry = new GArray<StoreEntry>;  // lives to process exit
  return *registry;
}

GEncoding* gStoresEncoding = nullptr;

StoreEntry* FindEntry(int32_t key) {
  for (StoreEntry& e : Registry()) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

// Registration order is precedence: when the user store and the shared store both hold an entry,
// the user store's value hides the shared one.
GPrefsDictionary* FirstHolding(const GBytes& section, const GBytes& key) {
  GArrayIterator it(Registry());
  StoreEntry* e = nullptr;
  while (it.Next(e)) {
    if (e->store->Has(section, key)) return e->store;
  }
  return nullptr;
}

// Runs the operation on every store; the first GException is kept and
// thrown on once every store had its turn.
template <class Op>
void ForEachStore(Op op) {
  std::exception_ptr first;
  GArrayIterator it(Registry());
  StoreEntry* e = nullptr;
  while (it.Next(e)) {
    try {
      // Only a GException is held back; an exception of another type leaves the loop at once and
      // the remaining stores are not visited.
      op(*e->store);
    } catch (const GException&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void MakeFileStore(int32_t kind, const GText& name, const char* extension, int32_t key) {
  GFile file(GetFolder(kind));
  file.SetName(name);
  file.SetExtension(GText(extension));
  RegisterPrefsStore(key, new GPrefsFile(file, gStoresEncoding), true);
}

}  // namespace

void GPrefs::Init() { GEncoding::Assign(gStoresEncoding, UnicodeEncoding::Instance()); }

// The reference points into the store or to the shared empty text, so copy the value if it must
// outlast a change to that store.
const GText& GPrefs::Get(const GBytes& section, int32_t key) {
  const GBytes keyText(key);
  GPrefsDictionary* store = FirstHolding(section, keyText);
  return store ? store->Get(section, keyText) : gEmptyText;
}

void GPrefs::GetInto(const GBytes& section, int32_t key, GText& out) {
  const GBytes keyText(key);
  GPrefsDictionary* store = FirstHolding(section, keyText);
  if (store) {
    out = store->Get(section, keyText);
  } else {
    out.Clear();
  }
}

bool GPrefs::Has(const GBytes& section, int32_t key) {
  return FirstHolding(section, GBytes(key)) != nullptr;
}

const GText& GPrefs::GetFromStore(int32_t store, const GBytes& section, int32_t key) {
  StoreEntry* e = FindEntry(store);
  return e ? e->store->Get(section, GBytes(key)) : gEmptyText;
}

// This changes the store in memory; the file follows at the next save. A value set in the shared
// store stays invisible to Get while the user store holds the same entry.
void GPrefs::Set(int32_t store, const GBytes& section, int32_t key, const GText& value) {
  if (StoreEntry* e = FindEntry(store)) e->store->Set(section, GBytes(key), value);
}

void GPrefs::SaveAll() {
  ForEachStore([](GPrefsDictionary& store) { store.Save(); });
}

void GPrefs::BeginChangesAll() {
  ForEachStore([](GPrefsDictionary& store) { store.BeginChanges(); });
}

void GPrefs::EndChangesAll(bool keep) {
  ForEachStore([keep](GPrefsDictionary& store) { store.EndChanges(keep); });
}

void InitPrefsStores(const GText& productName) {
  MakeFileStore(kAppDataFolderKind, productName, "uprefs", kUserPrefsStore);
  MakeFileStore(kCommonAppDataFolderKind, productName, "sprefs", kSharedPrefsStore);
  RegisterPrefsStore(kMemoryPrefsStore, new GMemoryPrefs, true);
}

void RegisterPrefsStore(int32_t key, GPrefsDictionary* store, bool owned) {
  if (StoreEntry* e = FindEntry(key)) {
    // Registering the same pointer again must not delete it; then just the ownership flag is
    // updated.
    if (e->store != store && e->owned) delete e->store;
    e->store = store;
    e->owned = owned ? 1 : 0;
    return;
  }
  Registry().Append(StoreEntry{key, store, static_cast<uint8_t>(owned ? 1 : 0)});
}

GPrefsDictionary* FindPrefsStore(int32_t key) {
  StoreEntry* e = FindEntry(key);
  return e ? e->store : nullptr;
}

void SavePrefsAtStop() {
  std::exception_ptr failure;
  try {
    GPrefs::SaveAll();
  } catch (const GException&) {
    failure = std::current_exception();
  }
  GArray<StoreEntry>& registry = Registry();
  for (StoreEntry& e : registry) {
    if (e.owned) delete e.store;
  }
  // The entries still point at deleted stores, so they go before anything can look one up.
  registry.RemoveAll();
  GEncoding::Assign(gStoresEncoding, nullptr);
  if (failure) std::rethrow_exception(failure);
}
