#include "platform/host/HostCosDoc.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <stdexcept>
#include <utility>

#include "platform/host/HostCrossReferences.h"
#include "platform/host/HostExceptions.h"
#include "platform/host/HostMatrix.h"
#include "platform/hostapi/PDModel.h"

HostCosDoc::HostCosDoc(ASUns32 id) : id_(id), qpdf_(std::make_unique<QPDF>()) {
  qpdf_->setSuppressWarnings(true);
}

CosObj HostCosDoc::Handle(QPDFObjectHandle object, ASUns32 parent) {
  if (!object.isInitialized() || object.isNull()) return CosObj{};
  if (object.getTypeCode() == ::ot_integer && !object.isIndirect()) {
    const long long v = object.getIntValue();
    if (FitsIntegerHandle(v)) return CosObj{id_, kIntegerBase + static_cast<ASUns32>(static_cast<int32_t>(v))};
  }
  if (IsKeptValueType(object) && !object.isIndirect()) {
    // The checks read the same entries again and again: the objects last
    // met answer their handle without their value being looked up.
    const QPDFObject* key = object.getObjectPtr();
    RecentValue& recent = recentValues_[HandleIndex::Hash(key) & (recentValues_.size() - 1)];
    if (recent.handle != 0 && recent.object.getObjectPtr() == key) return CosObj{id_, recent.handle};
    const CosObj handle = Value(object);
    recent = RecentValue{std::move(object), handle.b};
    return handle;
  }
  return TableHandle(std::move(object), parent);
}

bool HostCosDoc::IsKeptValueType(QPDFObjectHandle& object) {
  const auto type = object.getTypeCode();
  return type == ::ot_real || type == ::ot_name || type == ::ot_boolean;
}

CosObj HostCosDoc::TableHandle(QPDFObjectHandle object, ASUns32 parent) {
  ASUns32& slot = index_.Slot(object.getObjectPtr());
  if (slot) {
    if (IsValueHandle(slot)) return CosObj{id_, slot};
    Entry& e = entries_[slot - 1];
    // A direct object keeps the container it was first reached through; one
    // reached first on its own takes the container that hands it out later.
    if (parent && parent != slot && !e.object.isIndirect()) {
      if (!e.parent)
        e.parent = parent;
      else if (e.parent != parent)
        e.shared = true;
    }
    return CosObj{id_, slot};
  }
  // Should the entry not be stored, the slot stays 0: free for the next look.
  const ASUns32 container = object.isIndirect() ? 0 : parent;
  entries_.push_back(Entry{std::move(object), container, false, false});
  slot = static_cast<ASUns32>(entries_.size());
  return CosObj{id_, slot};
}

void HostCosDoc::ReleaseDirectParts(QPDFObjectHandle object) {
  if (!object.isInitialized() || !object.isIndirect()) return;
  const ASUns32 top = index_.Find(object.getObjectPtr());
  // Without a handle of its own no part can have been reached through it.
  if (!top || !IsTableHandle(top)) return;
  std::vector<std::pair<QPDFObjectHandle, ASUns32>> todo{{object, top}};
  while (!todo.empty()) {
    auto [container, slot] = std::move(todo.back());
    todo.pop_back();
    auto visit = [&](QPDFObjectHandle v) {
      if (v.isIndirect() || !(v.isArray() || v.isDictionary() || v.isString())) return;
      const ASUns32 s = index_.Find(v.getObjectPtr());
      if (!s || !IsTableHandle(s) || entries_[s - 1].parent != slot || entries_[s - 1].shared) return;
      Release(s, v.getObjectPtr());
      if (!v.isString()) todo.emplace_back(std::move(v), s);
    };
    if (container.isStream()) {
      visit(container.getDict());
    } else if (container.isArray()) {
      for (QPDFObjectHandle v : container.aitems()) visit(std::move(v));
    } else if (container.isDictionary()) {
      // The entries taken at once rather than key by key.
      for (auto& item : container.getDictAsMap()) visit(item.second);
    }
  }
}

void HostCosDoc::Release(ASUns32 slot, const QPDFObject* object) {
  index_.Erase(object);
  hex_.erase(object);
  // Gone with its container: no holder is left to look for.
  loose_.erase(object);
  strings_.erase(slot);
  entries_[slot - 1] = Entry{released_, 0, false, false};
}

