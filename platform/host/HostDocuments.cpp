#include "platform/host/HostDocuments.h"

#include <sys/stat.h>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <regex>
#include <set>
#include <stdexcept>

#include "platform/host/HostContentText.h"
#include "platform/host/HostCrossReferences.h"
#include "platform/host/HostElements.h"
#include "platform/host/HostKeptParses.h"
#include "platform/host/HostFileInput.h"
#include "platform/host/HostRegularFile.h"

namespace {
std::string gLastError;

QPDFObjectHandle MediaBoxArray(const ASFixedRect& r) {
  // PDF rectangles are left, bottom, right, top.
  return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{HostFixedNumber(r.left), HostFixedNumber(r.bottom),
                                                                  HostFixedNumber(r.right), HostFixedNumber(r.top)});
}
}  // namespace

void HostNoteError(const std::string& text) { gLastError = text; }

std::string HostFailureWords(const std::exception& failure) {
  if (dynamic_cast<const std::length_error*>(&failure) || dynamic_cast<const std::bad_alloc*>(&failure) ||
      dynamic_cast<const std::bad_array_new_length*>(&failure))
    return "the file states a size or an object number too large to be held in memory";
  // qpdf's checked conversions tell the types they converted between.
  if (dynamic_cast<const std::range_error*>(&failure))
    return "the file states a number too large for where it stands";
  // qpdf's own text begins with the file's name: a message that names the
  // file already would name it twice. Where in the file it read stays.
  const auto* read = dynamic_cast<const QPDFExc*>(&failure);
  const bool detailed = read && !read->getMessageDetail().empty();
  std::string text = detailed ? read->getMessageDetail() : failure.what();
  // qpdf names the function that noticed, as " (getAllPages)", at the end.
  static const std::regex kFunctionTag(R"( \([A-Za-z_]+\)$)");
  text = std::regex_replace(text, kFunctionTag, "");
  if (detailed) {
    std::string where = read->getObject();
    if (read->getFilePosition() > 0)
      where += (where.empty() ? "" : ", ") + std::string("offset ") + std::to_string(read->getFilePosition());
    if (!where.empty()) text += " (" + where + ")";
  }
  if (text.find("Loop detected in /Pages structure") != std::string::npos)
    text.replace(text.find("Loop detected in /Pages structure"), 33, "the page tree leads back into itself");
  return text;
}
const std::string& HostLastErrorText() { return gLastError; }

const char* HostDocumentErrorText(ASInt32 code) {
  switch (code) {
    case kErrPDFileOpen: return "The file cannot be opened as a PDF document.";
    case kErrPDBadFile: return "The file is damaged and could not be repaired.";
    case kErrPDNeedPassword: return "The document is protected by a password.";
    case kErrPDBadPage: return "The document has no such page.";
    case kErrPDSaveFailed: return "The document could not be saved.";
    case kErrPDSaveCancelled: return "The save was cancelled.";
    case kErrPDSaveReadOnly: return "The document could not be saved. The file is read-only.";
    case kErrPDSaveDiskFull:
      return "The document could not be saved. The disk is full or the file-size limit was reached.";
    case kErrPDBadObject: return "The object does not belong to an open document.";
    case kErrPDContentTooLarge: return "The content holds more operators or elements than the host reads of one content.";
    case kErrCosBadType: return "The object is not of the expected type.";
    case kErrCosRange: return "The index is outside the array.";
    case kErrCosFilter: return "The stream uses a filter that cannot be applied.";
    case kErrCosCycle: return "An object cannot be put inside itself.";
    case kErrCosTooLarge: return "The stream's data decodes to more than the 256 MB the host reads of one stream.";
    case kErrFileOpen: return "The file cannot be opened.";
    case kErrFileRead: return "The file cannot be read.";
    case kErrFileWrite: return "The file cannot be written.";
    case kErrFileNotFound: return "The file does not exist.";
    case kErrFileReadOnly: return "The file is open for reading only.";
    case kErrBadPath: return "The path is not valid.";
    case kErrStreamClosed: return "The stream is closed.";
    default: return nullptr;
  }
}

HostDocuments::HostDocuments(HostFiles& files) : files_(files) {}

HostDocuments::~HostDocuments() {
  pages_.clear();
  for (auto& [id, doc] : docs_)
    if (doc->file) files_.Close(doc->file);
  docs_.clear();
}

