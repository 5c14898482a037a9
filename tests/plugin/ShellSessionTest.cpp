// The document sessions as the shell's notification handlers drive them, in
// process: real documents saved to files and opened in the host stand-in,
// the records the registry makes for them, the session hooks, the
// broadcaster, report relinking and the easter-egg hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "eggs/XAEasterEgg.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GPrefs.h"
#include "panels/NavigatorPanel.h"
#include "pdfmodel/cos/XACosDict.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinStandIn.h"
#include "plugin/Notifications.h"
#include "plugin/services/GModuleRegistry.h"
#include "report/DocumentInfo.h"
#include "report/ReportDatabase.h"
#include "session/CoreLibrary.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XAReportRecord.h"
#include "session/XAToolHandler.h"
#include "session/XAUndoManager.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/ToolOutput.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
using Word = uintptr_t;
Word W(const void* p) { return reinterpret_cast<Word>(p); }
// A broadcaster value.
intptr_t V(const void* p) { return reinterpret_cast<intptr_t>(p); }

// A broadcaster listener that logs what it is told.
class EventLog : public XABroadcastListener {
 public:
  void OnEvent(int32_t event, intptr_t value) override { events.push_back({event, value}); }
  std::vector<std::pair<int32_t, intptr_t>> events;
};

// A channel listener that logs the first word of each record.
class ChannelLog : public GEventListener {
 public:
  explicit ChannelLog(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) Subscribe(id);
  }
  void OnEvent(int32_t id, const void* record) override {
    events.push_back({id, record ? *static_cast<const Word*>(record) : 0});
  }
  size_t Count(int32_t id) const {
    size_t n = 0;
    for (const auto& e : events) n += e.first == id;
    return n;
  }
  std::vector<std::pair<int32_t, Word>> events;
};

// An undo entry that only records that it ran.
class Step : public XAUndoable {
 public:
  void Apply() override { applied_ = true; }
  void Revert() override { applied_ = false; }
  bool IsApplied() const override { return applied_; }
  int32_t GetNameCode() const override { return 1010; }

 private:
  bool applied_ = false;
};

// An egg living in a document view.
class TestEgg : public XAEasterEgg {
 public:
  TestEgg(AVDoc view, bool* deleted) : XAEasterEgg(view), deleted_(deleted) {}
  ~TestEgg() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// An egg that keeps the keys it is given and answers them as handled.
class KeyEgg : public XAEasterEgg {
 public:
  explicit KeyEgg(std::string* keys) : XAEasterEgg(nullptr), keys_(keys) {}
  bool OnKey(const UIKeyMessage& message) override {
    keys_->push_back(static_cast<char>(message.wParam));
    return true;
  }

 private:
  std::string* keys_;
};
std::string gEggKeys;
int gEggsMade = 0;
XAEasterEgg* MakeKeyEgg() {
  ++gEggsMade;
  return new KeyEgg(&gEggKeys);
}

class ShellSessionTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    InitPrefsStores(GText("Dorvane"));
    ASSERT_TRUE(Notifications::Install());
  }
  void TearDown() override {
    for (AVDoc view : views_) AVDocClose(view, true);
    Notifications::Unregister();
    DestroyEasterEgg();
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }

  std::string Path(const std::string& name) { return (root_ / "docs" / name).string(); }
  ASPathName PathName(const std::string& path) {
    return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  }
  // A document of the given pages written to a file, with Info entries and
  // an optional private entry; then opened in a view.
  AVDoc Open(const std::string& name, int pages = 1, const char* creator = nullptr, const char* producer = nullptr,
             const char* privateKey = nullptr) {
    const std::string path = Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PDDoc doc = PDDocCreate();
    ASFixedRect box{0, 792 << 16, 612 << 16, 0};
    for (int i = 0; i < pages; ++i) PDDocCreatePage(doc, i - 1, box);
    if (creator) PDDocSetInfo(doc, "Creator", creator, static_cast<ASInt32>(strlen(creator)));
    if (producer) PDDocSetInfo(doc, "Producer", producer, static_cast<ASInt32>(strlen(producer)));
    if (privateKey) {
      CosDoc cos = PDDocGetCosDoc(doc);
      CosObj dict = CosNewDict(cos, true, 1);
      CosDictPut(dict, ASAtomFromString(privateKey), CosNewDict(cos, true, 1));
      CosDictPut(CosDocGetRoot(cos), ASAtomFromString("KWEL:Tarlemo"), dict);
    }
    ASPathName p = PathName(path);
    PDDocSave(doc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    PDDocClose(doc);
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    views_.push_back(view);
    return view;
  }
  // Closes a view the test opened.
  void Close(AVDoc view) {
    views_.erase(std::find(views_.begin(), views_.end(), view));
    AVDocClose(view, true);
  }
  static XADocSession* Session(AVDoc view) { return dynamic_cast<XADocSession*>(GetDocumentRecordOfView(view)); }
  HostNotifications& N() { return host_->App().Notifications(); }

  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
  std::vector<AVDoc> views_;
};
}  // namespace

