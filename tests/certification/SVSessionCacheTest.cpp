// The sessions a certified file holds, read back through the certification
// information's cache: collected in order, each checked against the file by
// its stamp (the stamps found are compared with the raw bytes of the file),
// pending sessions of a save under way listed after them, and damaged files
// read without crashing.
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionDocument.h"
#include "foundation/base/GEventChannel.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
std::string Bytes(const uint8_t stamp[16]) { return std::string(reinterpret_cast<const char*>(stamp), 16); }

struct ChannelCounter : GEventListener {
  explicit ChannelCounter(int32_t channel) { Subscribe(channel); }
  int count = 0;
  void OnEvent(int32_t, const void*) override { ++count; }
};

class SVSessionCache : public SealvantHostTest {
 protected:
  // A one-page file certified and saved `saves` times, closed again.
  std::filesystem::path CertifiedAndSaved(int saves) {
    const auto path = Write("doc.pdf", OnePagePdf());
    PDDoc doc = Open(path);
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    for (int i = 0; i < saves; ++i) SaveIncremental(doc);
    Close(doc);
    return path;
  }
  void Close(PDDoc doc) {
    PDDocClose(doc);
    opened_.erase(std::find(opened_.begin(), opened_.end(), doc));
  }
  std::vector<SVHistorySession*> Sessions(PDDoc doc) {
    std::vector<SVHistorySession*> sessions;
    CertData(doc).GetCertInfo().CollectSessions(sessions);
    return sessions;
  }
};

TEST_F(SVSessionCache, SessionsOfAFileSavedSeveralTimesAreCollectedInOrderAndPassTheirChecks) {
  const auto path = CertifiedAndSaved(3);
  const std::string file = Read(path);
  const auto stamps = FileStamps(file);
  ASSERT_EQ(stamps.size(), 3u);

  PDDoc doc = Open(path);
  SVCertInfo& info = CertData(doc).GetCertInfo();
  EXPECT_EQ(info.SessionCount(), 3);
  const std::vector<SVHistorySession*> sessions = Sessions(doc);
  ASSERT_EQ(sessions.size(), 3u);
  for (size_t i = 0; i < sessions.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sessions[i], info.SessionAt(static_cast<int32_t>(i)));
    EXPECT_TRUE(sessions[i]->HasDocument());
    EXPECT_EQ(sessions[i]->GetKind(), kSessionNotPreflighted);
    // The stamp the session answers is the one the file holds, and it
    // covers the file as that save left it.
    uint8_t stamp[16];
    ASSERT_TRUE(sessions[i]->GetStamp(stamp));
    EXPECT_EQ(Bytes(stamp), stamps[i].second);
    EXPECT_EQ(sessions[i]->GetStampedLength(), BigEndianAt(stamps[i].second, 12));
    SVHeaderPatch patch;
    EXPECT_TRUE(sessions[i]->Verify(patch));
  }
  EXPECT_EQ(sessions.back()->GetStampedLength(), static_cast<int64_t>(file.size()));
  EXPECT_EQ(info.SessionAt(3), nullptr);
  EXPECT_EQ(info.SessionAt(-1), nullptr);
  EXPECT_EQ(info.LastSessionKind(), kSessionNotPreflighted);

  // The certification data lists the same sessions, then its active one.
  std::vector<SVSessionInterface*> stored, all;
  CertData(doc).CollectStoredSessions(stored);
  CertData(doc).CollectSessions(all);
  ASSERT_EQ(stored.size(), 3u);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], sessions[2]);
  EXPECT_EQ(all[3], CertData(doc).GetActiveSession());
  EXPECT_EQ(CertData(doc).LastStoredSession(), sessions[2]);
}

