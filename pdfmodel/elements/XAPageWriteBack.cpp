/*
 * Rebuilds the forms and resource dictionaries under a page or form in one of two ways: without
 * the marker operators in their content, or without chosen keys in their graphics states. Both
 * walks go down through the XObject entries, turn changed forms into new streams and copy the
 * dictionaries that lead to them, so that other users of the old objects keep what they had. The
 * holder passed in is changed in place and receives the new Resources entry. Content is filtered
 * while the new stream is being made: the host stream feeds a buffered reader, and a read
 * procedure cuts the markers out of what it delivers.
 */
#include "pdfmodel/elements/XAPageWriteBack.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/system/GStream.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj o) { return CosObjGetType(o) == CosDict; }
bool IsStream(CosObj o) { return CosObjGetType(o) == CosStream; }
// The dictionary of a dictionary or a stream; null for anything else.
CosObj DictOf(CosObj o) {
  if (IsStream(o)) return CosStreamDict(o);
  return IsDict(o) ? o : CosNewNull();
}
bool IsForm(CosObj o) {
  if (!IsStream(o)) return false;
  const CosObj subtype = CosDictGet(CosStreamDict(o), Atom("Subtype"));
  return CosObjGetType(subtype) == CosName && CosNameValue(subtype) == Atom("Form");
}

// The mode decides whether the bytes come as stored or decoded. A short read does not end the
// loop; a count of zero or less does.
std::string ReadStream(CosObj stream, ASInt32 mode) {
  std::string data;
  ASStm stm = CosStreamOpenStm(stream, mode);
  char buffer[4096];
  for (;;) {
    const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, stm);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ASStmClose(stm);
  return data;
}

// With encode set, the data is plain and gets encoded by the filters named in the attributes;
// without it, the data must already be in the form those filters describe. The memory stream reads
// from the string, so the string has to outlive it.
CosObj NewStreamFrom(CosDoc doc, const std::string& data, CosObj attributes, bool encode) {
  ASStm stm = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
  const CosObj stream = CosNewStream(doc, true, stm, 0, encode, attributes, CosNewNull(), -1);
  ASStmClose(stm);
  return stream;
}

// Forms already handled in one walk, by identity, with what replaced them
// (null: nothing). A form is entered once, so a form that uses itself, or
// forms that use each other, end the walk.
class Visited {
 public:
  // False when the form was met before; `result` then is its replacement.
  bool Enter(CosObj form, CosObj& result) {
    // A first meeting stores null, which stands until Done is called, and a later meeting leaves
    // the entry alone and returns what is there. Streams are always indirect objects in PDF, so
    // the object number is enough to tell forms apart.
    const auto [it, fresh] = fDone.emplace(CosObjGetID(form), CosNewNull());
    result = it->second;
    return fresh;
  }
  void Done(CosObj form, CosObj result) { fDone[CosObjGetID(form)] = result; }

 private:
  std::map<ASInt32, CosObj> fDone;
};
bool IsNull(CosObj o) { return CosObjGetType(o) == CosNull; }

using Replacements = std::vector<std::pair<ASAtom, CosObj>>;

// Returning true keeps the enumeration going to the last entry.
ASBool CollectEntry(CosObj key, CosObj value, void* entries) {
  static_cast<Replacements*>(entries)->emplace_back(CosNameValue(key), value);
  return true;
}
// The entries are gathered first, so that a caller can change dictionaries while it loops.
// Anything but a dictionary gives an empty list.
Replacements EntriesOf(CosObj dict) {
  Replacements entries;
  if (IsDict(dict)) CosObjEnum(dict, &CollectEntry, &entries);
  return entries;
}

