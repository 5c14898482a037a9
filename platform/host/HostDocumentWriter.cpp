#include "platform/host/HostDocumentWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "platform/host/HostContentText.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostEncryption.h"
#include "platform/host/HostRevisionObjects.h"
#include "platform/host/HostXmpDates.h"
#include "platform/win/Windows.h"

namespace {
// The document's file as the host read it. Raises when another program has
// moved another file over the path or changed the file since: a revision
// appended to those bytes would point into a file it was not made for.
std::string ReadDocumentFile(const HostDocument& doc) {
  const int fd = ::open(doc.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    HostNoteError(doc.path + ": " + std::strerror(errno));
    HostExceptions::Raise(kErrPDSaveFailed);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (doc.identity.Known() && !(HostFileIdentity::Of(st) == doc.identity))) {
    ::close(fd);
    HostNoteError(doc.path +
                  ": another program replaced or changed the file since it was opened, so nothing is appended to "
                  "it; save the document to another file");
    HostExceptions::Raise(kErrPDSaveFailed);
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      HostNoteError(doc.path + ": " + std::strerror(errno));
      ::close(fd);
      HostExceptions::Raise(kErrPDSaveFailed);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// The offset after the last "startxref", or -1.
long long LastStartXref(const std::string& file) {
  size_t at = file.rfind("startxref");
  if (at == std::string::npos) return -1;
  size_t p = at + 9;
  while (p < file.size() && std::isspace(static_cast<unsigned char>(file[p]))) ++p;
  size_t q = p;
  while (q < file.size() && std::isdigit(static_cast<unsigned char>(file[q]))) ++q;
  if (q == p || q - p > 15) return -1;
  long long v = std::stoll(file.substr(p, q - p));
  return v >= 0 && static_cast<size_t>(v) < file.size() ? v : -1;
}

// A number as `width` digits or more, zeros in front: offsets and
// generations of cross-reference entries, one pair for every object.
std::string Padded(long long v, int width) {
  char b[32];
  if (v < 0) {
    std::snprintf(b, sizeof b, "%0*lld", width, v);
    return b;
  }
  const auto end = std::to_chars(b, b + sizeof b, v).ptr;
  const auto digits = static_cast<int>(end - b);
  std::string out(static_cast<size_t>(std::max(width - digits, 0)), '0');
  out.append(b, end);
  return out;
}

std::string Offset10(long long v) { return Padded(v, 10); }

std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2 + 2);
  out += '<';
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  out += '>';
  return out;
}

void PutBigEndian(std::string& out, unsigned long long v, int width) {
  for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A file is written as it is made, this many bytes at a time, so that a
// large document's save (or a report's revision of every record) holds no
// second copy of it in memory.
constexpr size_t kFlushAt = size_t{4} << 20;

// Object numbers this far past the others are no numbers the file counts
// on (a /Size of 4294967296, a new object numbered after a dangling
// reference to 99999999).
constexpr int kFarPastNumbers = 1024;

// Raises where the highest object number to be listed leaves no number
// for the cross-reference stream and the /Size after it.
void CheckRoomForNumbers(long long highest) {
  if (highest < std::numeric_limits<int>::max() - 16) return;
  HostNoteError("the file numbers an object " + std::to_string(highest) +
                ", the highest number there is, so no revision can be added after it");
  HostExceptions::Raise(kErrPDSaveFailed);
}

// The numbers a cross-reference section lists, as subsections of
// consecutive numbers (first, count): the numbers of `entries` (with 0,
// which heads a whole file's table, when `withZero`), and the numbers of the
// short gaps between them from `freeFrom` on, listed free, as readers that
// look at every number expect. A gap of numbers below `freeFrom` (objects
// of the file an appended revision leaves as they are), or a long one (an
// object numbered far beyond the others), starts a new subsection instead:
// the section grows with the objects written, never with their numbers.
template <class Entry>
std::vector<std::pair<int, int>> ListedNumbers(const std::map<int, Entry>& entries, bool withZero, int freeFrom) {
  constexpr int kLongestGapListed = 64;
  std::vector<int> numbers;
  if (withZero) numbers.push_back(0);
  for (const auto& [n, e] : entries)
    if (n > 0 && (numbers.empty() || n > numbers.back())) numbers.push_back(n);
  std::vector<std::pair<int, int>> runs;
  for (int n : numbers) {
    if (!runs.empty()) {
      const int next = runs.back().first + runs.back().second;
      if (n == next || (next >= freeFrom && n - next <= kLongestGapListed)) {
        runs.back().second = n - runs.back().first + 1;
        continue;
      }
    }
    runs.emplace_back(n, 1);
  }
  return runs;
}

// The number of objects the file's table makes room for: its trailer's
// /Size, unless that is below the numbers the table holds (0, -1, a huge
// negative number), or past any object number (4294967296), where the
// numbers the table holds count.
int FileSize(QPDF& q) {
  long long size = 1;
  for (const auto& [og, entry] : q.getXRefTable()) size = std::max<long long>(size, og.getObj() + 1LL);
  QPDFObjectHandle stated = q.getTrailer().getKey("/Size");
  if (stated.isInteger() && stated.getIntValue() > size &&
      stated.getIntValue() < std::numeric_limits<int>::max() - kFarPastNumbers)
    size = stated.getIntValue();
  return static_cast<int>(size);
}

// The changed objects and every object they refer to, however deeply, that
// the file does not hold yet (made since it was read, or copied in from
// another document): an update that left those out would refer to objects
// it never wrote. What narrowing the changed objects found for the ones it
// kept holds (the save changes nothing since but dates and the version,
// which refer to no object): only the objects marked changed after it are
// walked.
// What was found is taken (a report's revision holds hundreds of thousands
// of objects: the sets are not held twice).
std::set<QPDFObjGen> WithNewReferences(HostCosDoc& doc, const std::set<QPDFObjGen>& changed,
                                       HostRevisionReach& reach) {
  QPDF& q = doc.Qpdf();
  std::vector<QPDFObjectHandle> todo;
  for (const QPDFObjGen& og : changed)
    if (!reach.found || !reach.kept.count(og)) todo.push_back(q.getObject(og));
  std::set<QPDFObjGen> all;
  if (reach.found) {
    std::set<QPDFObjGen>().swap(reach.kept);
    all = std::move(reach.withNew);
    reach = HostRevisionReach{};
  }
  all.insert(changed.begin(), changed.end());
  // Only containers are followed: a direct number or name refers to nothing.
  auto follow = [&](QPDFObjectHandle item) {
    if (!item.isIndirect()) {
      if (item.isArray() || item.isDictionary()) todo.push_back(item);
    } else if (!doc.InFile(item.getObjGen()) && !item.isNull() && all.insert(item.getObjGen()).second) {
      todo.push_back(item);
    }
  };
  while (!todo.empty()) {
    QPDFObjectHandle o = todo.back();
    todo.pop_back();
    if (o.isStream()) o = o.getDict();
    if (o.isArray()) {
      const int n = o.getArrayNItems();
      for (int i = 0; i < n; ++i) follow(o.getArrayItem(i));
    } else if (o.isDictionary()) {
      for (auto& [key, value] : o.getDictAsMap())
        if (!value.isNull()) follow(value);
    }
  }
  return all;
}
// The time of the host's clock as a PDF date: "D:YYYYMMDDHHmmSS+HH'mm'".
std::string PdfDateNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = GetTimeZoneInformation(&zone);
  LONG bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0);
  char text[40];
  std::snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02u", static_cast<unsigned>(t.wYear),
                static_cast<unsigned>(t.wMonth), static_cast<unsigned>(t.wDay), static_cast<unsigned>(t.wHour),
                static_cast<unsigned>(t.wMinute), static_cast<unsigned>(t.wSecond));
  std::string out = text;
  if (bias == 0) return out + "Z";
  // The bias is UTC minus local time in minutes.
  const long east = -static_cast<long>(bias);
  std::snprintf(text, sizeof text, "%c%02ld'%02ld'", east > 0 ? '+' : '-', std::labs(east) / 60, std::labs(east) % 60);
  return out + text;
}

