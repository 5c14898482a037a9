/*
 * Keeps one engine session for the plug-in and carries the panels' requests to the engine's
 * private table. Creating the session object describes the product to the engine, opens the
 * session and subscribes to the refresh channel; destroying it closes the session. The request
 * methods do not use that object: they take the session id from the shared EnginePrivateLink, so
 * the link must be set before the session is created. Records travel as flat blocks, which some
 * entries overwrite with their answer.
 */
#include "plugin/EngineSession.h"

#include "binding/GProductInfo.h"
#include "foundation/base/UnicodeEncoding.h"
#include "plugin/services/EngineLink.h"

namespace {
// Owned here: Create installs it and Destroy deletes it.
EngineSession* gEngineSession = nullptr;

// The private link when its table is there, else null.
EnginePrivateLink* PresentLink() {
  EnginePrivateLink* link = EnginePrivateLink::Get();
  return link && link->IsPresent() ? link : nullptr;
}

// Does not test the table, so callers must first have got a link from PresentLink.
template <class Proc>
Proc PrivateEntry(ASUns32 selector) {
  return HostEntry<Proc>(gEnginePrivateHft, selector);
}

// Flattens the record into a block and hands it to the entry; answers the
// entry's answer, or -1 when the record cannot be flattened.
template <class Record>
int32_t SendRecord(EnginePrivateLink& link, ASUns32 selector, const Record& record, std::vector<uint8_t>& block) {
  const int32_t size = record.Size(kEngineRecordVersion);
  if (size <= 0) return -1;
  block.assign(static_cast<size_t>(size), 0);
  if (!record.Store(kEngineRecordVersion, block.data())) return -1;
  return PrivateEntry<EnginePrivateRecordProc>(selector)(link.GetSessionId(), kEngineRecordVersion, block.data());
}

// Sends the record and reads the engine's answer back from the block; the
// record keeps its values when the entry fails or the answer is refused.
template <class Record>
bool ExchangeRecord(ASUns32 selector, Record& record) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return false;
  std::vector<uint8_t> block;
  // Covers both a record that could not be flattened (-1) and an entry that answered zero or less.
  if (SendRecord(*link, selector, record, block) <= 0) return false;
  // Loading into a copy keeps a half-read answer out of the caller's record.
  Record answer = record;
  if (!answer.Load(kEngineRecordVersion, block.data(), block.size())) return false;
  record = answer;
  return true;
}
}  // namespace

EngineSession::EngineSession() {
  EngineProductRecord product;
  if (const GProductInfo* info = GProductInfo::Get()) {
    info->GetProductName(product.productName);
    info->GetShortName(product.shortName);
    info->GetVersionText(product.versionText);
    // Major 5 and minor 12 give 5 * 1000 + 12 = 5012; a minor number below 1000 keeps the two
    // parts apart.
    product.versionNumber = info->GetMajorVersion() * 1000 + info->GetMinorVersion();
  }
  // Without a link fOpen stays false, and the destructor then closes nothing.
  if (EnginePrivateLink* link = EnginePrivateLink::Get()) fOpen = link->OpenSession(product);
  // Joined whether or not the session opened.
  Subscribe(kEngineRefreshChannel);
}

EngineSession::~EngineSession() {
  if (fOpen)
    if (EnginePrivateLink* link = EnginePrivateLink::Get()) link->CloseSession(0);
  // The listener base leaves the joined channels.
}

void EngineSession::OnEvent(int32_t id, const void*) {
  if (id != kEngineRefreshChannel) return;
  EnginePrivateLink* link = EnginePrivateLink::Get();
  // False when there is no link as well as when the engine refuses, so an earlier success does not
  // linger.
  fLastRefresh = link && link->RefreshSession(0);
}

void EngineSession::Create() {
  // The old session must close before the new one opens: the link holds a single session id, and
  // the old object's destructor would otherwise close the new session.
  Destroy();
  gEngineSession = new EngineSession();
}
void EngineSession::Destroy() {
  EngineSession* session = gEngineSession;
  // Cleared before the delete, so Get answers null while the destructor runs.
  gEngineSession = nullptr;
  delete session;
}
EngineSession* EngineSession::Get() { return gEngineSession; }

bool EngineCertificationHooks::GetPersonalInfo(PersonalInfoRecord& out) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return false;
  auto entry = PrivateEntry<EnginePrivateRecordProc>(kEnginePrivateSel_GetPersonalInfo);
  // The entry is called twice: with a null block it answers the size needed, then it fills a block
  // of that size. Zero or less from either call ends the request.
  const int32_t size = entry(link->GetSessionId(), kEngineRecordVersion, nullptr);
  if (size <= 0) return false;
  std::vector<uint8_t> block(static_cast<size_t>(size), 0);
  if (entry(link->GetSessionId(), kEngineRecordVersion, block.data()) <= 0) return false;
  return out.Load(kEngineRecordVersion, block.data(), block.size());
}

// Passes on the entry's own number instead of a bool; -1 also stands for no usable link or a
// record that cannot be flattened.
int32_t EngineCertificationHooks::StartCertification(const EngineRunRecord& record) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return -1;
  std::vector<uint8_t> block;
  return SendRecord(*link, kEnginePrivateSel_StartCertification, record, block);
}

bool EngineCertificationHooks::RunPreflight(EngineFlagsRecord& record) {
  return ExchangeRecord(kEnginePrivateSel_RunPreflight, record);
}

bool EngineCertificationHooks::QueryStatus(EngineStatusRecord& record) {
  return ExchangeRecord(kEnginePrivateSel_QueryStatus, record);
}

bool EngineCertificationHooks::ConfirmPreflight(const DocumentNumberRecord& record) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return false;
  std::vector<uint8_t> block;
  // The block is dropped afterwards, since only the entry's status matters here.
  return SendRecord(*link, kEnginePrivateSel_ConfirmPreflight, record, block) > 0;
}

bool EngineCertificationHooks::GetEngineText(GText& appendTo) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return false;
  const char16_t* text = nullptr;
  if (PrivateEntry<EnginePrivateTextProc>(kEnginePrivateSel_GetEngineText)(link->GetSessionId(), &text) <= 0)
    return false;
  // The text is added after what the caller already has. A null text with a positive status still
  // counts as success and adds nothing.
  if (text) appendTo.Append(GText(text));
  return true;
}

bool EngineCertificationHooks::SendFileList(const std::vector<FileListElement>& list) {
  EnginePrivateLink* link = PresentLink();
  if (!link) return false;
  const int32_t size = FileListRecord::Size(list, kEngineRecordVersion);
  // Zero is a valid size here, while SendRecord refuses it; only a negative size is an error.
  if (size < 0) return false;
  std::vector<uint8_t> block(static_cast<size_t>(size) + 1, 0);  // an empty list still passes a block
  if (!FileListRecord::Store(list, kEngineRecordVersion, block.data())) return false;
  return PrivateEntry<EnginePrivateRecordProc>(kEnginePrivateSel_SendFileList)(link->GetSessionId(), kEngineRecordVersion,
                                                                             block.data()) > 0;
}