TEST(XABroadcasterTest, ListenersTakeEventsAtOnceDeferredOrCoalesced) {
  EventLog now, deferred, coalesced;
  now.ListenNow(3);
  deferred.ListenDeferred(6);
  coalesced.ListenCoalesced(4);
  coalesced.ListenCoalesced(6);
  int sentinel = 0;
  XABroadcaster::Post(3, 7);
  XABroadcaster::Post(6, 1);
  XABroadcaster::Post(6, V(&sentinel));
  XABroadcaster::Post(4, 9);
  XABroadcaster::Post(12, 5);  // nobody listens: only stored
  EXPECT_EQ(now.events, (std::vector<std::pair<int32_t, intptr_t>>{{3, 7}}));
  EXPECT_TRUE(deferred.events.empty());
  EXPECT_TRUE(coalesced.events.empty());
  XABroadcasterBase::DeliverQueued();
  EXPECT_EQ(deferred.events, (std::vector<std::pair<int32_t, intptr_t>>{{6, V(&sentinel)}}));  // once, newest
  EXPECT_EQ(coalesced.events, (std::vector<std::pair<int32_t, intptr_t>>{{0, XABroadcaster::GetLastValue(0)}}));
  XABroadcasterBase::DeliverQueued();  // nothing pending any more
  EXPECT_EQ(deferred.events.size(), 1u);
  EXPECT_EQ(XABroadcaster::GetLastValue(12), 5);
  EXPECT_EQ(XABroadcaster::GetLastValue(31), 0);  // out of range
}

TEST(XABroadcasterTest, TheLastRegisteredListenerHearsFirstAndLeftListenersNothing) {
  std::vector<int> order;
  struct Named : XABroadcastListener {
    Named(int n, std::vector<int>* order) : n(n), order(order) { ListenNow(15); }
    void OnEvent(int32_t, intptr_t) override { order->push_back(n); }
    int n;
    std::vector<int>* order;
  };
  Named first(1, &order), second(2, &order);
  {
    Named third(3, &order);
  }
  XABroadcaster::Post(15, 0);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(XABroadcasterTest, ThrottledMembersRunAtMostEveryThirdOfASecond) {
  struct Counter : XABroadcasterBase {
    void OnIdle() override { ++calls; }
    int calls = 0;
  } counter;
  StandInAdvanceClock(340);
  XABroadcaster::FlushDeferred();  // the clock is read now
  counter.JoinThrottled();
  XABroadcaster::FlushDeferred();
  EXPECT_EQ(counter.calls, 0);
  StandInAdvanceClock(340);
  XABroadcaster::FlushDeferred();
  EXPECT_EQ(counter.calls, 1);
  XABroadcaster::FlushDeferred();  // the clock was read again
  StandInAdvanceClock(200);
  XABroadcaster::FlushDeferred();
  EXPECT_EQ(counter.calls, 1);
  StandInAdvanceClock(140);
  XABroadcaster::FlushDeferred();
  EXPECT_EQ(counter.calls, 2);
  counter.LeaveThrottled();
  StandInAdvanceClock(340);
  XABroadcaster::FlushDeferred();
  EXPECT_EQ(counter.calls, 2);
}

TEST(XAUndoManagerTest, UndoRedoAndTheRingKeepTheirPlaces) {
  XAUndoManager undo(0);
  EXPECT_EQ(undo.GetCapacity(), 4);
  auto* a = new Step;
  undo.Push(a);
  EXPECT_TRUE(a->IsApplied());
  EXPECT_TRUE(undo.CanUndo());
  undo.Undo();
  EXPECT_FALSE(a->IsApplied());
  EXPECT_TRUE(undo.CanRedo());
  undo.Redo();
  EXPECT_TRUE(a->IsApplied());
  for (int i = 0; i < 5; ++i) undo.Push(new Step);
  int undone = 0;
  while (undo.CanUndo()) {
    undo.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 3);  // at least three steps are kept
  undo.Clear();
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
}

TEST_F(ShellSessionTest, OpeningMakesTheRecordOfItsKindAndTheNewestIsCurrent) {
  ChannelLog opened({1000013});
  EventLog log;
  log.ListenNow(4);
  AVDoc plain = Open("plain.pdf", 2);
  AVDoc ostrel = Open("old.pdf", 1, "Ostrel Report", "Ostrel");
  AVDoc creatorOnly = Open("half.pdf", 1, "Ostrel Report", "Other");
  AVDoc brenquil = Open("bren.pdf", 1, "Brenquil_to_PDF", "Brenquil");  // Producer lacks "_to_"
  AVDoc report = Open("report.pdf", 1, nullptr, nullptr, "ReportDatabase");
  AVDoc editLog = Open("log.pdf", 1, nullptr, nullptr, "EditLog");
  ASSERT_NE(Session(plain), nullptr);
  EXPECT_EQ(Session(plain)->GetCurrentPageNumber(), 0);
  auto* old = dynamic_cast<XAReportRecord*>(GetDocumentRecordOfView(ostrel));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetOrigin(), kReportUnreachable);
  EXPECT_NE(Session(creatorOnly), nullptr);
  EXPECT_NE(Session(brenquil), nullptr);
  auto* located = dynamic_cast<XAReportRecord*>(GetDocumentRecordOfView(report));
  ASSERT_NE(located, nullptr);
  EXPECT_EQ(located->GetOrigin(), kReportUnlocated);
  ASSERT_NE(GetDocumentRecordOfView(editLog), nullptr);
  EXPECT_EQ(GetDocumentRecordOfView(editLog)->GetKind(), kEditLogDocument);
  EXPECT_EQ(GetCurrentDocumentRecord(), GetDocumentRecordOfView(editLog));
  EXPECT_EQ(GetDocumentRecordOfKind(AVDocGetPDDoc(plain), kReportDocument), nullptr);
  EXPECT_EQ(GetDocumentRecordOfKind(AVDocGetPDDoc(report), kReportDocument), located);
  EXPECT_EQ(opened.Count(1000013), 6u);
  EXPECT_EQ(opened.events[0].second, W(AVDocGetPDDoc(plain)));
  // A second opening notice for a view that has a record makes none.
  N().Send(4, {W(plain)});
  EXPECT_EQ(GetDocumentRecords().Count(), 6);
  EXPECT_EQ(opened.Count(1000013), 6u);
  EXPECT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.back(), (std::pair<int32_t, intptr_t>(4, V(GetDocumentRecordOfView(editLog)))));
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ShellSessionTest, TheFrontDocumentIsTheActiveSession) {
  AVDoc a = Open("a.pdf"), b = Open("b.pdf");
  ChannelLog front({1000018});
  EXPECT_EQ(GetCurrentDocumentRecord(), Session(b));
  AVDocBringToFront(a);
  EXPECT_EQ(GetCurrentDocumentRecord(), Session(a));
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastRecord), V(Session(a)));
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastSelection), V(&Session(a)->GetSelection()));
  ASSERT_EQ(front.events.size(), 1u);
  EXPECT_EQ(front.events[0].second, W(AVDocGetPDDoc(a)));
  N().Send(2, {W(a)});  // already current: nothing
  EXPECT_EQ(front.events.size(), 1u);
  N().Send(2, {0});
  EXPECT_EQ(GetCurrentDocumentRecord(), nullptr);
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastRecord), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastPage), -1);
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastSelection), 0);
  EXPECT_EQ(front.events.size(), 2u);
}

