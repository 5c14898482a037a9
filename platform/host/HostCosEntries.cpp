// The "Cos" table: object types and values, constructors, dictionaries,
// arrays, strings, streams, enumeration, copies and the document's objects.
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostMatrix.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostEncryption.h"
#include "platform/hostapi/Cos.h"

namespace {
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }

// Does not return, so the helpers and entries below can test an argument, call this and go on as
// if the test held, with no return value for the failing case.
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

// The document is held by reference, the object by a qpdf handle that shares it, so a change made
// through obj is a change of the document's own object.
struct Ref {
  HostCosDoc& doc;
  QPDFObjectHandle obj;
};
// The way from a handle to its object for nearly every entry here. It raises for the null object,
// so an entry that accepts null, such as ObjGetType or ObjGetID, has to test for it before
// calling.
Ref Get(CosObj obj) {
  if (obj == CosObj{}) Fail(kErrCosBadType);  // the null object has no value
  HostCosDoc& doc = Docs().CosOf(obj);
  return Ref{doc, doc.Object(obj)};
}

// A real answers CosFixed, as plug-ins see reals as fixed values. Any type code not listed, null
// among them, answers CosNull rather than raising.
CosType TypeOf(QPDFObjectHandle o) {
  switch (o.getTypeCode()) {
    case ::ot_integer: return CosInteger;
    case ::ot_real: return CosFixed;
    case ::ot_boolean: return CosBoolean;
    case ::ot_name: return CosName;
    case ::ot_string: return CosString;
    case ::ot_dictionary: return CosDict;
    case ::ot_array: return CosArray;
    case ::ot_stream: return CosStream;
    default: return CosNull;
  }
}

// Atoms hold names without the slash and qpdf keys carry it: the atom "Type" becomes "/Type".
// NameValue does the reverse. An atom without text raises.
std::string KeyOf(ASAtom atom) {
  const char* text = H().Atoms().GetString(atom);
  if (!text) Fail(kErrBadParameter);
  return std::string("/") + text;
}


// A dictionary, or a stream's dictionary.
QPDFObjectHandle DictOf(CosObj obj, HostCosDoc** doc = nullptr) {
  // A stream is accepted and stands for its dictionary, so DictGet, DictPut, DictRemove and
  // DictKnown work on a stream's handle directly.
  Ref r = Get(obj);
  if (doc) *doc = &r.doc;
  if (r.obj.isStream()) return r.obj.getDict();
  if (!r.obj.isDictionary()) Fail(kErrCosBadType);
  return r.obj;
}

// A value to put into a container of doc: from the same document, or null.
QPDFObjectHandle ValueFor(HostCosDoc& doc, CosObj value) {
  // The null object becomes a direct qpdf null. A handle of another document is refused, because a
  // container can only refer to objects of its own document; ObjCopy is the way across.
  if (value == CosObj{}) return QPDFObjectHandle::newNull();
  if (value.a != doc.Id()) Fail(kErrBadParameter);
  return doc.Object(value);
}

// A direct container must not end up inside itself.
void CheckNoCycle(QPDFObjectHandle container, QPDFObjectHandle value) {
  // Only a direct array or dictionary can close a loop: an indirect value is stored as a
  // reference, and other values hold nothing.
  if (value.isIndirect() || !(value.isArray() || value.isDictionary())) return;
  // A direct value holds an indirect object only by reference, which is no
  // cycle: a record put into its own indirect dictionary needs no walk.
  if (container.isIndirect()) return;
  // Walks down from the value looking for the container, with a list of its own instead of
  // recursion. If A already holds B and A is put into B, the walk takes A, queues B, then meets B
  // as the container and raises. Putting A into itself is caught at the first step.
  std::vector<QPDFObjectHandle> todo{value};
  size_t seen = 0;
  while (!todo.empty() && ++seen < 100000) {
    QPDFObjectHandle v = todo.back();
    todo.pop_back();
    if (v.isSameObjectAs(container)) Fail(kErrCosCycle);
    if (v.isArray()) {
      for (int i = 0; i < v.getArrayNItems(); ++i) {
        QPDFObjectHandle e = v.getArrayItem(i);
        // Indirect elements are not followed, for the same reason that an indirect value needs no
        // check.
        if (!e.isIndirect() && (e.isArray() || e.isDictionary())) todo.push_back(e);
      }
    } else {
      for (const auto& k : v.getKeys()) {
        QPDFObjectHandle e = v.getKey(k);
        if (!e.isIndirect() && (e.isArray() || e.isDictionary())) todo.push_back(e);
      }
    }
  }
}

