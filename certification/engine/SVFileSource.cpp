/*
 * Answers questions about a saved file from its own bytes, not from the host's object model. The
 * last "startxref" leads to the newest cross-reference section, and Chain walks from there to the
 * older ones and caches what it read. Object lookups go through FindEntry over that chain, and
 * ReadObject then parses the value at its offset or out of a decoded object stream. The revision
 * ends come from the same chain. The chain, the header offset and the ends are computed on first
 * use and kept, so the file must not change while the reader is in use.
 */
#include "certification/engine/SVFileSource.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"

namespace {
constexpr int32_t kSearchBlock = 4096;
// An object stream's decoded data read at most: far more than any holds.
constexpr size_t kMaxObjectStreamData = size_t{256} << 20;
}  // namespace

SVFileSource::SVFileSource(ASFile file, int64_t length) : fFile(std::make_unique<SVHostFile>(file)) {
  const int64_t size = fFile->GetSize();
  // A negative length, or one beyond the file, becomes the file's size, so fLength is a bound that
  // reads can rely on.
  fLength = length < 0 || length > size ? size : length;
}

SVFileSource::SVFileSource(const GFile& path, int64_t length) : fFile(std::make_unique<SVHostFile>(path)) {
  const int64_t size = fFile->GetSize();
  fLength = length < 0 || length > size ? size : length;
}

int64_t SVFileSource::HeaderOffset() {
  // -2 means not looked for yet; a missing header is stored as -1 and not searched for again.
  if (fHeaderOffset == -2) fHeaderOffset = FindHeaderOffset(*fFile);
  return fHeaderOffset;
}

int64_t SVFileSource::FindLast(const std::string& text) {
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t floor = std::max<int64_t>(HeaderOffset(), 0);
  // Blocks read backwards, each overlapping the next by the text's length.
  std::string block;
  for (int64_t end = fLength; end - n >= floor;) {
    const int64_t begin = std::max(floor, end - kSearchBlock);
    block.resize(static_cast<size_t>(end - begin));
    if (!fFile->SetPosition(begin)) return -1;
    if (fFile->Read(block.data(), static_cast<int32_t>(block.size())) != static_cast<int32_t>(block.size())) return -1;
    const size_t at = block.rfind(text);
    if (at != std::string::npos) return begin + static_cast<int64_t>(at);
    if (begin == floor) break;
    // The next block ends n - 1 bytes into this one: for the 9 bytes of "startxref" that is 8,
    // enough for a match across the border but not for one already searched here.
    end = begin + n - 1;
  }
  return -1;
}

int64_t SVFileSource::StartXRef() {
  const int64_t at = FindLast("startxref");
  if (at < 0) return -1;
  // The 21st byte stays zero and ends the string for sscanf, whose blank in the format also
  // matches line ends between the word and the number.
  char bytes[21] = {};
  if (!fFile->SetPosition(at)) return -1;
  fFile->Read(bytes, 20);
  unsigned value = 0;
  if (std::sscanf(bytes, "startxref %u", &value) != 1 || value == 0) return -1;
  const int64_t x = std::max<int64_t>(HeaderOffset(), 0) + value;
  return x < fLength ? x : -1;
}

bool SVFileSource::IsXRefStreamAt(int64_t position) {
  SVTokenScanner scanner(*fFile, position);
  std::string token;
  int64_t value = 0;
  // Comparing four characters also takes "xref" run together with what follows as a table. A
  // cross-reference stream begins with its object number instead.
  if (scanner.NextToken(token) < 0 || token.compare(0, 4, "xref") == 0) return false;
  return ParseTokenNumber(token, value) && value > 0;
}