TEST_F(SVSessionCache, ChangedOrForeignBytesGiveTheFailingKindWithoutCrashing) {
  const auto path = CertifiedAndSaved(2);
  const std::string good = Read(path);
  std::string changedByte = good;
  changedByte[changedByte.find("(Hello)") + 1] = 'J';
  std::string cutStamp = good;
  cutStamp.replace(cutStamp.rfind("/Stamp <") + 8, 4, "zzzz");
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int32_t> kinds;  // of the stored sessions, then the added one
  };
  const std::vector<Case> cases = {
      // Every stamp covers the changed byte; the file as it is becomes a
      // session of its own (changed outside the workflow).
      {"a changed byte", changedByte, {kSessionTampered, kSessionTampered, kSessionEditedUncertified}},
      // Both sessions hold; the revision no session covers becomes a
      // session of its own (edited outside the workflow).
      {"a foreign revision", AppendRevision(good, 90, "(added by another program)", 91),
       {kSessionNotPreflighted, kSessionNotPreflighted, kSessionEditedUncertified}},
      // The newest stamp cannot be read: that session fails, the older one
      // holds, and the whole file is recorded as edited outside.
      {"an unreadable stamp", cutStamp, {kSessionNotPreflighted, kSessionTampered, kSessionEditedUncertified}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("doc.pdf", c.bytes);
    PDDoc doc = Open(path);
    ASSERT_NE(doc, nullptr);
    std::vector<int32_t> kinds;
    for (SVHistorySession* session : Sessions(doc)) kinds.push_back(session->GetKind());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(CertData(doc).GetCertInfo().LastSessionKind(), c.kinds.back());
    // The work goes on in a session that no preflight speaks for.
    ASSERT_NE(CertData(doc).GetActiveSession(), nullptr);
    EXPECT_EQ(CertData(doc).GetActiveSession()->GetKind(), kSessionNotPreflighted);
    EXPECT_FALSE(CertData(doc).CheckFile().Intact());
    Close(doc);
  }
}

TEST_F(SVSessionCache, OpeningSettlesTheNewestSessionAndTheOlderOnesWhenAskedFor) {
  const auto path = CertifiedAndSaved(3);
  const std::string good = Read(path);
  const auto stamps = FileStamps(good);
  ASSERT_EQ(stamps.size(), 3u);
  // A line end turned into a space changes a byte and nothing else: in the
  // newest revision only the newest stamp covers it; in the first saved
  // revision every stamp does.
  const auto changedAfter = [&](size_t from) {
    std::string bytes = good;
    const size_t at = bytes.find("endobj\n", from);
    EXPECT_NE(at, std::string::npos);
    bytes[at + 6] = ' ';
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int32_t> kinds;
  };
  const std::vector<Case> cases = {
      // A changed file also gets a session of its own, after the stored
      // ones.
      {"the newest revision changed", changedAfter(BigEndianAt(stamps[1].second, 12)),
       {kSessionNotPreflighted, kSessionNotPreflighted, kSessionTampered, kSessionEditedUncertified}},
      {"the first saved revision changed", changedAfter(OnePagePdf().size()),
       {kSessionTampered, kSessionTampered, kSessionTampered, kSessionEditedUncertified}},
      {"nothing changed", good, {kSessionNotPreflighted, kSessionNotPreflighted, kSessionNotPreflighted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("doc.pdf", c.bytes);
    PDDoc doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // Opening settled the newest session: its check decides the kind the
    // active session starts with, and whether the file is recorded as
    // changed outside the workflow.
    ASSERT_NE(CertData(doc).LastStoredSession(), nullptr);
    EXPECT_EQ(CertData(doc).LastStoredSession()->GetKind(), c.kinds.back());
    EXPECT_EQ(CertData(doc).GetCertInfo().SessionCount(), static_cast<int32_t>(c.kinds.size()));
    // The older ones are checked when the history asks for them.
    std::vector<int32_t> kinds;
    for (SVHistorySession* session : Sessions(doc)) kinds.push_back(session->GetKind());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(CertData(doc).CheckFile().Intact(), c.bytes == good);
    Close(doc);
  }
}

TEST_F(SVSessionCache, PendingSessionsFollowTheStoredOnesUntilTheListChanges) {
  const auto path = CertifiedAndSaved(1);
  PDDoc doc = Open(path);
  SVCertData& data = CertData(doc);
  SVCertInfo& info = data.GetCertInfo();
  info.AddPendingSession(kSessionEditedUncertified, GText("pending"));
  std::vector<SVHistorySession*> sessions = Sessions(doc);
  ASSERT_EQ(sessions.size(), 2u);
  SVHistorySession* pending = sessions[1];
  EXPECT_EQ(pending, info.SessionAt(1));
  EXPECT_EQ(pending->GetKind(), kSessionEditedUncertified);
  EXPECT_TRUE(pending->GetComment() == GText("pending"));
  EXPECT_FALSE(pending->HasDocument());
  uint8_t stamp[16];
  EXPECT_FALSE(pending->GetStamp(stamp));
  // A pending session leaves the caller's dates and changes as they were.
  GDayTime date(2, 3, 2024, true);
  pending->GetStartTime(date);
  EXPECT_TRUE(pending->GetEndTime(date));
  EXPECT_EQ(date.Compare(GDayTime(2, 3, 2024, true)), 0);
  std::vector<SVChangeWithApplication> changes(1);
  pending->CollectChanges(changes);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(info.LastSessionKind(), kSessionEditedUncertified);
  EXPECT_EQ(data.LastStoredSession(), pending);

  // Clearing the cache keeps the pending session listed.
  info.ClearSessionCache();
  sessions = Sessions(doc);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1]->GetKind(), kSessionEditedUncertified);

  // A save adds an entry: the file's list changed, the pending session goes.
  SaveIncremental(doc);
  sessions = Sessions(doc);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_TRUE(sessions[1]->HasDocument());
  EXPECT_EQ(info.LastSessionKind(), kSessionNotPreflighted);
}