TEST_F(ShellSessionTest, TheSessionFollowsTheHostsPageAndItsChanges) {
  AVDoc view = Open("pages.pdf", 3);
  XADocSession* session = Session(view);
  ASSERT_NE(session, nullptr);
  EventLog later;
  later.ListenDeferred(kBroadcastPage);
  AVPageViewGoTo(AVDocGetPageView(view), 2);
  EXPECT_EQ(session->GetCurrentPageNumber(), 2);
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastPage), 2);
  EXPECT_TRUE(later.events.empty());  // deferred to the idle time
  N().RunIdle(4);
  EXPECT_EQ(later.events, (std::vector<std::pair<int32_t, intptr_t>>{{kBroadcastPage, 2}}));

  // Host changes clear the undo history, except while the session's own
  // edit runs.
  struct Case {
    ASInt32 selector;
    std::vector<Word> rest;
  } cases[] = {{24, {0, 1, 2, 3}}, {62, {}}, {61, {}}, {63, {}}, {73, {}}};
  for (const Case& c : cases) {
    session->GetUndoManager()->Push(new Step);
    std::vector<Word> args{W(AVDocGetPDDoc(view))};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    session->BeginLock();
    N().Send(c.selector, args);
    EXPECT_TRUE(session->GetUndoManager()->CanUndo()) << c.selector;
    session->EndLock();
    N().Send(c.selector, args);
    EXPECT_FALSE(session->GetUndoManager()->CanUndo()) << c.selector;
  }
  // A page's content changed behind the plug-in: the same for its document.
  PDPage page = PDDocAcquirePage(AVDocGetPDDoc(view), 1);
  session->GetUndoManager()->Push(new Step);
  PDPageNotifyChanged(page);
  PDPageRelease(page);
  EXPECT_FALSE(session->GetUndoManager()->CanUndo());
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ShellSessionTest, ChangesOfOtherDocumentsLeaveTheSessionAlone) {
  AVDoc view = Open("mine.pdf"), other = Open("other.pdf");
  XADocSession* session = Session(view);
  session->GetUndoManager()->Push(new Step);
  for (ASInt32 selector : {62, 61, 63, 73}) N().Send(selector, {W(AVDocGetPDDoc(other))});
  EXPECT_TRUE(session->GetUndoManager()->CanUndo());
}

