// The process-wide registry of preference stores. A preference is named by a
// section and an integer key (stored as its "%d" text); reading asks the
// stores in registration order and takes the first that holds it, writing
// goes to one named store. InitPrefsStores registers, in this order:
//   -2  the user store, "<product>.uprefs" in the user's application data
//   -3  the shared store, "<product>.sprefs" in the common application data
//   -4  a store kept in memory only
// The store files are UTF-16LE with FF FE. Single-threaded.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

class GPrefsDictionary;

enum : int32_t {
  kUserPrefsStore = -2,
  kSharedPrefsStore = -3,
  kMemoryPrefsStore = -4,
};

class GPrefs {
 public:
  // Makes UnicodeEncoding the encoding of the stores made from now on.
  static void Init();
  static const GText& Get(const GBytes& section, int32_t key);
  static void GetInto(const GBytes& section, int32_t key, GText& out);
  static bool Has(const GBytes& section, int32_t key);
  // One store; an unregistered store key reads as empty and ignores writes.
  static const GText& GetFromStore(int32_t store, const GBytes& section, int32_t key);
  static void Set(int32_t store, const GBytes& section, int32_t key, const GText& value);
  // Saves every store that changed. Each store is saved whatever happens to
  // the others; the first failure is thrown on afterwards.
  static void SaveAll();
  static void BeginChangesAll();
  static void EndChangesAll(bool keep);
};

// Creates and registers the three stores for the product name.
void InitPrefsStores(const GText& productName);
// Registers a store; a key registered already keeps its place and has its
// store replaced (the earlier store is deleted when it was owned).
void RegisterPrefsStore(int32_t key, GPrefsDictionary* store, bool owned);
GPrefsDictionary* FindPrefsStore(int32_t key);
// The last foundation stop: saves every store (each on its own, so one that
// fails does not keep the others from being saved), then deletes the owned
// stores, empties the registry and releases the stores' encoding. The first
// failure is thrown on after all that.
void SavePrefsAtStop();