// Puts new values into copies of O's resources and of their sub-dictionary
// `sub`, and the new resources into O.
void PutIntoNewResources(CosObj holder, ASAtom sub, const Replacements& changed) {
  const CosObj dict = DictOf(holder);
  const CosObj resources = ShallowCopyDict(CosDictGet(dict, Atom("Resources")), false);
  const CosObj inner = ShallowCopyDict(CosDictGet(resources, sub), false);
  for (const auto& [name, value] : changed) CosDictPut(inner, name, value);
  CosDictPut(resources, sub, inner);
  CosDictPut(dict, Atom("Resources"), resources);
}

void Refilter(CosObj holder, Visited& visited) {
  const CosObj resources = CosDictGet(DictOf(holder), Atom("Resources"));
  if (!IsDict(resources)) return;
  const CosObj xobjects = CosDictGet(resources, Atom("XObject"));
  if (!IsDict(xobjects)) return;
  Replacements copies;
  for (const auto& [name, value] : EntriesOf(xobjects)) {
    if (!IsForm(value)) continue;
    CosObj known;
    if (!visited.Enter(value, known)) {
      // A form listed under two names, or reached by two paths, gets the same copy each time and
      // stays one shared object.
      if (!IsNull(known)) copies.emplace_back(name, known);
      continue;
    }
    const CosObj copy = ReencodeWithoutMarker(value);
    // Recorded before going down into the copy. If form A lists itself, the walk through A's copy
    // meets A again, finds the copy here and links the copy to itself instead of to the old form.
    visited.Done(value, copy);
    // The copy takes the old dictionary's other entries (its filters and
    // length are its own).
    for (const auto& [key, entry] : EntriesOf(CosStreamDict(value))) {
      if (key == Atom("Length") || key == Atom("Filter") || key == Atom("DecodeParms")) continue;
      CosDictPut(CosStreamDict(copy), key, entry);
    }
    // Walks the copy, not the old form, because the new resources are put into the holder's
    // dictionary and the old form must keep its own.
    Refilter(copy, visited);
    copies.emplace_back(name, copy);
  }
  if (!copies.empty()) PutIntoNewResources(holder, Atom("XObject"), copies);
}

bool HoldsAnyKey(CosObj gs, const GArray<uint16_t>& keys) {
  for (int i = 0; i < keys.Count(); ++i)
    if (CosDictKnown(gs, *keys.At(i))) return true;
  return false;
}

// The new resources of O with the keys removed, or null when no graphics
// state of O or of its forms holds one. Nothing existing is changed.
CosObj PrunedResources(CosObj holder, const GArray<uint16_t>& keys, Visited& visited) {
  const CosObj resources = CosDictGet(DictOf(holder), Atom("Resources"));
  if (!IsDict(resources)) return CosNewNull();
  // Graphics states that hold a key become new dictionaries without it.
  const CosObj states = CosDictGet(resources, Atom("ExtGState"));
  Replacements prunedStates;
  for (const auto& [name, gs] : EntriesOf(states)) {
    if (!IsDict(gs) || !HoldsAnyKey(gs, keys)) continue;
    const CosObj copy = ShallowCopyDict(gs, true);
    for (int i = 0; i < keys.Count(); ++i)
      if (CosDictKnown(copy, *keys.At(i))) CosDictRemove(copy, *keys.At(i));
    prunedStates.emplace_back(name, copy);
  }
  // Forms whose own resources change are replaced by changed copies.
  const CosObj forms = CosDictGet(resources, Atom("XObject"));
  Replacements prunedForms;
  for (const auto& [name, xobject] : EntriesOf(forms)) {
    if (!IsForm(xobject)) continue;
    CosObj known;
    if (!visited.Enter(xobject, known)) {
      if (!IsNull(known)) prunedForms.emplace_back(name, known);
      continue;
    }
    const CosObj inner = PrunedResources(xobject, keys, visited);
    // The null from Enter stays in place, so a later meeting with this form also leaves its entry
    // as it is.
    if (IsNull(inner)) continue;
    const CosObj copy = CopyStreamAsIs(xobject);
    CosDictPut(CosStreamDict(copy), Atom("Resources"), inner);
    visited.Done(xobject, copy);
    prunedForms.emplace_back(name, copy);
  }
  if (prunedStates.empty() && prunedForms.empty()) return CosNewNull();
  // Copies are made from the changed level upwards, and a sub-dictionary without changes is
  // carried over by its old entry.
  const CosObj newResources = ShallowCopyDict(resources, false);
  if (!prunedStates.empty()) {
    const CosObj newStates = ShallowCopyDict(states, true);
    for (const auto& [name, gs] : prunedStates) CosDictPut(newStates, name, gs);
    CosDictPut(newResources, Atom("ExtGState"), newStates);
  }
  if (!prunedForms.empty()) {
    const CosObj newForms = ShallowCopyDict(forms, true);
    for (const auto& [name, form] : prunedForms) CosDictPut(newForms, name, form);
    CosDictPut(newResources, Atom("XObject"), newForms);
  }
  return newResources;
}