CosObj Made(HostCosDoc& doc, QPDFObjectHandle o, ASBool indirect) {
  // A new indirect object is marked changed at once, since the file does not hold it yet. A direct
  // one is only noted as made: it gets into a file through the container it is later put into, and
  // that put does the marking.
  if (indirect) {
    o = doc.MakeIndirect(o);
    doc.MarkChanged(o.getObjGen());
    return doc.Handle(o);
  }
  const CosObj made = doc.Handle(o);
  doc.MarkMade(made);
  return made;
}

// Compares identity, not content: two separate direct dictionaries with equal entries are unequal,
// while equal direct integers or names match because they share one handle. Owns is asked before
// Object, which raises for handles it never gave, so a foreign handle answers false here.
ASBool ObjEqual(CosObj a, CosObj b) {
  if (a == b) return true;
  if (a.a != b.a || a == CosObj{} || b == CosObj{}) return false;
  HostCosDoc* doc = Docs().FindCos(a.a);
  if (!doc || !doc->Owns(a) || !doc->Owns(b)) return false;
  QPDFObjectHandle x = doc->Object(a), y = doc->Object(b);
  return x.isIndirect() && y.isIndirect() && x.getObjGen() == y.getObjGen();
}
CosType ObjGetType(CosObj obj) {
  if (obj == CosObj{}) return CosNull;
  return TypeOf(Get(obj).obj);
}
ASBool ObjIsIndirect(CosObj obj) { return obj != CosObj{} && Get(obj).obj.isIndirect(); }
CosDoc ObjGetDoc(CosObj obj) {
  if (obj == CosObj{}) return nullptr;
  Docs().CosOf(obj);
  return HostDocuments::CosHandle(obj.a);
}

// Calls proc with key and value for a dictionary or a stream, and with element and null object for
// an array. The first false from proc ends the walk and is the answer; an empty container answers
// true.
ASBool ObjEnum(CosObj obj, CosObjEnumProc proc, void* data) {
  if (!proc) Fail(kErrBadParameter);
  Ref r = Get(obj);
  QPDFObjectHandle o = r.obj.isStream() ? r.obj.getDict() : r.obj;
  // The dictionary gets its own handle with the stream as parent, so that a change of a direct
  // value reached from here leads back through the dictionary to the stream, which is what a save
  // writes.
  CosObj container = r.obj.isStream() ? r.doc.Handle(o, obj.b) : obj;
  if (o.isDictionary()) {
    // getKeys answers a set of its own, so proc may add or remove entries during the walk. A key
    // removed meanwhile reads as a direct null and is skipped below, as a direct null means the
    // same as no entry.
    for (const std::string& key : o.getKeys()) {
      QPDFObjectHandle v = o.getKey(key);
      if (v.isNull() && !v.isIndirect()) continue;
      if (!proc(r.doc.KeyName(key), r.doc.Handle(v, container.b), data)) return false;
    }
    return true;
  }
  if (o.isArray()) {
    // A copy of the element list: if proc inserts or removes elements, the walk still visits those
    // present at the start.
    std::vector<QPDFObjectHandle> items = o.getArrayAsVector();
    for (QPDFObjectHandle& v : items)
      if (!proc(r.doc.Handle(v, container.b), CosObj{}, data)) return false;
    return true;
  }
  Fail(kErrCosBadType);
}

CosObj NewNull() { return CosObj{}; }
CosObj NewInteger(CosDoc doc, ASBool indirect, ASInt32 v) {
  // A direct integer needs neither a table entry nor MarkMade, so it goes around Made. An indirect
  // one needs an object number of its own and takes the common way.
  if (!indirect) return Docs().Cos(doc).Integer(v);
  return Made(Docs().Cos(doc), QPDFObjectHandle::newInteger(v), indirect);
}
CosObj NewFixed(CosDoc doc, ASBool indirect, ASFixed v) {
  // HostFixedNumber answers an integer for a whole value: 0x10000 is 1.0 and comes back as the
  // integer 1. The next step turns it into a real, so that ObjGetType answers CosFixed for it as
  // it does for 0x18000, which is 1.5.
  QPDFObjectHandle n = HostFixedNumber(v);
  // A fixed value is a real, whatever its value.
  if (n.isInteger()) n = QPDFObjectHandle::newReal(static_cast<double>(n.getIntValue()), 0, true);
  if (!indirect) return Docs().Cos(doc).Value(n);
  // The shared number stays direct: the indirect object is a copy.
  return Made(Docs().Cos(doc), n.shallowCopy(), indirect);
}
CosObj NewBoolean(CosDoc doc, ASBool indirect, ASBool v) {
  if (!indirect) return Docs().Cos(doc).Value(QPDFObjectHandle::newBool(v != 0));
  return Made(Docs().Cos(doc), QPDFObjectHandle::newBool(v != 0), indirect);
}
// Two direct names made from the same atom have the same handle, so ObjEqual answers true for them
// without looking at the objects.
CosObj NewName(CosDoc doc, ASBool indirect, ASAtom name) {
  if (!indirect) return Docs().Cos(doc).Value(QPDFObjectHandle::newName(KeyOf(name)));
  return Made(Docs().Cos(doc), QPDFObjectHandle::newName(KeyOf(name)), indirect);
}
// Each call makes a new object, even for equal bytes, because a string has state of its own: the
// hex flag belongs to one string. The length decides how much is copied, so zero bytes are
// allowed; null bytes are accepted only with length 0.
CosObj NewString(CosDoc doc, ASBool indirect, const char* bytes, ASInt32 length) {
  if (length < 0 || (!bytes && length)) Fail(kErrBadParameter);
  return Made(Docs().Cos(doc), QPDFObjectHandle::newString(std::string(bytes ? bytes : "", static_cast<size_t>(length))),
              indirect);
}
// The size argument is not used: the array starts empty, and ArrayPut fills up with nulls when it
// stores past the end.
CosObj NewArray(CosDoc doc, ASBool indirect, ASInt32) {
  return Made(Docs().Cos(doc), QPDFObjectHandle::newArray(), indirect);
}
CosObj NewDict(CosDoc doc, ASBool indirect, ASInt32) {
  return Made(Docs().Cos(doc), QPDFObjectHandle::newDictionary(), indirect);
}

