// The open-addressing hash table of the foundation, instantiated for every map
// of the system. Slots are probed linearly and every slot counts the keys
// whose home it is, so a lookup stops once it has seen that many keys of its
// home: no tombstones, removal moves nothing, and an absent key whose home
// holds no keys is known absent at once. Sizes come from a fixed list of
// primes (GrowCapacity); the table grows when three quarters are used and
// never shrinks. Keys and values are moved byte-wise when the table grows;
// an entry is copy-constructed only when it enters and destroyed only when it
// leaves. Single-threaded.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/base/GBlockPool.h"

// The smallest table size of the prime list not below n (7 for n <= 7); above
// the last entry, the last entry doubled until it is not below n.
int32_t GrowCapacity(int32_t n);

// Hashing and equality of a key type: integers are their own hash; class keys
// (byte strings, texts) use their Hash and operator==.
template <class K>
struct GHashKey {
  static uint32_t Hash(const K& key) {
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
      return static_cast<uint32_t>(key);
    } else {
      return key.Hash();
    }
  }
  static bool Equal(const K& a, const K& b) { return a == b; }
};

// Integer keys that come in runs of consecutive values (string ids) as
// hashes that spread them: as their own hashes, runs of keys fill runs of
// slots, and an insert whose home falls inside one probes to its end.
template <class K>
struct GSpreadIntKey {
  static uint32_t Hash(const K& key) { return static_cast<uint32_t>(key) * 2654435761u; }
  static bool Equal(const K& a, const K& b) { return a == b; }
};

template <class K, class V, class H = GHashKey<K>>
class GHashTable {
 public:
  struct Slot {
    uint32_t used;       // 1 when the slot holds an entry
    int32_t homeCount;   // keys present whose home is this slot
    uint32_t hash;       // the held key's hash, kept to spare rehashing
    alignas(K) unsigned char keyBytes[sizeof(K)];
    alignas(V) unsigned char valueBytes[sizeof(V)];
    K& Key() { return *std::launder(reinterpret_cast<K*>(keyBytes)); }
    const K& Key() const { return *std::launder(reinterpret_cast<const K*>(keyBytes)); }
    V& Value() { return *std::launder(reinterpret_cast<V*>(valueBytes)); }
    const V& Value() const { return *std::launder(reinterpret_cast<const V*>(valueBytes)); }
  };

  // Walks the used slots in slot order; stands before slot 0 when new.
  class Iterator {
   public:
    explicit Iterator(const GHashTable& table) : fTable(&table), fIndex(-1) {}
    bool Next() {
      while (++fIndex < fTable->fSize) {
        if (fTable->fSlots[fIndex].used) return true;
      }
      fIndex = fTable->fSize;
      return false;
    }
    int Index() const { return fIndex; }
    const K& Key() const { return fTable->fSlots[fIndex].Key(); }
    V& Value() const { return fTable->fSlots[fIndex].Value(); }

   private:
    const GHashTable* fTable;
    int fIndex;
  };

  explicit GHashTable(int32_t capacityHint = 7) {
    AllocSlots(GrowCapacity(capacityHint));
    ResetSlots();
  }
  ~GHashTable() {
    Clear();
    FreeSlots();
  }
  GHashTable(const GHashTable&) = delete;
  GHashTable& operator=(const GHashTable&) = delete;

  int32_t Size() const { return fSize; }
  int32_t Count() const { return fCount; }
  bool IsEmpty() const { return fCount == 0; }
  Slot& SlotAt(int32_t i) { return fSlots[i]; }
  const Slot& SlotAt(int32_t i) const { return fSlots[i]; }

  // Takes n slots from the pool (contents undefined until ResetSlots).
  void AllocSlots(int32_t n) {
    fSlots = static_cast<Slot*>(PoolAlloc(static_cast<uint32_t>(n * sizeof(Slot))));
    fSize = n;
  }
  // Marks every slot empty, destroying nothing.
  void ResetSlots() {
    for (int32_t i = 0; i < fSize; ++i) {
      fSlots[i].used = 0;
      fSlots[i].homeCount = 0;
    }
    fCount = 0;
  }
  // Gives the slots back without touching them.
  void FreeSlots() {
    if (fSlots != nullptr) PoolFree(fSlots, static_cast<uint32_t>(fSize * sizeof(Slot)));
    fSlots = nullptr;
  }

  // Present: the key's home (>= 0), slot = its slot. Absent: ~home (< 0),
  // slot = the free slot where it is to be inserted.
  int32_t FindSlot(const K& key, int32_t& slot) const {
    return Search(fSlots, fSize, key, H::Hash(key), &slot, true);
  }
  // As FindSlot when present; -1 when absent.
  int32_t Find(const K& key, int32_t& slot) const {
    const int32_t home = Search(fSlots, fSize, key, H::Hash(key), &slot, false);
    return home < 0 ? -1 : home;
  }
  // The value of a key, or null.
  V* FindValue(const K& key) {
    int32_t slot = -1;
    return Find(key, slot) < 0 ? nullptr : &fSlots[slot].Value();
  }
  const V* FindValue(const K& key) const {
    int32_t slot = -1;
    return Find(key, slot) < 0 ? nullptr : &fSlots[slot].Value();
  }
  // A copy of the value, or an empty value when the key is absent.
  void Lookup(const K& key, V& out) const {
    const V* value = FindValue(key);
    out = value ? *value : V();
  }
  bool Contains(const K& key) const { return FindValue(key) != nullptr; }