TEST_F(ShellSessionTest, ViewModesGoOffUnlessTheViewShowsSinglePages) {
  AVDoc view = Open("modes.pdf", 2);
  XADocSession* session = Session(view);
  session->ToggleViewProblems();
  session->ToggleViewPageBoxes();
  EXPECT_TRUE(session->IsViewProblems());
  AVPageViewGoTo(AVDocGetPageView(view), 1);
  const bool single = AVDocGetViewMode(view) == 1;
  EXPECT_EQ(session->IsViewProblems(), single);
  EXPECT_EQ(session->IsViewPageBoxes(), single);
  EXPECT_EQ(session->GetCurrentPageNumber(), 1);
}

TEST_F(ShellSessionTest, ClosingRemovesTheRecordAndUnlinksItsReport) {
  AVDoc checked = Open("checked.pdf");
  AVDoc report = Open("report.pdf", 1, nullptr, nullptr, "ReportDatabase");
  XADocumentRecord* reportRecord = GetDocumentRecordOfView(report);
  XADocSession* session = Session(checked);
  reportRecord->SetLinked(kOrdinaryDocument, session);
  session->SetLinked(kReportDocument, reportRecord);
  ChannelLog closing({1000016});
  Close(checked);
  EXPECT_FALSE(GetDocumentRecordIndex(session));
  EXPECT_EQ(reportRecord->FindLinked(kOrdinaryDocument), nullptr);
  EXPECT_EQ(GetDocumentRecords().Count(), 1);
  EXPECT_EQ(closing.events.size(), 1u);
  Close(report);
  EXPECT_EQ(GetCurrentDocumentRecord(), nullptr);
  EXPECT_EQ(GetDocumentRecords().Count(), 0);
  EXPECT_EQ(XABroadcaster::GetLastValue(kBroadcastRecord), 0);
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ShellSessionTest, SavingAReportElsewhereRepointsItsLinksAndFileInformation) {
  AVDoc checked = Open("jobs/checked.pdf");
  AVDoc report = Open("reports/report.pdf", 1, nullptr, nullptr, "ReportDatabase");
  PDDoc reportDoc = AVDocGetPDDoc(report);
  CosDoc cos = PDDocGetCosDoc(reportDoc);
  // Two links with a file action and one whose action has no file.
  PDPage page = PDDocAcquirePage(reportDoc, 0);
  std::vector<CosObj> actions;
  const char* const files[] = {"old/checked.pdf", nullptr, "checked.pdf"};
  for (const char* file : files) {
    ASFixedRect rect{0, 20 << 16, 20 << 16, 0};
    PDAnnot annot = PDPageCreateAnnot(page, -2, ASAtomFromString("Link"), rect);
    CosObj action = CosNewDict(cos, false, 2);
    CosDictPut(action, ASAtomFromString("S"), CosNewName(cos, false, ASAtomFromString("Launch")));
    if (file) CosDictPut(action, ASAtomFromString("F"), CosNewString(cos, false, file, strlen(file)));
    CosDictPut(PDAnnotGetCosObj(annot), ASAtomFromString("A"), action);
    actions.push_back(action);
  }
  PDPageRelease(page);
  XADocumentRecord* record = GetDocumentRecordOfView(report);
  record->SetLinked(kOrdinaryDocument, Session(checked));
  Session(checked)->SetLinked(kReportDocument, record);

  const std::string target = Path("archive/2026/report.pdf");
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  PDDocSaveParamsRec params;
  params.saveFlags = PDSaveFull;
  params.newPath = PathName(target);
  params.fileSys = ASGetDefaultFileSys();
  PDDocSaveWithParams(reportDoc, &params);
  ASFileSysReleasePath(ASGetDefaultFileSys(), params.newPath);

  auto fileOf = [](CosObj action) {
    ASInt32 n = 0;
    const char* s = CosStringValue(CosDictGet(action, ASAtomFromString("F")), &n);
    return std::string(s, static_cast<size_t>(n));
  };
  EXPECT_EQ(fileOf(actions[0]), "../../jobs/checked.pdf");
  EXPECT_EQ(fileOf(actions[2]), "../../jobs/checked.pdf");
  EXPECT_FALSE(CosDictKnown(actions[1], ASAtomFromString("F")));
  const DocumentInfo info(reportDoc, true);
  EXPECT_EQ(S(info.GetRelativePath()), "../../jobs/checked.pdf");
  EXPECT_EQ(S(info.GetPath()), Path("jobs/checked.pdf"));
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ShellSessionTest, FileInformationReadsBackWhatWasWritten) {
  AVDoc view = Open("info.pdf", 1, "Maker", "Press");
  PDDoc doc = AVDocGetPDDoc(view);
  PDDocSetInfo(doc, "Trapped", "True", 4);
  DocumentInfo card(doc, false);
  card.SetRelativePath(GText("x/info.pdf"));
  CosObj dict = CosNewDict(PDDocGetCosDoc(doc), true, 1);
  CosDictPut(CosDocGetRoot(PDDocGetCosDoc(doc)), ASAtomFromString("KWEL:Tarlemo"), dict);
  card.WriteFileInfo(PDDocGetCosDoc(doc), dict);
  const DocumentInfo back(doc, true);
  EXPECT_EQ(back.TrappedState(), 2);
  EXPECT_EQ(back.Equals(card) & 0x3FFFFu, 0x3FFFFu);
  EXPECT_EQ(DocumentInfo().TrappedState(), 1);
  EXPECT_EQ(DocumentInfo(doc, false).Equals(back) & 0x20000u, 0u);  // a fresh card has no relative path
}

