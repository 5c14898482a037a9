#include "platform/host/HostCrossReferences.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/host/HostContentText.h"
#include "platform/host/HostCosFilters.h"

namespace {
// A file names at most this many cross-reference sections in its chain.
constexpr size_t kMostSections = 1024;
// Object numbers beyond this are damage (and would leave no number for the
// rebuilt cross-reference stream).
constexpr long long kMostObjectNumber = 0x7FFFFFF0;

std::string ReadBytes(InputSource& in, qpdf_offset_t at, qpdf_offset_t length) {
  std::string out;
  if (length <= 0) return out;
  in.seek(at, SEEK_SET);
  char buffer[65536];
  while (static_cast<qpdf_offset_t>(out.size()) < length) {
    const size_t want = static_cast<size_t>(std::min<qpdf_offset_t>(sizeof buffer, length - static_cast<qpdf_offset_t>(out.size())));
    const size_t got = in.read(buffer, want);
    if (got == 0) break;
    out.append(buffer, got);
  }
  return out;
}

// The offset of the next occurrence of the word at or after `from`, -1 when
// there is none.
qpdf_offset_t FindFrom(InputSource& in, qpdf_offset_t from, const std::string& word) {
  std::string window;
  qpdf_offset_t windowStart = from;
  in.seek(from, SEEK_SET);
  char buffer[65536];
  for (;;) {
    const size_t got = in.read(buffer, sizeof buffer);
    if (got == 0) return -1;
    window.append(buffer, got);
    const size_t at = window.find(word);
    if (at != std::string::npos) return windowStart + static_cast<qpdf_offset_t>(at);
    // Keep the end that may hold the word's beginning.
    const size_t keep = std::min(window.size(), word.size() - 1);
    windowStart += static_cast<qpdf_offset_t>(window.size() - keep);
    window.erase(0, window.size() - keep);
  }
}

// A value of a dictionary read with its references unresolved: a direct
// integer, or nothing.
bool DirectInteger(QPDFObjectHandle dict, const char* key, long long* value) {
  QPDFObjectHandle v = dict.getKey(key);
  if (v.isIndirect() || !v.isInteger()) return false;
  *value = v.getIntValue();
  return true;
}

QPDFObjectHandle DirectOrNull(QPDFObjectHandle v) { return v.isIndirect() ? QPDFObjectHandle::newNull() : v; }

// Whether the dictionary holds the key: also when its value is a reference
// to an object not found yet (which qpdf reads as null, and as absent).
bool Holds(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle v = dict.getKey(key);
  return v.isIndirect() || !v.isNull();
}

// One section of the chain of cross-references: a classic table's trailer,
// or a cross-reference stream with where its data lies.
struct Section {
  bool classic = false;
  QPDFObjectHandle dict;
  QPDFObjGen og;
  qpdf_offset_t data = -1;
  qpdf_offset_t length = 0;
};

// Reads the section at the offset as qpdf would find it there; references
// inside it stay unresolved (in `scratch`, which holds no objects).
bool ReadSection(const std::shared_ptr<InputSource>& in, qpdf_offset_t at, QPDF& scratch, Section& s) {
  in->seek(at, SEEK_SET);
  QPDFTokenizer tokenizer;
  QPDFTokenizer::Token t = tokenizer.readToken(in, "cross-references", true, 100);
  bool empty = false;
  if (t.isWord("xref")) {
    const qpdf_offset_t trailer = FindFrom(*in, in->tell(), "trailer");
    if (trailer < 0) return false;
    in->seek(trailer + 7, SEEK_SET);
    s.classic = true;
    s.dict = QPDFObjectHandle::parse(in, "trailer", tokenizer, empty, nullptr, &scratch);
    return s.dict.isDictionary();
  }
  if (!t.isInteger()) return false;
  const int number = std::atoi(t.getValue().c_str());
  QPDFTokenizer::Token g = tokenizer.readToken(in, "cross-references", true, 100);
  if (!g.isInteger() || !tokenizer.readToken(in, "cross-references", true, 100).isWord("obj")) return false;
  s.og = QPDFObjGen(number, std::atoi(g.getValue().c_str()));
  s.dict = QPDFObjectHandle::parse(in, "cross-reference stream", tokenizer, empty, nullptr, &scratch);
  if (!s.dict.isDictionary() || !tokenizer.readToken(in, "cross-references", true, 100).isWord("stream")) return false;
  // The data begins after the end of line that follows the keyword.
  qpdf_offset_t data = in->tell();
  char c = 0;
  if (in->read(&c, 1) == 1) {
    if (c == '\n') {
      data += 1;
    } else if (c == '\r') {
      data += 1;
      if (in->read(&c, 1) == 1 && c == '\n') data += 1;
    }
  }
  s.data = data;
  long long length = -1;
  bool ends = false;
  if (DirectInteger(s.dict, "/Length", &length) && length >= 0) {
    in->seek(data + length, SEEK_SET);
    ends = tokenizer.readToken(in, "cross-references", true, 100).isWord("endstream");
  }
  if (!ends) {
    // A length that leads astray: the data runs to the "endstream" keyword.
    const qpdf_offset_t end = FindFrom(*in, data, "endstream");
    if (end < 0) return false;
    length = end - data;
  }
  s.length = length;
  return true;
}

// Whether the stream of the section decodes within the limit, decoded as
// qpdf would decode it, from a copy of its stored bytes.
bool StreamWithinLimit(InputSource& in, QPDF& scratch, Section& s) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&scratch);
  stream.replaceStreamData(ReadBytes(in, s.data, s.length), DirectOrNull(s.dict.getKey("/Filter")),
                           DirectOrNull(s.dict.getKey("/DecodeParms")));
  return HostStreamDecodesWithinLimit(stream, qpdf_dl_specialized);
}

