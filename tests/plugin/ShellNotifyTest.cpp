// The image display hook and the host notifications of the main plug-in's
// shell, in process: the shared binding loaded as a test plug-in into a host
// whose stand-in folders lie under a temporary root.
#include <gtest/gtest.h>

#include <memory>

#include "binding/CosCalls.h"
#include "binding/EngineNotifier.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/system/GPrefs.h"
#include "platform/host/HostApplication.h"
#include "plugin/AlternateImageHook.h"
#include "plugin/Notifications.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/EngineLink.h"
#include "session/XADocumentRecord.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// The entry the hook replaces, as a recorder: it counts its calls and answers
// a marker object, or raises the error it is given.
struct DisplayRecorder {
  // The members are static because the table holds a plain function address, which has no room for
  // an object.
  static inline int calls = 0;
  static inline ASUns16 lastValue = 0;
  // Zero makes Entry answer normally; another value is raised as a host error.
  static inline ASInt32 raise = 0;
  static inline CosObj answer;
  // The parameters must match PDImageDisplayEntryProc: the function goes into the table through a
  // cast, so the compiler would not notice a difference.
  static CosObj Entry(CosObj, ASUns16 value, void*, void*, void*) {
    // Counted before the raise, so a call that ends in an error is counted as well.
    ++calls;
    lastValue = value;
    if (raise) ASRaise(raise);
    return answer;
  }
};

// Runs the shared binding as a test plug-in in a fresh Host, with one empty document whose Cos
// objects serve as images. Tests put the recorder and the hook into the host's function table, set
// preferences by number, and call the display entry through Display to see which object comes
// back.
class ShellNotifyTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    InitPrefsStores(GText("Dorvane"));
    doc_ = PDDocCreate();
    cos_ = PDDocGetCosDoc(doc_);
  }
  void TearDown() override {
    // The document is closed while the host that made it still exists.
    PDDocClose(doc_);
    host_.reset();
    StartedFoundation::TearDown();
  }
  // Writes to the memory store under the product's section, so a preference can be switched in the
  // middle of a test and nothing is left on disk.
  static void SetPref(int32_t key, int32_t value) {
    GBytes section;
    ProductShortName(section);
    GPrefs::Set(kMemoryPrefsStore, section, key, GText(value));
  }
  CosObj Name(const char* n) { return CosNewName(cos_, false, ASAtomFromString(n)); }
  CosObj Int(ASInt32 v) { return CosNewInteger(cos_, false, v); }
  // An image stream; a null extra dictionary adds nothing.
  CosObj Image(ASInt32 w, ASInt32 h, CosObj alternates = {}, CosObj viewAlternate = {}, bool typed = true) {
    CosObj dict = CosNewDict(cos_, false, 6);
    if (typed) CosDictPut(dict, ASAtomFromString("Type"), Name("XObject"));
    CosDictPut(dict, ASAtomFromString("Subtype"), Name("Image"));
    CosDictPut(dict, ASAtomFromString("Width"), Int(w));
    CosDictPut(dict, ASAtomFromString("Height"), Int(h));
    if (!(alternates == CosObj{})) CosDictPut(dict, ASAtomFromString("Alternates"), alternates);
    if (!(viewAlternate == CosObj{})) CosDictPut(dict, ASAtomFromString("VOZA_ViewAlternate"), viewAlternate);
    return CosNewStream(cos_, true, nullptr, 0, false, dict, CosObj{}, 0);
  }
  // Builds an array of dictionaries, each with its picture under "Image". The order of the
  // arguments is kept, and the tie test depends on it.
  CosObj Alternates(std::initializer_list<CosObj> images) {
    CosObj array = CosNewArray(cos_, false, 4);
    ASInt32 i = 0;
    for (CosObj image : images) {
      CosObj entry = CosNewDict(cos_, false, 1);
      CosDictPut(entry, ASAtomFromString("Image"), image);
      CosArrayInsert(array, i++, entry);
    }
    return array;
  }
  // Puts the recorder in the table, then the hook over it.
  void InstallOverRecorder() {
    // These statics outlive a test, so they are reset here. The answer is made anew as well,
    // because the former one belonged to a document that is now closed.
    DisplayRecorder::calls = 0;
    DisplayRecorder::raise = 0;
    DisplayRecorder::answer = Image(1, 1);
    // The recorder must go in before Install, so that it is the entry the hook replaces and
    // forwards to. The replaceable flag lets the hook take the place in its turn.
    HFTReplaceEntry(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry,
                    reinterpret_cast<ASCallback>(&DisplayRecorder::Entry), kHFTEntryReplaceable);
    AlternateImageHook::Install();
  }
  // Goes through the table rather than to the hook directly, so it reaches whatever entry is
  // installed at that moment.
  static CosObj Display(CosObj image, ASUns16 value = 0) {
    return HostEntry<PDImageDisplayEntryProc>(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry)(
        image, value, nullptr, nullptr, nullptr);
  }

  std::unique_ptr<Host> host_;
  PDDoc doc_ = nullptr;
  CosDoc cos_ = nullptr;
};
}  // namespace

