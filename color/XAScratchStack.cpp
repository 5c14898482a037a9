/*
 * Keeps borrowed pointers to settings entries and answers queries by walking them from the newest
 * down. A set state ends the walk with an answer, a none state ends it without one, and any other
 * state passes to the entry below. An entry must stay alive until it is popped, since queries call
 * through the stored pointer.
 */
#include "color/XAScratchStack.h"

#include "color/GICCProfileService.h"

XAScratchStack& XAScratchStack::Instance() {
  static XAScratchStack stack;
  return stack;
}

void XAScratchStack::Push(const XAScratchEntry* entry) { fEntries.Append(const_cast<XAScratchEntry*>(entry)); }

// A pop without a push (an unbalanced caller) leaves the empty stack alone.
void XAScratchStack::Pop() {
  if (fEntries.Count() > 0) fEntries.RemoveAt(fEntries.Count() - 1);
}

bool XAScratchStack::IsColorManagementOn() const {
  // Asked before the entries, so without system profiles even an entry that answers set gives
  // false.
  if (!GICCProfileService::HasSystemProfiles(GICCProfileService::Get())) return false;
  for (int i = fEntries.Count() - 1; i >= 0; --i) {
    const int32_t state = static_cast<const XAScratchEntry*>(fEntries[i])->GetColorManagementState();
    if (state == kScratchStateSet) return true;
    if (state == kScratchStateNone) return false;
  }
  return false;
}

void XAScratchStack::FindProfile(int32_t family, bool source, GText& name) const {
  name.Clear();
  for (int i = fEntries.Count() - 1; i >= 0; --i) {
    const auto* entry = static_cast<const XAScratchEntry*>(fEntries[i]);
    // Each entry fills a local name, so the default name of an entry that passes the question down
    // does not reach the caller.
    GText own;
    const int32_t state = source ? entry->GetSourceProfile(family, own) : entry->GetTargetProfile(family, own);
    if (state == kScratchStateSet) {
      name = own;
      return;
    }
    if (state == kScratchStateNone) return;
  }
}

void XAScratchStack::GetSourceProfile(int32_t family, GText& name) const { FindProfile(family, true, name); }
void XAScratchStack::GetTargetProfile(int32_t family, GText& name) const { FindProfile(family, false, name); }