// The minimal number of bytes that hold the value (at least one).
int BytesFor(unsigned long long value) {
  int n = 1;
  while (n < 8 && (value >> (8 * n)) != 0) ++n;
  return n;
}

void PutBigEndian(std::string& out, unsigned long long value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One row of the rebuilt cross-references: type 1 (offset, generation) or
// 2 (object stream, index); `at` is where the file defines it.
struct Row {
  int type = 1;
  unsigned long long second = 0;
  unsigned long long third = 0;
  qpdf_offset_t at = 0;
};

// The bytes followed by a cross-reference stream of the rows, with the
// trailer's entries.
std::string WithCrossReferenceStream(const std::string& bytes, std::map<int, Row> rows, const std::string& trailer) {
  std::string out = bytes;
  out += "\n";
  const qpdf_offset_t at = static_cast<qpdf_offset_t>(out.size());
  const int self = rows.empty() ? 1 : rows.rbegin()->first + 1;
  rows[self] = Row{1, static_cast<unsigned long long>(at), 0, at};
  unsigned long long second = 0, third = 0;
  for (const auto& [number, row] : rows) {
    second = std::max(second, row.second);
    third = std::max(third, row.third);
  }
  const int w2 = BytesFor(second), w3 = BytesFor(third);
  std::string data, index;
  int runStart = -1, runNext = -1;
  for (const auto& [number, row] : rows) {
    if (number != runNext) {
      if (runStart >= 0) index += " " + std::to_string(runStart) + " " + std::to_string(runNext - runStart);
      runStart = number;
    }
    runNext = number + 1;
    data += static_cast<char>(row.type);
    PutBigEndian(data, row.second, w2);
    PutBigEndian(data, row.third, w3);
  }
  index += " " + std::to_string(runStart) + " " + std::to_string(runNext - runStart);
  out += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(self + 1) + " /Index [" + index +
         " ] /W [1 " + std::to_string(w2) + " " + std::to_string(w3) + "] /Length " + std::to_string(data.size()) +
         trailer + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
  return out;
}

// The object numbers an object stream's first bytes pair with offsets.
std::vector<int> MembersOf(const std::string& head, long long count) {
  std::vector<int> numbers;
  const char* p = head.c_str();
  const char* end = p + head.size();
  for (long long i = 0; i < count; ++i) {
    long long pair[2];
    for (long long& value : pair) {
      while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == '\f' || *p == '\0')) ++p;
      if (p >= end || *p < '0' || *p > '9') return numbers;
      char* stop = nullptr;
      value = std::strtoll(p, &stop, 10);
      p = stop;
    }
    numbers.push_back(pair[0] > 0 && pair[0] < kMostObjectNumber ? static_cast<int>(pair[0]) : 0);
  }
  return numbers;
}
// The number of object number and offset pairs an object stream's first
// bytes hold, up to the first thing that is not an integer.
long long PairsIn(const std::string& head) {
  long long integers = 0;
  const char* p = head.c_str();
  const char* end = p + head.size();
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == '\f' || *p == '\0')) ++p;
    if (p >= end || *p < '0' || *p > '9') break;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    ++integers;
  }
  return integers / 2;
}
}  // namespace

