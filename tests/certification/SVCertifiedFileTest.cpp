// Certified files through the host: certified, saved with a stamp patched in
// place, opened again and checked; raw reading of damaged files; the stamps
// compared with MD4 computed here from the file's bytes.
#include <gtest/gtest.h>

#include <md4.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "binding/CosCalls.h"
#include "binding/EngineNotifier.h"
#include "certification/engine/SVFileHeader.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSessionWriter.h"
#include "foundation/base/GEventChannel.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/engine/SVTokenScanner.h"
#include "certification/engine/SVXRefTable.h"
#include "foundation/system/GFile.h"
#include "session/XAChangeDescription.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// The last session stamp of the file.
std::pair<size_t, std::string> LastSessionStamp(const std::string& file) {
  // npos stands for a file that holds no stamps, so a caller has to rule it out before using the
  // position for substr arithmetic.
  const auto stamps = FileStamps(file);
  return stamps.empty() ? std::make_pair(std::string::npos, std::string()) : stamps.back();
}

// The stamp the file's last session must carry: MD4 of every byte but the
// 34 of the stamp's value, cut to 12 bytes, then the file's length.
std::string ExpectedSessionStamp(const std::string& file, size_t valuePosition) {
  // The 34 left out are the angle brackets and the 32 hex digits between them. The stamp cannot
  // cover its own value, which is patched in after the digest is known.
  const std::string covered = file.substr(0, valuePosition) + file.substr(valuePosition + 34);
  // 12 digest bytes and 4 length bytes make the 16 of a stamp. The length is that of the whole
  // file, the value's 34 bytes included, although the digest skips them.
  return Md4(covered).substr(0, 12) + BigEndian(static_cast<uint32_t>(file.size()));
}