const std::vector<SVFileSource::Revision>& SVFileSource::Chain() {
  if (fChain) return *fChain;
  // Created before the walk, so a file without a usable "startxref" keeps an empty chain and is
  // not read again.
  fChain = std::make_unique<std::vector<Revision>>();
  const int64_t x = StartXRef();
  if (x < 0) return *fChain;
  const int64_t floor = std::max<int64_t>(HeaderOffset(), 0);
  // Each revision is read once: a chain that comes back to a revision read
  // before ends the walk.
  std::set<int64_t> seen;
  for (int64_t at = x; at > floor && at < fLength && seen.insert(at).second;) {
    Revision revision;
    int64_t prev = -1;
    if (IsXRefStreamAt(at)) {
      SVXRefStream stream(*fFile, at);
      if (!stream.Read(at)) break;
      revision.sections.Append(stream);
      revision.end = EndAfter(stream.EndPosition());
      prev = stream.PreviousOffset();
    } else {
      SVXRefTable table(*fFile, at);
      if (!table.Read(at)) break;
      // The trailer's place is known only after the table has been read, so the order of these two
      // reads matters.
      const int64_t trailerAt = at + table.TrailerDistance();
      SVTrailerReader trailer(*fFile, trailerAt);
      if (!trailer.Read(trailerAt)) break;
      revision.sections.Append(table);
      revision.end = trailerAt + trailer.TrailerLength();
      prev = trailer.PreviousOffset();
      // A hybrid file: the objects the table leaves out are in the stream.
      const int64_t stm = trailer.XRefStreamOffset();
      if (stm > floor && stm < fLength) {
        SVXRefStream stream(*fFile, stm);
        if (stream.Read(stm)) revision.sections.Append(stream);
      }
    }
    // Added only once its sections were read, newest first; FindEntry depends on that order. A
    // missing "/Prev" leaves prev at or below the floor and ends the loop.
    fChain->push_back(std::move(revision));
    at = prev;
  }
  return *fChain;
}

int64_t SVFileSource::EndAfter(int64_t position) {
  if (position < 0) return -1;
  const int64_t eof = FindRawText(*fFile, position, fLength, "%%EOF");
  if (eof < 0) return -1;
  std::string next;
  // Only one byte of a CR LF counts: with "%%EOF" at 1000 the end is 1006, and the LF falls to
  // what follows.
  const bool lineEnd = eof + 5 < fLength && ReadRawBytes(*fFile, eof + 5, 1, next) && (next[0] == '\r' || next[0] == '\n');
  return eof + 5 + (lineEnd ? 1 : 0);
}

const SVXRefEntry* SVFileSource::FindEntry(int32_t number, int32_t generation) {
  // The first hit wins, so an object rewritten by a later save hides its older entries. The
  // pointer leads into the cached chain and lives as long as this reader.
  for (const Revision& revision : Chain())
    if (const SVXRefEntry* e = revision.sections.Find(number, generation)) return e;
  return nullptr;
}

int64_t SVFileSource::FindObjectOffset(int32_t number, int32_t generation) {
  const SVXRefEntry* e = FindEntry(number, generation);
  if (!e || e->objectStream >= 0) return -1;
  return std::max<int64_t>(HeaderOffset(), 0) + e->offset;
}

bool SVFileSource::ObjectIdOf(CosObj object, int32_t& number, int32_t& generation) {
  // An error raised by the host inside the frame gives a nonzero result, and so a plain false
  // here.
  return RunInHostFrame([&] {
           number = CosObjGetID(object);
           generation = CosObjGetGeneration(object);
         }) == 0;
}

int64_t SVFileSource::FindObjectOffsetOf(CosObj object) {
  int32_t number = 0, generation = 0;
  return ObjectIdOf(object, number, generation) ? FindObjectOffset(number, generation) : -1;
}

bool SVFileSource::ReadObjectOf(CosObj object, SVRawValue& out) {
  int32_t number = 0, generation = 0;
  return ObjectIdOf(object, number, generation) && ReadObject(number, generation, out);
}

