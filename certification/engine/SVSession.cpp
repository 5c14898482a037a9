/*
 * Tracks the work done on one document: its preflight state, the list of changes, the open change
 * batches and a newly chosen profile. Host events reach two listeners, which set the state or
 * record a change; other changes enter through AddChangeDescription under an application number.
 * Each recorded change discards a finished preflight result and asks for a notice, which waits
 * while that application's batch is open. The new profile is stored in the session document, so
 * the two have to be kept in step and released in order.
 */
#include "certification/engine/SVSession.h"

#include <cstdint>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVChangeChannels.h"
#include "certification/engine/SVApplicationList.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "profiles/JobProfile.h"

namespace {
// Shared by all sessions, so an id is not reused from one session to the next.
int32_t gNextChangeId = 1;
constexpr ASInt32 kNeedsSave = 0x1;
constexpr uint32_t kProfileChangedText = 311500;
constexpr uint32_t kJobInfoChangedText = 311501;
}  // namespace

const char* const kJobInfoKeys[11] = {"Name",  "Company", "Street", "City",    "State",     "Country",
                                      "Phone", "Fax",     "Email",  "Message", "PostalCode"};

namespace {
// Turns a preflight result into the session's state. The record holds two words, the document and
// an error indicator: {document, 0} gives kSessionPreflightOK, any other second word
// kSessionPreflightErrors. Records of other documents arrive on the same channel and are passed
// over.
class PreflightResultListener : public GEventListener {
 public:
  explicit PreflightResultListener(SVSession& session) : fSession(session) {}
  void OnEvent(int32_t, const void* record) override {
    const uintptr_t* words = static_cast<const uintptr_t*>(record);
    if (!words || reinterpret_cast<PDDoc>(words[0]) != fSession.GetHostDocument()) return;
    fSession.SetKind(words[1] ? kSessionPreflightErrors : kSessionPreflightOK);
  }

 private:
  SVSession& fSession;
};
}  // namespace

namespace {
// The host's changes a session records of its own: the channel, the text,
// what the record's first word names, and the change code.
enum class Subject { kDocument, kDirtyDocument, kDirtyPage, kPage, kCosObject };
struct OwnChange {
  int32_t channel;
  uint32_t text;
  Subject subject;
  int32_t code;
};
constexpr uint32_t kAnnotationsChangedText = 21200;
// Among the rows below only the annotation one has this code, which lets RecordHostChange
// recognise a run of such changes by the last code alone.
constexpr int32_t kAnnotationsChangedCode = 2;
// Subscribe, Unsubscribe and the listener all walk this table, so a new row is enough to have
// another channel recorded.
constexpr OwnChange kOwnChanges[] = {
    {1000027, 21205, Subject::kDocument, 0},  {1000028, 21205, Subject::kDocument, 0},
    {1000029, 21206, Subject::kDocument, 0},  {1000030, 21207, Subject::kDocument, 0},
    {1000040, 21208, Subject::kDocument, 0},  {1000041, 21209, Subject::kDocument, 0},
    {1000043, 21210, Subject::kDocument, 0},  {1000044, 21211, Subject::kDocument, 0},
    {1000021, 21212, Subject::kDirtyPage, 0}, {1000022, 21212, Subject::kDirtyPage, 0},
    {1000023, 21212, Subject::kDirtyPage, 0}, {1000033, kAnnotationsChangedText, Subject::kCosObject, 2},
    {1000036, 21201, Subject::kCosObject, 0}, {1000037, 21201, Subject::kCosObject, 0},
    {1000038, 21201, Subject::kCosObject, 0}, {1000039, 21201, Subject::kCosObject, 0},
    {1000042, 21202, Subject::kCosObject, 0}, {1000045, 21203, Subject::kCosObject, 0},
    {1000046, 21203, Subject::kCosObject, 0}, {1000047, 21204, Subject::kCosObject, 0},
    {1000048, 21204, Subject::kCosObject, 0}, {1000024, 21217, Subject::kDirtyDocument, 0},
    {1000025, 21213, Subject::kDocument, 0},  {1000026, 21214, Subject::kDocument, 0},
    {1000031, 21215, Subject::kPage, 1},      {1000032, 21216, Subject::kPage, 3},
    {1000035, 21201, Subject::kCosObject, 0},
};
}  // namespace