// Answers the raw status of the shell command, so only 0 means success. qpdf also exits with a
// nonzero code for mere warnings, so a file it has to repair counts as failed. The path stands in
// single quotes and must not contain one.
int QpdfCheck(const std::filesystem::path& path) {
  const std::string command = std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

// An incremental revision another program appends: one new object.
std::string AppendForeignRevision(const std::string& file) {
  return AppendRevision(file, 90, "(added by another program)", 91);
}

GFile PathOf(const char* path) {
  GFile file;
  file.SetNativePath(GText(path));
  return file;
}

// Open keeps each document it opens in opened_. A test that closes a document itself must take
// that entry off again, and pop_back does so only while the document is the one opened last.
class SVCertifiedFile : public SealvantHostTest {
 protected:
  // A one-page file certified and saved once; its bytes before
  // certification go to `original`.
  std::filesystem::path CertifiedAndSaved(std::string* original = nullptr) {
    const std::string bytes = OnePagePdf();
    if (original) *original = bytes;
    const auto path = Write("doc.pdf", bytes);
    PDDoc doc = Open(path);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    PDDocClose(doc);
    opened_.pop_back();
    return path;
  }
  // The decoded data of a session entry: the session's PDF document.
  static std::string SessionDocument(PDDoc doc, ASInt32 index) {
    // The way down is catalog, KWEL:Tarlemo, SealvantWF, Sessions, then the entry at the
    // zero-based index: the session written by the second save is index 1.
    const CosObj dict = CosDictGet(CosDictGet(CosDocGetRoot(PDDocGetCosDoc(doc)), ASAtomFromString("KWEL:Tarlemo")),
                                   ASAtomFromString("SealvantWF"));
    const CosObj entry = CosArrayGet(CosDictGet(dict, ASAtomFromString("Sessions")), index);
    ASStm stm = CosStreamOpenStm(entry, 2);
    std::string data;
    char block[4096];
    // A read may give fewer bytes than the block holds, so only `got` bytes are appended. Zero or
    // a negative answer ends the loop.
    for (ASInt32 got; (got = ASStmRead(block, 1, sizeof block, stm)) > 0;) data.append(block, static_cast<size_t>(got));
    ASStmClose(stm);
    return data;
  }
  SVFileCheck Check(const std::filesystem::path& path) {
    PDDoc doc = Open(path);
    // A file the host refuses to open gives a default check result. The test of damaged files
    // relies on such a result not being Intact.
    if (!doc) return {};
    return CertData(doc).CheckFile();
  }
};

// One document stays open over three saves, each with its own condition: the first plain, the
// second with a described change, the third with a batch left open. The results are then read in
// three ways: from the raw bytes, from the sessions' decoded documents and from the file opened
// again.
TEST_F(SVCertifiedFile, SavesAppendSessionsWithStampsThatMd4OfTheFileConfirms) {
  const std::string original = OnePagePdf("Certified");
  const auto path = Write("doc.pdf", original);
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SVCertData& data = CertData(doc);
  ASSERT_TRUE(data.GetCertInfo().CreateCertificationDictionary());
  uint8_t certification[16];
  // Read before the first save: the certification stamp already describes the file as it was
  // before certification, with its full length in the last four bytes.
  ASSERT_TRUE(data.GetCertInfo().ReadCertificationStamp(certification));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(certification), 16),
            Md4(original).substr(0, 12) + BigEndian(static_cast<uint32_t>(original.size())));

  // Starting from the uncertified bytes makes the first save, too, prove that it only appends.
  std::string previous = original;
  for (int save = 1; save <= 3; ++save) {
    if (save == 2) {
      // A change described by the plug-in itself goes into the session.
      XAChangeDescription snapshot;
      snapshot.texts.push_back({GText("enUS"), GText("Colour changed")});
      int32_t id = 0;
      ASSERT_TRUE(GetEngineLink()->AddChangeDescription(doc, GetEngineLink()->GetApplicationIndex(), snapshot, &id));
    }
    // A batch still open when the document is saved is closed, and the
    // session says so.
    if (save == 3) {
      // No matching end follows, so it falls to the save to close the batch. That the batch is
      // gone afterwards is checked below with HasOpenBatch.
      ASSERT_TRUE(GetEngineLink()->BeginChanges(doc, 0));
    }
    SaveIncremental(doc);
    const std::string file = Read(path);
    SCOPED_TRACE("save " + std::to_string(save));
    // Every earlier byte stays as it was: the stamps of earlier saves were
    // patched before this save appended.
    ASSERT_GT(file.size(), previous.size());
    EXPECT_EQ(file.substr(0, previous.size()), previous);
    const auto [position, bytes] = LastSessionStamp(file);
    ASSERT_NE(position, std::string::npos);
    // The stamp has to lie in the part this save appended. One found earlier would belong to an
    // older session, and the comparison on the next line would then test the wrong value.
    EXPECT_GT(position, previous.size());
    EXPECT_EQ(bytes, ExpectedSessionStamp(file, position));
    EXPECT_EQ(QpdfCheck(path), 0);
    previous = file;
  }
  // The second session's own document records the description.
  EXPECT_NE(SessionDocument(doc, 1).find("(Colour changed)"), std::string::npos);
  // The description must appear in the session of its own save only; the first session was written
  // before it was made.
  EXPECT_EQ(SessionDocument(doc, 0).find("(Colour changed)"), std::string::npos);
  // The key is looked for without a value here: a session whose batches were all closed does not
  // carry it at all, not even as false.
  EXPECT_EQ(SessionDocument(doc, 1).find("/BatchLeftOpen"), std::string::npos);
  EXPECT_NE(SessionDocument(doc, 2).find("/BatchLeftOpen true"), std::string::npos);
  EXPECT_FALSE(data.GetActiveSession()->HasOpenBatch(0));

  // Opened again: certified, three sessions, every stamp holds.
  const SVFileCheck check = Check(path);
  EXPECT_TRUE(check.certified);
  EXPECT_TRUE(check.certificationValid);
  // The certified length stays that of the original file however many sessions follow it.
  EXPECT_EQ(check.certifiedLength, static_cast<int64_t>(original.size()));
  ASSERT_EQ(check.sessions.size(), 3u);
  for (const SVSessionCheck& s : check.sessions) {
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.kind, kSessionNotPreflighted);
  }
  // The last session reaches the end of the file, so no bytes are left that a stamp does not
  // account for.
  EXPECT_EQ(check.sessions.back().length, static_cast<int64_t>(previous.size()));

  // Read back, the second session holds the description and who made it.
  PDDoc reopened = Open(path);
  ASSERT_NE(reopened, nullptr);
  const CosObj sessions = CertData(reopened).GetCertInfo().GetSessionsArray();
  // The session is now read through the plug-in's own reader, from the document as opened again,
  // so this covers parsing as well as the text written above.
  SVHistorySession second(reopened, sessions, 1);
  ASSERT_TRUE(second.HasDocument());
  ASSERT_EQ(second.GetChanges().size(), 1u);
  EXPECT_EQ(second.GetChanges()[0].applicationKey, "A0");
  EXPECT_TRUE(second.GetChanges()[0].snapshot.texts[0].text == GText("Colour changed"));
  ASSERT_EQ(second.GetApplications().size(), 1u);
  EXPECT_TRUE(second.GetApplications()[0].cryptic == GText("SealvantPDF"));
  EXPECT_FALSE(second.WasBatchLeftOpen());
  SVHistorySession third(reopened, sessions, 2);
  EXPECT_TRUE(third.WasBatchLeftOpen());
  EXPECT_TRUE(third.GetChanges().empty());
  EXPECT_FALSE(check.changedOutsideWorkflow);
  EXPECT_TRUE(check.Intact());
}