namespace {
// When the file does not end with the end of a revision ("%%EOF"), the
// offsets just past each "%%EOF" it holds, last first: where its complete
// revisions end. Nothing for a file that ends as a revision does.
std::vector<size_t> EarlierRevisionEnds(const std::string& bytes) {
  std::vector<size_t> out;
  size_t tail = bytes.size();
  while (tail > 0 && std::isspace(static_cast<unsigned char>(bytes[tail - 1]))) --tail;
  if (tail >= 5 && bytes.compare(tail - 5, 5, "%%EOF") == 0) return out;
  for (size_t at = bytes.rfind("%%EOF"); at != std::string::npos && out.size() < 64;
       at = at == 0 ? std::string::npos : bytes.rfind("%%EOF", at - 1))
    out.push_back(at + 5);
  return out;
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  const int fd = HostOpenRegularFile(path, nullptr);
  if (fd < 0) return bytes;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

// The number of pages below a node of the page tree, with the node's /Count
// set to it where it says otherwise; `fixed` tells whether any was. A kid
// that is neither a dictionary nor an object the file holds but that cannot
// be read (an object missing from the file, a number) is no page and leaves
// the tree, counted in `dropped`. A node below which something could not be
// read (-1) keeps its count.
long long CorrectPageCounts(HostCosDoc& cos, QPDFObjectHandle node, std::set<QPDFObjGen>& seen, bool& fixed,
                            int& dropped) {
  if (!node.isDictionary()) return -1;
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray()) return 1;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return -1;
  long long pages = 0;
  for (int i = 0; i < kids.getArrayNItems();) {
    QPDFObjectHandle kid = kids.getArrayItem(i);
    if (!kid.isDictionary()) {
      // A page the file holds but that cannot be read stays, so that it is
      // named where it is needed rather than lost.
      if (kid.isIndirect() && kid.isNull() && cos.InFile(kid.getObjGen())) {
        pages = -1;
        ++i;
        continue;
      }
      kids.eraseItem(i);
      cos.MarkChanged(kids.isIndirect() ? kids.getObjGen() : node.getObjGen());
      fixed = true;
      ++dropped;
      continue;
    }
    ++i;
    const long long below = CorrectPageCounts(cos, kid, seen, fixed, dropped);
    if (below < 0) pages = -1;
    if (pages >= 0) pages += below;
  }
  if (pages < 0) return -1;
  QPDFObjectHandle count = node.getKey("/Count");
  if (!count.isInteger() || count.getIntValue() != pages) {
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
    if (node.isIndirect()) cos.MarkChanged(node.getObjGen());
    fixed = true;
  }
  return pages;
}

// A few stray bytes between the end of an object and the next ("endobj\6 0
// obj", a byte a transfer changed) hide the next object from a scan that
// looks for objects at the start of a line; other readers skip them. They
// become line ends, in the copy the scan reads (every offset stays).
void SeparateObjects(std::string& bytes) {
  for (size_t at = bytes.find("endobj"); at != std::string::npos; at = bytes.find("endobj", at + 6)) {
    size_t p = at + 6, stray = p;
    while (stray < bytes.size() && stray - p < 8 && !std::isspace(static_cast<unsigned char>(bytes[stray])) &&
           !std::isdigit(static_cast<unsigned char>(bytes[stray])))
      ++stray;
    if (stray == p || stray >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[stray]))) continue;
    // Only before "N G obj".
    size_t q = stray;
    while (q < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[q]))) ++q;
    if (q >= bytes.size() || bytes[q] != ' ') continue;
    ++q;
    const size_t generation = q;
    while (q < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[q]))) ++q;
    if (q == generation || bytes.compare(q, 4, " obj") != 0) continue;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(p), bytes.begin() + static_cast<std::ptrdiff_t>(stray), '\n');
  }
}

// The "N G obj" headers of objects in a file's bytes, found by their
// keyword: where the object number begins and ends, where the generation
// begins, and where the keyword ends.
struct ObjectHeader {
  size_t number, numberEnd, generation, end;
};
std::vector<ObjectHeader> ObjectHeaders(const std::string& bytes) {
  std::vector<ObjectHeader> out;
  auto digit = [&](size_t at) { return std::isdigit(static_cast<unsigned char>(bytes[at])) != 0; };
  for (size_t at = bytes.find(" obj"); at != std::string::npos; at = bytes.find(" obj", at + 4)) {
    size_t generation = at;
    while (generation > 0 && digit(generation - 1)) --generation;
    if (generation == at || generation < 2 || !std::isspace(static_cast<unsigned char>(bytes[generation - 1]))) continue;
    size_t numberEnd = generation - 1;
    while (numberEnd > 0 && std::isspace(static_cast<unsigned char>(bytes[numberEnd - 1]))) --numberEnd;
    size_t number = numberEnd;
    while (number > 0 && digit(number - 1)) --number;
    if (number == numberEnd) continue;
    out.push_back({number, numberEnd, generation, at + 4});
  }
  return out;
}

// Whether digits name a number past any an object can have (past
// 0x7FFFFFF0 no number is left for rebuilt cross-references).
bool ImpossibleNumber(const std::string& bytes, size_t from, size_t to) {
  return to - from > 10 || std::stoll(bytes.substr(from, to - from)) > 0x7FFFFFF0LL;
}

void Blank(std::string& bytes, size_t from, size_t to) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to), ' ');
}

// Numbers no object can have, in the copy a rebuild reads (every offset
// stays): an object headed by a number or generation past the highest
// there can be ("4294967296 0 obj") is no object of the file, and a
// trailer's /Size past any integer ("/Size 99999999999999999999999") says
// nothing of the objects. Other readers skip both; read as they stand, they
// would stop the rebuild.
void LeaveOutImpossibleNumbers(std::string& bytes) {
  for (const ObjectHeader& h : ObjectHeaders(bytes))
    if (ImpossibleNumber(bytes, h.number, h.numberEnd) || ImpossibleNumber(bytes, h.generation, h.end - 4))
      Blank(bytes, h.number, h.end);
  for (size_t at = bytes.find("/Size"); at != std::string::npos; at = bytes.find("/Size", at + 5)) {
    size_t from = at + 5;
    while (from < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[from]))) ++from;
    size_t to = from;
    while (to < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[to]))) ++to;
    if (to - from > 18) Blank(bytes, at, to);
  }
}

// The numbers of the objects that pieces of a page's content name but
// that were read as no stream.
std::set<int> ContentPiecesNotStreams(QPDF& q) {
  std::set<int> out;
  for (QPDFObjectHandle page : q.getAllPages()) {
    if (!page.isDictionary()) continue;
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> pieces =
        contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
    for (QPDFObjectHandle& piece : pieces)
      if (piece.isIndirect() && piece.getObjectID() > 0 && !piece.isStream()) out.insert(piece.getObjectID());
  }
  return out;
}

