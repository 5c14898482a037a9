// One Cos document of the host: a qpdf document and the Cos object handles
// handed out for it. A handle is (document id, index in the document's object
// table); the table keeps every object it names, so a handle stays valid and
// names the same object for the life of the document. qpdf shares one object
// between a container and every handle of its element, so a change through
// either is seen through both. A direct integer cannot change and has no
// identity beyond its value: its handle carries the value itself and takes no
// room in the table (a report counts its hits into hundreds of thousands of
// values, and every page holds integers that the checks read). A direct
// real, name or boolean is kept once per value, as the integers are, whether
// a plug-in made it or it was read from the file: none can change, and the
// records of a report and the annotations of its pages make such values by
// the hundred thousand, mostly the same few, as a walk over every object of
// a large file meets them.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hostapi/HostTypes.h"

class HostCosDoc {
 public:
  explicit HostCosDoc(ASUns32 id);
  HostCosDoc(const HostCosDoc&) = delete;
  HostCosDoc& operator=(const HostCosDoc&) = delete;

  ASUns32 Id() const { return id_; }
  QPDF& Qpdf() { return *qpdf_; }
  // Makes a direct object a new indirect object of this document. qpdf, to
  // number a new object, reads every object of the file and keeps them all
  // for the life of the document; the host numbers it itself, after the
  // file's cross-reference table and every object made since, so that a
  // document that is only read and given a few objects (a report, a checked
  // file) is never read whole. The numbers are the ones qpdf would give, but
  // for a reference to a number past the file's table (null until then),
  // which qpdf, having read the file, would number after.
  QPDFObjectHandle MakeIndirect(QPDFObjectHandle direct);
  // Starts over with a new qpdf document reading the bytes from memory
  // (opened with the password when one is given). Throws, as qpdf does for
  // what it cannot read, when a cross-reference stream of the bytes decodes
  // past the host's limit of one stream.
  QPDF& RestartFromMemory(std::string bytes, const std::string& description, const char* password = nullptr,
                          bool attemptRecovery = true);

  // The handle of an object of this document; `parent` is the handle of the
  // container it was reached through (0 for none), so that a later change of
  // a direct object marks its indirect owner changed. Null objects answer the
  // null handle.
  CosObj Handle(QPDFObjectHandle object, ASUns32 parent = 0);
  // Lets go of what the host keeps for the direct parts of an indirect
  // object that is destroyed: their handles name nothing from then on (a
  // direct object lives and dies with its container), so that the parts
  // are freed with the object. Parts first reached through another
  // container, or put into a second one, keep their handles.
  void ReleaseDirectParts(QPDFObjectHandle object);
  // The object of a handle of this document; raises for a handle it never
  // gave. A direct integer's handle answers a new object of its value.
  QPDFObjectHandle Object(CosObj obj);
  bool Owns(CosObj obj) const {
    return obj.a == id_ && (IsIntegerHandle(obj.b) || (IsValueHandle(obj.b) && obj.b - kValueBase < values_.size()) ||
                            (obj.b >= 1 && obj.b <= entries_.size()));
  }

  // Records that an object changed: an indirect object itself, a direct one
  // through the chain of containers it was reached through.
  void Touch(CosObj obj);
  // Records that a value now lives in a container (its new owner).
  void Adopt(CosObj container, CosObj value);
  // Records that a handle names a direct object just made: until it is put
  // into a container, no object of the file can hold it.
  void MarkMade(CosObj obj);
  void MarkChanged(QPDFObjGen og);
  const std::set<QPDFObjGen>& Changed() const { return changed_; }
  void ClearChanged() {
    changed_.clear();
    lastMarked_ = QPDFObjGen();
    loose_.clear();
    firstSinceSave_ = static_cast<ASUns32>(entries_.size()) + 1;
  }
  // Narrows the changed objects to these (the ones a save has to write).
  void KeepChanged(std::set<QPDFObjGen> objects) {
    changed_ = std::move(objects);
    lastMarked_ = QPDFObjGen();
  }
  // Direct objects changed without a known indirect holder: before an
  // appended revision the document is searched for the objects holding them.
  void FindHoldersOfLooseChanges();
  bool AnyChanged() const { return !changed_.empty(); }
  // Grows with every change; the document's needs-save flag follows it.
  uint64_t ChangeCount() const { return changeCount_; }
  // Grows with every change of any document's objects through Cos calls.
  static uint64_t AnyChangeCount() { return anyChangeCount_; }
  // Set when a page-tree node changed through Cos calls.
  bool TakePageTreeTouched() { bool t = pageTreeTouched_; pageTreeTouched_ = false; return t; }

  // Strings that every save writes in hexadecimal.
  void SetHex(QPDFObjectHandle string, bool hex);
  bool IsHex(QPDFObjectHandle string) const;
  bool AnyHex() const { return !hex_.empty(); }