// A foreign revision after the last session leaves the older stamps valid but the file not intact.
// The next save closes that gap by giving the revision a session, after which the file is intact
// again.
TEST_F(SVCertifiedFile, ARevisionAppendedByAnotherProgramIsRecognisedAndRecordedByTheNextSave) {
  const auto path = CertifiedAndSaved();
  const std::string saved = Read(path);
  Write("doc.pdf", AppendForeignRevision(saved));
  ASSERT_EQ(QpdfCheck(path), 0);
  SVFileSource source(PathOf(path.c_str()));
  // Three revisions: the original file, the certifying save and the foreign one. They are numbered
  // from 0, so revision 1 ends where the saved file ended.
  EXPECT_EQ(source.RevisionCount(), 3);
  EXPECT_EQ(source.RevisionEnd(1), static_cast<int64_t>(saved.size()));
  EXPECT_EQ(source.RevisionEnd(2), static_cast<int64_t>(Read(path).size()));

  // Counts every event it is given, whatever its number, so it must be subscribed to the one
  // channel of interest.
  struct Counter : GEventListener {
    int count = 0;
    void OnEvent(int32_t, const void*) override { ++count; }
  } foreign;
  // Subscribed before the document is opened, so that an event sent during opening is counted as
  // well as one sent by the check.
  foreign.Subscribe(kForeignRevisionsChannel);
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SVFileCheck check = CertData(doc).CheckFile();
  EXPECT_EQ(foreign.count, 1);
  EXPECT_TRUE(check.certificationValid);
  ASSERT_EQ(check.sessions.size(), 1u);
  // The bytes the session covers are unchanged, so its stamp still holds. Only
  // changedOutsideWorkflow tells of the bytes that follow.
  EXPECT_TRUE(check.sessions[0].valid);
  EXPECT_TRUE(check.changedOutsideWorkflow);
  EXPECT_FALSE(check.Intact());

  // The next save records the foreign revision as a session of its own,
  // stamped over the file as the other program left it.
  const std::string foreignFile = Read(path);
  SaveIncremental(doc);
  PDDocClose(doc);
  opened_.pop_back();
  // The foreign revision itself is kept byte for byte; its session is written after it.
  EXPECT_EQ(Read(path).substr(0, foreignFile.size()), foreignFile);
  EXPECT_EQ(QpdfCheck(path), 0);
  check = Check(path);
  // Three sessions from two saves: the first save, the foreign revision and the save that recorded
  // it. The foreign one comes second, in the order of the revisions.
  ASSERT_EQ(check.sessions.size(), 3u);
  EXPECT_EQ(check.sessions[1].length, static_cast<int64_t>(foreignFile.size()));
  EXPECT_EQ(check.sessions[1].kind, kSessionEditedUncertified);
  EXPECT_TRUE(check.Intact());
  // Still one after the file was saved and opened again: a revision that has its session is not
  // announced a second time.
  EXPECT_EQ(foreign.count, 1);
}

TEST_F(SVCertifiedFile, AChangedByteBreaksTheStampsThatCoverIt) {
  std::string original;
  const auto path = CertifiedAndSaved(&original);
  std::string bytes = Read(path);
  const size_t hello = bytes.find("(Hello)");
  // The byte must lie within the original part, which both the certification and the session stamp
  // cover. A text that was not found gives npos and fails here too.
  ASSERT_LT(hello, original.size());
  // One letter replaced by another keeps the length, so every offset in the file still holds and
  // the stamps are all that can show the change.
  bytes[hello + 1] = 'J';
  Write("doc.pdf", bytes);
  const SVFileCheck check = Check(path);
  // Being certified and having a valid certification are separate answers: the dictionary is still
  // there, while its stamp no longer matches.
  EXPECT_TRUE(check.certified);
  EXPECT_FALSE(check.certificationValid);
  ASSERT_EQ(check.sessions.size(), 1u);
  EXPECT_FALSE(check.sessions[0].valid);
  EXPECT_EQ(check.sessions[0].kind, kSessionTampered);
  EXPECT_FALSE(check.Intact());
}

TEST_F(SVCertifiedFile, DamagedFilesAreReadWithoutCrashingAndNeverPass) {
  const auto path = CertifiedAndSaved();
  const std::string good = Read(path);
  // The search includes the line feed before the keyword so that it cannot match inside
  // \"startxref\"; adding 1 then makes the offset point at the x.
  const size_t lastXref = good.rfind("\nxref\n") + 1;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string hugeCount = good;
  // The first line feed from lastXref ends the keyword's line, so the new subsection header goes
  // in directly before the table's real one and claims far more entries than the file has bytes
  // for.
  hugeCount.replace(hugeCount.find('\n', lastXref) + 1, 0, "0 999999999\n");
  std::string selfPrev = good;
  const size_t prev = selfPrev.rfind("/Prev ");
  // \"/Prev \" is 6 characters, so the search from prev + 6 finds the space after the number, and
  // key and number are replaced together. The table then names itself as its predecessor, and a
  // reader that follows the chain without a check would never end.
  selfPrev.replace(prev, selfPrev.find(' ', prev + 6) - prev, "/Prev " + std::to_string(lastXref));
  std::string badStartxref = good;
  // \"startxref\\n\" is 10 characters, so this overwrites the first digit of the offset.
  badStartxref.replace(badStartxref.rfind("startxref\n") + 10, 1, "x");
  std::string negative = good;
  negative.replace(negative.find('\n', lastXref) + 1, 0, "-5 2\n");
  const std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated in the last trailer", good.substr(0, good.size() - 30)},
      {"huge count", hugeCount},
      {"prev pointing at itself", selfPrev},
      {"bad startxref", badStartxref},
      {"negative section start", negative},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of the case, taken from its address, gives each damaged file a name of its own.
    const auto damaged = Write(std::string("damaged-") + std::to_string(&c - cases.data()) + ".pdf", c.bytes);
    // The raw reader is tried on its own first, because the host may refuse a damaged file and
    // Check would then never get to reading it.
    SVFileSource source(PathOf(damaged.c_str()));
    (void)source.RevisionCount();
    // The undamaged file has two revisions, the original and one save. Damage may hide some of
    // them but must not make up more.
    EXPECT_LE(source.RevisionCount(), 2);
    const SVFileCheck check = Check(damaged);
    EXPECT_FALSE(check.Intact());
  }
}