void HostCosDoc::EntryTable::push_back(Entry e) {
  if ((size_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Entry[]>(kBlockSize));
  (*this)[size_] = std::move(e);
  ++size_;
}

uint64_t HostCosDoc::HandleIndex::Hash(const QPDFObject* key) {
  // Objects are at least 16-byte aligned: the low bits carry nothing; the
  // product's high bits are folded into the low ones that pick the cell.
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

ASUns32& HostCosDoc::HandleIndex::Slot(const QPDFObject* key) {
  if ((used_ + 1) * 2 > cells_.size()) Grow();
  const size_t mask = cells_.size() - 1;
  const uint64_t h = Hash(key);
  const uint32_t tag = Tag(h);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Cell& c = cells_[i];
    if (c.handle == 0) {
      c.tag = tag;
      ++used_;
      return c.handle;
    }
    if (Holds(c, key, tag)) return c.handle;
  }
}

ASUns32 HostCosDoc::HandleIndex::Find(const QPDFObject* key) const {
  if (cells_.empty()) return 0;
  const size_t mask = cells_.size() - 1;
  const uint64_t h = Hash(key);
  const uint32_t tag = Tag(h);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    if (cells_[i].handle == 0) return 0;
    if (Holds(cells_[i], key, tag)) return cells_[i].handle;
  }
}

void HostCosDoc::HandleIndex::Erase(const QPDFObject* key) {
  if (cells_.empty()) return;
  const size_t mask = cells_.size() - 1;
  const uint64_t h = Hash(key);
  const uint32_t tag = Tag(h);
  size_t i = h & mask;
  while (!Holds(cells_[i], key, tag)) {
    if (cells_[i].handle == 0) return;
    i = (i + 1) & mask;
  }
  // Later cells of the same probe run move up into the hole, so that every
  // key stays reachable from its home cell without a mark left behind.
  for (size_t j = (i + 1) & mask; cells_[j].handle; j = (j + 1) & mask) {
    const size_t home = Hash(doc_.ObjectOf(cells_[j].handle)) & mask;
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    cells_[i] = cells_[j];
    i = j;
  }
  cells_[i] = Cell{};
  --used_;
}

void HostCosDoc::HandleIndex::Grow() {
  std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(std::max<size_t>(64, cells_.size() * 2)));
  const size_t mask = cells_.size() - 1;
  used_ = 0;
  for (const Cell& c : old) {
    // A cell handed out but never filled holds nothing.
    if (!c.handle) continue;
    size_t i = Hash(doc_.ObjectOf(c.handle)) & mask;
    while (cells_[i].handle) i = (i + 1) & mask;
    cells_[i] = c;
    ++used_;
  }
}

QPDFObjectHandle HostCosDoc::Object(CosObj obj) {
  if (!Owns(obj)) HostExceptions::Raise(kErrPDBadObject);
  if (IsIntegerHandle(obj.b)) {
    const auto value = static_cast<int32_t>(obj.b - kIntegerBase);
    QPDFObjectHandle& kept = integerObjects_[static_cast<size_t>(obj.b) % integerObjects_.size()];
    if (!kept.isInitialized() || kept.getIntValue() != value) kept = QPDFObjectHandle::newInteger(value);
    return kept;
  }
  if (IsValueHandle(obj.b)) return values_[obj.b - kValueBase];
  return entries_[obj.b - 1].object;
}

void HostCosDoc::Touch(CosObj obj) {
  // An integer or a kept value holds nothing that could change.
  if (!Owns(obj) || !IsTableHandle(obj.b)) return;
  ++changeCount_;
  ++anyChangeCount_;
  // Follow the containers up to an indirect object; the walk is bounded by
  // the table size so that a cycle cannot hold it.
  ASUns32 n = obj.b;
  for (size_t steps = 0; n && steps <= entries_.size(); ++steps) {
    Entry& e = entries_[n - 1];
    if (e.object.isIndirect()) {
      MarkChanged(e.object.getObjGen());
      // Asked first whether the key is there: qpdf answers an absent key
      // with a new null object, and most objects changed have no type.
      if (e.object.isDictionary() && e.object.hasKey("/Type") && e.object.getKey("/Type").isNameAndEquals("/Pages"))
        pageTreeTouched_ = true;
      return;
    }
    if (e.object.isNull()) return;  // released: nothing holds it
    if (!e.parent) {
      loose_.try_emplace(e.object.getObjectPtr(), e.object);
      return;
    }
    n = e.parent;
  }
}