  // Objects that must be written outside object streams.
  void Uncompress(QPDFObjGen og) { uncompressed_.insert(og); }
  bool IsUncompressed(QPDFObjGen og) const { return uncompressed_.count(og) != 0; }
  // Object number -> object stream number, of the file as opened or saved.
  const std::map<int, int>& ObjectStreams();
  void ResetObjectStreams(std::map<int, int> map) { objectStreams_ = std::move(map); objectStreamsRead_ = true; }
  // Object streams of the file the host did not read (too large): the
  // objects inside them read as null, though the file holds them.
  void LeaveOutObjectStream(int number) { leftOut_.insert(number); }
  // The first of them, 0 when there is none.
  int FirstUnreadObjectStream() const { return leftOut_.empty() ? 0 : *leftOut_.begin(); }
  // Whether the document's file, as opened or last saved, holds the object:
  // an appended revision must add the objects it refers to that it does not.
  bool InFile(QPDFObjGen og) { return FileObjects().count(og) != 0; }
  // After a whole save the file holds exactly these; after an appended
  // revision it holds these as well.
  void SetInFile(std::set<QPDFObjGen> objects) { inFile_ = std::move(objects); inFileRead_ = true; }
  void AddInFile(QPDFObjGen og) { FileObjects().insert(og); }

  // The number an object has in the document's file where it differs from
  // the one it has here: a new object that took a number far past the
  // file's (after a reference to a number no object has) is written under
  // the next number the file has free, and keeps it.
  QPDFObjGen FileNumber(QPDFObjGen og) const {
    auto it = fileNumbers_.find(og);
    return it == fileNumbers_.end() ? og : it->second;
  }
  bool Renumbered(QPDFObjGen og) const { return fileNumbers_.count(og) != 0; }
  // The number is the file's from now on: no new object here takes it.
  void SetFileNumber(QPDFObjGen og, QPDFObjGen inFile) {
    fileNumbers_[og] = inFile;
    lowestNew_ = std::max(lowestNew_, inFile.getObj() + 1);
  }

  // Bytes kept alive for CosStringValue answers.
  const std::string& KeepString(CosObj obj, std::string value);

  // The handle of a name object for a dictionary key ("/Key"), made once.
  CosObj KeyName(const std::string& key);
  // The handle of a direct integer of the value: the same handle for the
  // same value, whichever container holds it.
  CosObj Integer(ASInt32 value);
  // The handle of a direct real, name or boolean: one object and one handle
  // for each value (a real by the digits it is written with), which reads
  // back through any container it was put into as the same handle.
  CosObj Value(QPDFObjectHandle made);

  // Fonts of the document handed out as PDFont: index from 1.
  ASUns32 FontIndex(QPDFObjectHandle fontDict);
  QPDFObjectHandle* Font(ASUns32 index) { return index >= 1 && index <= fonts_.size() ? &fonts_[index - 1] : nullptr; }

  size_t HandleCount() const { return entries_.size(); }