// A save that writes anything tells the time of the change in the
// document's information. A document without one is left so: a new object
// would take another number after each edit, and files saved after an
// Undo would no longer be the ones saved before.
void SetModificationDate(HostCosDoc& cos) {
  const std::string now = PdfDateNow();
  QPDFObjectHandle info = cos.Qpdf().getTrailer().getKey("/Info");
  if (info.isDictionary()) {
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(now));
    if (info.isIndirect()) cos.MarkChanged(info.getObjGen());
  }
  // The XMP metadata tells the same time, as a PDF/A file must.
  QPDFObjectHandle metadata = cos.Qpdf().getRoot().getKey("/Metadata");
  if (!metadata.isStream() || !metadata.isIndirect()) return;
  std::string packet;
  bool tooLarge = false;
  // Metadata the host cannot decode (or not within its limit) stays as it is.
  if (!HostPipeStreamBounded(metadata, qpdf_dl_generalized, &packet, &tooLarge)) return;
  if (!HostSetXmpModifyDates(packet, HostXmpDateOf(now))) return;
  metadata.replaceStreamData(packet, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  cos.MarkChanged(metadata.getObjGen());
}
// A page whose /Contents is neither a stream nor an array of them (a
// number where damage cut a reference short) is written without it:
// readers refuse a page that names such contents, and the page would go
// missing for them, where without contents it stays, blank. An array of
// them keeps only its streams: an entry that is none (a reference to an
// object the file lacks, written as null) draws nothing, and checkers
// refuse a null among a page's contents.
QPDFObjectHandle WithReadableContents(QPDFObjectHandle o) {
  // The contents asked first: qpdf answers an absent key with a new null.
  if (!o.isDictionary() || !o.hasKey("/Contents") || !o.getKey("/Type").isNameAndEquals("/Page")) return o;
  QPDFObjectHandle contents = o.getKey("/Contents");
  if (contents.isArray() && !contents.isIndirect()) {
    std::vector<QPDFObjectHandle> streams;
    for (int i = 0, n = contents.getArrayNItems(); i < n; ++i)
      if (contents.getArrayItem(i).isStream()) streams.push_back(contents.getArrayItem(i));
    if (static_cast<int>(streams.size()) == contents.getArrayNItems()) return o;
    QPDFObjectHandle copy = o.shallowCopy();
    copy.replaceKey("/Contents", QPDFObjectHandle::newArray(streams));
    return copy;
  }
  if (contents.isStream() || contents.isArray() || contents.isNull()) return o;
  QPDFObjectHandle copy = o.shallowCopy();
  copy.removeKey("/Contents");
  return copy;
}