TEST_F(ShellSessionTest, EasterEggsAreOffUntilOneRunsAndEndWithTheirDocument) {
  AVDoc plain = Open("plain.pdf"), eggDoc = Open("egg.pdf");
  EXPECT_FALSE(EasterEggActive());
  EXPECT_FALSE(EasterEggQuery(GetDocumentRecordOfView(plain)));
  bool deleted = false;
  StartEasterEgg(new TestEgg(eggDoc, &deleted));
  EXPECT_TRUE(EasterEggActive());
  EXPECT_FALSE(EasterEggQuery(GetDocumentRecordOfView(plain)));
  Close(plain);
  EXPECT_FALSE(deleted);
  Close(eggDoc);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(EasterEggActive());
  // The quitting host and the end of full screen end a running egg too.
  for (ASInt32 selector : {1, 74}) {
    deleted = false;
    StartEasterEgg(new TestEgg(nullptr, &deleted));
    N().Send(selector, {});
    EXPECT_TRUE(deleted) << selector;
  }
  // Idle ends an egg once the viewer is out of full screen, and only then.
  deleted = false;
  StartEasterEgg(new TestEgg(nullptr, &deleted));
  Open("shown.pdf");
  ASSERT_TRUE(AVAppBeginFullScreen(nullptr));
  N().RunIdle(4);
  EXPECT_FALSE(deleted);
  host_->App().SetFullScreen(false);
  EXPECT_TRUE(deleted);
  deleted = false;
  StartEasterEgg(new TestEgg(nullptr, &deleted));
  N().RunIdle(4);
  EXPECT_TRUE(deleted);
}

TEST_F(ShellSessionTest, AWordTypedWithShiftStartsItsEggWhichThenTakesTheKeys) {
  // Keys reach the trigger as the host's key types: letters as characters.
  const auto type = [](const char* text) {
    bool consumed = true;
    for (const char* c = text; *c; ++c) consumed = EasterEggTrigger(UIKeyMessage::FromKeyType(*c)) && consumed;
    return consumed;
  };
  ASSERT_TRUE(CoreLibrary::Start());
  SetEasterEggMaker(2, &MakeKeyEgg);
  gEggsMade = 0;
  gEggKeys.clear();
  // Without Shift nothing is collected and the keys are the tool's.
  StandInResetKeys();
  EXPECT_FALSE(type("BRASK"));
  EXPECT_FALSE(EasterEggActive());
  ASSERT_TRUE(StandInSetKeyState(VK_SHIFT, true));
  // The typed text is compared whole: a stray letter blocks every word
  // until a key without Shift empties the text.
  EXPECT_TRUE(type("XBRASK"));
  EXPECT_FALSE(EasterEggActive());
  StandInSetKeyState(VK_SHIFT, false);
  EXPECT_FALSE(type("a"));
  StandInSetKeyState(VK_SHIFT, true);
  // A word whose egg does not exist starts nothing, and the next word may
  // follow at once.
  EXPECT_TRUE(type("QUILT"));
  EXPECT_FALSE(EasterEggActive());
  EXPECT_TRUE(type("BRAS"));
  EXPECT_FALSE(EasterEggActive());
  // The session's key-down of the EyeDropper tool reaches the trigger
  // through the hooks the eggs installed when the core library started.
  const XAEasterEggHooks& hooks = GetEasterEggHooks();
  ASSERT_NE(hooks.trigger, nullptr);
  EXPECT_TRUE(hooks.trigger('K', 0));
  EXPECT_TRUE(EasterEggActive());
  EXPECT_EQ(gEggsMade, 1);
  // From now on the running egg takes every key, Shift or not.
  StandInResetKeys();
  EXPECT_TRUE(type("up"));
  EXPECT_EQ(gEggKeys, "up");
  DestroyEasterEgg();
  SetEasterEggMaker(2, nullptr);
  CoreLibrary::Stop();
}