 private:
  // Handles of direct integers from -2^30 to 2^30 - 1 hold the value above
  // the table's indices: bit 31 set, the value offset by 2^30 below it.
  static constexpr ASUns32 kIntegerBase = 0xC0000000u;
  static constexpr int64_t kIntegerLimit = int64_t{1} << 30;
  static bool IsIntegerHandle(ASUns32 b) { return (b & 0x80000000u) != 0; }
  // Handles of the kept values: index into values_ above this base; the
  // table's indices stay below it.
  static constexpr ASUns32 kValueBase = 0x40000000u;
  static bool IsValueHandle(ASUns32 b) { return (b & 0xC0000000u) == kValueBase; }
  // Neither kind names an entry of the table.
  static bool IsTableHandle(ASUns32 b) { return (b & 0xC0000000u) == 0; }
  static bool FitsIntegerHandle(long long v) { return v >= -kIntegerLimit && v < kIntegerLimit; }
  // A real, name or boolean: kept once per value when it is direct.
  static bool IsKeptValueType(QPDFObjectHandle& object);
  // The handle of an object in the table (given once per object).
  CosObj TableHandle(QPDFObjectHandle object, ASUns32 parent);
  struct Entry {
    QPDFObjectHandle object;
    ASUns32 parent;  // index of the container it was reached through, 0 none
    // Reached through or put into a second container as well: it may
    // outlive the first, so it is never released with it.
    bool shared = false;
    // Made here as a new direct object (so no object of the file held it).
    bool made = false;
  };
  // Frees the entry of a released part: its handle reads as null.
  void Release(ASUns32 slot, const QPDFObject* object);
  ASUns32 id_;
  std::string memoryFile_;  // the bytes qpdf reads when the file was rebuilt in memory
  std::unique_ptr<QPDF> qpdf_;
  int nextNumber_ = 0;  // the next object number MakeIndirect tries; 0 before the table is read
  // Whether the file's table lists so few objects (a new document's catalog
  // and page tree) that qpdf may read them all: it then answers the highest
  // number it holds without reading anything more.
  bool fewObjects_ = false;
  // The entries in blocks of a fixed size: a table of millions of handles
  // (the records of a large report) grows without moving what it holds, so
  // that it never stands twice in memory nor keeps room for as many again.
  class EntryTable {
   public:
    Entry& operator[](size_t i) { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    const Entry& operator[](size_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    size_t size() const { return size_; }
    void push_back(Entry e);

   private:
    static constexpr size_t kBlockBits = 10;
    static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    size_t size_ = 0;
  };
  EntryTable entries_;
  QPDFObjectHandle released_ = QPDFObjectHandle::newNull();  // what a released entry holds
  // The object a handle of the table or of the kept values names.
  const QPDFObject* ObjectOf(ASUns32 handle) const {
    return (IsValueHandle(handle) ? values_[handle - kValueBase] : entries_[handle - 1].object).getObjectPtr();
  }
  // Object -> handle: open addressing over a power-of-two table kept at
  // most half full, one probe sequence per look and no allocation per
  // object. A cell holds the handle and bits of the object's hash; the
  // object itself is read through the handle only where those bits agree.
  // An object is taken out only when its entry is released (the entries
  // keep every other object they name alive, so no address comes back for
  // another object while it is in the table).
  class HandleIndex {
   public:
    explicit HandleIndex(const HostCosDoc& doc) : doc_(doc) {}
    static uint64_t Hash(const QPDFObject* key);
    // The handle stored for the object; a 0 there is for the caller to fill
    // at once with a handle naming the object.
    ASUns32& Slot(const QPDFObject* key);
    // The handle stored for the object, 0 for none.
    ASUns32 Find(const QPDFObject* key) const;
    // Takes the object out (its entry was released, so its address may come
    // back for another object); its handle must still name it.
    void Erase(const QPDFObject* key);

   private:
    struct Cell {
      uint32_t tag = 0;  // the hash's high bits
      ASUns32 handle = 0;
    };
    static uint32_t Tag(uint64_t h) { return static_cast<uint32_t>(h >> 32); }
    bool Holds(const Cell& c, const QPDFObject* key, uint32_t tag) const {
      return c.handle != 0 && c.tag == tag && doc_.ObjectOf(c.handle) == key;
    }
    void Grow();
    const HostCosDoc& doc_;
    std::vector<Cell> cells_;
    size_t used_ = 0;
  };
  HandleIndex index_{*this};
  // The integer objects last answered for integer handles, by the value's
  // low bits: a value put into many containers shares one object.
  std::vector<QPDFObjectHandle> integerObjects_ = std::vector<QPDFObjectHandle>(1024);
  // The kept values, and their index by type letter and text.
  std::vector<QPDFObjectHandle> values_;
  std::unordered_map<std::string, ASUns32> valueIndex_;
  std::string valueKey_;  // the key of the value last looked up
  // The direct values of the file last given a handle, one a cell by a hash
  // of the object (kept, so that its address names no other object).
  struct RecentValue {
    QPDFObjectHandle object;
    ASUns32 handle = 0;
  };
  std::vector<RecentValue> recentValues_ = std::vector<RecentValue>(4096);
  std::set<QPDFObjGen> changed_;
  // The object marked changed last, in changed_ since (no object when
  // none): an object given its entries one by one is marked at each.
  QPDFObjGen lastMarked_;
  // Direct objects changed without a known indirect holder, kept alive
  // while they are looked for.
  std::unordered_map<const QPDFObject*, QPDFObjectHandle> loose_;
  // The first table index given since the last save.
  ASUns32 firstSinceSave_ = 1;
  uint64_t changeCount_ = 0;
  static inline uint64_t anyChangeCount_ = 0;
  bool pageTreeTouched_ = false;
  std::set<const QPDFObject*> hex_;
  std::set<QPDFObjGen> uncompressed_;
  std::map<int, int> objectStreams_;
  bool objectStreamsRead_ = false;
  std::set<int> leftOut_;
  std::map<QPDFObjGen, QPDFObjGen> fileNumbers_;
  int lowestNew_ = 0;  // the lowest number MakeIndirect may give
  std::set<QPDFObjGen>& FileObjects();
  std::set<QPDFObjGen> inFile_;
  bool inFileRead_ = false;
  std::unordered_map<ASUns32, std::string> strings_;
  std::unordered_map<std::string, CosObj> keyNames_;
  std::vector<QPDFObjectHandle> fonts_;
  std::unordered_map<const QPDFObject*, ASUns32> fontIndex_;
};

// A 16.16 value as a Cos number: the shortest decimal that reads back as the
// same value (an integer when it is one), so that values stored and read
// again never drift. The object answered is shared by the places that ask
// for the same value (a number cannot change): put it into containers, and
// copy it (shallowCopy) before making it an indirect object.
QPDFObjectHandle HostFixedNumber(ASFixed f);
// A real as qpdf writes it given five decimals with trailing zeros trimmed
// (QPDFObjectHandle::newReal(d, 5, true)): "0.5", "-12.25", "3".
std::string HostFiveDecimals(double d);
// A name object ("/Annot") shared the same way.
QPDFObjectHandle HostSharedName(const std::string& name);