// Records the host's changes of the session's document while no change
// batch is open.
class SVSession::HostChangeListener : public GEventListener {
 public:
  explicit HostChangeListener(SVSession& session) : fSession(session) {}
  void OnEvent(int32_t channel, const void* record) override {
    const uintptr_t* words = static_cast<const uintptr_t*>(record);
    // A change that arrives while any application has a batch open is dropped for good, not kept
    // until the batch ends.
    if (!words || fSession.IsAnyBatchOpen()) return;
    for (const OwnChange& change : kOwnChanges)
      if (change.channel == channel) fSession.RecordHostChange(change.text, static_cast<int32_t>(change.subject), change.code, words[0]);
  }

 private:
  SVSession& fSession;
};

SVSession::SVSession(PDDoc document, int32_t kind)
    : fDocument(document),
      fKind(kind),
      fSessionDocument(std::make_unique<SVSessionDocument>()),
      fPreflightListener(std::make_unique<PreflightResultListener>(*this)),
      fChangeListener(std::make_unique<HostChangeListener>(*this)) {
  fStartTime.SetNow();
  // Comes last, because the listeners were given a reference to a session still under construction
  // and may receive events from here on.
  Subscribe();
}

void SVSession::Subscribe() {
  // A session without listeners stays out, and the flag makes a repeated call do nothing, so no
  // channel is subscribed twice.
  if (!fPreflightListener || fSubscribed) return;
  fPreflightListener->Subscribe(kWorkflowPreflightChannel);
  for (const OwnChange& change : kOwnChanges) fChangeListener->Subscribe(change.channel);
  fSubscribed = true;
}

void SVSession::Unsubscribe() {
  if (!fPreflightListener || !fSubscribed) return;
  fPreflightListener->Unsubscribe(kWorkflowPreflightChannel);
  for (const OwnChange& change : kOwnChanges) fChangeListener->Unsubscribe(change.channel);
  fSubscribed = false;
}

// Finds out whether the record's word belongs to this session's document, directly, through a page
// or through a Cos object, and then adds a description for application 0. The host calls run in a
// frame; if the document lookup fails there, ours stays false and nothing is recorded.
void SVSession::RecordHostChange(uint32_t text, int32_t subject, int32_t code, uintptr_t word) {
  bool ours = false, dirty = false;
  int32_t page = -1;
  RunInHostFrame([&] {
    switch (static_cast<Subject>(subject)) {
      case Subject::kDocument:
      case Subject::kDirtyDocument:
        ours = reinterpret_cast<PDDoc>(word) == fDocument;
        break;
      case Subject::kPage:
      case Subject::kDirtyPage:
        ours = word && PDPageGetDoc(reinterpret_cast<PDPage>(word)) == fDocument;
        if (ours) page = PDPageGetNumber(reinterpret_cast<PDPage>(word));
        break;
      case Subject::kCosObject:
        ours = fDocument && CosObjGetDoc(CosObjOfRecordWord(word)) == PDDocGetCosDoc(fDocument);
        break;
    }
    dirty = ours && (PDDocGetFlags(fDocument) & kNeedsSave) != 0;
  });
  if (!ours) return;
  const Subject kind = static_cast<Subject>(subject);
  // These two kinds count only when the document is flagged as needing a save; the other kinds are
  // recorded whatever the flag says.
  if ((kind == Subject::kDirtyDocument || kind == Subject::kDirtyPage) && !dirty) return;
  // A run of annotation changes is one description.
  if (text == kAnnotationsChangedText && fLastChangeCode == kAnnotationsChangedCode) return;
  XAChangeDescription snapshot;
  CollectLanguageTexts(text, snapshot.texts);
  if (page >= 0) snapshot.items.emplace_back(page);
  AddChangeDescription(0, snapshot, code);
}

// Creates no listeners, so Subscribe and Unsubscribe do nothing for such a session, and no host
// event changes its kind or its list of changes.
SVSession::SVSession(PDDoc document, const GText& comment, int64_t stampedLength)
    : fDocument(document),
      fKind(kSessionEditedUncertified),
      fStampedLength(stampedLength),
      fComment(comment),
      fSessionDocument(std::make_unique<SVSessionDocument>()) {
  fStartTime.SetNow();
}