TEST_F(ShellNotifyTest, ImageSizeTakesOnlyTypedImageStreamsWithIntegerSize) {
  AlternateImageHook::Install();
  ASInt32 w = 0, h = 0;
  ASSERT_TRUE(AlternateImageHook::ImageSize(Image(30, 20), w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  EXPECT_FALSE(AlternateImageHook::ImageSize(Image(30, 20, {}, {}, false), w, h));
  CosObj fixedWidth = Image(30, 20);
  // 30 << 16 is 30.0 in 16.16 fixed point. The value is whole, but its type is not integer, and
  // that alone is enough for a refusal.
  CosDictPut(fixedWidth, ASAtomFromString("Width"), CosNewFixed(cos_, false, 30 << 16));
  EXPECT_FALSE(AlternateImageHook::ImageSize(fixedWidth, w, h));
  // This dictionary has the right type, subtype and integer sizes, so being no stream is the only
  // reason left to refuse it.
  CosObj dict = CosNewDict(cos_, false, 4);
  CosDictPut(dict, ASAtomFromString("Type"), Name("XObject"));
  CosDictPut(dict, ASAtomFromString("Subtype"), Name("Image"));
  CosDictPut(dict, ASAtomFromString("Width"), Int(3));
  CosDictPut(dict, ASAtomFromString("Height"), Int(3));
  EXPECT_FALSE(AlternateImageHook::ImageSize(dict, w, h));  // a dictionary, not a stream
  CosObj form = Image(30, 20);
  CosDictPut(form, ASAtomFromString("Subtype"), Name("Form"));
  EXPECT_FALSE(AlternateImageHook::ImageSize(form, w, h));
}

TEST_F(ShellNotifyTest, SpeedUpOnAnswersTheSmallestAreaEarlierWinningTies) {
  InstallOverRecorder();
  SetPref(36, 1);
  const CosObj small = Image(100, 100), tall = Image(50, 400), tie = Image(200, 50);
  // The areas are 20000, 10000, 20000 and 10000, against 1000000 for the image itself. small and
  // tie are equal, and small wins because it stands first. The 2000 by 10 picture shows that area
  // counts, not width or height alone.
  const CosObj big = Image(1000, 1000, Alternates({Image(2000, 10), small, tall, tie}));
  EXPECT_TRUE(Display(big) == small);
  // Entries that are not dictionaries, or whose image is untyped, are passed over.
  CosObj mixed = CosNewArray(cos_, false, 3);
  CosArrayInsert(mixed, 0, Int(5));
  CosObj untyped = CosNewDict(cos_, false, 1);
  // At 1 by 1 this would be the smallest of all if it were counted, so getting plain itself back
  // proves it was skipped.
  CosDictPut(untyped, ASAtomFromString("Image"), Image(1, 1, {}, {}, false));
  CosArrayInsert(mixed, 1, untyped);
  const CosObj plain = Image(10, 10, mixed);
  EXPECT_TRUE(Display(plain) == plain);
  // The view alternate wins only when smaller than every alternate.
  const CosObj view = Image(10, 10);
  // The view alternate covers 100 against 10000 for the other. In the next line the alternate
  // covers only 4, so the view alternate loses.
  EXPECT_TRUE(Display(Image(1000, 1000, Alternates({small}), view)) == view);
  EXPECT_TRUE(Display(Image(1000, 1000, Alternates({Image(2, 2)}), view)) != view);
  // With the preference on, neither a substitute nor an image that is answered as itself goes
  // through the replaced entry.
  EXPECT_EQ(DisplayRecorder::calls, 0);
}

TEST_F(ShellNotifyTest, HookForwardsWhenItDoesNotSubstitute) {
  InstallOverRecorder();
  const CosObj big = Image(1000, 1000, Alternates({Image(10, 10)}));
  // Each row breaks one condition for substituting and keeps the other two: the preference is off,
  // the value is 3 instead of 0, or the object is no image. The picture has a smaller alternate
  // throughout, so only the broken condition explains the forwarding.
  struct Case {
    int32_t pref;
    ASUns16 value;
    bool image;
  } cases[] = {{0, 0, true}, {1, 3, true}, {1, 0, false}};
  int expected = 0;
  for (const Case& c : cases) {
    SetPref(36, c.pref);
    CosObj arg = c.image ? big : CosNewDict(cos_, false, 1);
    EXPECT_TRUE(Display(arg, c.value) == DisplayRecorder::answer) << c.pref << " " << c.value;
    EXPECT_EQ(DisplayRecorder::calls, ++expected);
    EXPECT_EQ(DisplayRecorder::lastValue, c.value);
  }
}

TEST_F(ShellNotifyTest, HostErrorOfTheReplacedEntryPassesThroughUnchanged) {
  InstallOverRecorder();
  // With the preference off the hook forwards, so the call reaches the recorder and its raise.
  SetPref(36, 0);
  DisplayRecorder::raise = kErrBadParameter;
  // The depth is taken before the call and compared after it. An exception frame left behind on
  // the way out would show up as a larger number.
  const ASInt32 depth = host_->Exceptions().Depth();
  EXPECT_EQ(RunInHostFrame([&] { Display(Image(5, 5)); }), kErrBadParameter);
  EXPECT_EQ(host_->Exceptions().Depth(), depth);
}

TEST_F(ShellNotifyTest, RemoveStopsSubstitutingAndGivesTheTableItsEntryBack) {
  InstallOverRecorder();
  SetPref(36, 1);
  // The preference stays on and a smaller alternate exists, so a hook still at work would answer
  // that alternate instead of the marker.
  const CosObj big = Image(1000, 1000, Alternates({Image(10, 10)}));
  AlternateImageHook::Remove();
  EXPECT_FALSE(AlternateImageHook::IsEnabled());
  EXPECT_EQ(gHostBinding.pdModel.table[kPDModelSel_PDImageDisplayEntry],
            reinterpret_cast<HFTEntry>(&DisplayRecorder::Entry));
  EXPECT_TRUE(Display(big) == DisplayRecorder::answer);
  // A caller that kept the hook's address is forwarded as well.
  EXPECT_TRUE(AlternateImageHook::Draw(big, 0, nullptr, nullptr, nullptr) == DisplayRecorder::answer);
  // One call came through the table and one through Draw.
  EXPECT_EQ(DisplayRecorder::calls, 2);
}

namespace {
// Records the channel and the first words of every record it is told of.
class ChannelLog : public GEventListener {
 public:
  struct Event {
    int32_t id;
    uintptr_t first, second;
  };
  // The second argument tells how many words a record holds. Below 2 the second word is not read
  // and is logged as 0.
  explicit ChannelLog(std::initializer_list<int32_t> ids, int words = 2) : words_(words) {
    for (int32_t id : ids) Subscribe(id);
  }
  void OnEvent(int32_t id, const void* record) override {
    const auto* w = static_cast<const uintptr_t*>(record);
    // A channel may be told without a record; both words are then logged as 0.
    events.push_back({id, w ? w[0] : 0, w && words_ > 1 ? w[1] : 0});
  }
  std::vector<Event> events;

 private:
  int words_;
};

// Adds two documents with one page and one view each, of which only doc_ has a registered record.
// Tests send notifications by number for both and watch the event channels, so the difference
// shows what the handlers make depend on a record.
class NotificationsTest : public ShellNotifyTest {
 protected:
  void SetUp() override {
    ShellNotifyTest::SetUp();
    // Left, top, right and bottom in 16.16 fixed point: a page of 612 by 792 points.
    ASFixedRect box{0, 792 << 16, 612 << 16, 0};
    PDDocCreatePage(doc_, -1, box);
    view_ = AVDocOpenFromPDDoc(doc_, "recorded");
    ASSERT_NE(view_, nullptr);
    other_ = PDDocCreate();
    PDDocCreatePage(other_, -1, box);
    otherView_ = AVDocOpenFromPDDoc(other_, "other");
    RegisterDocumentRecord(PDDocGetCosDoc(doc_), &record_);
    // Installed last, so the handlers do not see the two views being opened above and no test
    // starts with their events.
    ASSERT_TRUE(Notifications::Install());
  }
  void TearDown() override {
    // The handlers go first, so closing the views below reaches none of them. record_ is a member
    // of the fixture and must leave the registry before the fixture ends.
    Notifications::Unregister();
    UnregisterDocumentRecord(PDDocGetCosDoc(doc_));
    AVDocClose(otherView_, true);
    AVDocClose(view_, true);
    ShellNotifyTest::TearDown();
  }
  HostNotifications& N() { return host_->App().Notifications(); }
  static uintptr_t W(const void* p) { return reinterpret_cast<uintptr_t>(p); }

  // Kind 1 counts as a session in the opening test below, in contrast to kind 2, a report.
  XADocumentRecord record_{1, nullptr};
  AVDoc view_ = nullptr, otherView_ = nullptr;
  PDDoc other_ = nullptr;
};
}  // namespace

TEST_F(NotificationsTest, InstallRegistersEveryHandlerAndTheIdleProcedureAndUnregisterRemovesAll) {
  // Compared as a sequence, so the order of registration matters as well as the set. A handler
  // added to the plug-in must be entered here at its place.
  const ASInt32 selectors[] = {0,  2,  1,  74, 14, 13, 4,  7,  8,  57, 58, 56, 33, 23, 24, 21,
                               22, 17, 18, 16, 78, 20, 62, 73, 61, 63, 35, 36, 37, 38, 40, 41,
                               46, 44, 47, 82, 43, 30, 31, 42, 25, 60, 75, 76, 80, 81, 34, 50};
  std::vector<ASInt32> registered;
  for (const auto& h : N().Handlers())
    if (h.owner == gHostBinding.extension) registered.push_back(h.selector);
  EXPECT_EQ(registered, std::vector<ASInt32>(std::begin(selectors), std::end(selectors)));
  ASSERT_EQ(N().IdleProcs().size(), 1u);
  EXPECT_EQ(N().IdleProcs()[0].period, 4u);
  Notifications::Unregister();
  EXPECT_TRUE(N().Handlers().empty());  // the start-up handler too
  EXPECT_TRUE(N().IdleProcs().empty());
}

TEST_F(NotificationsTest, DocumentNotificationsBroadcastOnlyForDocumentsWithARecord) {
  PDDocSaveParamsRec saveParams;
  struct Case {
    ASInt32 selector;
    int32_t channel;
    std::vector<uintptr_t> rest;  // the arguments after the document
  } cases[] = {{16, 1000027, {}},        {20, 1000029, {}},         {73, 1000030, {}},
               {30, 1000040, {}},        {31, 1000041, {}},         {25, 1000043, {}},
               {60, 1000044, {}},        {56, 1000014, {W(&saveParams)}},        {22, 1000025, {1, 2, 3}},
               {24, 1000024, {0x10005, 1, 2, 3}}, {18, 1000026, {1, 2, W(other_), 3, 4, 5}}};
  for (const Case& c : cases) {
    // A new log for each row listens to that row's channel only, so events on other channels do
    // not count.
    ChannelLog log({c.channel});
    // Both documents get the same notification, the one without a record first. A single event
    // that names doc_ shows that other_ was passed over.
    for (PDDoc doc : {other_, doc_}) {
      std::vector<uintptr_t> args{W(doc)};
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      N().Send(c.selector, args);
    }
    ASSERT_EQ(log.events.size(), 1u) << c.selector;
    EXPECT_EQ(log.events[0].first, W(doc_)) << c.selector;
    // 0x10005 is 65541; its low 16 bits are 5. The host's argument word may carry more than the
    // value, and the upper part must not reach the listeners.
    if (c.selector == 24) {
      EXPECT_EQ(log.events[0].second, 5u);  // the 16-bit value alone
    }
  }
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(NotificationsTest, SavedBroadcastsToEveryoneAndToRecordsOnlyForDocumentsWithOne) {
  ChannelLog log({1000015, 1000050});
  N().Send(33, {W(other_), 0});
  N().Send(33, {W(doc_), static_cast<uintptr_t>(-5)});
  // other_ gives one event, on 1000050. doc_ gives two, first 1000015 and then 1000050, so
  // listeners for records hear of the save before the general ones.
  ASSERT_EQ(log.events.size(), 3u);
  EXPECT_EQ(log.events[0].id, 1000050);
  EXPECT_EQ(log.events[1].id, 1000015);
  // The error code was widened to a full word for sending; cutting it back to 32 bits restores the
  // sign.
  EXPECT_EQ(static_cast<ASInt32>(log.events[1].second), -5);
  EXPECT_EQ(log.events[2].id, 1000050);
}

TEST_F(NotificationsTest, FrontDocumentChangesBroadcastOnlyWhenTheCurrentRecordChanges) {
  ChannelLog log({1000018});
  // Starts from no current record, so that the first activation is a real change.
  SetCurrentDocumentRecord(nullptr);
  N().Send(2, {W(view_)});
  EXPECT_EQ(Notifications::CurrentRecord(), &record_);
  N().Send(2, {W(view_)});
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].first, W(doc_));
  // A zero view means that no document is in front. That clears the current record and is
  // broadcast once, with a zero document.
  N().Send(2, {0});
  EXPECT_EQ(Notifications::CurrentRecord(), nullptr);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[1].first, 0u);
}

