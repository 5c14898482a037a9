// The Inspector's varnish from the spot colour list: the list's current
// entry (a colourant name and its overprint switch) painted over the
// selection as one edit, after which the varnish objects are the selection.
#include "operations/actions/XAVCreateVarnish.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "panels/InspectorPalette.h"
#include "panels/inspector/InspectorPanels.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"

namespace {
const PrefTextEntry* CurrentSpotEntry() {
  PrefTextList& list = PrefTextList::Cached();
  const int32_t current = list.GetCurrent();
  return current >= 0 && current < list.Count() ? &list.At(current) : nullptr;
}
}  // namespace

bool CanCreateVarnish() { return CurrentSpotEntry() && XASelection::GetCurrent(); }

void CreateVarnishFromSelection() {
  const PrefTextEntry* entry = CurrentSpotEntry();
  if (!entry || !XASelection::GetCurrent()) return;
  // The selected objects become the items' selection, the varnish objects
  // are made for them and are then selected, and the session takes them as
  // its selection.
  XAVActionSequence sequence(XAVCreateVarnish::kTypeCode, 1, -1, -1);
  sequence.Append(new XAVSequenceSeparator);
  sequence.Append(new XAVCreateVarnish(entry->name, entry->overprint != 0, 1));
  sequence.Append(new XAVSelectLastAddedObjects);
  sequence.Append(new XAVSelectionVisitor);
  RunInspectorSequence(sequence);
}