SVSession::~SVSession() {
  // Released by hand so that it goes before the document whatever order the members are declared
  // in.
  fNewProfile.reset();  // bound in the session document
}

// Batches nest per application: a first call creates the entry at 0 and raises it to 1.
void SVSession::BeginChangeBatch(int32_t application) { ++fBatchDepth[application]; }

// Undoes one BeginChangeBatch, and answers false when none is open. From depth 2 it only goes down
// to 1; the last call erases the entry, because HasOpenBatch and IsAnyBatchOpen go by its presence
// and not by its count, and then sends the notice held back.
bool SVSession::EndChangeBatch(int32_t application) {
  auto it = fBatchDepth.find(application);
  if (it == fBatchDepth.end()) return false;
  if (--it->second > 0) return true;
  fBatchDepth.erase(it);
  if (fNoticePending) PostChangeNotice();
  return true;
}

bool SVSession::HasOpenBatch(int32_t application) const { return fBatchDepth.count(application) != 0; }

bool SVSession::IsAnyBatchOpen() const { return !fBatchDepth.empty(); }

// Closes the batches of one application, or of all for -1, whatever their depth. fBatchLeftOpen is
// set only when there was something to close.
void SVSession::CloseChangeBatches(int32_t application) {
  bool closed = false;
  for (auto it = fBatchDepth.begin(); it != fBatchDepth.end();) {
    if (application == -1 || it->first == application) {
      it = fBatchDepth.erase(it);
      closed = true;
    } else {
      ++it;
    }
  }
  if (!closed) return;
  fBatchLeftOpen = true;
  if (fNoticePending) PostChangeNotice();
}

int32_t SVSession::AddChangeDescription(int32_t application, const XAEditSnapshot& snapshot, int32_t code) {
  SVChangeDescriptionEntry change;
  change.id = gNextChangeId++;
  change.application = application;
  change.code = code;
  change.snapshot = snapshot;
  fChanges.push_back(std::move(change));
  // RecordHostChange compares this to fold annotation changes: three in a row leave one entry,
  // while a change with another code in between starts a new one.
  fLastChangeCode = code;
  ResetPreflightState();
  fNoticePending = true;
  if (!HasOpenBatch(application)) PostChangeNotice();
  return fChanges.back().id;
}

bool SVSession::RemoveChangeDescription(int32_t application, int32_t id) {
  for (auto it = fChanges.rbegin(); it != fChanges.rend(); ++it) {
    if (it->id != id) continue;
    // Ids are unique, so a match under another application ends the search: an application can
    // remove only its own changes.
    if (it->application != application) return false;
    // A reverse iterator's base() points one element further on: in A, B, C with it at B,
    // it.base() is C and std::next(it).base() is B, the one to erase.
    fChanges.erase(std::next(it).base());
    ResetPreflightState();
    fNoticePending = true;
    if (!HasOpenBatch(application)) PostChangeNotice();
    return true;
  }
  return false;
}

void SVSession::CollectChanges(std::vector<SVChangeWithApplication>& out) const {
  for (const SVChangeDescriptionEntry& change : fChanges) {
    SVChangeWithApplication element{change.snapshot, {}, {}, {}, {}};
    // A change whose application is not in the list is still reported, with these texts left
    // empty.
    if (const SVApplication* app = SVApplicationList::Get(change.application)) {
      element.cryptic = app->cryptic;
      element.longUser = app->longUser;
      element.shortUser = app->shortUser;
      element.version = app->version;
    }
    out.push_back(std::move(element));
  }
}

// Only a finished result falls back to kSessionNotPreflighted; other kinds stay. The answer is the
// kind before the call.
int32_t SVSession::ResetPreflightState() {
  const int32_t old = fKind;
  if (fKind == kSessionPreflightErrors || fKind == kSessionPreflightOK) fKind = kSessionNotPreflighted;
  return old;
}

void SVSession::SetComment(const GText& comment) {
  fComment = comment;
  MarkDocumentModified();
}

void SVSession::GetEnvironmentName(GText& out) const { FindLanguageText(GText("Neutral"), 2000000, out); }