// Raw reading: tokens, header offset, cross-reference streams.
class SVRawReader : public SealvantHostTest {
 protected:
  // Writes the bytes to a file and scans it from offset 0 until NextToken answers a negative
  // number; the tokens keep their order.
  std::vector<std::string> Tokens(const std::string& bytes) {
    const auto path = Write("tokens.bin", bytes);
    SVHostFile file(PathOf(path.c_str()));
    SVTokenScanner scanner(file, 0);
    std::vector<std::string> out;
    std::string token;
    while (scanner.NextToken(token) >= 0) out.push_back(token);
    return out;
  }
};

TEST_F(SVRawReader, TokensSplitOnlyAtStampAndPrevKeys) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("/Stamp<00ff>"), (V{"/Stamp", "<00ff>"}));
  // Apart from white space, only the two keys separate tokens. So \"<</Size\" and \"1234>>\" stay
  // whole, while \"22/Prev\" is split before the key although no space stands there.
  EXPECT_EQ(Tokens("<</Size 22/Prev 1234>>"), (V{"<</Size", "22", "/Prev", "1234>>"}));
  // A longer name that merely begins with one of the keys is neither split nor taken for it.
  EXPECT_EQ(Tokens("/Stamps /PrevX"), (V{"/Stamps", "/PrevX"}));
  EXPECT_EQ(Tokens("/Stamp(x) /Prev/Root"), (V{"/Stamp", "(x)", "/Prev", "/Root"}));
  EXPECT_EQ(Tokens("a\r\n\tb"), (V{"a", "b"}));
}

TEST_F(SVRawReader, StatedOffsetsCountFromTheHeader) {
  const std::string junk(200, 'j');
  const auto path = Write("junk.pdf", junk + OnePagePdf());
  SVFileSource source(PathOf(path.c_str()));
  // The offsets inside the PDF were written as if the header stood at 0, so the reader has to add
  // these 200 to each of them.
  EXPECT_EQ(source.HeaderOffset(), 200);
  const int64_t catalog = source.FindObjectOffset(1, 0);
  ASSERT_GT(catalog, 0);
  // The answer counts from the start of the file and not from the header, so it can be used
  // directly as an index into the bytes read.
  EXPECT_EQ(Read(path).substr(static_cast<size_t>(catalog), 7), "1 0 obj");
  // The generation has to match as well as the number: object 1 exists, but only as generation 0.
  EXPECT_EQ(source.FindObjectOffset(1, 1), -1);
  EXPECT_EQ(source.FindObjectOffset(77, 0), -1);
  // A header past the first 1048 bytes is no header.
  const auto late = Write("late.pdf", std::string(1100, 'j') + OnePagePdf());
  EXPECT_EQ(SVFileSource(PathOf(late.c_str())).HeaderOffset(), -1);
}