// Where a rebuild meets an object twice it takes the later copy; for a
// piece of a page's content that copy may be no stream where an earlier
// one is (a hostile or broken copy added after it), and readers disagree
// on which they take. The copy that gives the page its content counts: the
// headers of the copies after the last one that holds a stream are blanked
// in the bytes the rebuild reads (every offset stays). False when there is
// none to prefer.
bool PreferCopiesThatAreContent(std::string& bytes, const std::set<int>& numbers) {
  if (numbers.empty()) return false;
  // Each copy's header, and whether the copy holds a stream.
  std::map<int, std::vector<std::pair<ObjectHeader, bool>>> copies;
  for (const ObjectHeader& h : ObjectHeaders(bytes)) {
    if (ImpossibleNumber(bytes, h.number, h.numberEnd)) continue;
    const int number = std::stoi(bytes.substr(h.number, h.numberEnd - h.number));
    if (!numbers.count(number)) continue;
    const size_t close = bytes.find("endobj", h.end), stream = bytes.find("stream", h.end);
    copies[number].emplace_back(h, stream != std::string::npos && stream < close);
  }
  bool preferred = false;
  for (auto& [number, list] : copies) {
    size_t lastStream = list.size();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].second) lastStream = i;
    if (lastStream + 1 >= list.size()) continue;
    for (size_t i = lastStream + 1; i < list.size(); ++i) Blank(bytes, list[i].first.number, list[i].first.end);
    preferred = true;
  }
  return preferred;
}

// Takes out of the page tree each kid that is a node above it (a loop);
// answers how many were. A node met again through another parent is not
// walked again (`done`), so that a tree whose nodes are shared cannot hold
// the walk.
int CutPageTreeLoops(HostCosDoc& cos, QPDFObjectHandle node, std::vector<QPDFObjGen>& path,
                     std::set<QPDFObjGen>& done) {
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray() || path.size() > 256) return 0;
  if (node.isIndirect() && !done.insert(node.getObjGen()).second) return 0;
  int cut = 0;
  if (node.isIndirect()) path.push_back(node.getObjGen());
  for (int i = 0; i < kids.getArrayNItems();) {
    QPDFObjectHandle kid = kids.getArrayItem(i);
    if (kid.isIndirect() && std::find(path.begin(), path.end(), kid.getObjGen()) != path.end()) {
      kids.eraseItem(i);
      cos.MarkChanged(kids.isIndirect() ? kids.getObjGen() : node.getObjGen());
      ++cut;
      continue;
    }
    if (kid.isDictionary() && kid.getKey("/Kids").isArray()) cut += CutPageTreeLoops(cos, kid, path, done);
    ++i;
  }
  if (node.isIndirect()) path.pop_back();
  return cut;
}

// What the page tree leads to: the pages that can be read, and the kids
// that are references its file's cross-references resolve to nothing.
struct PageTreeReading {
  long long pages = 0;
  int unresolved = 0;
};
PageTreeReading ReadPageTree(QPDF& q) {
  PageTreeReading out;
  std::set<QPDFObjGen> seen;
  std::vector<std::pair<QPDFObjectHandle, int>> todo{{q.getRoot().getKey("/Pages"), 0}};
  while (!todo.empty()) {
    auto [node, depth] = todo.back();
    todo.pop_back();
    if (!node.isDictionary()) {
      if (node.isIndirect() && node.isNull()) ++out.unresolved;
      continue;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
      ++out.pages;
      continue;
    }
    if (depth > 256 || (node.isIndirect() && !seen.insert(node.getObjGen()).second)) continue;
    for (int i = 0; i < kids.getArrayNItems(); ++i) todo.emplace_back(kids.getArrayItem(i), depth + 1);
  }
  return out;
}

bool NeededReconstruction(const std::vector<QPDFExc>& warnings) {
  for (const QPDFExc& w : warnings)
    if (w.getMessageDetail().find("reconstruct") != std::string::npos) return true;
  return false;
}
}  // namespace