// Raises when a page, or a node of the page tree, could not be read from
// the file (qpdf reads such an object as null): written whole, the document
// would lose it without a word.
void CheckPagesReadable(QPDF& q) {
  int page = 0;
  std::set<QPDFObjGen> seen;
  std::vector<QPDFObjectHandle> todo{q.getRoot().getKey("/Pages")};
  while (!todo.empty()) {
    QPDFObjectHandle node = todo.back();
    todo.pop_back();
    if (!node.isDictionary()) {
      std::string which = node.isIndirect() ? " (object " + node.getObjGen().unparse(' ') + ")" : std::string();
      HostNoteError("page " + std::to_string(page + 1) + which +
                    " could not be read from the file, so the document cannot be written whole");
      HostExceptions::Raise(kErrPDSaveFailed);
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
      ++page;
      continue;
    }
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
    for (int i = kids.getArrayNItems() - 1; i >= 0; --i) todo.push_back(kids.getArrayItem(i));
  }
  // The page tree written must hold every page the document has: a file
  // rewritten with fewer is never put in the place of the user's.
  const size_t shown = q.getAllPages().size();
  if (static_cast<size_t>(page) < shown) {
    HostNoteError("the document has " + std::to_string(shown) + " pages but its page tree leads to " +
                  std::to_string(page) + " of them, so the document cannot be written whole without losing pages");
    HostExceptions::Raise(kErrPDSaveFailed);
  }
}

// Raises when a piece of a page's content is an object of the file that
// could not be read (qpdf reads it as null): other readers may read it, and
// written whole without it, the page would lose what they show. (A piece
// that names no object of the file draws nothing for anyone.)
void CheckContentPiecesReadable(HostCosDoc& cos) {
  std::vector<QPDFObjectHandle> pages = cos.Qpdf().getAllPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle contents = pages[i].isDictionary() ? pages[i].getKey("/Contents") : QPDFObjectHandle();
    std::vector<QPDFObjectHandle> pieces =
        contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
    for (QPDFObjectHandle& piece : pieces) {
      if (!piece.isIndirect() || !piece.isNull() || piece.getObjectID() <= 0 || !cos.InFile(piece.getObjGen())) continue;
      HostNoteError("object " + piece.getObjGen().unparse(' ') + ", a piece of the content of page " +
                    std::to_string(i + 1) + ", could not be read from the file, so the document cannot be written whole");
      HostExceptions::Raise(kErrPDSaveFailed);
    }
  }
}

// Raises when the host left an object stream of the file unread at opening
// (the objects inside it read as null): written whole, the document would
// lose them without a word.
void CheckObjectStreamsRead(HostCosDoc& cos) {
  const int stream = cos.FirstUnreadObjectStream();
  if (stream == 0) return;
  HostNoteError("object stream " + std::to_string(stream) +
                " 0 was not read, so the objects inside it would be lost: the document cannot be written whole");
  HostExceptions::Raise(kErrPDSaveFailed);
}
}  // namespace

HostDocumentWriter::HostDocumentWriter(HostDocument& doc, std::string version)
    : doc_(doc), version_(std::move(version)) {
  if (doc_.encrypted) encryptor_ = std::make_unique<HostEncryption>(doc_.cos->Qpdf());
}

HostDocumentWriter::~HostDocumentWriter() = default;

std::string HostDocumentWriter::Serialize(QPDFObjectHandle o, int depth) {
  std::string out;
  Write(out, o, depth);
  return out;
}

const std::string& HostDocumentWriter::NameText(const std::string& name) {
  auto [it, added] = names_.try_emplace(name);
  if (added) HostWriteName(it->second, name.substr(1));
  return it->second;
}