// The indirect argument is ignored, as a stream is always an indirect object. The source is read
// fully into memory here, so the new stream does not depend on it afterwards.
CosObj NewStream(CosDoc doc, ASBool, ASStm source, ASInt32 start, ASBool encode, CosObj attributes,
                 CosObj encodeParms, ASInt32 length) {
  HostCosDoc& cos = Docs().Cos(doc);
  // The source's bytes: from its start (0), its current place (-1) or an
  // offset; to its end (-1) or that many.
  std::string data;
  if (source) {
    HostStream& src = H().Files().Stream(source);
    if (start >= 0 && !src.Rewind() && start > 0) Fail(kErrBadParameter);
    char buf[65536];
    // The offset is skipped by reading and dropping bytes: a start of 100000 takes one read of
    // 65536 and one of 34464. A source that ends before the offset gives an empty stream.
    for (ASInt32 skip = std::max(start, 0); skip > 0;) {
      ASInt32 n = src.Read(buf, std::min<ASInt32>(skip, sizeof buf));
      if (n <= 0) break;
      skip -= n;
    }
    // A source shorter than the wanted length ends the loop early without raising; /Length is
    // later taken from the bytes really read.
    while (length < 0 || static_cast<ASInt32>(data.size()) < length) {
      ASInt32 want = length < 0 ? ASInt32{sizeof buf} : std::min<ASInt32>(sizeof buf, length - static_cast<ASInt32>(data.size()));
      ASInt32 n = src.Read(buf, want);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
    }
  }
  QPDFObjectHandle dict = attributes == CosObj{} ? QPDFObjectHandle::newDictionary() : DictOf(attributes);
  // A stream's dictionary must be direct, so an indirect attributes dictionary is copied and stays
  // as it was. A direct one is used itself.
  if (dict.isIndirect()) dict = dict.shallowCopy();
  QPDFObjectHandle filter = dict.getKey("/Filter");
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  // Without encode the bytes are stored as given and /Filter describes the encoding they already
  // have. With it they are encoded here first. Parameters passed separately steer only this
  // encoding; the stream keeps those of its dictionary.
  if (encode && !filter.isNull()) {
    QPDFObjectHandle encodeWith = parms;
    if (encodeParms != CosObj{} && encodeParms.a == cos.Id() && cos.Object(encodeParms).isDictionary())
      encodeWith = cos.Object(encodeParms);
    data = HostEncodeStreamData(std::move(data), filter, encodeWith, dict);
  }
  QPDFObjectHandle stream = HostQpdfCall(kErrNoMemory, [&] {
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&cos.Qpdf());
    s.replaceDict(dict);
    s.replaceStreamData(data, filter.isNull() ? QPDFObjectHandle::newNull() : filter,
                        parms.isNull() ? QPDFObjectHandle::newNull() : parms);
    s.getDict().replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
    return s;
  });
  // newStream already made the object indirect, so Made is not involved and the new object has to
  // be marked changed here for a save to write it.
  cos.MarkChanged(stream.getObjGen());
  CosObj handle = cos.Handle(stream);
  // The attributes dictionary is now the stream's dictionary.
  cos.Handle(stream.getDict(), handle.b);
  return handle;
}

