#include "platform/host/HostRevisionObjects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QUtil.hh>

#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Containers nested deeper than this are taken as changed rather than
// compared (crafted files).
constexpr int kMaxDepth = 256;

bool SameValue(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was, int depth);

// The keys of a dictionary that hold a value: a key with a null value is
// not written.
std::set<std::string> ValueKeys(QPDFObjectHandle dict, bool skipLength) {
  std::set<std::string> keys;
  for (const auto& key : dict.getKeys()) {
    if (skipLength && key == "/Length") continue;
    QPDFObjectHandle value = dict.getKey(key);
    if (value.isNull() && !value.isIndirect()) continue;
    keys.insert(key);
  }
  return keys;
}

bool SameDict(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was, int depth, bool skipLength) {
  const std::set<std::string> keys = ValueKeys(now, skipLength);
  if (keys != ValueKeys(was, skipLength)) return false;
  for (const auto& key : keys)
    if (!SameValue(doc, now.getKey(key), was.getKey(key), depth + 1)) return false;
  return true;
}

bool SameContents(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was, int depth);

// Two values as the file would read them: references by the objects they
// name, the rest by their contents.
bool SameValue(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was, int depth) {
  if (now.isIndirect() || was.isIndirect())
    return now.isIndirect() && was.isIndirect() && now.getObjGen() == was.getObjGen();
  return SameContents(doc, now, was, depth);
}

// Numbers by their value, strings by their bytes (a string the save writes
// in hexadecimal is taken as changed: the file's may not be).
bool SameContents(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was, int depth) {
  if (depth > kMaxDepth) return false;
  if (now.isNumber() || was.isNumber()) {
    if (!now.isNumber() || !was.isNumber()) return false;
    if (now.isInteger() && was.isInteger()) return now.getIntValue() == was.getIntValue();
    return now.getNumericValue() == was.getNumericValue();
  }
  if (now.getTypeCode() != was.getTypeCode()) return false;
  if (now.isNull()) return true;
  if (now.isBool()) return now.getBoolValue() == was.getBoolValue();
  if (now.isName()) return now.getName() == was.getName();
  if (now.isString()) return !doc.IsHex(now) && now.getStringValue() == was.getStringValue();
  if (now.isArray()) {
    const int n = now.getArrayNItems();
    if (n != was.getArrayNItems()) return false;
    for (int i = 0; i < n; ++i)
      if (!SameValue(doc, now.getArrayItem(i), was.getArrayItem(i), depth + 1)) return false;
    return true;
  }
  if (now.isDictionary()) return SameDict(doc, now, was, depth, false);
  return now.unparse() == was.unparse();
}

// An indirect object of the document against the one of the same number
// in the file; a stream by its dictionary (its length aside) and its bytes
// as stored.
bool SameObject(HostCosDoc& doc, QPDFObjectHandle now, QPDFObjectHandle was) {
  if (now.isStream() != was.isStream()) return false;
  if (!now.isStream()) return SameContents(doc, now, was, 0);
  if (!SameDict(doc, now.getDict(), was.getDict(), 0, true)) return false;
  std::shared_ptr<Buffer> a = now.getRawStreamData();
  std::shared_ptr<Buffer> b = was.getRawStreamData();
  return a->getSize() == b->getSize() &&
         std::string(reinterpret_cast<const char*>(a->getBuffer()), a->getSize()) ==
             std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

// The objects an object refers to, however deeply through direct values.
void ReferencesOf(QPDFObjectHandle object, std::vector<QPDFObjectHandle>& out) {
  std::vector<QPDFObjectHandle> todo{object.isStream() ? object.getDict() : object};
  while (!todo.empty()) {
    QPDFObjectHandle o = todo.back();
    todo.pop_back();
    auto look = [&](QPDFObjectHandle v) {
      if (v.isIndirect())
        out.push_back(v);
      else if (v.isArray() || v.isDictionary())
        todo.push_back(v);
    };
    if (o.isArray()) {
      for (int i = 0, n = o.getArrayNItems(); i < n; ++i) look(o.getArrayItem(i));
    } else if (o.isDictionary()) {
      // The entries with a value, taken at once rather than key by key.
      for (auto& [key, value] : o.getDictAsMap())
        if (!value.isNull()) look(value);
    }
  }
}

}  // namespace

