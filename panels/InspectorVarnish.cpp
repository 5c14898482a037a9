// The Inspector's varnish from the spot colour list: the list's current
// entry (a colourant name and its overprint switch) painted over the
// selection as one edit.
#include "operations/actions/XAVCreateVarnish.h"
#include "panels/InspectorPalette.h"
#include "platform/hostapi/HostError.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"

namespace {
const PrefTextEntry* CurrentSpotEntry() {
  PrefTextList& list = PrefTextList::Cached();
  const int32_t current = list.GetCurrent();
  return current >= 0 && current < list.Count() ? &list.At(current) : nullptr;
}
}  // namespace

bool CanCreateVarnishFromSpotList() { return CurrentSpotEntry() && XASelection::GetCurrent(); }

void CreateVarnishFromSpotList() {
  const PrefTextEntry* entry = CurrentSpotEntry();
  if (!entry || !XASelection::GetCurrent()) return;
  try {
    RunActionAsEdit(new XAVCreateVarnish(entry->name, entry->overprint != 0), 0, 2, -1, -1);
  } catch (const HostError&) {
    // The host refused to read or write the page: the edit did not happen.
  }
}