PDDoc HostDocuments::Open(const std::string& path, bool repair) {
  std::string why;
  if (!HostIsRegularFile(path, &why)) {
    HostNoteError(path + ": " + why);
    HostExceptions::Raise(kErrPDFileOpen);
  }
  auto doc = std::make_unique<HostDocument>();
  doc->id = nextDoc_++;
  doc->cos = std::make_unique<HostCosDoc>(doc->id);
  QPDF* q = &doc->cos->Qpdf();
  q->setAttemptRecovery(repair);
  // The catalog and the page tree must be readable; qpdf repairs what it can
  // while walking them. Object streams too large to read are left out first,
  // before anything reads an object inside one.
  int loopsCut = 0;
  auto check = [&doc, &loopsCut, repair](HostCosDoc& cos) {
    HostLeaveOutLargeObjectStreams(cos, doc->warnings);
    QPDF& pdf = cos.Qpdf();
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isDictionary() || !root.getKey("/Pages").isDictionary())
      throw std::runtime_error("the document has no page tree");
    // A node of the page tree among its own kids (a loop) leaves them, as
    // other readers leave it: the pages are those they find.
    if (repair) {
      std::vector<QPDFObjGen> path;
      std::set<QPDFObjGen> done;
      loopsCut = CutPageTreeLoops(cos, root.getKey("/Pages"), path, done);
    }
    pdf.getAllPages();
  };
  // The password the host was given answers a document that asks for one;
  // it never goes into a message.
  const char* password = nullptr;
  auto process = [&] {
    auto input = std::make_shared<HostFileInput>(path);
    // A cross-reference stream too large to read is not read: the file is
    // then rebuilt from its objects.
    if (!HostCrossReferenceStreamsWithinLimit(input))
      throw std::runtime_error("a cross-reference stream decodes past the host's limit");
    q->processInputSource(input, password);
    check(*doc->cos);
  };
  // What the file is as it is read: a save appends to these bytes only.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) doc->identity = HostFileIdentity::Of(status);
  for (int attempt = 0; q && attempt < 2; ++attempt) {
    try {
      process();
      break;
    } catch (const QPDFExc& e) {
      if (e.getErrorCode() == qpdf_e_password) {
        if (password || password_.empty()) {
          HostNoteError(path + (password ? ": the password given does not open the document"
                                         : ": the document asks for a password and none was given"));
          HostExceptions::Raise(kErrPDNeedPassword);
        }
        password = password_.c_str();
        doc->cos = std::make_unique<HostCosDoc>(doc->id);
        q = &doc->cos->Qpdf();
        q->setAttemptRecovery(repair);
        continue;
      }
      HostNoteError(path + ": " + HostFailureWords(e));
      if (!repair) HostExceptions::Raise(kErrPDFileOpen);
      q = nullptr;
    } catch (const std::exception& e) {
      HostNoteError(path + ": " + HostFailureWords(e));
      if (!repair) HostExceptions::Raise(kErrPDFileOpen);
      q = nullptr;
    }
  }
  bool rebuilt = false;
  // qpdf hands its warnings out once.
  std::vector<QPDFExc> warnings;
  if (q) warnings = q->getWarnings();
  // The file's bytes, read when it must be repaired.
  std::string bytes;
  if (repair && (!q || NeededReconstruction(warnings))) {
    // A file whose last revision was cut short (a save or a copy that did
    // not finish) opens as it was at the end of its last complete revision,
    // rather than rebuilt from whatever objects the cut left.
    bytes = ReadFileBytes(path);
    // The cut may have hidden from the first read that the file asks for a
    // password: an earlier revision that asks is read with the one given.
    auto readEarlier = [&](HostCosDoc& candidate, size_t end) -> QPDF& {
      try {
        return candidate.RestartFromMemory(bytes.substr(0, end), path, password, false);
      } catch (const QPDFExc& e) {
        if (e.getErrorCode() != qpdf_e_password || password || password_.empty()) throw;
        password = password_.c_str();
        return candidate.RestartFromMemory(bytes.substr(0, end), path, password, false);
      }
    };
    for (size_t end : EarlierRevisionEnds(bytes)) {
      try {
        auto candidate = std::make_unique<HostCosDoc>(doc->id);
        QPDF& earlier = readEarlier(*candidate, end);
        check(*candidate);
        std::vector<QPDFExc> earlierWarnings = earlier.getWarnings();
        if (NeededReconstruction(earlierWarnings)) continue;
        doc->cos = std::move(candidate);
        q = &doc->cos->Qpdf();
        warnings = std::move(earlierWarnings);
        doc->warnings.push_back("the file was cut short: " + std::to_string(bytes.size() - end) +
                                " bytes after its last complete revision were left out");
        rebuilt = true;
        break;
      } catch (const std::exception&) {
      }
    }
  }
  // qpdf's own rebuild finds no object inside an object stream: a file that
  // has them is rebuilt here instead. Nor does it choose among copies of one
  // object (see PreferCopiesThatAreContent).
  auto piecesNotStreams = [&] {
    try {
      return !ContentPiecesNotStreams(*q).empty();
    } catch (const std::exception&) {
      return false;
    }
  };
  if (repair && q && !rebuilt && NeededReconstruction(warnings) &&
      (HostHoldsStreamsOfObjects(bytes) || piecesNotStreams()))
    q = nullptr;
  // The file read anew from the objects it holds, as readers do where its
  // cross-references lead astray: without its pointer to them.
  auto fromObjects = [&](HostCosDoc& cos, std::vector<std::string>& notes) -> QPDF& {
    if (bytes.empty()) bytes = ReadFileBytes(path);
    if (bytes.compare(0, 5, "%PDF-") != 0 && bytes.find("%PDF-") == std::string::npos) HostExceptions::Raise(kErrPDFileOpen);
    std::string scanned = bytes;
    for (size_t at = scanned.find("startxref"); at != std::string::npos; at = scanned.find("startxref", at + 9))
      scanned.replace(at, 9, "startxxxx");
    SeparateObjects(scanned);
    LeaveOutImpossibleNumbers(scanned);
    for (int pass = 0;; ++pass) {
      std::vector<std::string> found;
      std::string read = scanned;
      if (HostHoldsStreamsOfObjects(read)) read = HostRebuiltCrossReferences(read, path, password, found);
      QPDF& pdf = cos.RestartFromMemory(std::move(read), path, password);
      check(cos);
      if (pass == 0 && PreferCopiesThatAreContent(scanned, ContentPiecesNotStreams(pdf))) continue;
      notes.insert(notes.end(), found.begin(), found.end());
      if (pass > 0) notes.push_back("where the file holds an object twice, the copy a page's content needs was taken");
      return pdf;
    }
  };
  if (!q) {
    try {
      q = &fromObjects(*doc->cos, doc->warnings);
    } catch (const HostError&) {
      throw;
    } catch (const std::exception& e) {
      HostNoteError(path + ": " + HostFailureWords(e));
      HostExceptions::Raise(kErrPDBadFile);
    }
    doc->warnings.push_back("the cross-reference table was rebuilt");
    rebuilt = true;
    warnings = q->getWarnings();
  } else if (repair) {
    // A page the page tree names that its cross-references do not lead to
    // (an entry of another number or generation, an object stream that
    // lists fewer objects than it holds) is looked for among the file's
    // objects, as other readers do: the file read so counts where it finds
    // more pages.
    const PageTreeReading read = HostQpdfCall(kErrPDBadFile, [&] { return ReadPageTree(*q); });
    if (read.unresolved > 0) {
      try {
        auto candidate = std::make_unique<HostCosDoc>(doc->id);
        std::vector<std::string> notes;
        QPDF& scanned = fromObjects(*candidate, notes);
        if (ReadPageTree(scanned).pages > read.pages) {
          doc->cos = std::move(candidate);
          q = &scanned;
          warnings = scanned.getWarnings();
          doc->warnings.insert(doc->warnings.end(), notes.begin(), notes.end());
          doc->warnings.push_back("pages the cross-reference table does not lead to were found among the file's objects");
          rebuilt = true;
        }
      } catch (const std::exception&) {
        // Read so, the file holds no more: it stays as first read.
      }
    }
  }
  // Warnings alone (an odd but readable entry) leave the file as it is: it
  // counts as repaired only when qpdf had to rebuild its cross-references,
  // and only then has it no revision to append to.
  for (const QPDFExc& w : warnings) {
    doc->warnings.push_back(w.what());
    if (w.getMessageDetail().find("reconstruct") != std::string::npos) rebuilt = true;
  }
  if (loopsCut) {
    doc->warnings.push_back(std::to_string(loopsCut) + " entries of the page tree that led back into it were left out");
    rebuilt = true;
  }
  if (repair) {
    // Page counts that disagree with the pages are repaired, so that a save
    // writes the tree as it was read: readers that trust the counts would
    // find no pages in it.
    bool fixed = false;
    int dropped = 0;
    std::set<QPDFObjGen> seen;
    HostQpdfCall(kErrPDBadFile, [&] {
      CorrectPageCounts(*doc->cos, q->getRoot().getKey("/Pages"), seen, fixed, dropped);
      if (dropped) q->updateAllPagesCache();
    });
    if (dropped) doc->warnings.push_back(std::to_string(dropped) + " entries of the page tree that are no pages were left out");
    if (fixed) {
      doc->warnings.push_back("the page tree's page counts were corrected");
      rebuilt = true;
    }
  }
  if (rebuilt) {
    doc->flags |= PDDocWasRepaired;
    doc->needsFullSave = true;
  }
  // qpdf reads the first object of the file to see whether it is
  // linearized, and throws on an object number out of range there: such a
  // file is not.
  try {
    if (q->isLinearized()) doc->flags |= PDDocIsLinearized;
  } catch (const std::exception&) {
  }
  int R = 0, P = 0, V = 0;
  QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
  if (q->isEncrypted(R, P, V, stream, string, file)) {
    doc->encrypted = true;
    // The file's /P bits; bit 16 of /P is reserved (set in every file), and
    // in the word the host hands out 0x8000 is the owner's bit instead: set
    // only when the document opened with the owner's password (an empty one).
    doc->security.permissions = static_cast<ASUns32>(P) & 0x7FFFu;
    if (q->ownerPasswordMatched()) doc->security.permissions |= 0x8000u;
    doc->security.revision = R;
    doc->security.version = V;
    QPDFObjectHandle enc = q->getTrailer().getKey("/Encrypt");
    int bits = 40;
    if (enc.getKey("/Length").isInteger()) bits = static_cast<int>(enc.getKey("/Length").getIntValue());
    if (V >= 5) bits = 256;
    doc->security.keyLength = bits / 8;
    doc->security.cryptMethod = file == QPDF::e_aesv3 ? 6 : file == QPDF::e_aes ? 5 : 1;
    doc->security.hasOwnerPassword = 1;
  }
  doc->path = path;
  doc->seenChanges = doc->cos->ChangeCount();
  // What went wrong on the way (a stream not read, an attempt given up) was
  // told or repaired: it is no reason of a later failure.
  HostNoteError(std::string());
  ASUns32 id = doc->id;
  docs_.emplace(id, std::move(doc));
  if (hooks_.didOpen) hooks_.didOpen(DocHandle(id));
  return DocHandle(id);
}