void HostDocumentWriter::Write(std::string& out, QPDFObjectHandle& o, int depth) {
  if (depth > 256) HostExceptions::Raise(kErrCosCycle);
  if (depth > 0 && o.isIndirect()) {
    // A reference to no object number at all ("-1 0 R") reads as null.
    if (o.getObjectID() <= 0) {
      out += "null";
      return;
    }
    out += doc_.cos->FileNumber(o.getObjGen()).unparse(' ');
    out += " R";
    return;
  }
  // Written straight into the output, each value once: a report's records
  // are hundreds of thousands of small dictionaries.
  switch (o.getTypeCode()) {
    case ::ot_string:
      if (encryptor_ && !plain_)
        out += HexOf(encryptor_->EncryptString(o.getStringValue(), objectNumber_, objectGeneration_));
      else
        out += doc_.cos->IsHex(o) ? HexOf(o.getStringValue()) : o.unparseResolved();
      return;
    case ::ot_array: {
      out += '[';
      const int n = o.getArrayNItems();
      for (int i = 0; i < n; ++i) {
        if (i > 0) out += ' ';
        QPDFObjectHandle item = o.getArrayItem(i);
        Write(out, item, depth + 1);
      }
      out += ']';
      return;
    }
    case ::ot_dictionary:
      // The entries with a value (a null one, or a reference to no object,
      // is none), in the order of their keys.
      out += "<<";
      for (auto& [key, value] : o.getDictAsMap()) {
        if (value.isNull()) continue;
        out += NameText(key);
        out += ' ';
        Write(out, value, depth + 1);
      }
      out += ">>";
      return;
    case ::ot_stream: {
      QPDFObjectHandle dict = o.getDict();
      Write(out, dict, depth + 1);
      return;
    }
    // An indirect number or name is written as its value, not a reference
    // to itself.
    case ::ot_integer: {
      char text[24];
      const auto result = std::to_chars(text, text + sizeof text, o.getIntValue());
      out.append(text, result.ptr);
      return;
    }
    case ::ot_real:
      out += o.getRealValue();
      return;
    case ::ot_name:
      out += NameText(o.getName());
      return;
    default:
      out += o.isIndirect() ? o.unparseResolved() : o.unparse();
      return;
  }
}

void HostDocumentWriter::WriteObject(std::string& out, int number, int generation, QPDFObjectHandle o, bool plain) {
  objectNumber_ = number;
  objectGeneration_ = generation;
  plain_ = plain;
  char head[48];
  char* end = std::to_chars(head, head + 20, number).ptr;
  *end++ = ' ';
  end = std::to_chars(end, end + 20, generation).ptr;
  out.append(head, end);
  out += " obj\n";
  if (o.isStream()) {
    std::shared_ptr<Buffer> raw = o.getRawStreamData();
    std::string data(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    if (encryptor_ && !plain) data = encryptor_->EncryptStream(o.getDict(), data, number, generation);
    QPDFObjectHandle dict = o.getDict().shallowCopy();
    dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
    Write(out, dict, 1);
    out += "\nstream\n";
    out += data;
    out += "\nendstream";
  } else {
    QPDFObjectHandle readable = WithReadableContents(o);
    Write(out, readable, 0);
  }
  out += "\nendobj\n";
  plain_ = true;
}

std::string HostDocumentWriter::NewFileID() {
  static std::mt19937_64 rng(std::random_device{}() ^
                             static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string id;
  for (int i = 0; i < 2; ++i) PutBigEndian(id, rng(), 8);
  return id;
}

std::string HostDocumentWriter::TrailerEntries(int size) {
  QPDF& q = doc_.cos->Qpdf();
  QPDFObjectHandle trailer = q.getTrailer();
  std::string out = "/Size " + std::to_string(size);
  out += " /Root " + Serialize(trailer.getKey("/Root"), 1);
  QPDFObjectHandle info = trailer.getKey("/Info");
  if (info.isDictionary()) out += " /Info " + Serialize(info, info.isIndirect() ? 1 : 0);
  if (trailer.hasKey("/Encrypt")) out += " /Encrypt " + Serialize(trailer.getKey("/Encrypt"), 1);
  // The first part of the identifier stays; the second marks this revision.
  QPDFObjectHandle id = trailer.getKey("/ID");
  std::string first = id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString()
                          ? id.getArrayItem(0).getStringValue()
                          : NewFileID();
  std::string second = NewFileID();
  if (trailer.hasKey("/Encrypt") && id.isArray() && id.getArrayNItems() == 2) second = id.getArrayItem(1).getStringValue();
  trailer.replaceKey("/ID", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                QPDFObjectHandle::newString(first), QPDFObjectHandle::newString(second)}));
  out += " /ID [" + HexOf(first) + " " + HexOf(second) + "]";
  return out;
}