TEST_F(ShellSessionTest, ASaveThatKeepsTheStateIsMarkedOnTheSession) {
  AVDoc view = Open("keep.pdf");
  XADocSession* session = Session(view);
  PDDoc doc = AVDocGetPDDoc(view);
  for (ASUns32 flags2 : {0x800u, 0u}) {
    session->GetUndoManager()->Push(new Step);
    PDDocSaveParamsRec params;
    params.saveFlags = PDSaveIncremental;
    params.saveFlags2 = flags2;
    PDDocSaveWithParams(doc, &params);
    EXPECT_EQ(session->GetSaveFlag(), flags2 ? 1 : 0);
    EXPECT_EQ(session->GetUndoManager()->CanUndo(), flags2 != 0);
    EXPECT_FALSE(session->IsSaving());
  }
}

namespace {
// A report over a checked document: its file information describes the
// checked document (relative to the report's folder), its database holds one
// result of key 3 on the given page, and its page one link to that result.
class ReportLinkTest : public ShellSessionTest {
 protected:
  // The Navigator a followed link showed goes with this test's host.
  void TearDown() override {
    NavigatorPanel::Instance().Close();
    ShellSessionTest::TearDown();
  }
  void MakeReport(const std::string& checkedName, int resultPage, bool keepChecked) {
    checked_ = Open(checkedName, 3, "Maker", "Press");
    report_ = Open("reports/report.pdf", 1, nullptr, nullptr, "ReportDatabase");
    PDDoc reportDoc = AVDocGetPDDoc(report_);
    CosDoc cos = PDDocGetCosDoc(reportDoc);
    CosObj tarlemo = CosDictGet(CosDocGetRoot(cos), ASAtomFromString("KWEL:Tarlemo"));
    ReportDatabase database(cos, CosDictGet(tarlemo, ASAtomFromString("ReportDatabase")));
    XACosDict::OpenChild(&database, 3, false).SetInt(25, resultPage);
    RelinkReportToDocument(GetDocumentRecordOfView(checked_), GetDocumentRecordOfView(report_), nullptr);
    if (!keepChecked) Close(checked_);
    action_ = CosNewDict(cos, false, 3);
    CosDictPut(action_, ASAtomFromString("S"), CosNewName(cos, false, ASAtomFromString("Dorvane")));
    CosDictPut(action_, ASAtomFromString("KWEL:ActionID"), CosNewInteger(cos, false, 3));
  }
  XAReportRecord* Report() { return dynamic_cast<XAReportRecord*>(GetDocumentRecordOfView(report_)); }
  void Follow() { Report()->LocateOriginal(PDActionFromCosObj(action_)); }
  const std::vector<HostAlerts::Alert>& Alerts() { return host_->App().Alerts().Shown(); }

  AVDoc checked_ = nullptr, report_ = nullptr;
  CosObj action_{};
};
}  // namespace

TEST_F(ReportLinkTest, AFollowedLinkOpensTheCheckedDocumentAtTheResultsPage) {
  MakeReport("jobs/checked.pdf", 2, false);
  const int32_t before = AVAppGetNumDocs();
  NavigatorPanel::Instance().Close();
  Follow();
  ASSERT_EQ(AVAppGetNumDocs(), before + 1);
  XADocumentRecord* checked = Report()->FindLinked(kOrdinaryDocument);
  ASSERT_NE(checked, nullptr);
  views_.push_back(checked->GetView());
  EXPECT_EQ(checked->FindLinked(kReportDocument), Report());
  EXPECT_EQ(Report()->GetOrigin(), kReportLinked);
  EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(checked->GetView())), 2);
  EXPECT_EQ(AVAppGetActiveDoc(), checked->GetView());
  EXPECT_TRUE(NavigatorPanel::Instance().IsShown());
  // The Navigator shows the linked result: its key and its message (no
  // operation posted the hand-made record; the Navigator's texts come with
  // its module).
  EXPECT_EQ(NavigatorPanel::Instance().GetCurrentCheck().typeCode, 3);
  GModuleRegistry::Get().StartAll();
  Follow();
  GModuleRegistry::Get().StopAll();
  GBytes message;
  NavigatorPanel::Instance().GetCurrentCheck().text.ConvertTo(message, UTF8Encoding::Instance());
  EXPECT_STREQ(message.CStr(), "Unknown check!");
  // The path comes from the report: the user was asked before it opened.
  // (The Navigator then says that no profile checks the page: the
  // hand-made report holds none.)
  auto asked = [this] {
    const std::vector<HostAlerts::Alert> shown = Alerts();
    return std::count_if(shown.begin(), shown.end(),
                         [](const HostAlerts::Alert& a) { return a.text.find("checked.pdf") != std::string::npos; });
  };
  ASSERT_FALSE(Alerts().empty());
  EXPECT_NE(Alerts()[0].text.find("checked.pdf"), std::string::npos) << Alerts()[0].text;
  EXPECT_EQ(asked(), 1);
  // The next link finds it among the open documents, without asking.
  Follow();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(AVAppGetNumDocs(), before + 1);
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ReportLinkTest, AnOpenCheckedDocumentIsFoundWithoutOpeningAnother) {
  MakeReport("jobs/checked.pdf", 1, true);
  const int32_t before = AVAppGetNumDocs();
  Follow();
  EXPECT_EQ(AVAppGetNumDocs(), before);
  EXPECT_EQ(Report()->FindLinked(kOrdinaryDocument), GetDocumentRecordOfView(checked_));
  EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(checked_)), 1);
}

