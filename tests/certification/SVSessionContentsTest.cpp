// What a session records besides its change descriptions, written into a
// certified file through the host and read back from it: comment, times,
// job information, personal information, the profile database of a
// preflight, change texts and regions, and session documents stored with
// ASCII85 as well as Flate.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "binding/CosCalls.h"
#include "certification/engine/SVApplicationList.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVLocalEngineLink.h"
#include "certification/engine/SVSessionWriter.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

// Turns a standard path into the engine's file type. The path need not exist yet: the tests pass
// it for a database to be read as well as for a target still to be extracted.
GFile FileAt(const std::filesystem::path& path) {
  GFile file;
  file.SetNativePath(GText(path.c_str()));
  return file;
}

// Runs qpdf through the shell and throws its output away, so the status is the sole result and 0
// means the check passed. The path stands in single quotes, which lets it hold spaces but not a
// single quote.
int ContentsQpdfCheck(const std::filesystem::path& path) {
  const std::string command = std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

// Builds a rectangle from whole units in 16.16 fixed point, in the order left, top, right, bottom.
// A 10 becomes 10 * 65536 = 655360, which is why the expectations below shift by 16 too.
ASFixedRect Rect(int l, int t, int r, int b) { return ASFixedRect{l << 16, t << 16, r << 16, b << 16}; }

// Fixture for sessions that are filled in memory, saved, and then read from a second opening of
// the same file. path_ follows the latest call of Certified, so a test with two documents must
// certify the one it wants to read last.
class SVSessionContents : public SealvantHostTest {
 protected:
  // A one-page file, certified and not yet saved.
  PDDoc Certified(const std::string& name = "doc.pdf") {
    path_ = Write(name, OnePagePdf());
    PDDoc doc = Open(path_);
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_NE(doc, nullptr);
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    return doc;
  }
  // Can be asked before the first save as well: the test of malformed entries inserts straight
  // into the array this returns for a document that has no session yet.
  CosObj Sessions(PDDoc doc) { return CertData(doc).GetCertInfo().GetSessionsArray(); }
  std::filesystem::path path_;
};

TEST_F(SVSessionContents, ChangeTextsAndRegionsReadWhatTheyWroteAndTolerateMissingEntries) {
  PDDoc doc = Certified();
  const CosDoc cos = PDDocGetCosDoc(doc);
  // Written and read back.
  const SVChangeText text(GText("deDE"), GText("Farbe ge\u00e4ndert"));
  const SVChangeText readText(text.Write(cos));
  EXPECT_TRUE(readText.Language() == GText("deDE"));
  EXPECT_TRUE(readText.Text() == text.Text());
  // The second rectangle has a negative and a zero coordinate, so the sign and a plain 0 must both
  // survive writing and reading.
  const SVChangeRegion region(3, {Rect(10, 20, 30, 40), Rect(-5, 0, 7, 9)});
  const SVChangeRegion readRegion(region.Write(cos));
  EXPECT_EQ(readRegion.Page(), 3);
  ASSERT_EQ(readRegion.Rects().size(), 2u);
  EXPECT_EQ(readRegion.Rects()[1].left, -5 << 16);
  EXPECT_EQ(readRegion.Rects()[1].top, 0);
  EXPECT_EQ(readRegion.Rects()[1].bottom, 9 << 16);

  // Missing or mistyped entries.
  const CosObj empty = CosNewDict(cos, false, 2);
  EXPECT_TRUE(SVChangeText(empty).Language() == GText("enUS"));
  const CosObj badDesc = CosNewDict(cos, false, 2);
  // An integer where the text belongs reads as no text; it is not turned into "7".
  CosDictPut(badDesc, Key("Desc"), CosNewInteger(cos, false, 7));
  EXPECT_TRUE(SVChangeText(badDesc).Text().IsEmpty());
  // A missing page reads as -1 because 0 is a real page number, which the region written further
  // down uses.
  EXPECT_EQ(SVChangeRegion(empty).Page(), -1);
  const CosObj mixed = CosNewDict(cos, false, 2);
  const CosObj rects = CosNewArray(cos, false, 2);
  // The bad element comes first, so the reader has to skip it and go on: two elements in, one
  // rectangle out.
  CosArrayInsert(rects, 0, CosNewInteger(cos, false, 1));
  CosArrayInsert(rects, 1, FixedRectToCosArray(Rect(1, 2, 3, 4), cos));
  CosDictPut(mixed, Key("Rects"), rects);
  EXPECT_EQ(SVChangeRegion(mixed).Rects().size(), 1u);
  // A region without rectangles leaves the key out instead of writing an empty array, while page 0
  // is still written and not taken for a missing value.
  const CosObj bare = SVChangeRegion(0, {}).Write(cos);
  EXPECT_FALSE(CosDictKnown(bare, Key("Rects")));
  EXPECT_EQ(CosIntegerValue(CosDictGet(bare, Key("Page"))), 0);

  // The text for a language: exact, else "enUS", else nothing.
  const std::vector<XAEditText> pairs = {{GText("deDE"), GText("Seite")}, {GText("enUS"), GText("Page")}};
  const struct {
    std::vector<XAEditText> texts;
    const char* language;
    const char* expected;
  } cases[] = {{pairs, "deDE", "Seite"}, {pairs, "frFR", "Page"}, {{pairs[0]}, "frFR", ""}};
  for (const auto& c : cases) {
    // Starts with a leftover value to show that the output is replaced even when no text fits:
    // with German alone and "frFR" asked for, "stale" must become empty.
    GText out("stale");
    FindTextForLanguage(c.texts, GText(c.language), out);
    EXPECT_TRUE(out == GText(c.expected)) << c.language;
  }
  XAChangeDescription snapshot;
  snapshot.items.emplace_back(4);
  snapshot.items.emplace_back(0);
  // The 99 must be gone afterwards: the list is replaced, not appended to. The ids keep the order
  // of the items, and 0 counts as an id like the 4 before it.
  std::vector<int32_t> pages = {99};
  EXPECT_EQ(CollectEntryIds(snapshot, pages), 2);
  EXPECT_EQ(pages, (std::vector<int32_t>{4, 0}));
}

// Follows one session through its life: filled in memory, saved, read back from a second opening
// of the file, and then looked at from the session that took its place in the first document.
TEST_F(SVSessionContents, ASavedSessionKeepsItsCommentTimesJobInfoPersonalInfoAndProfileDatabase) {
  PDDoc doc = Certified();
  // Taken before the save, to show later that saving only appended to the file.
  const std::string before = Read(path_);
  SVSession& session = *CertData(doc).GetActiveSession();
  SVInfoTexts job, personal;
  // Each slot gets a text of its own, so two slots swapped on the way to the file and back would
  // show.
  for (size_t i = 0; i < job.size(); ++i) {
    job[i] = GText(("Job " + std::to_string(i)).c_str());
    personal[i] = GText(("Person " + std::to_string(i)).c_str());
  }
  job[9] = GText("Nachricht \u00fcber \u20ac");  // outside the single-byte text encoding
  int notices = 0;
  struct Counter : GEventListener {
    int* count;
    explicit Counter(int* c) : count(c) {}
    void OnEvent(int32_t, const void*) override { ++*count; }
  } counter(&notices);
  // Subscribed only now, so the count starts at the job information and leaves out what certifying
  // the document may have told.
  counter.Subscribe(kChangeListChangedChannel);
  session.SetJobInfo(job, true);
  EXPECT_EQ(notices, 2);  // the recorded change and the job information
  session.SetPersonalInfo(personal);
  session.SetComment(GText("Proof for the printer"));
  // The preflight passed and left its database.
  session.SetKind(kSessionPreflightOK);
  // More than 64 KB of pseudo-random bytes, zeros included, so a 16-bit length or a string that
  // ends at a zero byte would lose data. The fixed seed gives the same bytes on every run.
  std::string database(70000, '\0');
  std::mt19937 random(7);
  for (char& c : database) c = static_cast<char>(random());
  const auto databasePath = Write("QorPreflDB.tmp", database);
  ASSERT_TRUE(session.WriteProfileDatabase(FileAt(databasePath), 1));
  int32_t version = 0;
  // Answers because the kind was set to a preflighted one above. That step has to follow
  // SetJobInfo, since a recorded change takes the kind back to not preflighted.
  ASSERT_TRUE(session.GetProfileDatabaseVersion(version));
  EXPECT_EQ(version, 1);

  SaveIncremental(doc);
  const std::string file = Read(path_);
  EXPECT_EQ(file.substr(0, before.size()), before);
  EXPECT_EQ(ContentsQpdfCheck(path_), 0);
  const SVFileCheck check = CertData(doc).CheckFile();
  ASSERT_EQ(check.sessions.size(), 1u);
  EXPECT_TRUE(check.sessions[0].valid);
  EXPECT_EQ(check.sessions[0].kind, kSessionPreflightOK);

  PDDoc reopened = Open(path_);
  ASSERT_NE(reopened, nullptr);
  // Built directly on entry 0 of the array as read from disk, so the values below come from the
  // saved file and not from the session still in memory.
  SVHistorySession stored(reopened, Sessions(reopened), 0);
  ASSERT_TRUE(stored.HasDocument());
  EXPECT_EQ(stored.GetRecordedKind(), kSessionPreflightOK);
  EXPECT_TRUE(stored.GetComment() == GText("Proof for the printer"));
  ASSERT_NE(stored.GetJobInfo(), nullptr);
  for (size_t i = 0; i < job.size(); ++i) EXPECT_TRUE((*stored.GetJobInfo())[i] == job[i]) << i;
  // The personal texts come back as fields of the session environment, and their positions must
  // agree: text 0 is the user name, text 10 the postal code.
  EXPECT_TRUE(stored.GetSessionEnv().fields[SVSessionEnv::kUserName] == personal[0]);
  EXPECT_TRUE(stored.GetSessionEnv().fields[SVSessionEnv::kPostalCode] == personal[10]);
  // The plug-in's long product name, as it registered itself.
  EXPECT_FALSE(stored.GetEnvironmentName().IsEmpty());
  EXPECT_TRUE(stored.GetEnvironmentName() == SVApplicationList::Get(0)->longUser);
  GDayTime start, end, now;
  now.SetNow();
  stored.GetStartTime(start);
  EXPECT_TRUE(stored.GetEndTime(end));
  // A session without a start time reads as 1900, as the test of foreign revisions shows, so the
  // year is enough to tell that a time was stored.
  EXPECT_EQ(start.Year(), now.Year());
  // Equal times are allowed, as the session may begin and end within one tick of the clock.
  EXPECT_LE(start.Compare(end), 0);
  EXPECT_FALSE(stored.IsProfileChanged());
  // The session described its own change of the job information.
  std::vector<SVChangeWithApplication> changes;
  stored.CollectChanges(changes);
  // One change only: the personal information, the comment and the kind were set on the same
  // session without adding a description.
  ASSERT_EQ(changes.size(), 1u);
  GText text;
  FindTextForLanguage(changes[0].snapshot.texts, GText("enUS"), text);
  EXPECT_TRUE(text == GText("Sealvant Job Info Changed"));
  EXPECT_TRUE(changes[0].cryptic == GText("SealvantPDF"));
  // The database comes back byte for byte.
  const auto extracted = root_ / "extracted.tmp";
  ASSERT_TRUE(stored.ExtractProfileDatabase(FileAt(extracted)));
  EXPECT_EQ(Read(extracted), database);
  ASSERT_TRUE(stored.GetProfileDatabaseVersion(version));
  EXPECT_EQ(version, 1);

  // The next session starts afresh: no job information, no database.
  SVSession& next = *CertData(doc).GetActiveSession();
  EXPECT_NE(&next, &session);
  EXPECT_EQ(next.GetJobInfo(), nullptr);
  EXPECT_EQ(next.GetKind(), kSessionPreflightOK);  // carried over the save
  // The kind is a preflighted one here, so the refusal comes from the missing database and not
  // from the kind.
  EXPECT_FALSE(next.GetProfileDatabaseVersion(version));
  // The document's newest database and job information come from the
  // stored session.
  const auto last = root_ / "last.tmp";
  ASSERT_TRUE(CertData(doc).ExtractLastProfileDatabase(FileAt(last)));
  EXPECT_EQ(Read(last), database);
  ASSERT_TRUE(CertData(doc).CurrentJobInfo().has_value());
  EXPECT_TRUE((*CertData(doc).CurrentJobInfo())[9] == job[9]);
  // A change since: the preflight no longer speaks for the document.
  XAChangeDescription change;
  change.texts.push_back({GText("enUS"), GText("Edited")});
  // The database is still in the file, but the change resets the kind of the active session, and
  // the document then stops answering for the older preflight.
  next.AddChangeDescription(0, change, 0);
  EXPECT_FALSE(CertData(doc).LastProfileDatabaseVersion(version));
}

TEST_F(SVSessionContents, ADatabaseOfASessionThatWasNotPreflightedIsNotKept) {
  PDDoc doc = Certified();
  SVSession& session = *CertData(doc).GetActiveSession();
  const auto databasePath = Write("QorPreflDB.tmp", "profile database");
  // Writing succeeds whatever the kind is; the kind decides when the database is asked for, so the
  // version below is refused.
  ASSERT_TRUE(session.WriteProfileDatabase(FileAt(databasePath), 1));
  int32_t version = 0;
  EXPECT_FALSE(session.GetProfileDatabaseVersion(version));  // kind 1
  // A change after the preflight: the kind goes back to 1.
  session.SetKind(kSessionPreflightErrors);
  // Returns the kind held before the reset, here the one with errors, and leaves the session not
  // preflighted.
  EXPECT_EQ(session.ResetPreflightState(), kSessionPreflightErrors);
  EXPECT_EQ(session.GetKind(), kSessionNotPreflighted);
  SaveIncremental(doc);
  EXPECT_EQ(Read(path_).find("profile database"), std::string::npos);
  PDDoc reopened = Open(path_);
  SVHistorySession stored(reopened, Sessions(reopened), 0);
  ASSERT_TRUE(stored.HasDocument());
  // The session document itself could be read, so both refusals mean that it holds no database.
  EXPECT_FALSE(stored.GetProfileDatabaseVersion(version));
  EXPECT_FALSE(stored.ExtractProfileDatabase(FileAt(root_ / "none.tmp")));
}

TEST_F(SVSessionContents, ForeignRevisionsBecomeSessionsWithOnlyKindAndCommentAndTheListenersComment) {
  PDDoc doc = Certified();
  SaveIncremental(doc);
  PDDocClose(doc);
  // The fixture must not keep a document that is already closed. Dropping the last element fits
  // because this document was the last one opened.
  opened_.pop_back();
  const std::string saved = Read(path_);
  std::string foreign = AppendRevision(saved, 90, "(first)", 91);
  // The file length after the first foreign revision, which is the length the first added session
  // has to cover.
  const size_t firstEnd = foreign.size();
  foreign = AppendRevision(foreign, 92, "(second)", 93);
  Write("doc.pdf", foreign);

  // Stands in for a listener that explains the foreign change. The second word of the record is
  // the certification data of the document, on which the comment is set.
  struct Commenter : GEventListener {
    void OnEvent(int32_t, const void* record) override {
      static_cast<SVCertData*>(static_cast<void* const*>(record)[1])->SetForeignChangeComment(GText("Repaginated elsewhere"));
    }
  } commenter;
  // Subscribed before the file is opened, so that a notice sent during opening is heard too.
  commenter.Subscribe(kForeignRevisionsChannel);
  PDDoc opened = Open(path_);
  ASSERT_NE(opened, nullptr);
  SVCertData& data = CertData(opened);
  SaveIncremental(opened);
  EXPECT_EQ(Read(path_).substr(0, foreign.size()), foreign);
  const SVFileCheck check = data.CheckFile();
  // The first save, the two foreign revisions, and the save just made, in that order.
  ASSERT_EQ(check.sessions.size(), 4u);
  EXPECT_EQ(check.sessions[1].length, static_cast<int64_t>(firstEnd));
  EXPECT_EQ(check.sessions[2].length, static_cast<int64_t>(foreign.size()));
  EXPECT_TRUE(check.Intact());

  PDDoc reopened = Open(path_);
  const CosObj sessions = Sessions(reopened);
  SVHistorySession first(reopened, sessions, 1), second(reopened, sessions, 2);
  EXPECT_EQ(first.GetRecordedKind(), kSessionEditedUncertified);
  // The listener's comment goes to the newest foreign revision alone; the earlier one stays
  // without.
  EXPECT_TRUE(first.GetComment().IsEmpty());
  EXPECT_TRUE(second.GetComment() == GText("Repaginated elsewhere"));
  // Nothing of the workflow's own records: no times, no environment.
  const CosObj dict = second.GetCertificationDictionary();
  for (const char* key : {"SessionEnv", "StartTime", "EndTime", "UserID", "EditLog"})
    EXPECT_FALSE(CosDictKnown(dict, Key(key))) << key;
  GDayTime start;
  second.GetStartTime(start);
  EXPECT_EQ(start.Year(), 1900);
}

TEST_F(SVSessionContents, ASessionDocumentStoredAsAscii85ReadsBackLikeAFlateOne) {
  PDDoc doc = Certified();
  SaveIncremental(doc);
  const std::string saved = Read(path_);
  SVCertInfo& info = CertData(doc).GetCertInfo();
  // The length is that of the file as it stands on disk, so this session covers the bytes of the
  // first save and not those of the save that will write it.
  SVSession text(doc, GText("Stored as text"), static_cast<int64_t>(saved.size()));
  // The false selects the text form, whose filters are checked below. The result is the index of
  // the new entry, negative on failure.
  ASSERT_GE(info.AddSession(text, false), 0);
  const CosObj entry = CosArrayGet(Sessions(doc), 1);
  const CosObj filter = CosDictGet(CosStreamDict(entry), Key("Filter"));
  ASSERT_EQ(CosObjGetType(filter), CosArray);
  // Filters are listed in the order of decoding: the text layer comes off first, then the
  // compression.
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(filter, 0))), "ASCII85Decode");
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(filter, 1))), "FlateDecode");
  SaveIncremental(doc);
  const std::string file = Read(path_);
  EXPECT_EQ(file.substr(0, saved.size()), saved);
  EXPECT_NE(file.find("/ASCII85Decode"), std::string::npos);
  EXPECT_EQ(ContentsQpdfCheck(path_), 0);

  PDDoc reopened = Open(path_);
  SVHistorySession stored(reopened, Sessions(reopened), 1);
  ASSERT_TRUE(stored.HasDocument());
  EXPECT_TRUE(stored.GetComment() == GText("Stored as text"));
  EXPECT_EQ(stored.GetRecordedKind(), kSessionEditedUncertified);
  const SVFileCheck check = CertData(reopened).CheckFile();
  // The first save, the session added by hand, and the second save, which gets an entry of its
  // own.
  ASSERT_EQ(check.sessions.size(), 3u);
  EXPECT_TRUE(check.sessions[1].valid);
  EXPECT_EQ(check.sessions[1].length, static_cast<int64_t>(saved.size()));
}
TEST_F(SVSessionContents, ThePreflightResultSetsTheKindOfItsDocumentAndAChangeUndoesIt) {
  PDDoc other = Certified("other.pdf");
  PDDoc doc = Certified();
  SVSession& session = *CertData(doc).GetActiveSession();
  SVSession& otherSession = *CertData(other).GetActiveSession();
  // Sends what the workflow sends after a preflight: the document and whether there were errors, 0
  // meaning none. The channel is shared by all documents, so each session has to pick out the
  // results for its own.
  auto post = [](PDDoc target, uintptr_t errors) {
    const uintptr_t record[] = {reinterpret_cast<uintptr_t>(target), errors};
    GEventChannel::GetOrCreate(kWorkflowPreflightChannel)->Broadcast(record);
  };
  post(other, 0);
  EXPECT_EQ(session.GetKind(), kSessionNotPreflighted);
  EXPECT_EQ(otherSession.GetKind(), kSessionPreflightOK);
  post(doc, 1);
  EXPECT_EQ(session.GetKind(), kSessionPreflightErrors);
  // A later result replaces the earlier one, so a document with errors can still become a passed
  // one.
  post(doc, 0);
  EXPECT_EQ(session.GetKind(), kSessionPreflightOK);
  XAChangeDescription change;
  change.texts.push_back({GText("enUS"), GText("Moved a line")});
  session.AddChangeDescription(1, change, 0);
  EXPECT_EQ(session.GetKind(), kSessionNotPreflighted);

  // A comment marks the document as needing a save.
  PDDocSetFlags(doc, PDDocGetFlags(doc) & ~1);
  // The flag was cleared just above because the earlier steps may have set it already; only then
  // does the check below speak for the comment.
  session.SetComment(GText("checked"));
  EXPECT_NE(PDDocGetFlags(doc) & 1, 0);
}
// Puts four broken entries into the array in memory, each failing at a later point: not a stream,
// a stream without a version, a versioned stream that is no PDF, and a versioned PDF that was
// never certified.
TEST_F(SVSessionContents, MalformedSessionEntriesReadAsTamperedWithoutADocument) {
  PDDoc doc = Certified();
  const CosDoc cos = PDDocGetCosDoc(doc);
  const CosObj sessions = Sessions(doc);
  auto stream = [&](const std::string& data, bool version) {
    // Reads from the caller's string without copying it, so the string must outlive the stream. It
    // does, as the stream is closed before the lambda returns.
    ASStm source = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
    // Made indirect, as PDF requires of streams. The length of -1 means reading the source to its
    // end.
    const CosObj entry = CosNewStream(cos, true, source, 0, false, CosNewNull(), CosNewNull(), -1);
    ASStmClose(source);
    // Entries 1 and 3 hold the same PDF and differ in this key alone.
    if (version) CosDictPut(CosStreamDict(entry), Key("Version"), CosNewInteger(cos, false, 1));
    return entry;
  };
  CosArrayInsert(sessions, 0, CosNewInteger(cos, false, 7));
  CosArrayInsert(sessions, 1, stream(OnePagePdf(), false));
  CosArrayInsert(sessions, 2, stream("%PDF-1.4\n\x01\x02 not a document", true));
  // A complete PDF without a certification dictionary of its own.
  CosArrayInsert(sessions, 3, stream(OnePagePdf(), true));
  for (ASInt32 i = 0; i < 4; ++i) {
    SVHistorySession stored(doc, sessions, i);
    EXPECT_EQ(stored.GetKind(), kSessionTampered) << i;
    EXPECT_EQ(stored.GetRecordedKind(), kSessionTampered) << i;
    EXPECT_TRUE(stored.GetChanges().empty()) << i;
    EXPECT_EQ(stored.GetJobInfo(), nullptr) << i;
    // Entries 2 and 3 do carry the version, and for them the failing kind and the empty contents
    // are all that is required.
    if (i < 2) {
      EXPECT_FALSE(stored.HasDocument()) << i;
    }
  }
}
}  // namespace