PDDoc HostDocuments::Create() {
  auto doc = std::make_unique<HostDocument>();
  doc->id = nextDoc_++;
  doc->cos = std::make_unique<HostCosDoc>(doc->id);
  HostQpdfCall(kErrNoMemory, [&] { doc->cos->Qpdf().emptyPDF(); });
  doc->needsFullSave = true;
  doc->newVersion = "1.6";  // what a version-7 application writes
  ASUns32 id = doc->id;
  docs_.emplace(id, std::move(doc));
  if (hooks_.didOpen) hooks_.didOpen(DocHandle(id));
  return DocHandle(id);
}

HostDocument* HostDocuments::Find(PDDoc doc) {
  auto it = docs_.find(IdOf(doc));
  return it == docs_.end() ? nullptr : it->second.get();
}

HostDocument& HostDocuments::Doc(PDDoc doc) {
  HostDocument* d = Find(doc);
  if (!d) HostExceptions::Raise(kErrPDBadObject);
  return *d;
}

HostDocument& HostDocuments::DocOf(CosDoc doc) { return Doc(DocHandle(IdOf(doc))); }
HostCosDoc& HostDocuments::Cos(CosDoc doc) { return *DocOf(doc).cos; }

HostCosDoc* HostDocuments::FindCos(ASUns32 id) {
  auto it = docs_.find(id);
  return it == docs_.end() ? nullptr : it->second->cos.get();
}

HostCosDoc& HostDocuments::CosOf(CosObj obj) {
  HostCosDoc* cos = FindCos(obj.a);
  if (!cos || !cos->Owns(obj)) HostExceptions::Raise(kErrPDBadObject);
  return *cos;
}

std::vector<PDDoc> HostDocuments::Documents() const {
  std::vector<PDDoc> out;
  for (const auto& [id, doc] : docs_)
    if (id != scratch_) out.push_back(DocHandle(id));
  return out;
}

HostCosDoc& HostDocuments::Scratch() {
  if (HostCosDoc* cos = FindCos(scratch_)) return *cos;
  auto doc = std::make_unique<HostDocument>();
  doc->id = nextDoc_++;
  doc->cos = std::make_unique<HostCosDoc>(doc->id);
  HostQpdfCall(kErrNoMemory, [&] { doc->cos->Qpdf().emptyPDF(); });
  doc->needsFullSave = true;
  scratch_ = doc->id;
  HostCosDoc& cos = *doc->cos;
  docs_.emplace(scratch_, std::move(doc));
  return cos;
}