TEST_F(ReportLinkTest, AMissingCheckedDocumentIsReportedOnceAndLinksStop) {
  MakeReport("jobs/checked.pdf", 2, false);
  std::filesystem::remove(Path("jobs/checked.pdf"));
  StandInScriptDialogAnswer("cancel");  // the open dialog that asks for it
  Follow();
  EXPECT_EQ(Report()->GetOrigin(), kReportUnreachable);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].text.find("could not be found"), std::string::npos);
  const auto dialogs = StandInDialogs();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.back().kind, "open");
  EXPECT_EQ(dialogs.back().title, "Open the document: checked.pdf");
  Follow();
  EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(ReportLinkTest, ACheckedDocumentTheUserDeclinesToOpenStaysClosed) {
  MakeReport("jobs/checked.pdf", 2, false);
  const int32_t before = AVAppGetNumDocs();
  host_->App().Alerts().ScriptAnswer("Cancel");
  Follow();
  EXPECT_EQ(AVAppGetNumDocs(), before);
  EXPECT_EQ(Report()->GetOrigin(), kReportUnreachable);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_NE(Alerts()[0].text.find("checked.pdf"), std::string::npos) << Alerts()[0].text;
}

TEST_F(ReportLinkTest, APathToAnotherComputerIsNeverOpenedFromTheReport) {
  MakeReport("jobs/checked.pdf", 2, false);
  // The report now names the document on a share.
  PDDoc reportDoc = AVDocGetPDDoc(report_);
  CosDoc cos = PDDocGetCosDoc(reportDoc);
  CosObj tarlemo = CosDictGet(CosDocGetRoot(cos), ASAtomFromString("KWEL:Tarlemo"));
  CosObj info = CosDictGet(tarlemo, ASAtomFromString("FileInfo"));
  ASSERT_EQ(CosObjGetType(info), CosDict);
  const std::string share = "//fileserver/jobs/checked.pdf";
  CosDictPut(info, ASAtomFromString("DIPath"), CosNewString(cos, false, share.data(), static_cast<ASInt32>(share.size())));
  CosDictPut(info, ASAtomFromString("Relative DIPath"),
             CosNewString(cos, false, share.data(), static_cast<ASInt32>(share.size())));
  StandInScriptDialogAnswer("cancel");  // the open dialog that asks for it
  const int32_t before = AVAppGetNumDocs();
  Follow();
  EXPECT_EQ(AVAppGetNumDocs(), before);
  EXPECT_EQ(Report()->GetOrigin(), kReportUnreachable);
  // No question about opening it: the user is only asked for the file.
  for (const auto& alert : Alerts()) EXPECT_EQ(alert.text.find("Open it to follow"), std::string::npos) << alert.text;
  const auto dialogs = StandInDialogs();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.back().kind, "open");
}

TEST_F(ReportLinkTest, TheUserMayPointAtAMovedCheckedDocument) {
  MakeReport("jobs/checked.pdf", 2, false);
  std::filesystem::rename(Path("jobs/checked.pdf"), Path("moved.pdf"));
  StandInScriptDialogAnswer(Path("moved.pdf"));
  Follow();
  XADocumentRecord* checked = Report()->FindLinked(kOrdinaryDocument);
  ASSERT_NE(checked, nullptr);
  views_.push_back(checked->GetView());
  EXPECT_EQ(Report()->GetOrigin(), kReportLinked);
  EXPECT_EQ(AVPageViewGetPageNum(AVDocGetPageView(checked->GetView())), 2);
}