namespace {
// The trailer's entries other than those a save writes anew and those of a
// cross-reference stream (which tell where the old file's objects lie). A
// whole file also leaves out a digest of the old file's bytes
// (LibreOffice's /DocChecksum), which no longer holds for the new bytes;
// an appended revision leaves those bytes as they were.
std::vector<std::string> OtherTrailerKeys(QPDFObjectHandle trailer, bool wholeFile) {
  static const std::set<std::string> kWrittenAnew = {"/Size", "/Root",  "/Info",  "/Encrypt", "/ID",
                                                     "/Prev", "/XRefStm", "/Type", "/W",       "/Index",
                                                     "/Length", "/Filter", "/DecodeParms"};
  std::vector<std::string> keys;
  for (const auto& key : trailer.getKeys())
    if (!kWrittenAnew.count(key) && !(wholeFile && key == "/DocChecksum")) keys.push_back(key);
  return keys;
}
}  // namespace

std::string HostDocumentWriter::PreviousTrailerEntries(bool wholeFile) {
  QPDFObjectHandle trailer = doc_.cos->Qpdf().getTrailer();
  std::string out;
  const bool plain = plain_;
  plain_ = true;  // the trailer is never encrypted
  for (const auto& key : OtherTrailerKeys(trailer, wholeFile)) {
    QPDFObjectHandle value = trailer.getKey(key);
    if (value.isNull() && !value.isIndirect()) continue;
    out += " " + NameText(key) + " " + Serialize(value, 1);
  }
  plain_ = plain;
  return out;
}

void HostDocumentWriter::WriteFull(const std::string& target) {
  QPDF& q = doc_.cos->Qpdf();
  CheckPagesReadable(q);
  CheckContentPiecesReadable(*doc_.cos);
  CheckObjectStreamsRead(*doc_.cos);
  // Every object reachable from the trailer, with the numbers it has, so that
  // the document in memory and its new file keep agreeing.
  QPDFObjectHandle trailer = q.getTrailer();
  std::map<int, QPDFObjectHandle> reached;
  std::vector<QPDFObjectHandle> todo;
  // A reference to an object the file does not hold (a number no object
  // has, or no number at all, as "-1 0 R") reads as null: nothing to write.
  auto writable = [](QPDFObjectHandle v) { return v.getObjectID() > 0 && !v.isNull(); };
  std::vector<std::string> roots = OtherTrailerKeys(trailer, true);
  roots.insert(roots.begin(), {"/Root", "/Info"});
  std::vector<QPDFObjectHandle> direct;
  for (const std::string& key : roots) {
    QPDFObjectHandle value = trailer.getKey(key);
    if (value.isIndirect() && writable(value)) todo.push_back(value);
    else if (!value.isIndirect() && (value.isArray() || value.isDictionary())) direct.push_back(value);
  }
  // (The trailer's own direct values first, then each object reached.)
  for (bool first = true; first || !todo.empty(); first = false) {
    if (!first) {
      QPDFObjectHandle o = todo.back();
      todo.pop_back();
      if (!reached.emplace(o.getObjectID(), o).second) continue;
      direct.assign(1, o.isStream() ? o.getDict() : o);
    }
    while (!direct.empty()) {
      QPDFObjectHandle d = direct.back();
      direct.pop_back();
      auto visit = [&](QPDFObjectHandle v) {
        if (v.isIndirect()) {
          if (!reached.count(v.getObjectID()) && writable(v)) todo.push_back(v);
        } else if (v.isArray() || v.isDictionary()) {
          direct.push_back(v);
        }
      };
      if (d.isArray()) {
        for (int i = 0, n = d.getArrayNItems(); i < n; ++i) visit(d.getArrayItem(i));
      } else if (d.isDictionary()) {
        for (const auto& key : d.getKeys()) visit(d.getKey(key));
      }
    }
  }
  std::string version = !version_.empty() ? version_ : !doc_.newVersion.empty() ? doc_.newVersion : q.getPDFVersion();
  // The file is written as it is made, a few megabytes at a time, so that a
  // large document's save holds no second copy of it in memory; offsets
  // count what went out before the buffer.
  HostAtomicFile::Plan plan;
  plan.readFrom = doc_.identity;
  newFile_ = std::make_unique<HostAtomicFile>(target, plan);
  HostAtomicFile& file = *newFile_;
  std::string out;
  out.reserve(kFlushAt + (kFlushAt >> 2));
  long long flushed = 0;
  auto position = [&] { return flushed + static_cast<long long>(out.size()); };
  auto flush = [&] {
    file.Write(out);
    flushed += static_cast<long long>(out.size());
    out.clear();
  };
  out = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
  // The table lists the objects written, by their numbers: one that the
  // document gave a high number (or that a dangling reference named) does
  // not make the table list every number below it.
  std::map<int, std::pair<long long, int>> offsets;
  QPDFObjectHandle encrypt = trailer.getKey("/Encrypt");
  RenumberFarObjects(reached, 1);
  for (auto& [number, o] : reached) {
    const QPDFObjGen og = doc_.cos->FileNumber(o.getObjGen());
    offsets[og.getObj()] = {position(), og.getGen()};
    WriteObject(out, og.getObj(), og.getGen(), o);
    if (out.size() >= kFlushAt) flush();
  }
  // The file keeps its security: the encryption dictionary, as it is.
  if (encrypt.isIndirect() && encrypt.getObjectID() > 0 && !reached.count(encrypt.getObjectID())) {
    offsets[encrypt.getObjectID()] = {position(), encrypt.getGeneration()};
    WriteObject(out, encrypt.getObjectID(), encrypt.getGeneration(), encrypt, true);
  }
  CheckRoomForNumbers(offsets.empty() ? 0 : offsets.rbegin()->first);
  const int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
  long long xref = position();
  out += "xref\n";
  const std::vector<std::pair<int, int>> runs = ListedNumbers(offsets, true, 0);
  // Free entries are linked from object 0 in number order, among those listed.
  std::map<int, int> nextFree;
  int lastFree = 0;
  for (const auto& [first, count] : runs)
    for (int i = first; i < first + count; ++i)
      if (i != 0 && !offsets.count(i)) lastFree = nextFree[lastFree] = i;
  nextFree[lastFree] = 0;
  for (const auto& [first, count] : runs) {
    out += std::to_string(first) + " " + std::to_string(count) + "\n";
    for (int i = first; i < first + count; ++i) {
      auto entry = offsets.find(i);
      if (entry == offsets.end()) {
        out += Offset10(nextFree.count(i) ? nextFree[i] : 0) + (i == 0 ? " 65535 f\r\n" : " 00001 f\r\n");
      } else {
        out += Offset10(entry->second.first) + " " + Padded(entry->second.second, 5) + " n\r\n";
      }
      if (out.size() >= kFlushAt) flush();
    }
  }
  out += "trailer\n<<" + TrailerEntries(size) + PreviousTrailerEntries(true) + ">>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  flush();
  file.Finish();
  trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(size));
  // (A revision appended to the new file repeats its trailer's entries.)
  trailer.removeKey("/DocChecksum");
  doc_.cos->ResetObjectStreams({});
  std::set<QPDFObjGen> inFile;
  for (const auto& [number, o] : reached) inFile.insert(o.getObjGen());
  if (encrypt.isIndirect()) inFile.insert(encrypt.getObjGen());
  doc_.cos->SetInFile(std::move(inFile));
}