  // Inserts the pair, or assigns the value when the key is present (the
  // present key object stays). Answers the stored value.
  V& Set(const K& key, const V& value) {
    const uint32_t hash = H::Hash(key);
    int32_t slot = -1;
    const int32_t home = Search(fSlots, fSize, key, hash, &slot, true);
    if (home >= 0) {
      fSlots[slot].Value() = value;
      return fSlots[slot].Value();
    }
    Slot& s = fSlots[slot];
    new (s.keyBytes) K(key);
    try {
      new (s.valueBytes) V(value);
    } catch (...) {
      s.Key().~K();
      throw;
    }
    s.used = 1;
    s.hash = hash;
    ++fSlots[~home].homeCount;
    ++fCount;
    if (fCount >= fSize * 3 / 4) {
      Grow();
      return *FindValue(key);
    }
    return s.Value();
  }

  // Destroys the entry of a slot found by FindSlot (with its home).
  void RemoveAt(int32_t slot, int32_t home) {
    Slot& s = fSlots[slot];
    s.Value().~V();
    s.Key().~K();
    s.used = 0;
    --fSlots[home].homeCount;
    --fCount;
  }
  // Removes a key; false when it was absent.
  bool Remove(const K& key) {
    int32_t slot = -1;
    const int32_t home = Find(key, slot);
    if (home < 0) return false;
    RemoveAt(slot, home);
    return true;
  }
  // Destroys every entry; the slots stay.
  void Clear() {
    for (int32_t i = 0; i < fSize; ++i) {
      Slot& s = fSlots[i];
      if (s.used) {
        s.Value().~V();
        s.Key().~K();
        s.used = 0;
      }
      s.homeCount = 0;
    }
    fCount = 0;
  }

  // The names the instances carry.
  V& Insert(const K& key, const V& value) { return Set(key, value); }
  V* Find(const K& key) { return FindValue(key); }
  const V* Find(const K& key) const { return FindValue(key); }
  void RemoveSlot(int32_t slot, int32_t home) { RemoveAt(slot, home); }
  void FreeBuckets() { FreeSlots(); }

 protected:
  static int32_t HomeOf(uint32_t hash, int32_t size) {
    return static_cast<int32_t>(hash % static_cast<uint32_t>(size));
  }

  static int32_t Search(Slot* slots, int32_t size, const K& key, uint32_t hash, int32_t* slot,
                        bool wantFree) {
    const int32_t home = HomeOf(hash, size);
    int32_t free = home;
    int32_t seen = 0;
    const Slot& h = slots[home];
    if (h.used) {
      if (h.hash == hash && H::Equal(h.Key(), key)) {
        *slot = home;
        return home;
      }
      free = -1;
      if (HomeOf(h.hash, size) == home) seen = 1;
    }
    int32_t j = home;
    const int32_t wanted = h.homeCount;
    while (seen < wanted) {
      if (++j == size) j = 0;
      const Slot& s = slots[j];
      if (s.used) {
        if (HomeOf(s.hash, size) == home) {
          if (s.hash == hash && H::Equal(s.Key(), key)) {
            *slot = j;
            return home;
          }
          ++seen;
        }
      } else if (free < 0) {
        free = j;
      }
    }
    if (wantFree) {
      while (free < 0) {
        if (++j == size) j = 0;
        if (!slots[j].used) free = j;
      }
      *slot = free;
    }
    return ~home;
  }

  // Moves every entry byte-wise into a table of GrowCapacity(2 x size) slots.
  void Grow() {
    const int32_t newSize = GrowCapacity(fSize * 2);
    Slot* fresh = static_cast<Slot*>(PoolAlloc(static_cast<uint32_t>(newSize * sizeof(Slot))));
    for (int32_t i = 0; i < newSize; ++i) {
      fresh[i].used = 0;
      fresh[i].homeCount = 0;
    }
    for (int32_t i = 0; i < fSize; ++i) {
      Slot& old = fSlots[i];
      if (!old.used) continue;
      int32_t slot = -1;
      const int32_t home = ~Search(fresh, newSize, old.Key(), old.hash, &slot, true);
      ++fresh[home].homeCount;
      Slot& s = fresh[slot];
      s.used = 1;
      s.hash = old.hash;
      std::memcpy(s.keyBytes, old.keyBytes, sizeof(K));
      std::memcpy(s.valueBytes, old.valueBytes, sizeof(V));
    }
    PoolFree(fSlots, static_cast<uint32_t>(fSize * sizeof(Slot)));
    fSlots = fresh;
    fSize = newSize;
  }

  Slot* fSlots = nullptr;
  int32_t fSize = 0;
  int32_t fCount = 0;
};

class GBytes;

// 32-bit integer to 32-bit integer or pointer: the keyed-object registry, the
// code-page encodings.
using GIntMap = GHashTable<int32_t, void*>;
// Byte string to 32-bit value: keyword tables of the encodings and fonts.
using GBytesIntMap = GHashTable<GBytes, int32_t>;