void HostDocuments::Close(PDDoc doc) {
  Doc(doc);
  if (hooks_.willClose) hooks_.willClose(doc);
  if (scratch_) HostElements::Of().CosDocClosing(Doc(doc).cos->Id(), scratch_);
  HostKeptParses::Of().DocumentClosing(Doc(doc).cos->Id());
  Destroy(IdOf(doc));
  if (hooks_.didClose) hooks_.didClose(doc);
}

void HostDocuments::Acquire(PDDoc doc) { ++Doc(doc).refs; }

void HostDocuments::Release(PDDoc doc) {
  HostDocument& d = Doc(doc);
  if (--d.refs <= 0) Close(doc);
}

void HostDocuments::Destroy(ASUns32 id) {
  auto it = docs_.find(id);
  if (it == docs_.end()) return;
  for (auto p = pages_.begin(); p != pages_.end();) p = p->second.doc == id ? pages_.erase(p) : std::next(p);
  if (it->second->file) files_.Close(it->second->file);
  docs_.erase(it);
}

ASInt32 HostDocuments::Flags(PDDoc doc) {
  HostDocument& d = Doc(doc);
  if (d.cos->ChangeCount() != d.seenChanges) {
    d.flags |= PDDocNeedsSave;
    d.seenChanges = d.cos->ChangeCount();
  }
  return d.flags;
}

void HostDocuments::SetFlags(PDDoc doc, ASInt32 flags) {
  Flags(doc);
  Doc(doc).flags |= flags;
}

void HostDocuments::ClearFlags(PDDoc doc, ASInt32 flags) {
  Flags(doc);
  Doc(doc).flags &= ~flags;
}

ASFile HostDocuments::File(PDDoc doc) {
  HostDocument& d = Doc(doc);
  if (!d.file && !d.path.empty()) {
    ASFile f = nullptr;
    if (files_.Open(d.path, ASFILE_READ, &f) != 0) HostExceptions::Raise(kErrFileOpen);
    d.file = f;
  }
  return d.file;
}

void HostDocuments::Version(PDDoc doc, ASInt16* major, ASInt16* minor) {
  HostDocument& d = Doc(doc);
  std::string v = HostQpdfCall(kErrPDBadFile, [&] {
    std::string header = d.newVersion.empty() ? d.cos->Qpdf().getPDFVersion() : d.newVersion;
    QPDFObjectHandle cat = d.cos->Qpdf().getRoot().getKey("/Version");
    if (cat.isName()) {
      std::string c = cat.getName().substr(1);
      if (PDFVersion(0, 0) < PDFVersion(0, 0) || c > header) header = c;
    }
    return header;
  });
  int ma = 1, mi = 0;
  if (std::sscanf(v.c_str(), "%d.%d", &ma, &mi) < 1) ma = 1;
  if (major) *major = static_cast<ASInt16>(ma);
  if (minor) *minor = static_cast<ASInt16>(mi);
}

// Pages.

void HostDocuments::RefreshPages(HostDocument& doc) {
  if (doc.cos->TakePageTreeTouched()) HostQpdfCall(kErrPDBadFile, [&] { doc.cos->Qpdf().updateAllPagesCache(); });
}

ASInt32 HostDocuments::PageCount(PDDoc doc) {
  HostDocument& d = Doc(doc);
  RefreshPages(d);
  return HostQpdfCall(kErrPDBadFile, [&] { return static_cast<ASInt32>(d.cos->Qpdf().getAllPages().size()); });
}

PDPage HostDocuments::AcquirePage(PDDoc doc, ASInt32 index) {
  HostDocument& d = Doc(doc);
  RefreshPages(d);
  QPDFObjectHandle page = HostQpdfCall(kErrPDBadFile, [&] {
    const auto& all = d.cos->Qpdf().getAllPages();
    return index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)] : QPDFObjectHandle();
  });
  if (!page.isInitialized()) HostExceptions::Raise(kErrPDBadPage);
  return AcquirePage(doc, page);
}

PDPage HostDocuments::AcquirePage(PDDoc doc, const QPDFObjectHandle& pageDict) {
  ASUns32 id = Doc(doc).id;
  for (auto& [pid, p] : pages_)
    if (p.doc == id && p.dict.isSameObjectAs(pageDict)) {
      ++p.refs;
      return reinterpret_cast<PDPage>(static_cast<uintptr_t>(pid));
    }
  ASUns32 pid = nextPage_++;
  pages_.emplace(pid, Page{id, pageDict, 1});
  return reinterpret_cast<PDPage>(static_cast<uintptr_t>(pid));
}

void HostDocuments::AcquirePage(PDPage page) {
  auto it = pages_.find(IdOf(page));
  if (it == pages_.end()) HostExceptions::Raise(kErrPDBadObject);
  ++it->second.refs;
}

void HostDocuments::ReleasePage(PDPage page) {
  auto it = pages_.find(IdOf(page));
  if (it == pages_.end()) return;
  if (--it->second.refs <= 0) pages_.erase(it);
}

QPDFObjectHandle& HostDocuments::PageDict(PDPage page) {
  auto it = pages_.find(IdOf(page));
  if (it == pages_.end()) HostExceptions::Raise(kErrPDBadObject);
  return it->second.dict;
}

PDDoc HostDocuments::PageDoc(PDPage page) {
  auto it = pages_.find(IdOf(page));
  if (it == pages_.end()) HostExceptions::Raise(kErrPDBadObject);
  return DocHandle(it->second.doc);
}