void HostDocumentWriter::StartAppendedFile(const std::string& target, const std::string& file) {
  HostAtomicFile::Plan plan;
  plan.readFrom = doc_.identity;
  plan.appends = true;
  newFile_ = std::make_unique<HostAtomicFile>(target, plan);
  newFile_->Write(file);
}

void HostDocumentWriter::RenumberFarObjects(const std::map<int, QPDFObjectHandle>& objects, int from) {
  // A new object qpdf numbered after a reference to a number no object has
  // (99999999) would make readers make room for every number up to it.
  int next = from;
  for (const auto& [number, o] : objects) {
    const QPDFObjGen og = o.getObjGen();
    if (doc_.cos->Renumbered(og)) {
      next = std::max(next, doc_.cos->FileNumber(og).getObj() + 1);
      continue;
    }
    if (number > next + kFarPastNumbers && !doc_.cos->InFile(og)) {
      doc_.cos->SetFileNumber(og, QPDFObjGen(next, 0));
    } else if (number < next) {
      continue;
    }
    next = doc_.cos->FileNumber(og).getObj() + 1;
  }
}

HostSaveKind HostDocumentWriter::WriteIncremental(const std::string& target) {
  QPDF& q = doc_.cos->Qpdf();
  std::string file = ReadDocumentFile(doc_);
  // Offsets count from the header, which bytes of another kind may precede
  // (readers look for it in the first kilobyte): every offset read from the
  // file and every one written into the revision is taken from there.
  size_t header = file.find("%PDF-");
  if (header == std::string::npos || header > 1024) header = 0;
  long long prev = LastStartXref(file);
  if (prev < 0 || static_cast<size_t>(prev) + header >= file.size()) return HostSaveKind::kNone;
  size_t at = static_cast<size_t>(prev) + header;
  while (at < file.size() && std::isspace(static_cast<unsigned char>(file[at]))) ++at;
  const bool xrefStream = file.compare(at, 4, "xref") != 0;

  // A later version than the header's goes into the catalog.
  if (!version_.empty() && version_ > q.getPDFVersion()) {
    QPDFObjectHandle root = q.getRoot();
    QPDFObjectHandle current = root.getKey("/Version");
    if (!current.isName() || current.getName().substr(1) < version_) {
      root.replaceKey("/Version", QPDFObjectHandle::newName("/" + version_));
      doc_.cos->MarkChanged(root.getObjGen());
    }
  }

  doc_.cos->FindHoldersOfLooseChanges();
  if (doc_.cos->Changed().empty()) {
    // Nothing changed: the file as it is is the saved document.
    if (target != doc_.path) {
      StartAppendedFile(target, file);
      newFile_->Finish();
    }
    return HostSaveKind::kUnchanged;
  }
  // Even a revision for the document's own file is written beside it, with
  // the file's bytes before it, and moved over it when complete: appended
  // in place, a save cut short (a full disk, a crash) would leave the
  // user's only copy without a readable end. The revision goes out as it
  // is made, a few megabytes at a time, after the file's bytes; offsets
  // count what went out before the buffer.
  std::string out;
  long long flushed = 0;
  auto flush = [&] {
    if (!newFile_) {
      StartAppendedFile(target, file);
      std::string().swap(file);
    }
    newFile_->Write(out);
    flushed += static_cast<long long>(out.size());
    out.clear();
  };
  if (!file.empty() && file.back() != '\n' && file.back() != '\r') out += "\n";
  const long long base = static_cast<long long>(file.size() - header);
  auto position = [&] { return base + flushed + static_cast<long long>(out.size()); };
  std::map<int, std::pair<long long, int>> entries;
  const std::set<QPDFObjGen> written = WithNewReferences(*doc_.cos, doc_.cos->Changed(), reach_);
  const int fileSize = FileSize(q);
  std::map<int, QPDFObjectHandle> revision;
  for (const QPDFObjGen& og : written) {
    QPDFObjectHandle o = q.getObject(og);
    // An object made since the file was read and destroyed again was never
    // in the file: it stays out of the revision too.
    if (o.isNull() && !doc_.cos->InFile(og)) continue;
    revision.emplace(og.getObj(), o);
  }
  RenumberFarObjects(revision, fileSize);
  for (auto& [number, o] : revision) {
    const QPDFObjGen og = doc_.cos->FileNumber(o.getObjGen());
    entries[og.getObj()] = {position(), og.getGen()};
    WriteObject(out, og.getObj(), og.getGen(), o);
    if (out.size() >= kFlushAt) flush();
  }
  // The trailer's /Size is one more than the highest number the file holds
  // after this revision. Numbers the document gave to objects it then left
  // behind are not in the file and not counted; those between the file's
  // last number and a new object's stay free (listed so, as readers that
  // check every number expect), and may carry an object in a later revision.
  // A /Size below the numbers the file's table holds (0, -1, a huge
  // negative number) does not count: the revision must not list the
  // objects the file still uses as free.
  CheckRoomForNumbers(std::max(fileSize, entries.empty() ? 0 : entries.rbegin()->first));
  int size = fileSize;
  if (!entries.empty()) size = std::max(size, entries.rbegin()->first + 1);
  // Numbers listed but not written are free: the short gaps after the
  // file's numbers (see ListedNumbers).
  constexpr long long kFree = -1;
  const long long xrefAt = position();
  std::vector<std::pair<int, int>> runs;
  auto addRuns = [&](const std::map<int, std::pair<long long, int>>& written) {
    runs = ListedNumbers(written, false, fileSize);
    for (const auto& [first, count] : runs)
      for (int n = first; n < first + count; ++n) entries.emplace(n, std::pair<long long, int>{kFree, 0});
  };
  if (!xrefStream) {
    addRuns(entries);
    out += "xref\n";
    for (const auto& [start, count] : runs) {
      out += std::to_string(start) + " " + std::to_string(count) + "\n";
      for (int n = start; n < start + count; ++n) {
        const std::string gen = Padded(entries[n].second, 5);
        out += entries[n].first == kFree ? Offset10(0) + " " + gen + " f\r\n"
                                         : Offset10(entries[n].first) + " " + gen + " n\r\n";
        if (out.size() >= kFlushAt) flush();
      }
    }
    out += "trailer\n<<" + TrailerEntries(size) + PreviousTrailerEntries() + " /Prev " + std::to_string(prev) +
           ">>\n";
  } else {
    // The file reads its cross-references from streams: so does the new revision.
    int self = size++;
    entries[self] = {xrefAt, 0};
    addRuns(entries);
    std::string data, index;
    for (const auto& [start, count] : runs) {
      index += (index.empty() ? "" : " ") + std::to_string(start) + " " + std::to_string(count);
      for (int n = start; n < start + count; ++n) {
        const bool free = entries[n].first == kFree;
        data += free ? '\x00' : '\x01';
        PutBigEndian(data, free ? 0ULL : static_cast<unsigned long long>(entries[n].first), 4);
        PutBigEndian(data, static_cast<unsigned long long>(entries[n].second), 2);
      }
    }
    out += std::to_string(self) + " 0 obj\n<</Type /XRef " + TrailerEntries(size) + PreviousTrailerEntries() +
           " /Prev " + std::to_string(prev) +
           " /W [1 4 2] /Index [" + index + "] /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
           "\nendstream\nendobj\n";
  }
  out += "startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  flush();
  newFile_->Finish();
  // The next revision counts from the numbers this one leaves in the file.
  q.getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(size));
  // What was written now stands in the file, outside object streams.
  std::map<int, int> streams = doc_.cos->ObjectStreams();
  for (const auto& [n, e] : entries)
    if (e.first != kFree) streams.erase(n);
  for (const QPDFObjGen& og : written) doc_.cos->AddInFile(og);
  doc_.cos->ResetObjectStreams(std::move(streams));
  return HostSaveKind::kAppended;
}