bool HostCrossReferenceStreamsWithinLimit(const std::shared_ptr<InputSource>& file) {
  try {
    file->seek(0, SEEK_END);
    const qpdf_offset_t size = file->tell();
    const qpdf_offset_t tailStart = std::max<qpdf_offset_t>(0, size - 1024);
    const std::string tail = ReadBytes(*file, tailStart, size - tailStart);
    const size_t mark = tail.rfind("startxref");
    if (mark == std::string::npos) return true;
    QPDF scratch;
    scratch.setSuppressWarnings(true);
    scratch.emptyPDF();
    std::vector<qpdf_offset_t> todo{std::strtoll(tail.c_str() + mark + 9, nullptr, 10)};
    std::set<qpdf_offset_t> seen;
    while (!todo.empty() && seen.size() < kMostSections) {
      const qpdf_offset_t at = todo.back();
      todo.pop_back();
      if (at <= 0 || at >= size || !seen.insert(at).second) continue;
      Section s;
      try {
        if (!ReadSection(file, at, scratch, s)) continue;
      } catch (const std::exception&) {
        continue;  // qpdf meets the same fault, and rebuilds
      }
      if (!s.classic && s.dict.getKey("/Type").isNameAndEquals("/XRef") && !StreamWithinLimit(*file, scratch, s)) {
        HostTellStreamNotRead(file->getName() + ": cross-reference stream " + s.og.unparse(' '));
        return false;
      }
      for (const char* key : {"/XRefStm", "/Prev"}) {
        long long next = 0;
        if (DirectInteger(s.dict, key, &next)) todo.push_back(next);
      }
    }
  } catch (const std::exception&) {
  }
  return true;
}

void HostLeaveOutLargeObjectStreams(HostCosDoc& cos, std::vector<std::string>& notes) {
  QPDF& pdf = cos.Qpdf();
  const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
  std::map<int, int> members;
  for (const auto& [og, entry] : table)
    if (entry.getType() == 2) ++members[entry.getObjStreamNumber()];
  for (const auto& [number, count] : members) {
    // An object stream that is itself inside one is not a stream qpdf reads.
    auto own = table.find(QPDFObjGen(number, 0));
    if (own == table.end() || own->second.getType() != 1) continue;
    QPDFObjectHandle stream = pdf.getObjectByID(number, 0);
    if (!stream.isStream() || HostStreamDecodesWithinLimit(stream, qpdf_dl_specialized)) continue;
    const std::string what = "object stream " + std::to_string(number) + " 0";
    HostTellStreamNotRead(pdf.getFilename() + ": " + what);
    notes.push_back(what + " was not read: the " + std::to_string(count) + " objects in it read as null");
    pdf.replaceObject(QPDFObjGen(number, 0), QPDFObjectHandle::newNull());
    cos.LeaveOutObjectStream(number);
  }
}

bool HostHoldsStreamsOfObjects(const std::string& bytes) {
  return bytes.find("/ObjStm") != std::string::npos || bytes.find("/XRef") != std::string::npos;
}