constexpr int32_t kMarkerBlock = 1024;

// The match is byte for byte: a slash, the marker name, one space and the rendering intent
// operator. A marker M gives the five bytes "/M ri".
GBytes MarkerPattern() {
  GBytes pattern;
  pattern.AppendCString("/");
  pattern.AppendCString(kRemovalMarker);
  pattern.AppendCString(" ri");
  return pattern;
}

int32_t Find(const GBytes& in, const GBytes& pattern, int32_t from) {
  const int32_t last = in.Length() - pattern.Length();
  for (int32_t i = from; i <= last; ++i)
    if (std::memcmp(in.Data() + i, pattern.Data(), static_cast<size_t>(pattern.Length())) == 0) return i;
  return -1;
}

// The decoded data of a host stream, read in order; it closes the stream.
class HostStmReader : public GStream {
 public:
  explicit HostStmReader(ASStm stm) : fStm(stm) {}
  ~HostStmReader() override {
    if (fStm != nullptr) ASStmClose(fStm);
  }
  GStream* Clone() const override { return nullptr; }
  // The output is emptied first, so it holds nothing when -1 reports the end, a failed read or a
  // count that is not positive.
  int32_t Read(GBytes& out, int32_t count) override {
    out.SetLength(0);
    if (count <= 0 || fStm == nullptr) return -1;
    fBuffer.resize(static_cast<size_t>(count));
    const ASInt32 n = ASStmRead(fBuffer.data(), 1, count, fStm);
    if (n <= 0) return -1;
    out.AppendBytes(fBuffer.data(), n);
    return n;
  }
  void Rewind() override {}

 private:
  ASStm fStm;
  std::vector<char> fBuffer;
};

}  // namespace

int32_t StripMarkerOperators(std::string& content) {
  const std::string pattern = std::string("/") + kRemovalMarker + " ri";
  int32_t removed = 0;
  size_t from = 0;
  // Each search resumes at the cut, since the text after it has moved down to that position.
  for (size_t at; (at = content.find(pattern, from)) != std::string::npos; from = at) {
    content.erase(at, pattern.size());
    ++removed;
  }
  return removed;
}

CosObj ShallowCopyDict(CosObj dict, bool indirect) {
  const CosObj copy = CosNewDict(CosObjGetDoc(dict), indirect, 5);
  for (const auto& [key, value] : EntriesOf(dict)) CosDictPut(copy, key, value);
  return copy;
}

CosObj CopyStreamAsIs(CosObj stream) {
  const CosObj attributes = ShallowCopyDict(CosStreamDict(stream), false);
  CosDictRemove(attributes, Atom("Length"));
  // The raw bytes are still encoded, so the copied Filter and DecodeParms entries go on describing
  // them and no encoding is done again.
  return NewStreamFrom(CosObjGetDoc(stream), ReadStream(stream, cosOpenRaw), attributes, false);
}

