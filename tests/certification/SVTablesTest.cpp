// The certification plug-in's two host function tables as a client sees
// them: looked up through the host after export, entries answering their
// result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "certification/engine/SVLocalEngineLink.h"
#include "certification/shell/SVPrivateLinkServer.h"
#include "certification/shell/SVPrivateTable.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GEventChannel.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/EngineRecords.h"
#include "session/XADocumentRecord.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// Calls the plug-in's exported entries the way another plug-in would and checks both the number
// each returns and the state it leaves behind. Public calls start from an application index:
// registering yields it, and batches and change descriptions then act on a certified document's
// active session under it. Private sessions start from a guard value and a stored product record,
// which yield a handle that listeners hang on until the session closes. The document version
// entries of the private table are called with 0 in place of a handle. The tables count success
// differently: public entries answer 0, private session entries answer 1 and refuse with -1.
HFT Public(ASVersion v = 1) { return ASExtensionMgrGetHFT(ASAtomFromString(kEnginePublicHftName), v); }
// The default of 2 is the highest version the private provider answers; asking for 3 gives null,
// so an entry looked up through it could not be called.
HFT Private(ASVersion v = 2) { return ASExtensionMgrGetHFT(ASAtomFromString(kEnginePrivateHftName), v); }

using VersionProc = ASInt32 (*)(ASInt32*, ASInt32*);

// Each wrapper looks up its table anew and picks an entry by selector. The function type is named
// by the caller, so type and selector have to be changed together.
class SVTables : public SealvantHostTest {
 protected:
  // Folds result and index into one number: on success the new index, on refusal -100 minus the
  // result, so a refusal with 2 comes back as -102 and can't pass for an index. The index goes to
  // the caller's variable when one is given, otherwise to a local.
  ASInt32 Register(const char* a = "C", const char* b = "L", const char* c = "S", const char* d = "1.0",
                   ASInt32* out = nullptr) {
    ASInt32 index = -1;
    const ASInt32 r = HostEntry<EnginePublicRegisterProc>(Public(), kEnginePublicSel_Register)(a, b, c, d,
                                                                                             out ? out : &index);
    return r == 0 ? (out ? *out : index) : -100 - r;
  }
  ASInt32 Unregister(ASInt32 index) {
    return HostEntry<EnginePublicIndexProc>(Public(), kEnginePublicSel_Unregister)(index);
  }
  ASInt32 IsCertified(PDDoc doc, ASBool* out) {
    return HostEntry<EnginePublicDocFlagProc>(Public(), kEnginePublicSel_IsCertified)(doc, out);
  }
  ASInt32 Begin(ASInt32 app, PDDoc doc) {
    return HostEntry<EnginePublicIndexDocProc>(Public(), kEnginePublicSel_BeginChanges)(app, doc);
  }
  ASInt32 End(ASInt32 app, PDDoc doc) {
    return HostEntry<EnginePublicIndexDocProc>(Public(), kEnginePublicSel_EndChanges)(app, doc);
  }
  // The counts come from the vectors, so they always agree with the arrays passed. The cases of a
  // zero count with a valid pointer, and of a count of one with a null pointer, therefore call the
  // entry directly.
  ASInt32 Add(ASInt32 app, PDDoc doc, const std::vector<EngineChangePair>& pairs, ASInt32* id,
              const std::vector<EngineChangeGroup>& groups = {}) {
    return HostEntry<EnginePublicAddChangeProc>(Public(), kEnginePublicSel_AddChangeDescription)(
        app, doc, static_cast<ASInt32>(pairs.size()), pairs.data(), static_cast<ASInt32>(groups.size()),
        groups.data(), id);
  }
  ASInt32 Remove(ASInt32 app, PDDoc doc, ASInt32 id) {
    return HostEntry<EnginePublicRemoveChangeProc>(Public(), kEnginePublicSel_RemoveChangeDescription)(app, doc, id);
  }
  // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. The file
  // name is fixed and differs from the one in PlainDoc, so a test can hold one document of each
  // kind at once.
  PDDoc CertifiedDoc() {
    PDDoc doc = Open(Write("c.pdf", OnePagePdf()));
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    return doc;
  }
  PDDoc PlainDoc() { return Open(Write("p.pdf", OnePagePdf())); }
};