ASInt32 IntegerValue(CosObj obj) {
  Ref r = Get(obj);
  if (r.obj.isInteger()) {
    long long v = r.obj.getIntValue();
    // Clamped before the cast: 5000000000 answers 2147483647 instead of its low 32 bits.
    return static_cast<ASInt32>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  }
  // Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp comes before the
  // cast because converting a double outside the range of the integer type is undefined.
  if (r.obj.isReal()) return static_cast<ASInt32>(std::clamp(std::round(r.obj.getNumericValue()), -2147483648.0, 2147483647.0));
  Fail(kErrCosBadType);
}
ASFixed FixedValue(CosObj obj) {
  Ref r = Get(obj);
  if (!r.obj.isNumber()) Fail(kErrCosBadType);
  return HostFixed(r.obj.getNumericValue());
}
ASBool BooleanValue(CosObj obj) {
  Ref r = Get(obj);
  if (!r.obj.isBool()) Fail(kErrCosBadType);
  return r.obj.getBoolValue();
}
const char* StringValue(CosObj obj, ASInt32* length) {
  Ref r = Get(obj);
  if (!r.obj.isString()) Fail(kErrCosBadType);
  // The document keeps the bytes, since the string qpdf returns is a temporary and the pointer
  // answered must outlive this call. Callers need the length, as the bytes may contain zeros.
  const std::string& kept = r.doc.KeepString(obj, r.obj.getStringValue());
  if (length) *length = static_cast<ASInt32>(kept.size());
  return kept.data();
}
ASAtom NameValue(CosObj obj) {
  Ref r = Get(obj);
  if (!r.obj.isName()) Fail(kErrCosBadType);
  return H().Atoms().FromString(r.obj.getName().c_str() + 1);
}
void ObjDestroy(CosObj obj) {
  if (obj == CosObj{}) return;
  Ref r = Get(obj);
  // A direct object is left alone: it goes with its container and has no number under which it
  // could be replaced.
  if (!r.obj.isIndirect()) return;
  QPDFObjGen og = r.obj.getObjGen();
  HostQpdfCall(kErrGeneral, [&] {
    // The parts must be released first: once the object is replaced by null, its dictionary or
    // elements can no longer be reached from it.
    r.doc.ReleaseDirectParts(r.obj);
    r.doc.Qpdf().replaceObject(og, QPDFObjectHandle::newNull());
  });
  r.doc.MarkChanged(og);
}

CosObj DictGet(CosObj dict, ASAtom key) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle d = DictOf(dict, &doc);
  // A missing key reads as null in qpdf and so answers the null object. The container's index is
  // passed as parent, so that a later change of a direct value can be traced to the object that
  // has to be saved.
  return doc->Handle(d.getKey(KeyOf(key)), dict.b);
}
void DictPut(CosObj dict, ASAtom key, CosObj value) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle d = DictOf(dict, &doc);
  // Every check comes before replaceKey, so a call that raises leaves the dictionary as it was.
  // Putting the null object removes the entry, as qpdf does for a null value.
  QPDFObjectHandle v = ValueFor(*doc, value);
  CheckNoCycle(d, v);
  d.replaceKey(KeyOf(key), v);
  doc->Touch(dict);
  doc->Adopt(dict, value);
}
void DictRemove(CosObj dict, ASAtom key) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle d = DictOf(dict, &doc);
  std::string k = KeyOf(key);
  // Removing a key that is not there is no change, and the document is not marked as needing a
  // save.
  if (!d.hasKey(k)) return;
  d.removeKey(k);
  doc->Touch(dict);
}
ASBool DictKnown(CosObj dict, ASAtom key) {
  QPDFObjectHandle d = DictOf(dict);
  // An entry that refers to an object which is null counts as unknown, in line with DictGet, which
  // answers the null object for it.
  return d.hasKey(KeyOf(key)) && !d.getKey(KeyOf(key)).isNull();
}

