// Growable arrays with live iterators.
//
// Storage is one block from the block pool, capacity x element size bytes,
// given back with that size. Elements are relocated by plain byte copies when
// the storage grows or a gap opens or closes; only an element that enters the
// array is copy-constructed and only one that leaves it is destroyed, so every
// element type must tolerate a byte-wise move.
//
// A live iterator registers itself on the array it walks; every insertion and
// removal adjusts it, so a walk never visits an element twice, never skips one
// that was already there and never runs past the end, whatever the code called
// during the walk does to the array. Single-threaded.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/base/GBlockPool.h"

class GArrayIterator;
template <class T>
class GArray;
class GText;
class GBytes;

// The untyped header that begins every array; the iterators work on it.
class GArrayBase {
 public:
  GArrayBase() = default;
  GArrayBase(const GArrayBase&) = delete;
  GArrayBase& operator=(const GArrayBase&) = delete;

  int Count() const { return fCount; }
  int Capacity() const { return fCapacity; }
  bool IsEmpty() const { return fCount == 0; }
  bool HasIterators() const { return fIterators != nullptr; }

  // Unlinks one iterator from this array's list without changing it.
  void DetachIterator(GArrayIterator* iterator);
  // Adjust every live iterator after n elements were inserted or removed at
  // place p.
  void FixIteratorsAfterInsert(int n, int p);
  void FixIteratorsAfterRemove(int n, int p);

 protected:
  // Marks every live iterator finished (the array is going away).
  void FinishIterators();

  void* fData = nullptr;
  int fCapacity = 0;
  int fCount = 0;
  GArrayIterator* fIterators = nullptr;

  friend class GArrayIterator;
};

// A live iterator: attach, step until the step fails, detach at the end.
class GArrayIterator {
 public:
  enum State { kNormal = 0, kFinished = 1, kRemoved = 2 };

  explicit GArrayIterator(GArrayBase& array, bool backward = false);
  ~GArrayIterator();
  GArrayIterator(const GArrayIterator&) = delete;
  GArrayIterator& operator=(const GArrayIterator&) = delete;

  // Steps in the walking direction; true while it landed on an element.
  bool Step();
  // Steps over a pointer array and yields the element.
  bool NextPtr(void*& out);
  // Steps over an array of T and yields the element's address.
  template <class T>
  bool Next(T*& element) {
    if (!Step()) return false;
    element = static_cast<T*>(fArray->fData) + fIndex;
    return true;
  }
  // The place the iterator stands on, or -1.
  int Index() const;
  int State() const { return fState; }

  void AdjustForInsert(int n, int p);
  void AdjustAfterRemove(int n, int p);

 private:
  GArrayBase* fArray;
  uint8_t fBackward;
  int fIndex;
  int fState;
  GArrayIterator* fNext;

  friend class GArrayBase;
  template <class T>
  friend class GArray;
};

template <class T>
class GArray : public GArrayBase {
 public:
  GArray() = default;
  ~GArray() {
    DestroyAll();
    if (fCapacity != 0) PoolFree(fData, Bytes(fCapacity));
    FinishIterators();
  }

  T* Data() { return static_cast<T*>(fData); }
  const T* Data() const { return static_cast<const T*>(fData); }
  // Address of the element at place i (not validated).
  T* At(int i) { return Data() + i; }
  const T* At(int i) const { return Data() + i; }
  T& operator[](int i) { return Data()[i]; }
  const T& operator[](int i) const { return Data()[i]; }
  // For plain walks that do not change the array.
  T* begin() { return Data(); }
  T* end() { return Data() + fCount; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + fCount; }

  // Grows the storage to exactly n places when it is smaller.
  void Reserve(int n) {
    if (fCapacity < n) Reallocate(n);
  }
  // Doubles the storage (from 2) when it is full.
  void GrowIfFull() {
    if (fCount < fCapacity) return;
    Reallocate(fCapacity <= 0 ? 2 : fCapacity * 2);
  }

  // Inserts a copy of value before place i (0..count) and returns its address.
  T* InsertAt(int i, const T& value) {
    if (Aliases(&value)) {
      T copy(value);
      return InsertAt(i, copy);
    }
    GrowIfFull();
    T* place = Data() + i;
    const size_t tail = Bytes(fCount - i);
    std::memmove(static_cast<void*>(place + 1), static_cast<void*>(place), tail);
    try {
      new (static_cast<void*>(place)) T(value);
    } catch (...) {
      std::memmove(static_cast<void*>(place), static_cast<void*>(place + 1), tail);
      throw;
    }
    ++fCount;
    FixIteratorsAfterInsert(1, i);
    return place;
  }
  T* Append(const T& value) { return InsertAt(fCount, value); }