TEST_F(NotificationsTest, ClosingRemovesTheRecordOfItsDocumentOnly) {
  ChannelLog log({1000016, 1000017});
  // The other view has no record, so its closing is silent.
  N().Send(7, {W(otherView_)});
  EXPECT_TRUE(log.events.empty());
  // Makes the record current first, so the last check can show that closing clears the current
  // record as well as the registry.
  N().Send(2, {W(view_)});
  N().Send(7, {W(view_)});
  N().Send(8, {W(view_)});
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].id, 1000016);
  EXPECT_EQ(log.events[0].first, W(doc_));
  EXPECT_EQ(log.events[1].id, 1000017);
  EXPECT_EQ(GetDocumentRecordByPD(PDDocGetCosDoc(doc_)), nullptr);
  EXPECT_EQ(Notifications::CurrentRecord(), nullptr);
}

TEST_F(NotificationsTest, PageChangeWithFlagTwoNeedsARecordOtherFlagsAlwaysBroadcast) {
  ChannelLog log({1000019});
  AVPageView withRecord = AVDocGetPageView(view_), without = AVDocGetPageView(otherView_);
  // This one stays silent: flag 2 and no record. The same view with flag 0 and the other view with
  // flag 2 give the two events expected below.
  N().Send(14, {W(without), 2});
  N().Send(14, {W(without), 0});
  N().Send(14, {W(withRecord), 2});
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].first, W(without));
  EXPECT_EQ(log.events[0].second, 0u);
  EXPECT_EQ(log.events[1].first, W(withRecord));
  EXPECT_EQ(log.events[1].second, 2u);
}