void HostKeepRealChanges(HostDocument& doc, HostRevisionReach* reach) {
  if (reach != nullptr) *reach = HostRevisionReach{};
  if (doc.path.empty() || !doc.cos || !doc.cos->AnyChanged()) return;
  HostCosDoc& cos = *doc.cos;
  QPDF& q = cos.Qpdf();
  std::set<QPDFObjGen> kept;
  // The new objects, not null, that each object walked below refers to
  // (kept only for those that refer to any).
  std::map<QPDFObjGen, std::vector<QPDFObjGen>> leadsTo;
  try {
    QPDF file;
    file.setSuppressWarnings(true);
    // An encrypted file is read with the document's own key.
    std::string key;
    if (doc.encrypted) {
      file.setPasswordIsHexKey(true);
      key = QUtil::hex_encode(q.getEncryptionKey());
    }
    file.processFile(doc.path.c_str(), doc.encrypted ? key.c_str() : nullptr);
    const std::map<int, int>& streams = cos.ObjectStreams();
    std::vector<QPDFObjGen> made;
    for (const QPDFObjGen& og : cos.Changed()) {
      if (!cos.InFile(og)) {
        made.push_back(og);
        continue;
      }
      // An object taken out of its object stream is written on its own.
      const bool leavesItsStream = cos.IsUncompressed(og) && streams.count(og.getObj()) != 0;
      if (leavesItsStream || !SameObject(cos, q.getObject(og), file.getObject(og))) kept.insert(og);
    }
    // A new object goes with the revision when a written object or the
    // trailer leads to it; the others were left behind (an undone edit's
    // content streams, a view's record taken away again).
    std::set<QPDFObjGen> reached;
    std::vector<QPDFObjectHandle> todo;
    for (const QPDFObjGen& og : kept) todo.push_back(q.getObject(og));
    QPDFObjectHandle trailer = q.getTrailer();
    for (const char* entry : {"/Root", "/Info", "/Encrypt"}) {
      QPDFObjectHandle value = trailer.getKey(entry);
      if (value.isIndirect() && !cos.InFile(value.getObjGen()) && reached.insert(value.getObjGen()).second)
        todo.push_back(value);
    }
    std::vector<QPDFObjectHandle> references;
    while (!todo.empty()) {
      QPDFObjectHandle o = todo.back();
      todo.pop_back();
      references.clear();
      ReferencesOf(o, references);
      std::vector<QPDFObjGen>* leads = nullptr;
      for (QPDFObjectHandle& r : references) {
        if (cos.InFile(r.getObjGen())) continue;
        if (!r.isNull()) {
          if (leads == nullptr) leads = &leadsTo[o.getObjGen()];
          leads->push_back(r.getObjGen());
        }
        if (reached.insert(r.getObjGen()).second) todo.push_back(r);
      }
    }
    // The new objects in order (as the changed set holds them), each past
    // the file's objects kept above as a rule: put at the end.
    for (const QPDFObjGen& og : made)
      if (reached.count(og)) kept.insert(kept.end(), og);
  } catch (const std::exception&) {
    // The file cannot tell what it holds: everything changed is written.
    return;
  }
  if (reach != nullptr) {
    // Every object kept was walked above (a real change from the start, a
    // new one when reached), and so was every new object it leads to.
    reach->found = true;
    reach->kept = kept;
    reach->withNew = kept;
    std::vector<QPDFObjGen> todo(kept.begin(), kept.end());
    while (!todo.empty()) {
      const auto leads = leadsTo.find(todo.back());
      todo.pop_back();
      if (leads == leadsTo.end()) continue;
      for (const QPDFObjGen& og : leads->second)
        if (reach->withNew.insert(og).second) todo.push_back(og);
    }
  }
  cos.KeepChanged(std::move(kept));
}