TEST_F(ShellSessionTest, ThePageBoxViewDrawsTheBoxesWhenThePageViewIsDrawn) {
  AVDoc view = Open("boxes.pdf");
  XADocSession* session = Session(view);
  AVPageView pageView = AVDocGetPageView(view);
  AVPlatformPort* port = AVPageViewAcquireMachinePort(pageView);
  HDC dc = static_cast<HDC>(port->deviceContext);
  AVPageViewReleaseMachinePort(pageView, port);
  WinGdiClearDrawing(dc);
  N().Send(13, {W(pageView)});
  EXPECT_TRUE(WinGdiDrawing(dc).empty());
  session->ToggleViewPageBoxes();
  N().Send(13, {W(pageView)});
  const std::vector<WinGdiRecord> drawn = WinGdiDrawing(dc);
  ASSERT_FALSE(drawn.empty());
  // The media box and the crop box (here the same) framed in the view's
  // pixels at zoom 100%, give or take the frame's own pixel.
  int framed = 0;
  for (const WinGdiRecord& r : drawn)
    if (r.call == "frame rect" && r.points.size() == 2 && std::abs(r.points[0].x) <= 1 &&
        std::abs(r.points[0].y) <= 1 && std::abs(r.points[1].x - 612) <= 1 && std::abs(r.points[1].y - 792) <= 1)
      ++framed;
  EXPECT_EQ(framed, 2);
  EXPECT_TRUE(N().Failures().empty());
}

TEST_F(ShellSessionTest, LinksAndRemovalKeepTheRegistryInStep) {
  AVDoc a = Open("one.pdf"), b = Open("two.pdf"), c = Open("three.pdf");
  XADocumentRecord *first = GetDocumentRecordOfView(a), *second = GetDocumentRecordOfView(b),
                   *third = GetDocumentRecordOfView(c);
  // A link of a kind replaces the one there; none removes it; removing a
  // link that is not there changes nothing.
  first->SetLinked(kReportDocument, nullptr);
  EXPECT_EQ(first->FindLinked(kReportDocument), nullptr);
  first->SetLinked(kOrdinaryDocument, second);
  first->SetLinked(kOrdinaryDocument, third);
  EXPECT_EQ(first->FindLinked(kOrdinaryDocument), third);
  first->SetLinked(kOrdinaryDocument, nullptr);
  EXPECT_EQ(first->FindLinked(kOrdinaryDocument), nullptr);
  // Removing a record that is not current keeps the current one; the later
  // records move up.
  ASSERT_EQ(GetCurrentDocumentRecord(), third);
  Close(b);
  EXPECT_EQ(GetCurrentDocumentRecord(), third);
  const GPtrArray records = GetDocumentRecords();
  ASSERT_EQ(records.Count(), 2);
  EXPECT_EQ(records[0], first);
  EXPECT_EQ(records[1], third);
  // A record the registry does not hold is left alone.
  XADocumentRecord stranger(kOrdinaryDocument, static_cast<XADocument*>(nullptr));
  RemoveDocumentRecord(&stranger);
  EXPECT_EQ(GetDocumentRecords().Count(), 2);
  EXPECT_FALSE(GetDocumentRecordIndex(&stranger));
}

// A save through the host while a view mode is on: the notifications take
// the change off before the file is written and put it back after.
TEST_F(ShellSessionTest, ViewChangesNeverReachAFileTheHostSaves) {
  AVDoc view = Open("viewed.pdf");
  XADocSession* session = Session(view);
  ASSERT_NE(session, nullptr);
  PDDoc doc = AVDocGetPDDoc(view);
  PDPage page = PDDocAcquirePage(doc, 0);
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj crop = CosNewArray(cos, false, 4);
  for (ASInt32 i = 0; i < 4; ++i) CosArrayInsert(crop, i, CosNewInteger(cos, false, i < 2 ? 100 : 400));
  CosDictPut(PDPageGetCosObj(page), ASAtomFromString("CropBox"), crop);
  PDDocClearFlags(doc, PDDocNeedsSave);
  auto cropRight = [&] {
    ASFixedRect box{};
    PDPageGetCropBox(page, &box);
    return box.right >> 16;
  };
  EXPECT_EQ(cropRight(), 400);
  EXPECT_TRUE(session->ToggleViewPageBoxes());
  EXPECT_EQ(cropRight(), 612);
  EXPECT_FALSE(PDDocGetFlags(doc) & PDDocNeedsSave);

  const std::string saved = Path("viewed-saved.pdf");
  ASPathName p = PathName(saved);
  PDDocSave(doc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
  ASFileSysReleasePath(ASGetDefaultFileSys(), p);
  EXPECT_EQ(cropRight(), 612);  // applied again after the save
  PDPageRelease(page);
  int status = -1;
  ToolOutput("qpdf --check '" + saved + "' >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  const std::string info = ToolOutput("pdfinfo -box '" + saved + "'");
  EXPECT_NE(info.find("100.00   100.00   400.00   400.00"), std::string::npos) << info;
  EXPECT_EQ(FileBytes(saved).find("/Cr "), std::string::npos);
}