// A file whose only cross-reference data is a stream with the given widths
// and index; object 3 is the stream itself, object 4 lies in an object
// stream (type 2).
// extraFree: free entries listed after the five.
std::string XRefStreamPdf(const std::vector<int>& w, const std::string& index, size_t* xrefAt, int extraFree = 0) {
  std::string pdf = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  for (const char* o : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) {
    // The offset is stored before the number is written, so the size of the vector is the object's
    // number: the first object gets 1.
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + o + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  *xrefAt = xref;
  // Writes the value with the highest byte first in exactly `width` bytes: 300 in a width of 4
  // becomes 00 00 01 2C. A width of 0 writes nothing.
  auto field = [](std::string& out, int width, long value) {
    for (int i = width - 1; i >= 0; --i) out.push_back(char((value >> (8 * i)) & 0xFF));
  };
  std::string data;
  // Each row is type, second field, third field, and its place is the object number. Type 1 gives
  // offset and generation; type 2 gives the number of the object stream and the index in it.
  const long rows[5][3] = {{0, 0, 65535}, {1, long(offsets[0]), 0}, {1, long(offsets[1]), 0}, {1, long(xref), 0}, {2, 3, 0}};
  for (const auto& row : rows) {
    field(data, w[0], row[0]);
    field(data, w[1], row[1]);
    field(data, w[2], row[2]);
  }
  for (int i = 0; i < extraFree; ++i) {
    field(data, w[0], 0);
    field(data, w[1], 0);
    field(data, w[2], 0);
  }
  // Size stays 5 even with extra free rows, so an index that goes further has to be passed in by
  // the caller.
  pdf += "3 0 obj\n<< /Type /XRef /Size 5 /W [" + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
         std::to_string(w[2]) + "] " + index + " /Root 1 0 R /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST_F(SVRawReader, CrossReferenceStreamsFindTheirObjectsAndRefuseBadWidths) {
  size_t xref = 0;
  const auto path = Write("xs.pdf", XRefStreamPdf({1, 4, 2}, "", &xref));
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SVFileSource source(PDDocGetFile(doc));
  EXPECT_TRUE(source.IsXRefStreamAt(static_cast<int64_t>(xref)));
  EXPECT_EQ(source.FindObjectOffset(2, 0), static_cast<int64_t>(Read(path).find("2 0 obj")));
  // -1 does not mean that the object is unknown, only that it has no offset of its own in the
  // file.
  EXPECT_EQ(source.FindObjectOffset(4, 0), -1);  // inside an object stream
  // Two sections from the index: objects 1 to 2 and object 3.
  const auto indexed = Write("xi.pdf", XRefStreamPdf({1, 4, 2}, "/Index [0 3 3 1]", &xref));
  PDDoc indexedDoc = Open(indexed);
  ASSERT_NE(indexedDoc, nullptr);
  SVFileSource indexedSource(PDDocGetFile(indexedDoc));
  EXPECT_EQ(indexedSource.FindObjectOffset(3, 0), static_cast<int64_t>(xref));
  // The index takes three rows from object 0 on and one for object 3. The fifth row, that of
  // object 4, belongs to no section and must be ignored.
  EXPECT_EQ(indexedSource.FindObjectOffset(4, 0), -1);
  // Fields wider than 4 bytes, an index with a negative count or more
  // objects than a PDF file may hold are not read at all.
  for (const auto& [w, index] : std::vector<std::pair<std::vector<int>, std::string>>{
           {{1, 8, 2}, ""}, {{1, 4, 2}, "/Index [0 -3]"}, {{0, 0, 0}, ""}}) {
    // The second width and the length of the index are enough to give the three files different
    // names: xb80, xb413 and xb00.
    const auto bad = Write("xb" + std::to_string(w[1]) + std::to_string(index.size()) + ".pdf", XRefStreamPdf(w, index, &xref));
    PDDoc badDoc = Open(bad);
    if (!badDoc) continue;  // the host may refuse it outright
    SVFileSource badSource(PDDocGetFile(badDoc));
    EXPECT_EQ(badSource.FindObjectOffset(1, 0), -1) << index;
  }
  // Objects numbered beyond what a PDF file may hold: the host reads the
  // file, the raw reader refuses the stream.
  const auto beyond = Write("xbeyond.pdf", XRefStreamPdf({1, 4, 2}, "/Index [0 5 8388600 10]", &xref, 10));
  PDDoc beyondDoc = Open(beyond);
  ASSERT_NE(beyondDoc, nullptr);
  SVFileSource beyondSource(PDDocGetFile(beyondDoc));
  // Object 1 is listed correctly in the first section and still must not be found: one section out
  // of range, here 8388600 to 8388609, makes the reader refuse the whole stream. The ten extra
  // rows are there so that the data is not too short for the index.
  EXPECT_EQ(beyondSource.FindObjectOffset(1, 0), -1);
}

// The file rewritten by qpdf with object streams (and numbered anew): its
// cross-reference stream is Flate-compressed with the PNG predictor, and
// most objects lie inside an object stream.
std::string WithObjectStreams(const std::filesystem::path& in, const std::filesystem::path& out) {
  const std::string command = std::string(QPDF_PROGRAM) + " --object-streams=generate --compress-streams=y '" +
                              in.string() + "' '" + out.string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Where qpdf finds each object of the file: its offset, or -1 for one
// inside an object stream.
std::map<int, int64_t> QpdfXRef(const std::filesystem::path& path) {
  std::map<int, int64_t> objects;
  std::string out;
  // If the pipe cannot be opened, the output stays empty and so does the map.
  if (FILE* pipe = popen((std::string(QPDF_PROGRAM) + " --show-xref '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  // The third group matches only for an uncompressed object: \"7/0: uncompressed; offset = 512\"
  // gives 512 for object 7, while \"8/0: compressed\" gives -1 for object 8. Objects of other
  // generations are passed over.
  static const std::regex line("(\\d+)/0: (uncompressed; offset = (\\d+)|compressed)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    objects[std::stoi(it->str(1))] = (*it)[3].matched ? std::stoll(it->str(3)) : -1;
  return objects;
}

// The raw reader finds every object where qpdf does, and reads the value of
// every one (a stream's dictionary).
void ExpectObjectsAsQpdfFindsThem(const std::filesystem::path& path, int64_t length = -1) {
  const auto objects = QpdfXRef(path);
  // An empty map would let the loop pass without checking anything. This ASSERT returns from the
  // helper only; the test that called it goes on.
  ASSERT_FALSE(objects.empty());
  SVFileSource source(PathOf(path.c_str()), length);
  int compressed = 0;
  for (const auto& [number, offset] : objects) {
    // For an object inside an object stream both sides are -1, the same convention in the reader
    // and in the map.
    EXPECT_EQ(source.FindObjectOffset(number, 0), offset) << number;
    SVRawValue value;
    EXPECT_TRUE(source.ReadObject(number, 0, value)) << number;
    compressed += offset < 0;
  }
  // Without at least one object in an object stream the comparison would not have covered the case
  // it is meant for.
  EXPECT_GT(compressed, 0);
}

TEST_F(SVRawReader, CompressedEntriesAreReadFromTheDecodedObjectStream) {
  const auto plain = Write("plain.pdf", OnePagePdf("Inside"));
  const auto packed = root_ / "packed.pdf";
  const std::string bytes = WithObjectStreams(plain, packed);
  // These two make sure that qpdf really wrote an object stream and the predictor; otherwise the
  // test could pass without decoding either.
  ASSERT_NE(bytes.find("/ObjStm"), std::string::npos);
  ASSERT_NE(bytes.find("/Predictor 12"), std::string::npos);
  ExpectObjectsAsQpdfFindsThem(packed);
  // The catalog, inside an object stream, read whole.
  std::smatch root;
  // qpdf numbers the objects anew, so the catalog's number has to be taken from its output and
  // cannot be assumed to be 1.
  ASSERT_TRUE(std::regex_search(bytes, root, std::regex("/Root (\\d+) 0 R")));
  SVFileSource source(PathOf(packed.c_str()));
  SVRawValue catalog;
  ASSERT_TRUE(source.ReadObject(std::stoi(root.str(1)), 0, catalog));
  EXPECT_TRUE(catalog.Get("Type").IsName("Catalog"));
  EXPECT_EQ(catalog.Get("Pages").kind, SVRawValue::kReference);
  EXPECT_FALSE(source.ReadObject(std::stoi(root.str(1)), 1, catalog));
  EXPECT_FALSE(source.ReadObject(99, 0, catalog));
  EXPECT_EQ(source.RevisionCount(), 1);
  EXPECT_EQ(source.RevisionEnd(0), static_cast<int64_t>(bytes.size()));
}

TEST_F(SVRawReader, AnAppendedCrossReferenceStreamChainsToThePreviousOne) {
  const auto plain = Write("plain.pdf", OnePagePdf("Appended"));
  const auto packed = root_ / "packed.pdf";
  const std::string bytes = WithObjectStreams(plain, packed);
  std::smatch root, pages;
  ASSERT_TRUE(std::regex_search(bytes, root, std::regex("/Root (\\d+) 0 R")));
  SVFileSource before(PathOf(packed.c_str()));
  SVRawValue catalog;
  ASSERT_TRUE(before.ReadObject(std::stoi(root.str(1)), 0, catalog));
  // For a reference, `integer` holds the number of the object referred to.
  const int pagesNumber = static_cast<int>(catalog.Get("Pages").integer);
  // A revision as a program appends one to such a file: the page tree
  // replaced by a new object, listed by a stream of widths 1 4 2 with two
  // subsections.
  const size_t startxref = bytes.rfind("startxref");
  // \"startxref\" is 9 characters, and strtol skips the line feed before the number. This offset
  // becomes the /Prev of the new stream.
  const long previous = std::strtol(bytes.c_str() + startxref + 9, nullptr, 10);
  std::string out = bytes;
  const size_t object = out.size();
  out += std::to_string(pagesNumber) + " 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  const size_t xref = out.size();
  std::string data;
  // Two rows of 1 + 4 + 2 = 7 bytes: the type 1, the offset with its highest byte first, and a
  // generation of 0. An offset of 0x1234 gives 01 00 00 12 34 00 00.
  for (const size_t offset : {object, xref}) {
    data.push_back(1);
    for (int i = 3; i >= 0; --i) data.push_back(char((offset >> (8 * i)) & 0xFF));
    // Built by count, because a literal of zero bytes would be taken for an empty string and
    // append nothing, which would shift every later row.
    data += std::string(2, '\0');
  }
  // The stream is object 20 and lists itself, so Size has to be 21. The pairs in the index follow
  // the order of the rows: first the page tree, then the stream.
  out += "20 0 obj\n<< /Type /XRef /Size 21 /Root " + root.str(1) + " 0 R /Prev " + std::to_string(previous) +
         " /W [1 4 2] /Index [" + std::to_string(pagesNumber) + " 1 20 1] /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  const auto path = Write("appended.pdf", out);
  ASSERT_EQ(QpdfCheck(path), 0);
  // Most of these objects are listed only in the older stream, so they are found only if the
  // reader follows /Prev.
  ExpectObjectsAsQpdfFindsThem(path);
  SVFileSource source(PathOf(path.c_str()));
  EXPECT_EQ(source.FindObjectOffset(pagesNumber, 0), static_cast<int64_t>(object));
  ASSERT_EQ(source.RevisionCount(), 2);
  EXPECT_EQ(source.RevisionEnd(0), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(source.RevisionEnd(1), static_cast<int64_t>(out.size()));
  // The file as it was before the revision: the older page tree, inside
  // the object stream.
  SVFileSource earlier(PathOf(path.c_str()), static_cast<int64_t>(bytes.size()));
  SVRawValue tree;
  // With the length limited to the old file, the reader starts from the old startxref and does not
  // see the newer object: the page tree is again the one in the object stream, with a count of 1
  // and not 0.
  EXPECT_EQ(earlier.FindObjectOffset(pagesNumber, 0), -1);
  ASSERT_TRUE(earlier.ReadObject(pagesNumber, 0, tree));
  EXPECT_EQ(tree.Get("Count").integer, 1);
  EXPECT_EQ(earlier.RevisionCount(), 1);
}

TEST_F(SVRawReader, DataThatDoesNotDecodeFailsOnlyWhatNeedsIt) {
  const auto plain = Write("plain.pdf", OnePagePdf("Damaged"));
  const std::string bytes = WithObjectStreams(plain, root_ / "packed.pdf");
  const auto objects = QpdfXRef(root_ / "packed.pdf");
  // The object stream's compressed data made garbage: the objects inside it
  // cannot be read, those outside still can.
  std::string damaged = bytes;
  const size_t objStm = damaged.find("/Type /ObjStm");
  ASSERT_NE(objStm, std::string::npos);
  // \"stream\\n\" is 7 characters, so this is the first byte of the compressed data.
  const size_t data = damaged.find("stream\n", objStm) + 7;
  // Overwritten in place, so no offset moves. Two x bytes cannot begin zlib data: 0x7878 is 30840,
  // which is not a multiple of 31 as the header check demands.
  for (size_t i = data; i < data + 8; ++i) damaged[i] = 'x';
  const auto broken = Write("broken-objstm.pdf", damaged);
  SVFileSource source(PathOf(broken.c_str()));
  for (const auto& [number, offset] : objects) {
    SVRawValue value;
    // One comparison for both halves: an object with an offset of its own must be read, one inside
    // the object stream must fail.
    EXPECT_EQ(source.ReadObject(number, 0, value), offset >= 0) << number;
  }
  // The cross-reference stream's data made garbage: nothing is found.
  damaged = bytes;
  // Searched from the end, so that the last cross-reference stream is the one damaged.
  const size_t xref = damaged.find("stream\n", damaged.rfind("/Type /XRef")) + 7;
  for (size_t i = xref; i < xref + 8; ++i) damaged[i] = 'x';
  const auto noXRef = Write("broken-xref.pdf", damaged);
  SVFileSource unreadable(PathOf(noXRef.c_str()));
  for (const auto& [number, offset] : objects) EXPECT_EQ(unreadable.FindObjectOffset(number, 0), -1) << number;
  EXPECT_EQ(unreadable.RevisionCount(), 0);
}

TEST_F(SVRawReader, AHybridFileFindsWhatItsTableLeavesOutInItsStream) {
  // Objects 1 and 2 in the classic table; object 4 inside the object stream
  // 3, which only the trailer's /XRefStm lists.
  std::string pdf = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  // The object stream's own header: object 4 begins at offset 0, counted from /First, which is the
  // 4 characters of this string.
  const std::string header = "4 0 ";
  const std::string inside = "<< /Hidden (in the stream) >>";
  for (const std::string& o :
       {std::string("<< /Type /Catalog /Pages 2 0 R /Extra 4 0 R >>"), std::string("<< /Type /Pages /Kids [] /Count 0 >>"),
        "<< /Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Length " +
            std::to_string(header.size() + inside.size()) + " >>\nstream\n" + header + inside + "\nendstream"}) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + o + "\nendobj\n";
  }
  const size_t stm = pdf.size();
  // Object 3 (the object stream) in the stream too, then object 4 inside it.
  std::string rows;
  // Two rows of widths 1, 2 and 1. Object 3 is type 1 with its offset in two bytes, enough for a
  // file this small; object 4 is type 2, in object stream 3 at index 0.
  rows += '\x01';
  rows += char(offsets[2] >> 8);
  rows += char(offsets[2] & 0xFF);
  rows += '\x00';
  rows += '\x02';
  rows += '\x00';
  rows += '\x03';
  rows += '\x00';
  // The index starts at object 3 and covers two objects. The stream itself, object 5, is listed
  // nowhere and is reached only through the offset in /XRefStm.
  pdf += "5 0 obj\n<< /Type /XRef /Size 5 /W [1 2 1] /Index [3 2] /Length " + std::to_string(rows.size()) +
         " >>\nstream\n" + rows + "\nendstream\nendobj\n";
  const size_t xref = pdf.size();
  char entry[32];
  pdf += "xref\n0 3\n0000000000 65535 f \n";
  for (int i = 0; i < 2; ++i) {
    // Each entry of a classic table has to be exactly 20 bytes, line end included, because readers
    // reach entries by multiplication; hence the ten padded digits and the space before the line
    // feed.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[static_cast<size_t>(i)]);
    pdf += entry;
  }
  pdf += "trailer\n<</Size 5/Root 1 0 R/XRefStm " + std::to_string(stm) + ">>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  const auto path = Write("hybrid.pdf", pdf);
  ASSERT_EQ(QpdfCheck(path), 0);
  ExpectObjectsAsQpdfFindsThem(path);
  SVFileSource source(PathOf(path.c_str()));
  EXPECT_EQ(source.FindObjectOffset(2, 0), static_cast<int64_t>(offsets[1]));
  // The table ends at object 2, so this offset can only come from the stream.
  EXPECT_EQ(source.FindObjectOffset(3, 0), static_cast<int64_t>(offsets[2]));
  EXPECT_EQ(source.FindObjectOffset(4, 0), -1);
  SVRawValue hidden;
  ASSERT_TRUE(source.ReadObject(4, 0, hidden));
  EXPECT_EQ(hidden.Get("Hidden").text, "in the stream");
  // The table and the stream its trailer names belong together and count as one revision.
  ASSERT_EQ(source.RevisionCount(), 1);
  EXPECT_EQ(source.RevisionEnd(0), static_cast<int64_t>(pdf.size()));
}

TEST_F(SVRawReader, StampLocatorReadsAndPatchesExactlyThirtyFourBytes) {
  const std::string head = "%PDF-1.4\n5 0 obj\n<< /Version 1 /Stamp<";
  const std::string bytes = head + std::string(32, '0') + "> >>\nstream\nx\nendstream\nendobj\n%%EOF\n";
  const auto path = Write("stamp.pdf", bytes);
  SVHostFile file(PathOf(path.c_str()));
  // The reader's file is opened for reading; write through a file the host
  // opens writable.
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), path.c_str(), nullptr);
  ASFile writable = nullptr;
  ASSERT_EQ(ASFileSysOpenFile(fs, name, ASFILE_READ | ASFILE_WRITE, &writable), 0);
  ASFileSysReleasePath(fs, name);
  {
    // The wrapper and the locator live in a block of their own, so that both are gone before the
    // file under them is closed.
    SVHostFile host(writable);
    SVStampLocator locator(host, 0);
    uint8_t stamp[16];
    ASSERT_TRUE(locator.GetStamp(stamp));
    // `head` ends with the opening bracket, and the position of a stamp is that of the bracket and
    // not of the first digit.
    EXPECT_EQ(locator.StampPosition(), static_cast<int64_t>(head.size() - 1));
    EXPECT_EQ(locator.ValueLength(), 34);
    uint8_t value[16];
    // Sixteen different bytes, so that a wrong order or a lost byte shows in the text compared
    // below.
    for (int i = 0; i < 16; ++i) value[i] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_TRUE(locator.WriteStamp(value));
  }
  ASFileClose(writable);
  const std::string patched = Read(path);
  ASSERT_EQ(patched.size(), bytes.size());
  EXPECT_EQ(patched.substr(head.size() - 1, 34), "<a0a1a2a3a4a5a6a7a8a9aaabacadaeaf>");
  EXPECT_EQ(patched.substr(0, head.size() - 1), bytes.substr(0, head.size() - 1));
  // The value starts at head.size() - 1 and is 34 long, so head.size() + 33 is the first byte
  // after it.
  EXPECT_EQ(patched.substr(head.size() + 33), bytes.substr(head.size() + 33));
}
}  // namespace

namespace {
TEST_F(SVRawReader, TheDataDigestIsMd4OfTheWholeFile) {
  SVFileDigestService* service = SVFileDigestService::Get();
  ASSERT_NE(service, nullptr);
  uint8_t digest[16];
  EXPECT_FALSE(service->DigestHostFile(nullptr, digest));
  // An empty file, a small one and one of 3145728 bytes, so that the digest is checked for no data
  // at all as well as for a long file.
  for (const std::string& bytes : {std::string(), OnePagePdf(), std::string(3 << 20, 'z')}) {
    const auto path = Write("data.bin", bytes);
    SVHostFile file(PathOf(path.c_str()));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(service->DigestHostFile(file.GetFile(), digest));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(digest), 16), Md4(bytes)) << bytes.size();
  }
  EXPECT_FALSE(service->DigestResourcePart(nullptr, digest));
  // The digest still held the result of the last file, so the zeros show that a failed call clears
  // it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(digest), 16), std::string(16, '\0'));
}
}  // namespace

namespace {
TEST(SVFileHeader, VersionsAreReadFromEitherHeaderForm) {
  struct Case {
    std::string bytes;
    bool found;
    int major, minor;
    int64_t position;
  };
  // The position is that of the major digit: in the PostScript form, 14 characters, a space and
  // \"PDF-\" come before it, which gives 19. After a header without digits the search goes on to
  // the next one. A minor version is cut to two digits, 456 to 45, while a major version of three
  // digits is refused.
  const Case cases[] = {
      {"%PDF-1.4\n", true, 1, 4, 5},
      {"%!PS-Adobe-3.0 PDF-1.4\n", true, 1, 4, 19},
      {"%PDF-ab %PDF-1.5\n", true, 1, 5, 13},
      {"%PDF-1.456\n", true, 1, 45, 5},
      {"%PDF-123.4\n", false, 0, 0, -1},
      {"%!PS-Adobe-3.0 no pdf here\n", false, 0, 0, -1},
      {"%PDF-x.4\n", false, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SVHeaderVersion version;
    EXPECT_EQ(ProbeHeaderVersion(c.bytes, version), c.found) << c.bytes;
    // When nothing is found only the answer counts; what the version holds then is not tested.
    if (!c.found) continue;
    EXPECT_EQ(version.major, c.major) << c.bytes;
    EXPECT_EQ(version.minor, c.minor) << c.bytes;
    EXPECT_EQ(version.position, c.position) << c.bytes;
  }
  EXPECT_EQ(FindHeaderVersionPosition("%!PS-Adobe-3.0 PDF-1.4"), 19);
  EXPECT_EQ(FindHeaderVersionPosition("no header"), -1);
}

TEST_F(SVCertifiedFile, ARaisedVersionGoesIntoTheHeaderAndEarlierStampsStillHold) {
  const auto path = CertifiedAndSaved();
  const std::string before = Read(path);
  ASSERT_EQ(before.compare(0, 8, "%PDF-1.4"), 0);
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CertData(doc);
  ASSERT_TRUE(GetEngineNotifier()->SetDocumentVersion(doc, 1, 6));
  SaveIncremental(doc);
  PDDocClose(doc);
  opened_.pop_back();
  const std::string after = Read(path);
  // One digit of the header changed in place; the rest was appended.
  EXPECT_EQ(after.compare(0, 8, "%PDF-1.6"), 0);
  std::string restored = after.substr(0, before.size());
  // Index 7 is the minor digit of \"%PDF-1.4\". With it put back, the old part must be the same
  // byte for byte, which proves that nothing else was changed.
  restored[7] = '4';
  EXPECT_EQ(restored, before);
  EXPECT_EQ(QpdfCheck(path), 0);
  const SVFileCheck check = Check(path);
  EXPECT_TRUE(check.certificationValid);
  ASSERT_EQ(check.sessions.size(), 2u);
  // The first session's stamp was made over the old digit, yet it has to hold: the check must
  // allow for a version raised in this way, while any other changed byte breaks the stamps.
  EXPECT_TRUE(check.sessions[0].valid);
  EXPECT_TRUE(check.sessions[1].valid);
  EXPECT_TRUE(check.Intact());
}
}  // namespace
