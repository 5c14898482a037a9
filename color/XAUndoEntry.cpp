/*
 * Tracks whether an edit is applied, so that Apply and Revert alternate however often Do and Undo
 * are called. A new entry starts undone and fresh, and its first Do ends the freshness for good.
 * The failure flag is shared by the whole process, not kept per entry.
 */
#include "color/XAUndoEntry.h"

#include "foundation/base/GLocalizedText.h"

namespace {

uint8_t gUndoFailed = 0;
constexpr uint32_t kUndoNameTextBase = 100000;

}  // namespace

XAUndoEntry::XAUndoEntry() = default;
XAUndoEntry::~XAUndoEntry() = default;

bool XAUndoEntry::Merge(XAUndoEntry*) { return false; }

void XAUndoEntry::Do() {
  if (fDone == 0) Apply();
  fDone = 1;
  fFresh = 0;
}

void XAUndoEntry::Undo() {
  if (fDone != 1) return;
  Revert();
  fDone = 0;
}

GText XAUndoEntry::GetName() const {
  // Type code 12 looks up text 100012.
  return GetLocalizedText(kUndoNameTextBase + static_cast<uint32_t>(GetType()));
}

void SetPendingFlag(uint8_t flag) { gUndoFailed = flag; }
uint8_t GetPendingFlag() { return gUndoFailed; }

XAUndoEntryModule& XAUndoEntryModule::Instance() {
  static XAUndoEntryModule module;
  return module;
}

void XAUndoEntryModule::Init() { gUndoFailed = 0; }
void XAUndoEntryModule::Exit() { gUndoFailed = 0; }