// Fills the buffer with up to n bytes of marker-free content; zero means the end. With the
// five-byte marker "/M ri", n = 4 and the data "ab/M ricd", it first reads 8 bytes, "ab/M ric",
// cuts them to "abc", reads on to get "d" and returns "abcd".
ASInt32 MarkerFilterReadProc(char* buffer, ASInt32 n, void* source) {
  auto* reader = static_cast<GBufferedStream*>(source);
  if (n <= 0) return 0;
  const GBytes pattern = MarkerPattern();
  const int32_t length = pattern.Length();
  GBytes work;
  bool atEnd = false;
  // Reads in pieces no longer than the reader's block, so that what is put
  // back lies in the reader's two buffers.
  auto readUpTo = [&](int32_t want) {
    int32_t got = 0;
    GBytes piece;
    while (got < want) {
      const int32_t r = reader->Read(piece, std::min(want - got, kMarkerBlock));
      if (r <= 0) break;
      work.AppendBytes(piece.Data(), r);
      got += r;
    }
    if (got < want) atEnd = true;
  };
  // The extra length - 1 bytes make sure that a marker starting at the last byte to be delivered
  // is seen whole.
  readUpTo(length + n - 1);
  if (work.IsEmpty()) return 0;
  for (int32_t from = 0;;) {
    const int32_t at = Find(work, pattern, from);
    if (at < 0) break;
    work.Erase(at, length);
    from = at;
    // Makes up for the bytes just cut, so that the look-ahead stays complete and a run of markers
    // does not shrink the result to zero, which would read as the end of the data.
    if (!atEnd) readUpTo(length);
  }
  if (work.Length() > n) {
    // The look-ahead goes back to be searched again by the next call. For n = 2 and "ab/M ricd", 6
    // bytes are read and no whole marker is found; "ab" is returned and 4 bytes go back, so the
    // next call starts at the slash. At most length - 1 bytes are returned this way.
    reader->StepBack(work.Length() - n);
    work.SetLength(n);
  }
  std::memcpy(buffer, work.Data(), static_cast<size_t>(work.Length()));
  return work.Length();
}

CosObj ReencodeWithoutMarker(CosObj stream) {
  const CosDoc doc = CosObjGetDoc(stream);
  const CosObj old = CosStreamDict(stream);
  const CosObj attributes = CosNewDict(doc, false, 2);
  // Keeping the old filters has the new stream encoded like the old one. Other entries are left
  // out here, and Refilter adds them for forms.
  for (const char* key : {"Filter", "DecodeParms"})
    if (CosDictKnown(old, Atom(key))) CosDictPut(attributes, Atom(key), CosDictGet(old, Atom(key)));
  HostStmReader source(CosStreamOpenStm(stream, cosOpenFiltered));
  GBufferedStream reader(&source, kMarkerBlock);
  ASStm filtered = ASProcStmRdOpen(&MarkerFilterReadProc, &reader);
  CosObj copy{};
  // The start of -1 is for a source that cannot seek, and the length of -1 reads to its end. The
  // host frame turns a failure into a code, so the filtered stream is closed before the error is
  // raised again.
  const ASInt32 error = RunInHostFrame([&] { copy = CosNewStream(doc, true, filtered, -1, true, attributes, CosNewNull(), -1); });
  ASStmClose(filtered);
  if (error != 0) ASRaise(error);
  return copy;
}

// The holder's own content is not filtered here; the walk covers the forms below it.
void RefilterFormXObjects(CosObj holder) {
  Visited visited;
  Refilter(holder, visited);
}

void PruneExtGStateKeys(CosObj holder, const GArray<uint16_t>& keys) {
  if (keys.Count() == 0) return;
  Visited visited;
  const CosObj resources = PrunedResources(holder, keys, visited);
  // A null result means that nothing held a key, and the holder then keeps its old resources.
  if (!IsNull(resources)) CosDictPut(DictOf(holder), Atom("Resources"), resources);
}