void HostDocuments::Save(PDDoc handle, PDDocSaveParamsRec params) {
  HostDocument& doc = Doc(handle);
  Acquire(handle);  // the document stays while the hooks run
  struct Releaser {
    HostDocuments& self;
    PDDoc doc;
    ~Releaser() {
      if (self.Find(doc)) self.Release(doc);
    }
  } releaser{*this, handle};
  if (hooks_.willSave) hooks_.willSave(handle, params);
  ASInt32 error = 0;
  const std::string previousPath = doc.path;
  std::unique_ptr<HostAtomicFile> written;
  try {
    if (params.cancelProc && params.cancelProc(params.cancelClientData)) HostExceptions::Raise(kErrPDSaveCancelled);
    written = WriteSave(doc, params);
  } catch (const HostError& e) {
    error = e.Code();
  } catch (const std::exception& e) {
    HostNoteError(HostFailureWords(e));
    error = kErrPDSaveFailed;
  }
  // The new file takes the old one's place only after the plug-ins heard of
  // the save, so that what they write into it (a certification stamp) is
  // there when it does: a save stopped in between leaves the old file.
  ASInt32 refused = 0;
  try {
    if (hooks_.didSave) hooks_.didSave(handle, error);
  } catch (const HostError& e) {
    refused = e.Code();
  } catch (...) {
    if (written) Uncommitted(doc, previousPath);
    throw;
  }
  if (written) {
    try {
      written->Commit();
    } catch (const HostError&) {
      Uncommitted(doc, previousPath);
      throw;
    }
    // The files open at the path (the document's own reads the new file
    // already, unless it was written in place) read and write the new file.
    if (written->InPlace() && doc.file && files_.File(doc.file).Repoint(doc.path) != 0) {
      files_.Close(doc.file);
      doc.file = nullptr;
    }
    files_.FollowReplaced(doc.path, doc.file);
    struct stat st {};
    if (::stat(doc.path.c_str(), &st) == 0) doc.identity = HostFileIdentity::Of(st);
  }
  if (error) HostExceptions::Raise(error);
  if (refused) HostExceptions::Raise(refused);
}