TEST_F(SVSessionCache, TheReducedSaveHandlersListAPendingSessionAndStartANewActiveOne) {
  const auto path = CertifiedAndSaved(1);
  PDDoc doc = Open(path);
  SVCertData& data = CertData(doc);
  SVSession* active = data.GetActiveSession();
  // The workflow preflight's result for the document.
  const auto postPreflight = [doc](bool errors) {
    const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc), errors};
    GEventChannel::GetOrCreate(kWorkflowPreflightChannel)->Broadcast(record);
  };
  data.OnWillSaveUncertified();
  // While the save runs the session follows no preflight result.
  postPreflight(false);
  EXPECT_EQ(active->GetKind(), kSessionNotPreflighted);
  EXPECT_TRUE(data.IsSaving());
  ASSERT_NE(data.LastStoredSession(), nullptr);
  EXPECT_EQ(data.LastStoredSession()->GetKind(), kSessionEditedUncertified);
  // Nothing is written into the file for it.
  EXPECT_EQ(data.GetCertInfo().SessionCount(), 1);

  data.OnDidSaveUnstamped(1);  // failed: the session goes on
  EXPECT_FALSE(data.IsSaving());
  EXPECT_EQ(data.GetActiveSession(), active);
  postPreflight(true);
  EXPECT_EQ(active->GetKind(), kSessionPreflightErrors);

  data.OnWillSaveUncertified();
  data.OnDidSaveUnstamped(0);
  EXPECT_FALSE(data.IsSaving());
  ASSERT_NE(data.GetActiveSession(), nullptr);
  EXPECT_NE(data.GetActiveSession(), active);

  // An uncertified document records nothing.
  PDDoc plain = Open(Write("plain.pdf", OnePagePdf()));
  CertData(plain).OnWillSaveUncertified();
  EXPECT_FALSE(CertData(plain).IsSaving());
  EXPECT_EQ(CertData(plain).LastStoredSession(), nullptr);
}