QPDFObjectHandle ArrayOf(CosObj obj, HostCosDoc** doc) {
  Ref r = Get(obj);
  if (!r.obj.isArray()) Fail(kErrCosBadType);
  *doc = &r.doc;
  return r.obj;
}
CosObj ArrayGet(CosObj array, ASInt32 index) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle a = ArrayOf(array, &doc);
  if (index < 0 || index >= a.getArrayNItems()) Fail(kErrCosRange);
  return doc->Handle(a.getArrayItem(index), array.b);
}
void ArrayPut(CosObj array, ASInt32 index, CosObj value) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle a = ArrayOf(array, &doc);
  QPDFObjectHandle v = ValueFor(*doc, value);
  if (index < 0) Fail(kErrCosRange);
  CheckNoCycle(a, v);
  ASInt32 length = a.getArrayNItems();
  // Fills the gap with nulls: for an array of 2 and index 5, positions 2, 3 and 4 become null, the
  // length is then 5 and the value is appended. The checks above come first, so a refused value
  // leaves no padding behind.
  for (; length < index; ++length) a.appendItem(QPDFObjectHandle::newNull());
  if (index == length)
    a.appendItem(v);
  else
    a.setArrayItem(index, v);
  doc->Touch(array);
  doc->Adopt(array, value);
}
void ArrayInsert(CosObj array, ASInt32 index, CosObj value) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle a = ArrayOf(array, &doc);
  QPDFObjectHandle v = ValueFor(*doc, value);
  // An index equal to the length appends. Beyond that it raises, unlike ArrayPut, which pads.
  if (index < 0 || index > a.getArrayNItems()) Fail(kErrCosRange);
  CheckNoCycle(a, v);
  if (index == a.getArrayNItems())
    a.appendItem(v);
  else
    a.insertItem(index, v);
  doc->Touch(array);
  doc->Adopt(array, value);
}
void ArrayRemove(CosObj array, ASInt32 index) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle a = ArrayOf(array, &doc);
  if (index < 0 || index >= a.getArrayNItems()) Fail(kErrCosRange);
  a.eraseItem(index);
  doc->Touch(array);
}
ASInt32 ArrayLength(CosObj array) {
  HostCosDoc* doc = nullptr;
  return ArrayOf(array, &doc).getArrayNItems();
}

QPDFObjectHandle StreamOf(CosObj obj, HostCosDoc** doc) {
  Ref r = Get(obj);
  if (!r.obj.isStream()) Fail(kErrCosBadType);
  if (doc) *doc = &r.doc;
  return r.obj;
}
ASInt32 StreamLength(CosObj stream) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle s = StreamOf(stream, &doc);
  QPDFObjectHandle length = s.getDict().getKey("/Length");
  // The length is that of the stored, still encoded bytes. Only when /Length is missing, negative
  // or no integer is the data itself read and counted.
  if (length.isInteger() && length.getIntValue() >= 0) return static_cast<ASInt32>(length.getIntValue());
  return HostQpdfCall(kErrFileRead, [&] { return static_cast<ASInt32>(s.getRawStreamData()->getSize()); });
}
CosObj StreamDict(CosObj stream) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle s = StreamOf(stream, &doc);
  return doc->Handle(s.getDict(), stream.b);
}
// Either mode copies all the bytes into a buffer of their own, so the opened stream keeps its
// content when the Cos stream is changed or destroyed later.
ASStm StreamOpenStm(CosObj stream, ASInt32 mode) {
  HostCosDoc* doc = nullptr;
  QPDFObjectHandle s = StreamOf(stream, &doc);
  std::string bytes;
  if (mode == cosOpenRaw) {
    HostQpdfCall(kErrFileRead, [&] {
      std::shared_ptr<Buffer> raw = s.getRawStreamData();
      bytes.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    });
  } else if (mode == cosOpenFiltered) {
    bytes = HostDecodeStreamData(s);
  } else {
    Fail(kErrBadParameter);
  }
  return H().Files().AddStream(std::make_unique<HostBufferStream>(std::move(bytes)));
}

// Deep copies. Indirect objects are made in the target first and filled
// afterwards, so that each is copied once and reference cycles end.
class CosCopier {
 public:
  CosCopier(HostCosDoc& from, HostCosDoc& to, bool copyIndirect, CosObjCopyFilterProc filter, void* data)
      : from_(from), to_(to), copyIndirect_(copyIndirect), filter_(filter), data_(data) {}

  // The top object is always copied, even when copyIndirect is false, and the filter is not asked
  // about it. Indirect objects are filled from a queue, not by recursion, so a long chain of
  // references, such as linked outline items, does not deepen the call stack.
  QPDFObjectHandle CopyTop(QPDFObjectHandle src) {
    QPDFObjectHandle top = src.isIndirect() ? Indirect(src, true) : Direct(src, 0);
    while (!pending_.empty()) {
      auto [s, d] = pending_.front();
      pending_.pop_front();
      Fill(s, d);
    }
    return top;
  }

 private:
  bool Same() const { return &from_ == &to_; }

  QPDFObjectHandle Value(QPDFObjectHandle v, int depth) {
    if (v.isIndirect()) {
      // Within one document a reference may simply be kept. Between two documents it must be
      // copied whatever copyIndirect says, as it names nothing in the target.
      if (Same() && !copyIndirect_) return v;
      return Indirect(v, false);
    }
    return Direct(v, depth);
  }