TEST_F(NotificationsTest, ArgumentNotificationsBroadcastWhatTheyCarry) {
  ChannelLog log({1000036, 1000048, 1000035, 1000022, 1000023, 1000020, 1000028});
  // The notification carries a pointer to this structure, but the channel is told the document
  // inside it, as the last expected row shows. The structure must outlive the Send call.
  PDDocInsertPagesRecord inserted{0, doc_, 1, 1};
  PDPage page = PDDocAcquirePage(other_, 0);
  AVPageView pageView = AVDocGetPageView(otherView_);
  N().Send(44, {11, 12});
  N().Send(81, {13, 14});
  N().Send(46, {15, 0x30009, 0});
  N().Send(34, {W(page)});
  N().Send(50, {W(page)});
  N().Send(13, {W(pageView)});
  N().Send(78, {W(&inserted)});
  PDPageRelease(page);
  // Listed in the order of sending, which is also the order of arrival. The page appears only as a
  // number to compare, so its release above does no harm.
  const std::vector<std::pair<int32_t, uintptr_t>> expected = {
      {1000036, 11}, {1000048, 13}, {1000035, 15}, {1000022, W(page)}, {1000023, W(page)}, {1000020, W(pageView)}, {1000028, W(doc_)}};
  ASSERT_EQ(log.events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.events[i].id, expected[i].first);
    EXPECT_EQ(log.events[i].first, expected[i].second);
  }
  EXPECT_EQ(log.events[0].second, 12u);
  // Here the second argument arrives whole, unlike the 16-bit value of notification 24.
  EXPECT_EQ(log.events[2].second, 0x30009u);
}