void HostCosDoc::FindHoldersOfLooseChanges() {
  if (loose_.empty()) return;
  for (QPDFObjectHandle& o : qpdf_->getAllObjects()) {
    if (changed_.count(o.getObjGen())) continue;
    std::vector<QPDFObjectHandle> todo{o.isStream() ? o.getDict() : o};
    bool holds = false;
    while (!todo.empty() && !holds) {
      QPDFObjectHandle d = todo.back();
      todo.pop_back();
      auto look = [&](QPDFObjectHandle v) {
        if (v.isIndirect() || !(v.isArray() || v.isDictionary())) return;
        if (loose_.count(v.getObjectPtr())) holds = true;
        todo.push_back(v);
      };
      if (d.isArray())
        for (int i = 0; i < d.getArrayNItems(); ++i) look(d.getArrayItem(i));
      else if (d.isDictionary())
        for (const auto& key : d.getKeys()) look(d.getKey(key));
    }
    if (holds) changed_.insert(o.getObjGen());
  }
  loose_.clear();
}

void HostCosDoc::Adopt(CosObj container, CosObj value) {
  if (!Owns(container) || !Owns(value) || container.b == value.b) return;
  if (!IsTableHandle(container.b) || !IsTableHandle(value.b)) return;
  Entry& e = entries_[value.b - 1];
  if (e.object.isIndirect() || e.object.isNull()) return;
  if (e.parent && e.parent != container.b) e.shared = true;
  // A new object changed before it was first put needs no holder looked
  // for at the next save: the put marks its container changed, and no
  // object of the file held it before (made before the last save, it may
  // have been put elsewhere by other means in the meantime).
  if (e.made && !e.parent && value.b >= firstSinceSave_) loose_.erase(e.object.getObjectPtr());
  e.parent = container.b;
}

void HostCosDoc::MarkMade(CosObj obj) {
  if (!Owns(obj) || !IsTableHandle(obj.b)) return;
  Entry& e = entries_[obj.b - 1];
  if (!e.object.isIndirect()) e.made = true;
}

QPDFObjectHandle HostCosDoc::MakeIndirect(QPDFObjectHandle direct) {
  if (nextNumber_ == 0) {
    constexpr size_t kFewObjects = 16;
    int top = 0;
    const std::map<QPDFObjGen, QPDFXRefEntry> table = qpdf_->getXRefTable();
    for (const auto& entry : table) top = std::max(top, entry.first.getObj());
    nextNumber_ = top + 1;
    fewObjects_ = table.size() <= kFewObjects;
  }
  nextNumber_ = std::max(nextNumber_, lowestNew_);
  // Numbers qpdf gave since (its own new streams, copied objects) are taken.
  // Asking qpdf for a number reads the object (a null one for a free number
  // past the file's table); a number past every object qpdf holds needs no
  // such read, where qpdf can tell its highest number cheaply (a document
  // made here numbers a record per hit of a check).
  auto taken = [&](QPDFObjGen og) {
    if (fewObjects_ && static_cast<size_t>(og.getObj()) > qpdf_->getObjectCount()) return false;
    return !qpdf_->getObject(og).isNull();
  };
  QPDFObjGen og(nextNumber_++, 0);
  while (taken(og)) og = QPDFObjGen(nextNumber_++, 0);
  qpdf_->replaceObject(og, direct);
  return qpdf_->getObject(og);
}

void HostCosDoc::MarkChanged(QPDFObjGen og) {
  if (!og.isIndirect()) return;
  if (og != lastMarked_) {
    changed_.insert(og);
    lastMarked_ = og;
  }
  ++changeCount_;
  ++anyChangeCount_;
}

void HostCosDoc::SetHex(QPDFObjectHandle string, bool hex) {
  if (hex)
    hex_.insert(string.getObjectPtr());
  else
    hex_.erase(string.getObjectPtr());
}

bool HostCosDoc::IsHex(QPDFObjectHandle string) const { return hex_.count(string.getObjectPtr()) != 0; }

const std::map<int, int>& HostCosDoc::ObjectStreams() {
  if (!objectStreamsRead_) {
    objectStreamsRead_ = true;
    try {
      for (const auto& [og, entry] : qpdf_->getXRefTable())
        if (entry.getType() == 2) objectStreams_[og.getObj()] = entry.getObjStreamNumber();
    } catch (const std::exception&) {
      objectStreams_.clear();
    }
  }
  return objectStreams_;
}

std::set<QPDFObjGen>& HostCosDoc::FileObjects() {
  if (!inFileRead_) {
    inFileRead_ = true;
    try {
      for (const auto& [og, entry] : qpdf_->getXRefTable())
        if (entry.getType() != 0) inFile_.insert(og);
    } catch (const std::exception&) {
      inFile_.clear();
    }
  }
  return inFile_;
}

const std::string& HostCosDoc::KeepString(CosObj obj, std::string value) {
  std::string& slot = strings_[obj.b];
  if (slot != value) slot = std::move(value);
  return slot;
}

CosObj HostCosDoc::KeyName(const std::string& key) {
  auto it = keyNames_.find(key);
  if (it != keyNames_.end()) return it->second;
  CosObj h = Handle(QPDFObjectHandle::newName(key));
  keyNames_.emplace(key, h);
  return h;
}