  QPDFObjectHandle Indirect(QPDFObjectHandle src, bool top) {
    auto it = done_.find(src.getObjGen());
    if (it != done_.end()) return it->second;
    // A refused object becomes a direct null and is not recorded in done_, so the filter is asked
    // again at each further reference to it.
    if (!top && filter_ && !filter_(from_.Handle(src), data_)) return QPDFObjectHandle::newNull();
    QPDFObjectHandle dst;
    if (src.isStream()) {
      dst = QPDFObjectHandle::newStream(&to_.Qpdf());
    } else if (src.isDictionary()) {
      dst = to_.MakeIndirect(QPDFObjectHandle::newDictionary());
    } else if (src.isArray()) {
      dst = to_.MakeIndirect(QPDFObjectHandle::newArray());
    } else {
      dst = to_.MakeIndirect(src.isNull() ? QPDFObjectHandle::newNull() : src.shallowCopy());
      done_.emplace(src.getObjGen(), dst);
      to_.MarkChanged(dst.getObjGen());
      return dst;
    }
    // Recorded while still empty, which is what ends cycles: when a page tree node leads to a page
    // whose /Parent leads back, the second lookup finds the node's copy and uses it.
    done_.emplace(src.getObjGen(), dst);
    to_.MarkChanged(dst.getObjGen());
    pending_.emplace_back(src, dst);
    return dst;
  }

  QPDFObjectHandle Direct(QPDFObjectHandle src, int depth) {
    // Counts direct nesting only, since Fill starts again from the top for each indirect object.
    // The limit bounds the recursion between Value, Direct and CopyEntries.
    if (depth > 400) HostExceptions::Raise(kErrCosCycle);
    if (src.isArray()) {
      QPDFObjectHandle a = QPDFObjectHandle::newArray();
      for (int i = 0; i < src.getArrayNItems(); ++i) a.appendItem(Value(src.getArrayItem(i), depth + 1));
      return a;
    }
    if (src.isDictionary()) {
      QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
      CopyEntries(src, d, depth);
      return d;
    }
    if (src.isStream()) return Indirect(src, true);
    if (src.isNull()) return QPDFObjectHandle::newNull();
    // A number, name or boolean cannot change: one that no file owns (as the
    // plug-ins make them) is shared rather than copied, so that copying
    // a report's records doubles only their containers.
    switch (src.getTypeCode()) {
      case ::ot_integer:
      case ::ot_real:
      case ::ot_name:
      case ::ot_boolean:
        if (src.getOwningQPDF() == nullptr) return src;
        break;
      default:
        break;
    }
    return src.shallowCopy();
  }

  void CopyEntries(QPDFObjectHandle src, QPDFObjectHandle dst, int depth) {
    for (const auto& key : src.getKeys()) {
      QPDFObjectHandle v = Value(src.getKey(key), depth + 1);
      // A direct null, such as a reference the filter refused gives, drops the entry. In arrays
      // the null is kept instead, so that the later elements hold their positions.
      if (!v.isNull() || v.isIndirect()) dst.replaceKey(key, v);
    }
  }

  void Fill(QPDFObjectHandle src, QPDFObjectHandle dst) {
    if (src.isStream()) {
      QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
      CopyEntries(src.getDict(), dict, 0);
      // The data is copied still encoded, so it needs the copied /Filter and /DecodeParms to be
      // read. /Length is set to a direct number afterwards, whatever the source had there, even a
      // reference to another object.
      std::shared_ptr<Buffer> raw = src.getRawStreamData();
      dst.replaceDict(dict);
      dst.replaceStreamData(raw, dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
      dst.getDict().replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(raw->getSize())));
    } else if (src.isDictionary()) {
      CopyEntries(src, dst, 0);
    } else if (src.isArray()) {
      for (int i = 0; i < src.getArrayNItems(); ++i) dst.appendItem(Value(src.getArrayItem(i), 1));
    }
  }

  HostCosDoc& from_;
  HostCosDoc& to_;
  bool copyIndirect_;
  CosObjCopyFilterProc filter_;
  void* data_;
  std::map<QPDFObjGen, QPDFObjectHandle> done_;
  std::deque<std::pair<QPDFObjectHandle, QPDFObjectHandle>> pending_;
};

CosObj ObjCopyFiltered(CosObj obj, CosDoc target, ASBool copyIndirect, CosObjCopyFilterProc filter, void* data) {
  HostCosDoc& to = Docs().Cos(target);
  if (obj == CosObj{}) return CosObj{};
  Ref r = Get(obj);
  QPDFObjectHandle copy =
      HostQpdfCall(kErrGeneral, [&] { return CosCopier(r.doc, to, copyIndirect != 0, filter, data).CopyTop(r.obj); });
  return to.Handle(copy);
}
CosObj ObjCopy(CosObj obj, CosDoc target, ASBool copyIndirect) {
  return ObjCopyFiltered(obj, target, copyIndirect, nullptr, nullptr);
}