std::string HostRebuiltCrossReferences(const std::string& bytes, const std::string& name, const char* password,
                                       std::vector<std::string>& notes) {
  // qpdf's own rebuild finds the objects the file writes out; a trailer
  // after them stands in where the file has none (qpdf keeps the first it
  // meets). The dictionaries tell the object streams and the
  // cross-reference streams apart.
  std::map<int, Row> rows;
  std::vector<std::pair<int, qpdf_offset_t>> objectStreams;
  std::string trailer;
  {
    const std::string scanned = bytes + "\ntrailer\n<< >>\n";
    QPDF scan;
    scan.setSuppressWarnings(true);
    scan.setAttemptRecovery(true);
    scan.processMemoryFile(name.c_str(), scanned.data(), scanned.size(), password);
    std::map<int, QPDFObjGen> newest;
    for (const auto& [og, entry] : scan.getXRefTable()) {
      if (entry.getType() != 1 || og.getObj() <= 0 || og.getObj() >= kMostObjectNumber) continue;
      Row& row = rows[og.getObj()];
      if (newest.count(og.getObj()) && row.at >= entry.getOffset()) continue;
      row = Row{1, static_cast<unsigned long long>(entry.getOffset()), static_cast<unsigned long long>(og.getGen()),
                entry.getOffset()};
      newest[og.getObj()] = og;
    }
    QPDFObjectHandle dict = scan.getTrailer();
    qpdf_offset_t dictAt = -1;
    for (const auto& [number, og] : newest) {
      QPDFObjectHandle object = scan.getObject(og);
      if (!object.isStream()) continue;
      QPDFObjectHandle d = object.getDict();
      const qpdf_offset_t at = rows[number].at;
      if (d.getKey("/Type").isNameAndEquals("/ObjStm") && og.getGen() == 0)
        objectStreams.emplace_back(number, at);
      else if (d.getKey("/Type").isNameAndEquals("/XRef") && Holds(d, "/Root") && at > dictAt)
        dict = d, dictAt = at;
    }
    if (!Holds(dict, "/Root")) throw std::runtime_error("no trailer and no cross-reference stream names a catalog");
    for (const char* key : {"/Root", "/Info", "/ID", "/Encrypt"})
      if (Holds(dict, key)) trailer += std::string(" ") + key + " " + HostObjectText(dict.getKey(key));
  }
  if (objectStreams.empty()) return WithCrossReferenceStream(bytes, rows, trailer);

  // The object streams read through the file as listed so far (which
  // decrypts them); their first bytes pair each object with its place.
  std::map<int, Row> found = rows;
  std::string copies;  // object streams written again, after the file's bytes
  std::set<int> streams;
  for (const auto& [number, at] : objectStreams) streams.insert(number);
  {
    const std::string listed = WithCrossReferenceStream(bytes, rows, trailer);
    QPDF reader;
    reader.setSuppressWarnings(true);
    reader.processMemoryFile(name.c_str(), listed.data(), listed.size(), password);
    for (const auto& [number, at] : objectStreams) {
      QPDFObjectHandle stream = reader.getObjectByID(number, 0);
      if (!stream.isStream()) continue;
      QPDFObjectHandle n = stream.getDict().getKey("/N"), f = stream.getDict().getKey("/First");
      long long count = n.isInteger() ? n.getIntValue() : 0;
      const long long first = f.isInteger() ? f.getIntValue() : 0;
      if (count <= 0 || first <= 0 || first > static_cast<long long>(kHostStreamLimit)) continue;
      std::string head;
      // A stream too large to read still names its objects in its first
      // bytes: listed, they stay known as objects of the file that were not
      // read (the document then leaves the stream out, and says so).
      if (!HostStreamDecodesWithinLimit(stream, qpdf_dl_specialized, static_cast<size_t>(first), &head) &&
          head.size() < static_cast<size_t>(first)) {
        const std::string what = "object stream " + std::to_string(number) + " 0";
        HostTellStreamNotRead(name + ": " + what);
        notes.push_back(what + " was not read: the objects in it were not found again");
        continue;
      }
      // An object stream whose /N says fewer (or more) objects than its
      // first bytes pair with places: readers take the pairs there are, so
      // the stream is written again after the file's bytes with its count
      // set right (the later copy counts), where the file is not encrypted.
      const long long pairs = PairsIn(head);
      if (pairs > 0 && pairs != count && trailer.find("/Encrypt") == std::string::npos) {
        std::string data;
        bool tooLarge = false;
        if (HostPipeStreamBounded(stream, qpdf_dl_specialized, &data, &tooLarge) && !tooLarge) {
          const qpdf_offset_t copyAt = static_cast<qpdf_offset_t>(bytes.size() + copies.size() + 1);
          copies += "\n" + std::to_string(number) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(pairs) +
                    " /First " + std::to_string(first) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
                    data + "\nendstream\nendobj\n";
          found[number] = Row{1, static_cast<unsigned long long>(copyAt), 0, copyAt};
          notes.push_back("object stream " + std::to_string(number) + " 0 holds " + std::to_string(pairs) +
                          " objects where it says " + std::to_string(count));
          count = pairs;
        }
      }
      const std::vector<int> numbers = MembersOf(head, count);
      for (size_t index = 0; index < numbers.size(); ++index) {
        const int member = numbers[index];
        // An object stream stays where the file writes it out.
        if (member <= 0 || streams.count(member)) continue;
        auto it = found.find(member);
        if (it != found.end() && it->second.at >= at) continue;
        found[member] = Row{2, static_cast<unsigned long long>(number), index, at};
      }
    }
  }
  return WithCrossReferenceStream(bytes + copies, found, trailer);
}