CosObj HostCosDoc::Integer(ASInt32 value) {
  // The handle holds the value: no object is made for it.
  if (FitsIntegerHandle(value)) return CosObj{id_, kIntegerBase + static_cast<ASUns32>(value)};
  return Handle(QPDFObjectHandle::newInteger(value));
}

CosObj HostCosDoc::Value(QPDFObjectHandle made) {
  if (!IsKeptValueType(made)) return Handle(std::move(made));
  std::string& key = valueKey_;
  switch (made.getTypeCode()) {
    case ::ot_real:
      key.assign(1, 'r').append(made.getRealValue());
      break;
    case ::ot_name:
      key.assign(1, 'n').append(made.getName());
      break;
    case ::ot_boolean:
      key.assign(1, made.getBoolValue() ? 't' : 'f');
      break;
    default:
      break;
  }
  if (auto found = valueIndex_.find(key); found != valueIndex_.end()) return CosObj{id_, found->second};
  auto [it, added] = valueIndex_.try_emplace(key, 0);
  if (added) {
    if (values_.size() >= kValueBase) {
      valueIndex_.erase(it);
      return TableHandle(std::move(made), 0);
    }
    it->second = kValueBase + static_cast<ASUns32>(values_.size());
    index_.Slot(made.getObjectPtr()) = it->second;
    values_.push_back(std::move(made));
  }
  return CosObj{id_, it->second};
}

ASUns32 HostCosDoc::FontIndex(QPDFObjectHandle fontDict) {
  auto it = fontIndex_.find(fontDict.getObjectPtr());
  if (it != fontIndex_.end()) return it->second;
  fonts_.push_back(fontDict);
  auto n = static_cast<ASUns32>(fonts_.size());
  fontIndex_.emplace(fontDict.getObjectPtr(), n);
  return n;
}

QPDF& HostCosDoc::RestartFromMemory(std::string bytes, const std::string& description, const char* password,
                                    bool attemptRecovery) {
  qpdf_ = std::make_unique<QPDF>();
  qpdf_->setSuppressWarnings(true);
  qpdf_->setAttemptRecovery(attemptRecovery);
  memoryFile_ = std::move(bytes);
  nextNumber_ = 0;
  // What was learnt of the file read before holds no more.
  objectStreams_.clear();
  objectStreamsRead_ = false;
  leftOut_.clear();
  {
    Buffer view(reinterpret_cast<unsigned char*>(memoryFile_.data()), memoryFile_.size());
    if (!HostCrossReferenceStreamsWithinLimit(std::make_shared<BufferInputSource>(description, &view)))
      throw std::runtime_error("a cross-reference stream decodes past the host's limit");
  }
  qpdf_->processMemoryFile(description.c_str(), memoryFile_.data(), memoryFile_.size(), password);
  inFile_.clear();
  inFileRead_ = false;
  return *qpdf_;
}

std::string HostFiveDecimals(double d) {
  // printf's "%.5f", which qpdf's stream formatting comes to, without the
  // stream: a report writes hundreds of thousands of boxes.
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 5);
  if (error != std::errc()) return QPDFObjectHandle::newReal(d, 5, true).getRealValue();
  std::string out(text, end);
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  if (out.size() > 1 && out.back() == '.') out.pop_back();
  return out;
}

QPDFObjectHandle HostFixedNumber(ASFixed f) {
  // The values last asked for, one a cell by a hash of the value: a report's or a
  // page's many rectangles and borders share the objects of their numbers.
  thread_local std::vector<std::pair<ASFixed, QPDFObjectHandle>> kept(size_t{1} << 12);
  // Whole numbers differ only in their high bits: the hash mixes them down.
  auto& [value, object] = kept[(static_cast<ASUns32>(f) * 2654435761u) >> 20];
  if (object.isInitialized() && value == f) return object;
  double d = HostDecimal(f);
  value = f;
  if (d == static_cast<double>(static_cast<long long>(d)))
    object = QPDFObjectHandle::newInteger(static_cast<long long>(d));
  else
    object = QPDFObjectHandle::newReal(HostFiveDecimals(d));
  return object;
}

QPDFObjectHandle HostSharedName(const std::string& name) {
  // Few names are asked for (annotation types and subtypes); should there be
  // many, the table starts over rather than grow.
  thread_local std::unordered_map<std::string, QPDFObjectHandle> kept;
  if (kept.size() >= 1024) kept.clear();
  auto [it, added] = kept.try_emplace(name);
  if (added) it->second = QPDFObjectHandle::newName(name);
  return it->second;
}