SVSessionEnv SVSession::GetSessionEnvironment() const {
  SVSessionEnv env = CurrentSessionEnv();
  // Relies on the personal fields lying side by side from kUserName on, in the same order as the
  // texts of fPersonalInfo.
  if (fPersonalInfo)
    for (int i = 0; i < SVSessionEnv::kPersonalCount; ++i) env.fields[SVSessionEnv::kUserName + i] = (*fPersonalInfo)[i];
  return env;
}

void SVSession::SetJobInfo(const SVInfoTexts& texts, bool recordChange) {
  fJobInfo = texts;
  MarkDocumentModified();
  if (recordChange) RecordOwnChange(kJobInfoChangedText, 0);
  // Sent whatever recordChange says, and even while a batch is open.
  PostChangeNotice();
}

JobProfile* SVSession::GetNewProfile() const {
  if (!fNewProfile) return nullptr;
  // The session document is reopened after each embedding: the profile
  // follows its dictionary there.
  RunInHostFrame([&] {
    const CosObj dict = CosDictGet(GetCertificationDictionary(), ASAtomFromString("NewProfile"));
    // When the entry is no dictionary the profile keeps its present binding.
    if (CosObjGetType(dict) == CosDict && !CosObjEqual(dict, fNewProfile->GetDict())) fNewProfile->Rebind(dict);
  });
  return fNewProfile.get();
}

bool SVSession::SetNewProfile(const JobProfile* profile, bool recordChange) {
  if (!fSessionDocument || !fSessionDocument->GetCosDoc()) return false;
  const CosDoc doc = fSessionDocument->GetCosDoc();
  // The copy is built in a local and entered in the dictionary as the last step, so a host error
  // while copying leaves both the old entry and fNewProfile in place.
  std::unique_ptr<JobProfile> copy;
  if (RunInHostFrame([&] {
        const CosObj dict = GetCertificationDictionary();
        if (profile) {
          const CosObj target = CosNewDict(doc, true, 5);
          copy = std::make_unique<JobProfile>(target, profile->GetMajorVersion(), true, 0);
          copy->CopyFrom(*profile);
          // The lock's password stays in the profile database; the document
          // carries the settings and the lock state only.
          copy->DropPassword();
          CosDictPut(dict, ASAtomFromString("NewProfile"), target);
        } else {
          // In PDF a null entry is equivalent to a missing one, so this takes the profile out.
          CosDictPut(dict, ASAtomFromString("NewProfile"), CosNewNull());
        }
      }) != 0)
    return false;
  fNewProfile = std::move(copy);
  fProfileChanged = true;
  MarkDocumentModified();
  ResetPreflightState();
  if (recordChange) RecordOwnChange(kProfileChangedText, 0);
  PostChangeNotice();
  return true;
}

void SVSession::SetPersonalInfo(const SVInfoTexts& texts) { fPersonalInfo = texts; }

void SVSession::MarkDocumentModified() {
  if (fModifiedOnce || !fDocument) return;
  // Set before the host call, so later calls return early even if that call failed.
  fModifiedOnce = true;
  RunInHostFrame([&] { PDDocSetFlags(fDocument, PDDocGetFlags(fDocument) | kNeedsSave); });
}

// Adds one text for each known language that has it; languages without it are left out, so out can
// stay empty.
void SVSession::CollectLanguageTexts(uint32_t textId, std::vector<XAEditText>& out) const {
  GTextArray& languages = GetKnownLanguages();
  for (int32_t i = 0; i < languages.Count(); ++i) {
    GText text;
    if (FindLanguageText(languages[i], textId, text)) out.push_back({languages[i], text});
  }
}

void SVSession::RecordOwnChange(uint32_t textId, int32_t code) {
  XAChangeDescription snapshot;
  CollectLanguageTexts(textId, snapshot.texts);
  // Application 0 is the certification plug-in itself.
  AddChangeDescription(0, snapshot, code);
}

void SVSession::PostChangeNotice() {
  // Cleared before the broadcast, so that a change made by a receiver during it can raise the flag
  // again without being lost.
  fNoticePending = false;
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(fDocument)};
  GEventChannel::GetOrCreate(kChangeListChangedChannel)->Broadcast(record);
}