ASInt32 HostDocuments::PageIndex(PDPage page) {
  auto it = pages_.find(IdOf(page));
  if (it == pages_.end()) HostExceptions::Raise(kErrPDBadObject);
  HostDocument& d = Doc(DocHandle(it->second.doc));
  RefreshPages(d);
  const QPDFObjGen og = it->second.dict.getObjGen();
  return HostQpdfCall(kErrPDBadPage, [&] {
    const std::vector<QPDFObjectHandle>& all = d.cos->Qpdf().getAllPages();
    auto known = d.pageIndexes.find(og);
    if (known == d.pageIndexes.end() || static_cast<size_t>(known->second) >= all.size() ||
        all[static_cast<size_t>(known->second)].getObjGen() != og) {
      d.pageIndexes.clear();
      for (size_t i = 0; i < all.size(); ++i) d.pageIndexes.emplace(all[i].getObjGen(), static_cast<ASInt32>(i));
      known = d.pageIndexes.find(og);
      if (known == d.pageIndexes.end()) HostExceptions::Raise(kErrPDBadPage);
    }
    return known->second;
  });
}

void HostDocuments::TouchPageTree(HostDocument& doc) {
  QPDF& q = doc.cos->Qpdf();
  for (const QPDFObjectHandle& p : q.getAllPages()) doc.cos->MarkChanged(p.getObjGen());
  doc.cos->MarkChanged(q.getRoot().getKey("/Pages").getObjGen());
  doc.cos->MarkChanged(q.getRoot().getObjGen());
}

PDPage HostDocuments::CreatePage(PDDoc doc, ASInt32 afterIndex, const ASFixedRect& mediaBox) {
  HostDocument& d = Doc(doc);
  RefreshPages(d);
  QPDF& q = d.cos->Qpdf();
  ASInt32 count = PageCount(doc);
  if (afterIndex < -1 || afterIndex >= count) HostExceptions::Raise(kErrPDBadPage);
  QPDFObjectHandle page = HostQpdfCall(kErrPDBadFile, [&] {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dict.replaceKey("/MediaBox", MediaBoxArray(mediaBox));
    dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle ind = q.makeIndirectObject(dict);
    if (!InsertBeside(d, ind, afterIndex)) {
      if (afterIndex + 1 >= count)
        q.addPage(ind, false);
      else
        q.addPageAt(ind, true, q.getAllPages()[static_cast<size_t>(afterIndex + 1)]);
    }
    TouchPageTree(d);
    return ind;
  });
  if (hooks_.didInsertPages) hooks_.didInsertPages(doc, afterIndex + 1, afterIndex + 1);
  return AcquirePage(doc, page);
}

bool HostDocuments::InsertBeside(HostDocument& doc, QPDFObjectHandle page, ASInt32 afterIndex) {
  QPDF& q = doc.cos->Qpdf();
  const std::vector<QPDFObjectHandle>& all = q.getAllPages();
  if (all.empty()) return false;
  // The new page goes into the node of its neighbour: after the page it
  // follows, or before the first page; the counts up to the root grow.
  const bool after = afterIndex >= 0;
  QPDFObjectHandle neighbour = all[static_cast<size_t>(after ? afterIndex : 0)];
  QPDFObjectHandle parent = neighbour.getKey("/Parent");
  QPDFObjectHandle kids = parent.isDictionary() ? parent.getKey("/Kids") : QPDFObjectHandle();
  int at = -1;
  for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
    if (kids.getArrayItem(i).isSameObjectAs(neighbour)) at = i;
  if (at < 0) return false;
  // What the node passes on and the new page lacks, the page states for
  // itself: its media box as its crop box, no rotation, resources of its
  // own. The node keeps its entries for the pages it holds (a tree taken
  // apart would leave them on each page after the new one goes again). A
  // page without a media box takes the node's.
  if (!page.hasKey("/CropBox") && !Inherited(parent, "/CropBox").isNull()) {
    QPDFObjectHandle media = page.hasKey("/MediaBox") ? page.getKey("/MediaBox") : Inherited(parent, "/MediaBox");
    if (!media.isArray()) return false;
    page.replaceKey("/CropBox", media.shallowCopy());
  }
  if (!page.hasKey("/Rotate") && !Inherited(parent, "/Rotate").isNull())
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
  if (!page.hasKey("/Resources") && !Inherited(parent, "/Resources").isNull())
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
  kids.insertItem(after ? at + 1 : at, page);
  page.replaceKey("/Parent", parent);
  QPDFObjectHandle node = parent;
  for (int depth = 0; depth < 64 && node.isDictionary(); ++depth, node = node.getKey("/Parent")) {
    QPDFObjectHandle count = node.getKey("/Count");
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(count.isInteger() ? count.getIntValue() + 1 : 1));
    if (node.isIndirect()) doc.cos->MarkChanged(node.getObjGen());
  }
  if (kids.isIndirect()) doc.cos->MarkChanged(kids.getObjGen());
  q.updateAllPagesCache();
  return true;
}

