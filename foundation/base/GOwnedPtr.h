// The holders of the foundation's heap objects:
// - GOwnedPtr: a pointer with an owner flag; deletes the object only when it
//   owns it;
// - GRefPtr: a pointer to an object that keeps its own reference count
//   (AddRef and Release members, as GRefCounted gives them);
// - GSharedPtr: a pointer to a separately allocated record {object, count}
//   shared by all copies of the holder.
// Nothing here is thread-safe, and nothing needs to be.
#pragma once

#include <cstdint>
#include <utility>

template <class T>
class GOwnedPtr {
 public:
  GOwnedPtr() : fOwner(0), fObject(nullptr) {}
  GOwnedPtr(T* object, bool owner) : fOwner(owner ? 1 : 0), fObject(object) {}
  GOwnedPtr(GOwnedPtr&& other) noexcept : fOwner(other.fOwner), fObject(other.fObject) {
    other.fOwner = 0;
    other.fObject = nullptr;
  }
  GOwnedPtr& operator=(GOwnedPtr&& other) noexcept {
    if (&other != this) {
      Set(other.fObject, other.fOwner != 0);
      other.fOwner = 0;
      other.fObject = nullptr;
    }
    return *this;
  }
  GOwnedPtr(const GOwnedPtr&) = delete;
  GOwnedPtr& operator=(const GOwnedPtr&) = delete;
  ~GOwnedPtr() {
    if (fOwner && fObject) delete fObject;
  }

  // Deletes the held object when owned, then holds the new one.
  void Set(T* object, bool owner) {
    if (fOwner && fObject && fObject != object) delete fObject;
    fObject = object;
    fOwner = owner ? 1 : 0;
  }
  // Gives up ownership without deleting; answers the object.
  T* Detach() {
    fOwner = 0;
    return fObject;
  }

  T* Get() const { return fObject; }
  T* operator->() const { return fObject; }
  T& operator*() const { return *fObject; }
  bool IsOwner() const { return fOwner != 0; }
  explicit operator bool() const { return fObject != nullptr; }

 private:
  uint8_t fOwner;
  T* fObject;
};

// Base of objects that keep their own count, right behind their table of
// virtual operations. A new object has count 0; the holders count.
class GRefCounted {
 public:
  GRefCounted() : fRefCount(0) {}
  GRefCounted(const GRefCounted&) : fRefCount(0) {}
  GRefCounted& operator=(const GRefCounted&) { return *this; }
  virtual ~GRefCounted() = default;

  void AddRef() { ++fRefCount; }
  // Deletes the object when the count drops to exactly 0.
  void Release() {
    if (--fRefCount == 0) delete this;
  }
  int32_t RefCount() const { return fRefCount; }

 private:
  int32_t fRefCount;
};

template <class T>
class GRefPtr {
 public:
  GRefPtr() : fObject(nullptr) {}
  // Takes a reference on the object.
  explicit GRefPtr(T* object) : fObject(object) {
    if (fObject) fObject->AddRef();
  }
  GRefPtr(const GRefPtr& other) : GRefPtr(other.fObject) {}
  GRefPtr(GRefPtr&& other) noexcept : fObject(other.fObject) { other.fObject = nullptr; }
  GRefPtr& operator=(const GRefPtr& other) {
    Set(other.fObject);
    return *this;
  }
  GRefPtr& operator=(GRefPtr&& other) noexcept {
    if (&other != this) {
      Release();
      fObject = other.fObject;
      other.fObject = nullptr;
    }
    return *this;
  }
  ~GRefPtr() { Release(); }

  // Holds another object (a reference is taken on it first).
  void Set(T* object) {
    if (object) object->AddRef();
    Release();
    fObject = object;
  }
  // Gives the reference back (the object goes when it was the last one) and
  // holds nothing.
  void Release() {
    T* object = fObject;
    fObject = nullptr;
    if (object) object->Release();
  }

  T* Get() const { return fObject; }
  T* operator->() const { return fObject; }
  T& operator*() const { return *fObject; }
  explicit operator bool() const { return fObject != nullptr; }

 private:
  T* fObject;
};

template <class T>
class GSharedPtr {
 public:
  GSharedPtr() : fRecord(nullptr) {}
  // Shares a new object: a new record with count 1. The holder owns the
  // object from here on, also when making the record fails.
  explicit GSharedPtr(T* object) : fRecord(nullptr) {
    if (!object) return;
    try {
      fRecord = new Record{object, 1};
    } catch (...) {
      delete object;
      throw;
    }
  }
  GSharedPtr(const GSharedPtr& other) : fRecord(other.fRecord) {
    if (fRecord) ++fRecord->count;
  }
  GSharedPtr& operator=(const GSharedPtr& other) {
    if (other.fRecord != fRecord) {
      if (other.fRecord) ++other.fRecord->count;
      Release();
      fRecord = other.fRecord;
    }
    return *this;
  }
  ~GSharedPtr() { Release(); }

  // Gives this holder's share back: the last one deletes the object and the
  // record. The holder is null afterwards. (Kept out of line: inlined into
  // two holders of one record, the compiler cannot see the count and warns.)
  [[gnu::noinline]] void Release() {
    Record* record = fRecord;
    fRecord = nullptr;
    if (!record) return;
    if (--record->count <= 0) {
      delete record->object;
      delete record;
    }
  }

  T* Get() const { return fRecord ? fRecord->object : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  int32_t ShareCount() const { return fRecord ? fRecord->count : 0; }
  explicit operator bool() const { return fRecord != nullptr; }

 private:
  struct Record {
    T* object;
    int32_t count;
  };
  Record* fRecord;
};