TEST_F(SVSessionCache, AddedAndRemovedEntriesAreToldAndFollowedByTheCache) {
  PDDoc plain = Open(Write("plain.pdf", OnePagePdf()));
  EXPECT_EQ(CertData(plain).GetCertInfo().LastSessionKind(), 0);
  EXPECT_EQ(CosObjGetType(CertData(plain).GetCertInfo().FindSessionsArray()), CosNull);

  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  SVCertInfo& info = CertData(doc).GetCertInfo();
  ASSERT_TRUE(info.CreateCertificationDictionary());
  EXPECT_EQ(info.LastSessionKind(), 1);  // certified, no session yet
  EXPECT_EQ(CosObjGetType(info.FindSessionsArray()), CosNull);
  SaveIncremental(doc);
  ASSERT_EQ(info.SessionCount(), 1);

  ChannelCounter told(kSessionListChangedChannel);
  // A session of the bytes on disk: its stamp is known before any save.
  SVSession foreign(doc, GText("outside"), static_cast<int64_t>(Read(path).size()));
  CosObj entry = CosNewNull();
  EXPECT_EQ(info.AddSession(foreign, true, &entry), 1);
  EXPECT_EQ(told.count, 1);
  EXPECT_EQ(CosObjGetType(entry), CosStream);
  EXPECT_TRUE(CosObjEqual(entry, CosArrayGet(info.FindSessionsArray(), 1)));
  ASSERT_NE(info.SessionAt(1), nullptr);
  EXPECT_EQ(info.SessionAt(1)->GetKind(), kSessionEditedUncertified);
  EXPECT_TRUE(info.SessionAt(1)->GetComment() == GText("outside"));

  info.RemoveSession(1);
  EXPECT_EQ(told.count, 2);
  EXPECT_EQ(info.SessionCount(), 1);
  EXPECT_EQ(info.SessionAt(1), nullptr);
  ASSERT_NE(info.SessionAt(0), nullptr);
  EXPECT_EQ(info.SessionAt(0)->GetKind(), kSessionNotPreflighted);
  // Nothing to remove: nothing is told.
  info.RemoveSession(5);
  EXPECT_EQ(told.count, 2);
}

TEST_F(SVSessionCache, AnEntryRewrittenWithThePlaceholderFindsItsStampInTheEarlierRevision) {
  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  SVCertInfo& info = CertData(doc).GetCertInfo();
  ASSERT_TRUE(info.CreateCertificationDictionary());
  SaveIncremental(doc);
  // The object in memory still holds the zero placeholder; touching it
  // makes the next save write it again, placeholder and all.
  const CosObj first = CosArrayGet(info.FindSessionsArray(), 0);
  CosDictPut(CosStreamDict(first), ASAtomFromString("Touched"), CosNewBoolean(PDDocGetCosDoc(doc), false, true));
  SaveIncremental(doc);
  Close(doc);
  const std::string file = Read(path);
  const auto stamps = FileStamps(file);
  ASSERT_EQ(stamps.size(), 3u);  // the first entry twice, then the second
  EXPECT_EQ(stamps[1].second, std::string(16, '\0'));

  PDDoc reopened = Open(path);
  SVHistorySession* session = CertData(reopened).GetCertInfo().SessionAt(0);
  ASSERT_NE(session, nullptr);
  uint8_t stamp[16];
  ASSERT_TRUE(session->GetStamp(stamp));
  EXPECT_EQ(Bytes(stamp), stamps[0].second);
  EXPECT_EQ(session->GetKind(), kSessionNotPreflighted);
  EXPECT_TRUE(session->IsStampValid());
  EXPECT_EQ(CertData(reopened).GetCertInfo().SessionAt(1)->GetKind(), kSessionNotPreflighted);
}

TEST_F(SVSessionCache, AHistoryDocumentLivesInATemporaryFileThatClosingDeletes) {
  const auto path = CertifiedAndSaved(1);
  PDDoc doc = Open(path);
  const CosObj entry = CosArrayGet(CertData(doc).GetCertInfo().FindSessionsArray(), 0);
  const GFile file = TemporarySessionFile("HistSes");
  ASSERT_FALSE(file.IsEmpty());
  SVHistoryDocument history(entry, file);
  ASSERT_NE(history.GetCosDoc(), nullptr);
  EXPECT_EQ(CosObjGetType(CosDictGet(CosDocGetRoot(history.GetCosDoc()), ASAtomFromString("SealvantWF"))), CosDict);
  EXPECT_TRUE(file.Exists());
  history.Close();
  EXPECT_EQ(history.GetCosDoc(), nullptr);
  EXPECT_FALSE(file.Exists());

  // Not a stream: no document, and no file left behind.
  const GFile other = TemporarySessionFile("HistSes");
  SVHistoryDocument none(CosNewInteger(PDDocGetCosDoc(doc), false, 3), other);
  EXPECT_EQ(none.GetCosDoc(), nullptr);
  none.Close();
  EXPECT_FALSE(other.Exists());
}
}  // namespace