TEST_F(NotificationsTest, IdleTicksChannel100ThenChannel101) {
  // Subscribed in the reverse order, so the sequence seen below comes from the idle procedure and
  // not from the subscriptions.
  ChannelLog log({101, 100});
  EXPECT_EQ(N().RunIdle(4), 1);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].id, 100);
  EXPECT_EQ(log.events[1].id, 101);
}

namespace {
// Writes into a vector owned by the test, so the calls can still be read after the link has been
// replaced.
class CountingLink : public EngineLink {
 public:
  explicit CountingLink(std::vector<std::string>* log) : log_(log) {}
  void Register() override { log_->push_back("register"); }
  void Unregister() override { log_->push_back("unregister"); }

 private:
  std::vector<std::string>* log_;
};
}  // namespace

TEST_F(NotificationsTest, StartUpEndedRegistersWithTheCertificationPluginAndQuittingLeavesIt) {
  std::vector<std::string> log;
  SetEngineLink(new CountingLink(&log));
  // Notification 0 makes the link register and notification 1 makes it unregister, once each.
  N().Send(0, {});
  N().Send(1, {});
  SetEngineLink(nullptr);
  N().Send(0, {});  // no link: nothing to do, nothing thrown
  EXPECT_EQ(log, (std::vector<std::string>{"register", "unregister"}));
  EXPECT_TRUE(N().Failures().empty());
}