void HostDocuments::Uncommitted(HostDocument& doc, const std::string& previousPath) {
  // The path keeps what it held: the document is no longer the file's, and
  // its next save writes it whole.
  if (doc.file) files_.Close(doc.file);
  doc.file = nullptr;
  doc.path = previousPath;
  doc.needsFullSave = true;
  doc.flags |= PDDocNeedsSave;
}

std::unique_ptr<HostAtomicFile> HostDocuments::WriteSave(HostDocument& doc, PDDocSaveParamsRec& params) {
  std::string target = params.newPath ? files_.Path(params.newPath) : doc.path;
  if (target.empty()) {
    HostNoteError("the document has no file yet: give a path to save it to");
    HostExceptions::Raise(kErrPDSaveFailed);
  }
  if (!files_.IsFileSys(params.fileSys)) HostExceptions::Raise(kErrBadParameter);
  std::string version;
  if (params.major > 0) version = std::to_string(params.major) + "." + std::to_string(params.minor);
  HostDocumentWriter writer(doc, version);
  // A new or repaired document has no revision the host can append to; it
  // is written whole.
  bool full = (params.saveFlags & PDSaveFull) != 0 || doc.needsFullSave;
  HostQpdfCall(kErrPDSaveFailed, [&] {
    doc.cos->FindHoldersOfLooseChanges();
    if (!full) HostKeepRealChanges(doc, &writer.Reach());
    if (full || doc.cos->AnyChanged()) SetModificationDate(*doc.cos);
  });
  HostSaveKind kind = HostSaveKind::kNone;
  HostQpdfCall(kErrPDSaveFailed, [&] {
    if (!full && (kind = writer.WriteIncremental(target)) != HostSaveKind::kNone) return;
    writer.WriteFull(target);
    kind = HostSaveKind::kWhole;
  });
  std::unique_ptr<HostAtomicFile> written = writer.TakeNewFile();
  // While the plug-ins hear of the save, the document's file is the new
  // one, open for reading and writing at the path it will have.
  const int newFile = written ? written->OpenNewFile() : -1;
  if (written && newFile < 0) {
    HostNoteError(target + ": " + std::strerror(errno));
    HostExceptions::Raise(kErrPDSaveFailed);
  }
  doc.lastSave = kind;
  doc.cos->ClearChanged();
  doc.needsFullSave = false;
  doc.flags &= ~PDDocNeedsSave;
  doc.seenChanges = doc.cos->ChangeCount();
  if (written) {
    doc.path = target;
    if (!doc.file) doc.file = files_.AddFile(std::make_unique<HostFile>(-1, target, false));
    files_.File(doc.file).Adopt(newFile, target);
  }
  return written;
}