void HostDocuments::DeletePages(PDDoc doc, ASInt32 first, ASInt32 last) {
  HostDocument& d = Doc(doc);
  ASInt32 count = PageCount(doc);
  if (last == PDLastPage) last = count - 1;
  if (first < 0 || last < first || last >= count) HostExceptions::Raise(kErrPDBadPage);
  if (hooks_.willDeletePages) hooks_.willDeletePages(doc, first, last);
  HostQpdfCall(kErrPDBadFile, [&] {
    QPDF& q = d.cos->Qpdf();
    std::vector<QPDFObjectHandle> gone(q.getAllPages().begin() + first, q.getAllPages().begin() + last + 1);
    // Each page leaves the /Kids of its own node, whose counts up to the
    // root go down: the tree keeps its shape (qpdf's own removal would
    // move every page under the root).
    bool flat = false;
    for (QPDFObjectHandle& p : gone) {
      QPDFObjectHandle parent = p.getKey("/Parent");
      QPDFObjectHandle kids = parent.isDictionary() ? parent.getKey("/Kids") : QPDFObjectHandle();
      int at = -1;
      for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
        if (kids.getArrayItem(i).isSameObjectAs(p)) at = i;
      if (at < 0 || flat) {
        if (!flat) q.updateAllPagesCache();
        flat = true;
        q.removePage(p);
        continue;
      }
      kids.eraseItem(at);
      QPDFObjectHandle node = parent;
      for (int depth = 0; depth < 64 && node.isDictionary(); ++depth, node = node.getKey("/Parent")) {
        QPDFObjectHandle count = node.getKey("/Count");
        node.replaceKey("/Count", QPDFObjectHandle::newInteger(count.isInteger() ? count.getIntValue() - 1 : 0));
        if (node.isIndirect()) d.cos->MarkChanged(node.getObjGen());
      }
      if (kids.isIndirect()) d.cos->MarkChanged(kids.getObjGen());
    }
    q.updateAllPagesCache();
    TouchPageTree(d);
  });
  if (hooks_.didDeletePages) hooks_.didDeletePages(doc, first, last);
}

void HostDocuments::InsertPages(PDDoc doc, ASInt32 afterIndex, PDDoc source, ASInt32 first, ASInt32 count) {
  HostDocument& d = Doc(doc);
  HostDocument& s = Doc(source);
  ASInt32 have = PageCount(source);
  ASInt32 mine = PageCount(doc);
  if (count == PDAllPages) count = have - first;
  if (first < 0 || count < 0 || first + count > have) HostExceptions::Raise(kErrPDBadPage);
  if (afterIndex == PDLastPage) afterIndex = mine - 1;
  if (afterIndex < -1 || afterIndex >= mine) HostExceptions::Raise(kErrPDBadPage);
  if (count == 0) return;
  HostQpdfCall(kErrPDBadFile, [&] {
    QPDF& q = d.cos->Qpdf();
    std::vector<QPDFObjectHandle> from(s.cos->Qpdf().getAllPages().begin() + first,
                                       s.cos->Qpdf().getAllPages().begin() + first + count);
    size_t highest = q.getObjectCount();
    // Inherited attributes go onto the copies, so that they look as they did.
    std::vector<QPDFObjectHandle> copies;
    for (QPDFObjectHandle& p : from) {
      QPDFObjectHandle local = &s == &d ? q.makeIndirectObject(p.shallowCopy()) : q.copyForeignObject(p);
      local.removeKey("/Parent");
      if (&s == &d && local.getKey("/Annots").isArray()) {
        // A copy within the document gets annotations of its own.
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle a : local.getKey("/Annots").getArrayAsVector())
          annots.appendItem(a.isDictionary() ? q.makeIndirectObject(a.shallowCopy()) : a);
        local.replaceKey("/Annots", annots);
      }
      for (const char* key : {"/MediaBox", "/CropBox", "/Rotate", "/Resources"}) {
        if (local.hasKey(key)) continue;
        QPDFObjectHandle v = Inherited(p, key);
        if (v.isNull()) continue;
        if (v.isScalar())
          local.replaceKey(key, QPDFObjectHandle::parse(HostObjectText(v)));  // a value of no document
        else if (&s == &d)
          local.replaceKey(key, v.shallowCopy());
        else
          local.replaceKey(key, q.copyForeignObject(v.isIndirect() ? v : s.cos->Qpdf().makeIndirectObject(v.shallowCopy())));
      }
      copies.push_back(local);
    }
    const auto& all = q.getAllPages();
    QPDFObjectHandle before = afterIndex + 1 < static_cast<ASInt32>(all.size())
                                  ? all[static_cast<size_t>(afterIndex + 1)]
                                  : QPDFObjectHandle();
    // Each copy goes into the node of its neighbour, so that the tree keeps
    // its shape and its nodes what they pass on.
    ASInt32 after = afterIndex;
    for (QPDFObjectHandle& c : copies) {
      if (!InsertBeside(d, c, after)) {
        if (before.isInitialized())
          q.addPageAt(c, true, before);
        else
          q.addPage(c, false);
      }
      ++after;
    }
    for (QPDFObjectHandle& c : copies) {
      // Annotations point back to their page.
      QPDFObjectHandle annots = c.getKey("/Annots");
      if (annots.isArray())
        for (int i = 0; i < annots.getArrayNItems(); ++i) {
          QPDFObjectHandle a = annots.getArrayItem(i);
          if (a.isDictionary() && a.hasKey("/P")) {
            a.replaceKey("/P", c);
            d.cos->MarkChanged(a.getObjGen());
          }
        }
    }
    // Every object the copy brought is new in this document. Its streams
    // take their data along now: the source document may be closed before
    // this one is written.
    for (size_t n = highest + 1; n <= q.getObjectCount(); ++n) {
      QPDFObjectHandle copied = q.getObjectByID(static_cast<int>(n), 0);
      if (copied.isStream())
        copied.replaceStreamData(copied.getRawStreamData(), copied.getDict().getKey("/Filter"),
                                 copied.getDict().getKey("/DecodeParms"));
      d.cos->MarkChanged(QPDFObjGen(static_cast<int>(n), 0));
    }
    TouchPageTree(d);
  });
  if (hooks_.didInsertPages) hooks_.didInsertPages(doc, afterIndex + 1, afterIndex + count);
}

QPDFObjectHandle HostDocuments::Inherited(const QPDFObjectHandle& pageDict, const std::string& key) {
  QPDFObjectHandle node = pageDict;
  // The walk stops at a loop in the /Parent chain.
  for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
    QPDFObjectHandle v = node.getKey(key);
    if (!v.isNull()) return v;
    node = node.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}