  // Appends copies of n elements of a plain buffer.
  void AppendRange(const T* buffer, int n) {
    if (n <= 0 || buffer == nullptr) return;
    if (Aliases(buffer)) {
      AppendCopies(static_cast<int>(buffer - Data()), n, nullptr);
    } else {
      AppendCopies(0, n, buffer);
    }
  }
  void AppendArray(const GArray& other) {
    if (&other == this) {
      AppendCopies(0, fCount, nullptr);
    } else {
      AppendRange(other.Data(), other.fCount);
    }
  }

  // Removes the element at place i; places out of range are ignored.
  void RemoveAt(int i) {
    if (i < 0 || i >= fCount) return;
    T* place = Data() + i;
    place->~T();
    --fCount;
    std::memmove(static_cast<void*>(place), static_cast<void*>(place + 1), Bytes(fCount - i));
    FixIteratorsAfterRemove(1, i);
  }
  // Destroys every element (last first); the storage stays.
  void RemoveAll() {
    const int old = fCount;
    DestroyAll();
    if (old > 0) FixIteratorsAfterRemove(old, 0);
  }

  // Place of an element equal to value, or -1; the element an attached
  // iterator stands on is tried first.
  int IndexOf(const T& value) const {
    for (GArrayIterator* it = fIterators; it != nullptr; it = it->fNext) {
      if (it->fState == GArrayIterator::kNormal && it->fIndex >= 0 && it->fIndex < fCount &&
          Data()[it->fIndex] == value) {
        return it->fIndex;
      }
    }
    for (int i = 0; i < fCount; ++i) {
      if (Data()[i] == value) return i;
    }
    return -1;
  }
  void RemoveItem(const T& value) { RemoveAt(IndexOf(value)); }

  // Empties this array and appends all elements of the other.
  GArray& Assign(const GArray& other) {
    if (&other == this) return *this;
    RemoveAll();
    AppendArray(other);
    return *this;
  }

 protected:
  static size_t Bytes(int n) { return static_cast<size_t>(n) * sizeof(T); }

  bool Aliases(const T* p) const {
    return fCount > 0 && p >= Data() && p < Data() + fCount;
  }

  // New storage of exactly n places; taken before any field changes.
  void Reallocate(int n) {
    void* block = PoolAlloc(static_cast<uint32_t>(Bytes(n)));
    if (fCount > 0) std::memcpy(block, fData, Bytes(fCount));
    if (fCapacity != 0) PoolFree(fData, static_cast<uint32_t>(Bytes(fCapacity)));
    fData = block;
    fCapacity = n;
  }

  // Appends n copies taken from buffer, or from this array's own places
  // first..first+n-1 when buffer is null.
  void AppendCopies(int first, int n, const T* buffer) {
    if (fIterators != nullptr) {
      for (int k = 0; k < n; ++k) {
        InsertAt(fCount, buffer ? buffer[k] : Data()[first + k]);
      }
      return;
    }
    if (fCapacity < fCount + n) {
      Reallocate(fCapacity * 2 > fCount + n ? fCapacity * 2 : fCount + n);
    }
    for (int k = 0; k < n; ++k) {
      new (static_cast<void*>(Data() + fCount)) T(buffer ? buffer[k] : Data()[first + k]);
      ++fCount;
    }
  }

  void DestroyAll() {
    while (fCount > 0) {
      --fCount;
      Data()[fCount].~T();
    }
  }
};

// The most used instance: pointers and other plain values.
class GPtrArray : public GArray<void*> {
 public:
  GPtrArray() = default;
  // Storage for exactly the other's count; no iterators are copied.
  GPtrArray(const GPtrArray& other) : GArray<void*>() {
    if (other.fCount > 0) {
      Reserve(other.fCount);
      AppendRange(other.Data(), other.fCount);
    }
  }
  GPtrArray& operator=(const GPtrArray& other) {
    Assign(other);
    return *this;
  }
  GPtrArray& Assign(const GPtrArray& other) {
    GArray<void*>::Assign(other);
    return *this;
  }

  void* Insert(int i, void* value) { return *InsertAt(i, value); }
  void Append(void* value) { InsertAt(fCount, value); }
};

using GByteArray = GArray<uint8_t>;
using GShortArray = GArray<uint16_t>;
using GTextArray = GArray<GText>;
using GBytesArray = GArray<GBytes>;