TEST_F(SVTables, ProvidersAnswerTheirVersionsAndRefuseLaterOnes) {
  EXPECT_NE(Public(1), nullptr);
  // Version 0 gets the same table as the highest version the provider has, 1 here and 2 for the
  // private table; one version above that gets null instead of an older table.
  EXPECT_EQ(Public(0), Public(1));
  EXPECT_EQ(Public(2), nullptr);
  EXPECT_NE(Private(2), nullptr);
  EXPECT_EQ(Private(0), Private(2));
  EXPECT_EQ(Private(3), nullptr);
  ASInt32 major = 0, minor = 0;
  EXPECT_EQ(HostEntry<VersionProc>(Public(), kEnginePublicSel_GetVersion)(&major, &minor), 0);
  // The version reported by the entry, 2 and 330, is separate from the table version 1 used to
  // look the table up.
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 330);
  // A null output is answered, never written through.
  EXPECT_EQ(HostEntry<VersionProc>(Public(), kEnginePublicSel_GetVersion)(nullptr, &minor), 2);
}

TEST_F(SVTables, RegistrationChecksItsArgumentsAndNeverReusesAnIndex) {
  ASInt32 out = -1;
  // Rounds 0 to 3 each null one of the four texts; round 4 leaves the texts whole and nulls the
  // output instead. All five are refused with 2.
  for (int missing = 0; missing < 5; ++missing) {
    const char* t[4] = {"C", "L", "S", "1"};
    if (missing < 4) t[missing] = nullptr;
    EXPECT_EQ(HostEntry<EnginePublicRegisterProc>(Public(), kEnginePublicSel_Register)(
                  t[0], t[1], t[2], t[3], missing == 4 ? nullptr : &out),
              2)
        << missing;
  }
  // The two declarators are evaluated left to right, so first is registered before second.
  const ASInt32 first = Register(), second = Register();
  EXPECT_GT(first, 0);  // 0 is the plug-in's own entry
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(Unregister(first), 0);
  // An index already given up is answered like a negative one or one beyond the last: 3.
  EXPECT_EQ(Unregister(first), 3);
  EXPECT_EQ(Unregister(-1), 3);
  EXPECT_EQ(Unregister(second + 50), 3);
  // The index freed above isn't handed out again. If first is 1 and second is 2, this registration
  // gets 3, so an index kept by a departed application can't come to mean another one.
  EXPECT_EQ(Register(), second + 1);
}