CosObj DocGetRoot(CosDoc doc) {
  HostCosDoc& cos = Docs().Cos(doc);
  return cos.Handle(HostQpdfCall(kErrPDBadFile, [&] { return cos.Qpdf().getRoot(); }));
}
CosObj DocGetTrailer(CosDoc doc) {
  HostCosDoc& cos = Docs().Cos(doc);
  return cos.Handle(cos.Qpdf().getTrailer());
}
CosObj DocGetInfoDict(CosDoc doc) {
  HostCosDoc& cos = Docs().Cos(doc);
  QPDFObjectHandle trailer = cos.Qpdf().getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // The trailer is given as parent for the case of a direct /Info dictionary, whose changes then
  // lead back to it. Anything but a dictionary answers the null object.
  return info.isDictionary() ? cos.Handle(info, cos.Handle(trailer).b) : CosObj{};
}
ASInt32 ObjGetID(CosObj obj) {
  if (obj == CosObj{}) return 0;
  Ref r = Get(obj);
  return r.obj.isIndirect() ? r.obj.getObjectID() : 0;
}
ASInt32 ObjGetGeneration(CosObj obj) {
  if (obj == CosObj{}) return 0;
  Ref r = Get(obj);
  return r.obj.isIndirect() ? r.obj.getGeneration() : 0;
}
CosObj DocGetObjByID(CosDoc doc, ASInt32 id) {
  HostCosDoc& cos = Docs().Cos(doc);
  if (id <= 0) return CosObj{};
  return HostQpdfCall(kErrPDBadFile, [&] {
    // Most objects have generation 0; others are looked up in the table.
    QPDFObjectHandle first = cos.Qpdf().getObject(id, 0);
    if (!first.isNull()) return cos.Handle(first);
    int gen = 0;
    auto xref = cos.Qpdf().getXRefTable();
    // The table is ordered by number, then generation, so this finds the lowest generation listed
    // for the number: with only object 12 generation 3 present, asking for (12, 0) lands on (12,
    // 3). If the number is not listed, generation 0 is kept and the answer is null.
    auto it = xref.lower_bound(QPDFObjGen(id, 0));
    if (it != xref.end() && it->first.getObj() == id) gen = it->first.getGen();
    return cos.Handle(cos.Qpdf().getObject(id, gen));
  });
}
ASBool StringGetHexFlag(CosObj obj) {
  Ref r = Get(obj);
  if (!r.obj.isString()) Fail(kErrCosBadType);
  return r.doc.IsHex(r.obj);
}
void StringSetHexFlag(CosObj obj, ASBool hex) {
  Ref r = Get(obj);
  if (!r.obj.isString()) Fail(kErrCosBadType);
  // Setting the flag to what it already is does not count as a change.
  if (r.doc.IsHex(r.obj) == (hex != 0)) return;
  r.doc.SetHex(r.obj, hex != 0);
  r.doc.Touch(obj);
}
ASInt32 DocCryptString(CosDoc doc, ASInt32 number, ASInt32 generation, ASBool encrypt, const char* bytes,
                       ASInt32 length, char* out, ASInt32 outSize) {
  HostDocument& d = Docs().DocOf(doc);
  if (length < 0 || (length > 0 && !bytes) || outSize < 0) Fail(kErrBadParameter);
  // The result starts as the input, so a document without encryption answers the bytes unchanged,
  // and the number and generation are not checked for it.
  std::string data(bytes ? bytes : "", static_cast<size_t>(length)), result = data;
  if (d.encrypted) {
    if (number <= 0 || generation < 0) Fail(kErrBadParameter);
    const bool done = HostQpdfCall(kErrGeneral, [&] {
      HostEncryption security(d.cos->Qpdf());
      if (encrypt) {
        result = security.EncryptString(data, number, generation);
        return true;
      }
      return security.DecryptString(data, number, generation, result);
    });
    if (!done) return -1;
  }
  const ASInt32 size = static_cast<ASInt32>(result.size());
  // Copies only when the whole result fits, and answers the full size either way: a caller can ask
  // with no buffer first, then call again with one of that size. A decryption that does not
  // succeed answers -1 above.
  if (out && outSize >= size) std::memcpy(out, result.data(), result.size());
  return size;
}
ASBool ObjIsCompressed(CosObj obj) {
  if (obj == CosObj{}) return false;
  Ref r = Get(obj);
  if (!r.obj.isIndirect()) return false;
  // Goes by the object streams of the file as opened or last saved, less the objects ObjUncompress
  // has taken out since.
  return r.doc.ObjectStreams().count(r.obj.getObjectID()) && !r.doc.IsUncompressed(r.obj.getObjGen());
}
void ObjUncompress(CosObj obj) {
  // Also covers the null object and direct objects, for which ObjIsCompressed answers false, so
  // Get cannot meet null here. An object already outside the object streams is not marked changed.
  if (!ObjIsCompressed(obj)) return;
  Ref r = Get(obj);
  r.doc.Uncompress(r.obj.getObjGen());
  r.doc.MarkChanged(r.obj.getObjGen());
}
}  // namespace