namespace {
// Logs only the refresh; the two version calls answer false, as the opening handler is judged by
// which documents it refreshes.
class RefreshLog : public EngineNotifier {
 public:
  explicit RefreshLog(std::vector<PDDoc>* log) : log_(log) {}
  bool GetDocumentVersion(PDDoc, int32_t&, int32_t&) override { return false; }
  bool SetDocumentVersion(PDDoc, int32_t, int32_t) override { return false; }
  bool RefreshDocumentVersion(PDDoc doc) override {
    log_->push_back(doc);
    return true;
  }

 private:
  std::vector<PDDoc>* log_;
};
}  // namespace

TEST_F(NotificationsTest, OpeningRefreshesTheVersionOfSessionDocumentsWhenThePreferenceAsks) {
  std::vector<PDDoc> refreshed;
  SetEngineNotifier(new RefreshLog(&refreshed));
  XADocumentRecord report{2, nullptr};
  // Gives other_ a record as well, so that its kind is what keeps it from being refreshed, not the
  // lack of a record.
  RegisterDocumentRecord(PDDocGetCosDoc(other_), &report);
  // Three openings are sent and one refresh is expected: the first comes with the preference off,
  // the second is for the report, and only the third meets both conditions.
  SetPref(35, 0);
  N().Send(4, {W(view_)});
  SetPref(35, 1);
  N().Send(4, {W(otherView_)});  // a report: not a session
  N().Send(4, {W(view_)});
  // The report is a local variable, so it must leave the registry before the test returns.
  UnregisterDocumentRecord(PDDocGetCosDoc(other_));
  SetEngineNotifier(nullptr);
  EXPECT_EQ(refreshed, std::vector<PDDoc>{doc_});
}