TEST_F(SVTables, CertificationQueriesCheckTheOutputTheRecordAndItsKind) {
  PDDoc plain = PlainDoc(), certified = CertifiedDoc();
  // Starts true so that the false expected for the plain document must have been written by the
  // entry.
  ASBool flag = true;
  EXPECT_EQ(IsCertified(plain, nullptr), 2);
  EXPECT_EQ(IsCertified(plain, &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(IsCertified(certified, &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(HostEntry<EnginePublicDocFlagProc>(Public(), kEnginePublicSel_CheckCertified)(certified, &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(IsCertified(nullptr, &flag), 4);
  // A report's record is not an ordinary document.
  PDDoc report = Open(Write("r.pdf", OnePagePdf()));
  // The record is a local registered by address, so it has to be unregistered before the test
  // returns. The check in between is an EXPECT, which lets the test go on to that step even when
  // it fails.
  XADocumentRecord record(kReportDocument, nullptr);
  RegisterDocumentRecord(PDDocGetCosDoc(report), &record);
  EXPECT_EQ(IsCertified(report, &flag), 5);
  UnregisterDocumentRecord(PDDocGetCosDoc(report));
}

TEST_F(SVTables, BatchesNeedAValidApplicationThenACertifiedDocument) {
  PDDoc plain = PlainDoc(), certified = CertifiedDoc();
  const ASInt32 app = Register();
  // Both arguments are unacceptable here, an unknown index and an uncertified document. The answer
  // 3 rather than 9 shows that the application is checked first.
  EXPECT_EQ(Begin(app + 7, plain), 3);
  EXPECT_EQ(Begin(app, plain), 9);
  EXPECT_EQ(Begin(app, certified), 0);
  EXPECT_EQ(End(app, certified), 0);
  // Ending a batch the application never began is refused.
  EXPECT_EQ(End(app, certified), 10);
  // Another application cannot end this one's batch.
  const ASInt32 other = Register();
  // Batches belong to the application that began them: the other one's End gets 10, the same
  // answer as for no batch at all, and leaves this batch open for its owner to end with 0.
  EXPECT_EQ(Begin(app, certified), 0);
  EXPECT_EQ(End(other, certified), 10);
  EXPECT_EQ(End(app, certified), 0);
}

TEST_F(SVTables, DescriptionsNeedAnEnglishTextAndAreAddedOnceWithOne) {
  PDDoc certified = CertifiedDoc();
  const ASInt32 app = Register();
  ASInt32 id = -1;
  // A usable pair passed with a count of 0, so the 6 below comes from the count alone; the null
  // array after it is refused with 2 instead.
  const EngineChangePair none{"enUS", "unused"};
  EXPECT_EQ(HostEntry<EnginePublicAddChangeProc>(Public(), kEnginePublicSel_AddChangeDescription)(
                app, certified, 0, &none, 0, nullptr, &id),
            6);
  EXPECT_EQ(HostEntry<EnginePublicAddChangeProc>(Public(), kEnginePublicSel_AddChangeDescription)(
                app, certified, 1, nullptr, 0, nullptr, &id),
            2);
  // Three ways to have no usable English text: German only, a null language, and a null text. Each
  // gives 6.
  EXPECT_EQ(Add(app, certified, {{"deDE", "Farbe"}}, &id), 6);
  EXPECT_EQ(Add(app, certified, {{nullptr, "x"}}, &id), 6);
  EXPECT_EQ(Add(app, certified, {{"enUS", nullptr}}, &id), 6);
  SVSession* session = CertData(certified).GetActiveSession();
  ASSERT_NE(session, nullptr);
  // The refused calls must leave nothing behind; the size and position checks further down count
  // from this empty list.
  EXPECT_TRUE(session->GetChangeDescriptions().empty());

  // "enGB" alone is English: added, id written, success.
  id = -1;
  EXPECT_EQ(Add(app, certified, {{"deDE", "Farbe"}, {"enGB", "Colour"}}, &id), 0);
  EXPECT_GT(id, 0);
  // A UTF-16 text after a little-endian mark.
  const char utf16[] = {'\xFF', '\xFE', 'O', 0, 'K', 0, 0, 0};
  // Passed below as one group: page 3, then the number of rectangles, then the array. The page
  // number is kept as given, with no shift between counting from 0 and from 1.
  const ASFixedRect rects[2] = {{0, 10, 20, 0}, {5, 6, 7, 8}};
  ASInt32 second = -1;
  EXPECT_EQ(Add(app, certified, {{"enUS", utf16}}, &second, {{3, 2, rects}}), 0);
  // An ASSERT, since the next line indexes the list. The first successful add is at position 0 and
  // this one at position 1.
  ASSERT_EQ(session->GetChangeDescriptions().size(), 2u);
  const SVChangeDescriptionEntry& added = session->GetChangeDescriptions()[1];
  EXPECT_EQ(added.id, second);
  EXPECT_EQ(added.application, app);
  // The byte order mark selects the decoding and is not kept as part of the text.
  EXPECT_TRUE(added.snapshot.texts[0].text == GText("OK"));
  ASSERT_EQ(added.snapshot.items.size(), 1u);
  EXPECT_EQ(added.snapshot.items[0].GetPageNumber(), 3);
  EXPECT_EQ(added.snapshot.items[0].GetRectangles().size(), 2u);
}

TEST_F(SVTables, OnlyTheApplicationThatAddedADescriptionRemovesIt) {
  PDDoc certified = CertifiedDoc();
  const ASInt32 owner = Register(), other = Register();
  ASInt32 id = -1;
  ASSERT_EQ(Add(owner, certified, {{"enUS", "Moved"}}, &id), 0);
  // An existing description of another application and an id that doesn't exist both get 7, so a
  // caller can't tell the two apart; neither call changes the list.
  EXPECT_EQ(Remove(other, certified, id), 7);
  EXPECT_EQ(Remove(owner, certified, id + 100), 7);
  EXPECT_EQ(CertData(certified).GetActiveSession()->GetChangeDescriptions().size(), 1u);
  EXPECT_EQ(Remove(owner, certified, id), 0);
  EXPECT_TRUE(CertData(certified).GetActiveSession()->GetChangeDescriptions().empty());
}

TEST_F(SVTables, AChangeNoticeComesOncePerOutermostBatchAndBatchesCloseWithTheirApplication) {
  PDDoc certified = CertifiedDoc();
  const ASInt32 app = Register();
  int notices = 0;
  // A local struct can't use the test's local variables, so the listener reaches the count through
  // a pointer.
  struct Counter : GEventListener {
    int* count;
    explicit Counter(int* c) : count(c) {}
    void OnEvent(int32_t, const void*) override { ++*count; }
  } counter(&notices);
  counter.Subscribe(kChangeListChangedChannel);
  ASInt32 id = 0;
  ASSERT_EQ(Begin(app, certified), 0);
  // The batch now has depth 2. The first End takes it to 1 and stays silent; the second takes it
  // to 0 and sends the one notice that stands for both additions.
  ASSERT_EQ(Begin(app, certified), 0);
  ASSERT_EQ(Add(app, certified, {{"enUS", "One"}}, &id), 0);
  ASSERT_EQ(Add(app, certified, {{"enUS", "Two"}}, &id), 0);
  EXPECT_EQ(notices, 0);
  ASSERT_EQ(End(app, certified), 0);
  EXPECT_EQ(notices, 0);
  ASSERT_EQ(End(app, certified), 0);
  EXPECT_EQ(notices, 1);
  // Recorded inside the batch, not dropped.
  SVSession* session = CertData(certified).GetActiveSession();
  EXPECT_EQ(session->GetChangeDescriptions().size(), 2u);
  // An application that goes away leaves no batch open behind it.
  ASSERT_EQ(Begin(app, certified), 0);
  ASSERT_EQ(Add(app, certified, {{"enUS", "Three"}}, &id), 0);
  // Unregistering closes the open batch and sends the notice it was holding back, which takes the
  // count from 1 to 2. The session also remembers that the batch was not ended by its application.
  EXPECT_EQ(Unregister(app), 0);
  EXPECT_FALSE(session->HasOpenBatch(app));
  EXPECT_TRUE(session->WasBatchLeftOpen());
  EXPECT_EQ(notices, 2);
}

using OpenProc = EnginePrivateOpenProc;
using SizeProc = ASInt32 (*)(ASInt32, void*);

TEST_F(SVTables, PrivateSessionsNeedTheGuardAndCarryTheirListeners) {
  EngineProductRecord product;
  product.productName = GText("Tarlemo Dorvane Professional");
  product.shortName = GText("Dorvane");
  product.versionText = GText("6.53");
  // Size(1) gives the byte count of the version 1 form of the record, and Store writes that form,
  // so the block must be sized with the same version number.
  std::vector<uint8_t> block(static_cast<size_t>(product.Size(1)));
  ASSERT_TRUE(product.Store(1, block.data()));
  ASInt32 handle = 0;
  auto open = HostEntry<OpenProc>(Private(), kEnginePrivateSel_OpenSession);
  // A wrong guard is refused before a handle is written, so the variable keeps its 0.
  EXPECT_EQ(open(kEngineSessionGuard + 1, &handle, 1, block.data()), -1);
  EXPECT_EQ(handle, 0);
  ASSERT_EQ(open(kEngineSessionGuard, &handle, 1, block.data()), 1);
  ASSERT_NE(handle, 0);
  const SVClientProduct* kept = SVWorkflowContext::Instance().FindSession(handle);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->shortName == GText("Dorvane"));
  // Another record version opens a session with an empty record.
  ASInt32 empty = 0;
  ASSERT_EQ(open(kEngineSessionGuard, &empty, 2, block.data()), 1);
  EXPECT_TRUE(SVWorkflowContext::Instance().FindSession(empty)->shortName == GText(""));

  // Static because the callback is a plain function pointer: a lambda converts to one only without
  // captures, and statics need none.
  static int calls = 0;
  EngineEventProc callback = [](int32_t, void*) { ++calls; };
  auto add = HostEntry<EnginePrivateListenerProc>(Private(), kEnginePrivateSel_AddListener);
  auto remove = HostEntry<EnginePrivateListenerProc>(Private(), kEnginePrivateSel_RemoveListener);
  // A second session is open by now, yet handle + 1 is expected to name none. Handles therefore
  // can't be given out as consecutive numbers, as application indices are.
  EXPECT_EQ(add(handle + 1, 0, callback), -1);
  EXPECT_EQ(add(handle, 0, callback), 1);
  EXPECT_EQ(remove(handle, 0, callback), 1);
  EXPECT_EQ(SVWorkflowContext::Instance().ListenerCount(0), 0);
  EXPECT_EQ(add(handle, 0, callback), 1);
  // The callback was added, removed and added again, so a single call shows that the first
  // registration left nothing behind.
  SVWorkflowContext::Instance().NotifyListeners(nullptr);
  EXPECT_EQ(calls, 1);
  // Closing the session drops its listeners too.
  EXPECT_EQ(HostEntry<EnginePrivateSessionProc>(Private(), kEnginePrivateSel_CloseSession)(handle), 1);
  EXPECT_EQ(SVWorkflowContext::Instance().ListenerCount(0), 0);
  // A closed handle is no longer a session, so closing it again gets -1.
  EXPECT_EQ(HostEntry<EnginePrivateSessionProc>(Private(), kEnginePrivateSel_CloseSession)(handle), -1);
}

TEST_F(SVTables, ListenersAreToldLastRegisteredFirstAndOneRemovedMeanwhileIsNotTold) {
  EngineProductRecord product;
  std::vector<uint8_t> block(static_cast<size_t>(product.Size(1)));
  ASSERT_TRUE(product.Store(1, block.data()));
  // This and the other statics below are reached from lambdas without captures, which the plain
  // function pointer type requires.
  static ASInt32 handle = 0;
  ASSERT_EQ(HostEntry<OpenProc>(Private(), kEnginePrivateSel_OpenSession)(kEngineSessionGuard, &handle, 1,
                                                                         block.data()),
            1);
  static std::string told;
  static EnginePrivateListenerProc remove = nullptr;
  remove = HostEntry<EnginePrivateListenerProc>(Private(), kEnginePrivateSel_RemoveListener);
  static const EngineEventProc first = [](int32_t, void*) { told += 'A'; };
  // The second removes the first as it is told.
  const EngineEventProc second = [](int32_t, void*) {
    told += 'B';
    remove(handle, 0, first);
  };
  const EngineEventProc third = [](int32_t, void*) { told += 'C'; };
  auto add = HostEntry<EnginePrivateListenerProc>(Private(), kEnginePrivateSel_AddListener);
  // Registered in the order A, B, C and told in reverse: C, then B, which removes A before its
  // turn. The round must look at the current registrations as it goes; working from a copy made at
  // its start would still tell A and give "CBA".
  for (EngineEventProc callback : {first, second, third}) ASSERT_EQ(add(handle, 0, callback), 1);
  SVWorkflowContext::Instance().NotifyListeners(nullptr);
  EXPECT_EQ(told, "CB");
  SVWorkflowContext::Instance().NotifyListeners(nullptr);
  // The second round adds "CB" again. B asks once more to remove a listener that is already gone,
  // and that must not disturb the round.
  EXPECT_EQ(told, "CBCB");
  EXPECT_EQ(HostEntry<EnginePrivateSessionProc>(Private(), kEnginePrivateSel_CloseSession)(handle), 1);
}

TEST_F(SVTables, PrivateSizeQueriesAnswerByteCounts) {
  ASInt32 handle = 0;
  EngineProductRecord product;
  std::vector<uint8_t> block(static_cast<size_t>(product.Size(1)));
  product.Store(1, block.data());
  ASSERT_EQ(HostEntry<OpenProc>(Private(), kEnginePrivateSel_OpenSession)(kEngineSessionGuard, &handle, 1,
                                                                         block.data()),
            1);
  auto info = HostEntry<EnginePrivateRecordProc>(Private(), kEnginePrivateSel_GetPersonalInfo);
  PersonalInfoRecord empty;
  // A null output asks for the size instead of the record. An unknown record version or an unknown
  // handle gets -1, which can't be mistaken for a byte count.
  EXPECT_EQ(info(handle, 1, nullptr), empty.Size(1));
  EXPECT_EQ(info(handle, 2, nullptr), -1);
  EXPECT_EQ(info(handle + 1, 1, nullptr), -1);
  auto language = HostEntry<SizeProc>(Private(), kEnginePrivateSel_GetLanguageName);
  // Ten bytes are the four characters of "enUS" and a terminator at two bytes each, which is why
  // the buffer below has five elements. Checked with ASSERT because the next call writes into that
  // buffer.
  ASSERT_EQ(language(0, nullptr), 10);
  // Filled with x so that the terminator the string is read up to must come from the call.
  char16_t name[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(language(0, name), 1);
  EXPECT_EQ(std::u16string(name), u"enUS");
}

TEST_F(SVTables, ConfirmationOfAnUnknownRecordVersionPassesNoDocument) {
  ASInt32 handle = 0;
  EngineProductRecord product;
  std::vector<uint8_t> block(static_cast<size_t>(product.Size(1)));
  product.Store(1, block.data());
  HostEntry<OpenProc>(Private(), kEnginePrivateSel_OpenSession)(kEngineSessionGuard, &handle, 1, block.data());
  // Stands in for the server that would ask the user: it notes which document it was asked about
  // and agrees, so the answer 1 below is its true.
  struct Recorder : SVRequestServer {
    std::vector<int32_t>* seen;
    explicit Recorder(std::vector<int32_t>* s) : seen(s) {}
    bool ConfirmPreflight(int32_t document, int32_t) override {
      seen->push_back(document);
      return true;
    }
  };
  std::vector<int32_t> seen;
  SVRequestServer::Install(new Recorder(&seen));
  // One word is enough for this record: its first word is the document, and the value is expected
  // to reach the server unchanged.
  int32_t record = 0x1234;
  auto confirm = HostEntry<EnginePrivateRecordProc>(Private(), kEnginePrivateSel_ConfirmPreflight);
  EXPECT_EQ(confirm(handle, 1, &record), 1);
  // The unknown version still asks the server, but with document 0, because the record's content
  // can't be interpreted. A null record is refused with -1 before the server is asked, which is
  // why only two calls are noted.
  EXPECT_EQ(confirm(handle, 2, &record), 1);
  EXPECT_EQ(confirm(handle, 1, nullptr), -1);
  EXPECT_EQ(seen, (std::vector<int32_t>{0x1234, 0}));
}

// The version a certified document keeps is read and set through the
// certification information; a document that is not certified answers its
// own version and takes no other. The record names its document by the
// view's position, as every record of the private table does: three words.
TEST_F(SVTables, DocumentVersionsComeFromTheCertificationInformation) {
  // Views are opened rather than bare documents, because the word in the record is found from a
  // document's open view.
  AVDoc plainView = OpenView(Write("p.pdf", OnePagePdf()));
  AVDoc certifiedView = OpenView(Write("c.pdf", OnePagePdf()));
  ASSERT_TRUE(plainView && certifiedView);
  PDDoc plain = AVDocGetPDDoc(plainView), certified = AVDocGetPDDoc(certifiedView);
  ASSERT_TRUE(CertData(certified).GetCertInfo().CreateCertificationDictionary());
  struct VersionRecord {
    int32_t document, major, minor;
  };
  static_assert(sizeof(VersionRecord) == 12);
  auto get = HostEntry<EnginePrivateRecordProc>(Private(), kEnginePrivateSel_GetDocumentVersion);
  auto set = HostEntry<EnginePrivateRecordProc>(Private(), kEnginePrivateSel_SetDocumentVersion);
  // A null record gets 2 here, where the size-query entries take null as a question for the byte
  // count.
  EXPECT_EQ(get(0, 1, nullptr), 2);
  const int32_t plainWord = CertificationDocumentWord(plain), certifiedWord = CertificationDocumentWord(certified);
  ASSERT_NE(plainWord, certifiedWord);
  for (int32_t word : {plainWord, certifiedWord}) {
    VersionRecord record{word, 0, 0};
    ASSERT_EQ(get(0, 1, &record), 0);
    EXPECT_EQ(record.document, word);
    EXPECT_EQ(record.major, 1);
    EXPECT_EQ(record.minor, 4);
  }
  VersionRecord raised{certifiedWord, 1, 6};
  ASSERT_EQ(set(0, 1, &raised), 0);
  // Cleared so that the 6 checked below must come from the document and not from the record just
  // passed to set.
  raised.minor = 0;
  ASSERT_EQ(get(0, 1, &raised), 0);
  EXPECT_EQ(raised.minor, 6);
  EXPECT_TRUE(PDDocGetFlags(certified) & 0x1);  // a changed version needs a save

  // The plain document is refused and keeps its version and its state.
  PDDocClearFlags(plain, 0x1);
  VersionRecord refused{plainWord, 1, 6};
  // Setting is refused with 10 for a document that isn't certified, although get answers it
  // normally.
  EXPECT_EQ(set(0, 1, &refused), 10);
  refused.minor = 0;
  ASSERT_EQ(get(0, 1, &refused), 0);
  EXPECT_EQ(refused.minor, 4);
  EXPECT_FALSE(PDDocGetFlags(plain) & 0x1);
  // Another version reads no document.
  EXPECT_EQ(get(0, 2, &raised), 4);

  // A word that names no open view, or the low half of a document's address,
  // is no document: answered 4, the record untouched, nothing dereferenced.
  const int32_t lowHalf = static_cast<int32_t>(reinterpret_cast<uintptr_t>(certified));
  for (int32_t word : {-1, certifiedWord + 1, 1000, lowHalf}) {
    // A candidate may happen to be a real word: when the plain view stands right after the
    // certified one, certifiedWord + 1 names the plain document and would rightly be answered.
    if (word == plainWord || word == certifiedWord) continue;
    // The sevens are markers; they must survive both calls, which shows that a refused get writes
    // nothing.
    VersionRecord stray{word, 7, 7};
    EXPECT_EQ(get(0, 1, &stray), 4) << word;
    EXPECT_EQ(set(0, 1, &stray), 4) << word;
    EXPECT_EQ(stray.major, 7);
    EXPECT_EQ(stray.minor, 7);
  }
  // The second argument closes without saving, which matters for the certified document, marked as
  // changed by its raised version.
  AVDocClose(plainView, true);
  AVDocClose(certifiedView, true);
}
}  // namespace
