#include "certification/engine/SVSession.h"

#include <cstdint>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVApplicationList.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "profiles/JobProfile.h"

namespace {
int32_t gNextChangeId = 1;
constexpr ASInt32 kNeedsSave = 0x1;
constexpr uint32_t kProfileChangedText = 311500;
constexpr uint32_t kJobInfoChangedText = 311501;
}  // namespace

const char* const kJobInfoKeys[11] = {"Name",  "Company", "Street", "City",    "State",     "Country",
                                      "Phone", "Fax",     "Email",  "Message", "PostalCode"};

namespace {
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

SVSession::SVSession(PDDoc document, int32_t kind)
    : fDocument(document),
      fKind(kind),
      fSessionDocument(std::make_unique<SVSessionDocument>()),
      fPreflightListener(std::make_unique<PreflightResultListener>(*this)) {
  fStartTime.SetNow();
  Subscribe();
}

void SVSession::Subscribe() {
  if (!fPreflightListener || fSubscribed) return;
  fPreflightListener->Subscribe(kWorkflowPreflightChannel);
  fSubscribed = true;
}

void SVSession::Unsubscribe() {
  if (!fPreflightListener || !fSubscribed) return;
  fPreflightListener->Unsubscribe(kWorkflowPreflightChannel);
  fSubscribed = false;
}

SVSession::SVSession(PDDoc document, const GText& comment, int64_t stampedLength)
    : fDocument(document),
      fKind(kSessionEditedUncertified),
      fStampedLength(stampedLength),
      fComment(comment),
      fSessionDocument(std::make_unique<SVSessionDocument>()) {
  fStartTime.SetNow();
}

SVSession::~SVSession() {
  fNewProfile.reset();  // bound in the session document
}

void SVSession::BeginChangeBatch(int32_t application) { ++fBatchDepth[application]; }

bool SVSession::EndChangeBatch(int32_t application) {
  auto it = fBatchDepth.find(application);
  if (it == fBatchDepth.end()) return false;
  if (--it->second > 0) return true;
  fBatchDepth.erase(it);
  if (fNoticePending) PostChangeNotice();
  return true;
}

bool SVSession::HasOpenBatch(int32_t application) const { return fBatchDepth.count(application) != 0; }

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
  fLastChangeCode = code;
  ResetPreflightState();
  fNoticePending = true;
  if (!HasOpenBatch(application)) PostChangeNotice();
  return fChanges.back().id;
}

bool SVSession::RemoveChangeDescription(int32_t application, int32_t id) {
  for (auto it = fChanges.rbegin(); it != fChanges.rend(); ++it) {
    if (it->id != id) continue;
    if (it->application != application) return false;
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
    if (const SVApplication* app = SVApplicationList::Get(change.application)) {
      element.cryptic = app->cryptic;
      element.longUser = app->longUser;
      element.shortUser = app->shortUser;
      element.version = app->version;
    }
    out.push_back(std::move(element));
  }
}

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
  if (fPersonalInfo)
    for (int i = 0; i < SVSessionEnv::kPersonalCount; ++i) env.fields[SVSessionEnv::kUserName + i] = (*fPersonalInfo)[i];
  return env;
}

void SVSession::SetJobInfo(const SVInfoTexts& texts, bool recordChange) {
  fJobInfo = texts;
  MarkDocumentModified();
  if (recordChange) RecordOwnChange(kJobInfoChangedText, 0);
  PostChangeNotice();
}

JobProfile* SVSession::GetNewProfile() const {
  if (!fNewProfile) return nullptr;
  // The session document is reopened after each embedding: the profile
  // follows its dictionary there.
  RunInHostFrame([&] {
    const CosObj dict = CosDictGet(GetCertificationDictionary(), ASAtomFromString("NewProfile"));
    if (CosObjGetType(dict) == CosDict && !CosObjEqual(dict, fNewProfile->GetDict())) fNewProfile->Rebind(dict);
  });
  return fNewProfile.get();
}

bool SVSession::SetNewProfile(const JobProfile* profile, bool recordChange) {
  if (!fSessionDocument || !fSessionDocument->GetCosDoc()) return false;
  const CosDoc doc = fSessionDocument->GetCosDoc();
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
  fModifiedOnce = true;
  RunInHostFrame([&] { PDDocSetFlags(fDocument, PDDocGetFlags(fDocument) | kNeedsSave); });
}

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
  fNoticePending = false;
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(fDocument)};
  GEventChannel::GetOrCreate(kChangeListChangedChannel)->Broadcast(record);
}