void InstallCosEntries(Host& host) {
  // The cast drops the function's type, so the compiler cannot check a selector against its entry:
  // each pair below must match in arguments and result by hand.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kCosHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kCosSel_CosObjEqual, HostGuarded<&ObjEqual>);
  set(kCosSel_CosObjGetType, HostGuarded<&ObjGetType>);
  set(kCosSel_CosObjIsIndirect, HostGuarded<&ObjIsIndirect>);
  set(kCosSel_CosObjEnum, HostGuarded<&ObjEnum>);
  set(kCosSel_CosObjGetDoc, HostGuarded<&ObjGetDoc>);
  set(kCosSel_CosNewNull, HostGuarded<&NewNull>);
  set(kCosSel_CosNewInteger, HostGuarded<&NewInteger>);
  set(kCosSel_CosNewFixed, HostGuarded<&NewFixed>);
  set(kCosSel_CosNewBoolean, HostGuarded<&NewBoolean>);
  set(kCosSel_CosNewName, HostGuarded<&NewName>);
  set(kCosSel_CosNewString, HostGuarded<&NewString>);
  set(kCosSel_CosNewArray, HostGuarded<&NewArray>);
  set(kCosSel_CosNewDict, HostGuarded<&NewDict>);
  set(kCosSel_CosNewStream, HostGuarded<&NewStream>);
  set(kCosSel_CosIntegerValue, HostGuarded<&IntegerValue>);
  set(kCosSel_CosFixedValue, HostGuarded<&FixedValue>);
  set(kCosSel_CosBooleanValue, HostGuarded<&BooleanValue>);
  set(kCosSel_CosStringValue, HostGuarded<&StringValue>);
  set(kCosSel_CosNameValue, HostGuarded<&NameValue>);
  set(kCosSel_CosObjDestroy, HostGuarded<&ObjDestroy>);
  set(kCosSel_CosDictGet, HostGuarded<&DictGet>);
  set(kCosSel_CosDictPut, HostGuarded<&DictPut>);
  set(kCosSel_CosDictRemove, HostGuarded<&DictRemove>);
  set(kCosSel_CosDictKnown, HostGuarded<&DictKnown>);
  set(kCosSel_CosArrayGet, HostGuarded<&ArrayGet>);
  set(kCosSel_CosArrayPut, HostGuarded<&ArrayPut>);
  set(kCosSel_CosArrayInsert, HostGuarded<&ArrayInsert>);
  set(kCosSel_CosArrayRemove, HostGuarded<&ArrayRemove>);
  set(kCosSel_CosArrayLength, HostGuarded<&ArrayLength>);
  set(kCosSel_CosStreamLength, HostGuarded<&StreamLength>);
  set(kCosSel_CosStreamDict, HostGuarded<&StreamDict>);
  set(kCosSel_CosStreamOpenStm, HostGuarded<&StreamOpenStm>);
  set(kCosSel_CosObjCopy, HostGuarded<&ObjCopy>);
  set(kCosSel_CosObjCopyFiltered, HostGuarded<&ObjCopyFiltered>);
  set(kCosSel_CosDocGetRoot, HostGuarded<&DocGetRoot>);
  set(kCosSel_CosDocGetInfoDict, HostGuarded<&DocGetInfoDict>);
  set(kCosSel_CosDocGetTrailer, HostGuarded<&DocGetTrailer>);
  set(kCosSel_CosObjGetID, HostGuarded<&ObjGetID>);
  set(kCosSel_CosObjGetGeneration, HostGuarded<&ObjGetGeneration>);
  set(kCosSel_CosDocGetObjByID, HostGuarded<&DocGetObjByID>);
  set(kCosSel_CosStringGetHexFlag, HostGuarded<&StringGetHexFlag>);
  set(kCosSel_CosStringSetHexFlag, HostGuarded<&StringSetHexFlag>);
  set(kCosSel_CosDocCryptString, HostGuarded<&DocCryptString>);
  set(kCosSel_CosObjIsCompressed, HostGuarded<&ObjIsCompressed>);
  set(kCosSel_CosObjUncompress, HostGuarded<&ObjUncompress>);
}
