/*
 * Gathers what an edit command changed into descriptions and hands them to the certification
 * engine through one process-wide link. RecordChangeArea builds a single pending description and
 * its matching record; SendPending passes the description on and files the record with the
 * engine's id in fSent. BeginCertifiedChanges comes before the changes and FlushChangeDescription
 * after them, since the flush sends the last pending description before it closes the engine's
 * bracket. The records in fSent later let the command withdraw its descriptions or merge them with
 * those of a newer command.
 */
#include "session/XAChangeLog.h"

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVOperation.h"
#include "session/XAEditCommand.h"

namespace {
XACertificationLink* gLink = nullptr;

bool SameRect(const ASFixedRect& a, const ASFixedRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The descriptions in all languages of the sequence's item. An item without
// a name of its own (the objects a tool adds, say) is described by the
// edit's name, as its undo entry shows it (text 100000 + the edit's code).
std::vector<XAEditText> TextsOf(const XAVActionSequence& sequence, int32_t index, int32_t editCode) {
  std::vector<XAEditText> texts;
  if (index < 0 || index >= sequence.Count()) return texts;
  GArray<GTextPair> pairs;
  sequence.At(index)->GetDescriptions(pairs);
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    GText unnamed, editName;
    // The placeholder is looked up in the pair's own language, so the comparison holds for each
    // translation. With edit code 1105 the substitute is text 101105; a language lacking that text
    // keeps the placeholder.
    const bool unknown = FindLanguageText(pairs[i].find, kUnknownActionText, unnamed) && pairs[i].replacement == unnamed;
    if (unknown && FindLanguageText(pairs[i].find, static_cast<uint32_t>(100000 + editCode), editName))
      texts.push_back({pairs[i].find, editName});
    else
      texts.push_back({pairs[i].find, pairs[i].replacement});
  }
  return texts;
}
}  // namespace

void SetCertificationLink(XACertificationLink* link) { gLink = link; }
XACertificationLink* GetCertificationLink() { return gLink; }

bool SameDescriptionTexts(const std::vector<XAEditText>& a, const std::vector<XAEditText>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].languageCode != b[i].languageCode || a[i].text != b[i].text) return false;
  return true;
}

void XAEditCommand::BeginCertifiedChanges() {
  if (!IsCertified()) return;
  gLink->BeginChanges(HostDocument(), gLink->GetApplicationIndex());
}

void XAEditCommand::SendPending() {
  if (!fPending) return;
  // The record is filed even when the id is -1, so fSent keeps one entry per description sent.
  fPendingRecord->changeId = gLink ? gLink->AddChangeDescription(HostDocument(), gLink->GetApplicationIndex(), *fPending)
                                   : -1;
  fSent.push_back(std::move(*fPendingRecord));
  fPendingRecord.reset();
  fPending.reset();
}

void XAEditCommand::RecordChangeArea(int32_t logId, const ASFixedRect& before, const ASFixedRect& after,
                                     bool wholePage) {
  if (logId < 0) return;
  auto cached = fTexts.find(logId);
  if (cached == fTexts.end()) cached = fTexts.emplace(logId, TextsOf(fSequence, logId, GetNameCode())).first;
  // A copy, because the texts may be moved into the pending description below while the cache
  // entry must stay whole for the next area of this action.
  std::vector<XAEditText> texts = cached->second;
  // Consecutive actions with equal texts share one description, whose sourceIndex stays that of
  // the first; a different text closes it.
  if (fPending && !SameDescriptionTexts(fPending->texts, texts)) SendPending();
  if (!fPending) {
    fPending = std::make_unique<XAChangeDescription>();
    fPending->texts = std::move(texts);
    fPendingRecord = std::make_unique<XAChangeRecord>();
    fPendingRecord->sourceIndex = logId;
  }
  if (!wholePage && IsEmptyFixedRect(before) && IsEmptyFixedRect(after)) return;
  const int32_t page = fCurrentPage;
  // Only the last entry is compared: areas on pages 0, 1, 0 give three entries. Both lists grow
  // together, so their back() entries describe the same page.
  if (fPending->items.empty() || fPending->items.back().GetPageNumber() != page) {
    fPending->items.emplace_back(page);
    XAChangePageEntry entry;
    entry.page = page;
    fPendingRecord->pages.push_back(std::move(entry));
  }
  if (!IsEmptyFixedRect(before)) {
    fPending->items.back().AddRectangle(before);
    fPendingRecord->pages.back().before.push_back(before);
  }
  // An area that did not move is listed once, under before.
  if (!IsEmptyFixedRect(after) && !SameRect(after, before)) {
    fPending->items.back().AddRectangle(after);
    fPendingRecord->pages.back().after.push_back(after);
  }
}

void XAEditCommand::FlushChangeDescription() {
  if (!IsCertified()) return;
  SendPending();
  gLink->EndChanges(HostDocument(), gLink->GetApplicationIndex());
}

void XAEditCommand::FreeChangeRecords() { fSent.clear(); }

void XAEditCommand::RemoveChangeDescriptions() {
  if (gLink && !fSent.empty()) {
    PDDoc doc = HostDocument();
    const int32_t application = gLink->GetApplicationIndex();
    // A description the engine does not confirm removing is still with it:
    // its record stays, so that a later removal can try again.
    std::vector<XAChangeRecord> kept;
    // Newest first; inserting at the front restores the order. If ids 5 and 7 of 5, 6, 7 are not
    // confirmed, kept ends as 5, 7.
    for (auto it = fSent.rbegin(); it != fSent.rend(); ++it)
      if (!gLink->RemoveChangeDescription(doc, application, it->changeId)) kept.insert(kept.begin(), *it);
    fSent = std::move(kept);
    return;
  }
  FreeChangeRecords();
}

void XAEditCommand::MergeChangeDescriptions(XAEditCommand& newer) {
  if (!IsCertified()) return;
  PDDoc doc = HostDocument();
  const int32_t application = gLink->GetApplicationIndex();
  for (size_t i = 0; i < fSent.size(); ++i) {
    XAChangeRecord& old = fSent[i];
    XAChangeDescription description;
    description.texts = TextsOf(fSequence, old.sourceIndex, GetNameCode());
    XAChangeRecord merged;
    merged.sourceIndex = old.sourceIndex;
    const XAChangeRecord* theirs = i < newer.fSent.size() ? &newer.fSent[i] : nullptr;
    for (size_t t = 0; t < old.pages.size(); ++t) {
      XAChangePageEntry entry;
      entry.page = old.pages[t].page;
      entry.before = old.pages[t].before;
      // Records and pages pair by position. A change from A to B followed by B to C becomes A and
      // C; without a counterpart, after stays empty.
      if (theirs && t < theirs->pages.size()) entry.after = theirs->pages[t].after;
      XAChangePageArea area(entry.page);
      for (const ASFixedRect& r : entry.before) area.AddRectangle(r);
      for (const ASFixedRect& r : entry.after) area.AddRectangle(r);
      description.items.push_back(std::move(area));
      merged.pages.push_back(std::move(entry));
    }
    // The merged description replaces the old one only once that is gone; otherwise the old record
    // and its id stay for a later removal.
    if (gLink->RemoveChangeDescription(doc, application, old.changeId)) {
      merged.changeId = gLink->AddChangeDescription(doc, application, description);
      old = std::move(merged);
    }
  }
  // Must follow the loop, which reads newer.fSent through theirs.
  newer.RemoveChangeDescriptions();
}