bool SVFileSource::ReadObject(int32_t number, int32_t generation, SVRawValue& out) {
  const SVXRefEntry* e = FindEntry(number, generation);
  if (!e) return false;
  // A stream's /Length may be an object of its own (never one inside an
  // object stream).
  const SVRawLengthResolver resolve = [this](int64_t n, int32_t g, int64_t& length) {
    SVRawObject object;
    const int64_t at = n <= INT32_MAX ? FindObjectOffset(static_cast<int32_t>(n), g) : -1;
    // No resolver is passed on, so looking up a length cannot call itself again.
    if (at < 0 || !ReadRawObject(*fFile, at, fLength, object) || object.isStream || !object.value.IsInteger())
      return false;
    length = object.value.integer;
    return true;
  };
  if (e->objectStream < 0) {
    SVRawObject object;
    // The object found must carry the number and generation asked for; an offset that leads to
    // another object is refused.
    if (!ReadRawObject(*fFile, std::max<int64_t>(HeaderOffset(), 0) + e->offset, fLength, object, resolve) ||
        object.number != number || object.generation != generation)
      return false;
    out = std::move(object.value);
    return true;
  }
  // Inside an object stream: its header lists pairs of object number and
  // offset (from /First) for its N objects.
  const int32_t index = e->offset;
  // FindObjectOffset gives -1 for a stream that is itself listed inside an object stream, so there
  // is no nesting.
  const int64_t streamAt = FindObjectOffset(e->objectStream, 0);
  SVRawObject stream;
  if (streamAt < 0 || !ReadRawObject(*fFile, streamAt, fLength, stream, resolve) || !stream.isStream ||
      stream.number != e->objectStream || !stream.value.Get("Type").IsName("ObjStm"))
    return false;
  const SVRawValue& n = stream.value.Get("N");
  const SVRawValue& first = stream.value.Get("First");
  if (!n.IsInteger() || !first.IsInteger() || n.integer <= index || first.integer < 0) return false;
  std::string data;
  if (!DecodeRawStream(stream, data, kMaxObjectStreamData)) return false;
  size_t at = 0;
  int64_t offset = -1;
  // With the header "11 0 12 35 " and /First 11, object 12 starts at 11 + 35 = 46 in the decoded
  // data. A pair that reaches past /First makes the read fail.
  for (int64_t i = 0; i < n.integer && offset < 0; ++i) {
    SVRawValue objectNumber, objectOffset;
    if (!ParseRawValue(data, at, objectNumber) || !ParseRawValue(data, at, objectOffset) ||
        !objectNumber.IsInteger() || !objectOffset.IsInteger() || static_cast<int64_t>(at) > first.integer)
      return false;
    if (objectNumber.integer == number && (i == index || offset < 0)) offset = objectOffset.integer;
  }
  if (offset < 0 || first.integer + offset >= static_cast<int64_t>(data.size())) return false;
  size_t valueAt = static_cast<size_t>(first.integer + offset);
  return ParseRawValue(data, valueAt, out);
}

int32_t SVFileSource::RevisionCount() {
  if (!fRevisionEnds) BuildRevisionEnds();
  return static_cast<int32_t>(fRevisionEnds->size());
}

int64_t SVFileSource::RevisionEnd(int32_t index) {
  if (!fRevisionEnds) BuildRevisionEnds();
  return index >= 0 && index < static_cast<int32_t>(fRevisionEnds->size()) ? (*fRevisionEnds)[index] : -1;
}

void SVFileSource::BuildRevisionEnds() {
  fRevisionEnds = std::make_unique<std::vector<int64_t>>();
  // A linearized file's first-page section ends where its main one does.
  for (const Revision& revision : Chain())
    if (revision.end > 0) fRevisionEnds->push_back(revision.end);
  // The chain runs newest first; sorting puts the oldest end at index 0, and equal ends count as
  // one revision.
  std::sort(fRevisionEnds->begin(), fRevisionEnds->end());
  fRevisionEnds->erase(std::unique(fRevisionEnds->begin(), fRevisionEnds->end()), fRevisionEnds->end());
}
